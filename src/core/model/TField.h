#pragma once

#include "core/model/TCurrency.h"
#include "core/model/TFieldDef.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTime>
#include <QVariant>

class TTable;

// One field of a table object: a stored field, a lookup field (a value found in another
// table through key fields) or a calculated field (set by the table's calc-fields rules).
// It reads and writes the table object's current record.
class TField {
public:
    enum TFieldKind { fkData, fkLookup, fkCalculated };

    const QString& FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    TFieldKind FieldKind() const { return m_kind; }
    int Index() const { return m_index; }
    TTable* DataSet() const { return m_table; }

    QString DisplayLabel() const { return m_label.isEmpty() ? m_name : m_label; }
    void SetDisplayLabel(const QString& label) { m_label = label; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Required() const { return m_required; }
    void SetRequired(bool required) { m_required = required; }
    // A value the rules compute from other rows when the record is saved (a meeting's total from
    // its attendance): stored anew each time, so a change another save made to it is no clash.
    bool Derived() const { return m_derived; }
    void SetDerived(bool derived) { m_derived = derived; }

    // The value in its natural type: QString, int, bool, double, TCurrency, QDate, QTime,
    // QDateTime or QByteArray; an invalid QVariant when empty.
    QVariant Value() const;
    // Converts to the field's type; a String value is cut to the field's length.
    // Throws EQvError when the table is not being edited.
    void SetValue(const QVariant& value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }
    // Whether the field was given a value since the record began to be edited or inserted.
    bool Changed() const;

    QString AsString() const;
    int AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    TCurrency AsCurrency() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // Text as a grid shows it.
    QString DisplayText() const;
    static QString DisplayTextOf(TFieldType type, const QVariant& value);

    // Lookup definition (fkLookup only).
    QString KeyFields;
    TTable* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;
    // Calculated text (fkCalculated only): an SQL condition on the table's rows, with one "?" for
    // the searched text, that holds for the records whose calculated text contains it without
    // regard to case (qv_contains does that comparison), so that a Search finds them without
    // computing every record. Without one a Search computes the field record by record.
    QString SearchSql;

private:
    friend class TTable;
    TField(TTable* table, int index, const QString& name, TFieldType type, int size, TFieldKind kind)
        : m_table(table), m_index(index), m_name(name), m_type(type), m_size(size), m_kind(kind) {}

    TTable* m_table;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
    TFieldKind m_kind;
    QString m_label;
    bool m_visible = true;
    bool m_required = false;
    bool m_derived = false;
    // Lookup results by key, valid while the lookup table has not changed.
    mutable QHash<QString, QVariant> m_lookupCache;
    mutable QHash<qint64, QVariant> m_lookupIntCache; // the same for one whole-number key
    mutable QVector<int> m_lookupKeys;                // the key fields' indexes, found once
    mutable const quint64* m_lookupCounter = nullptr; // the lookup table's change counter
    mutable const TTable* m_lookupCounted = nullptr;  // the table that counter belongs to
    mutable qint64 m_lastKey = 0;                     // the last whole-number key and its result
    mutable QVariant m_lastValue;
    mutable bool m_hasLast = false;
    mutable quint64 m_lookupSeen = ~0ull;
    mutable int m_lookupMisses = 0;
    mutable bool m_lookupComplete = false; // the cache holds every row of the lookup table
};
