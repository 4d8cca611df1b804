#pragma once

#include "core/model/TTable.h"
#include "core/model/TTableFilter.h"
#include "shared/model/TFilterItem.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

// What the filter editor edits, apart from its widgets: the fields it offers for one table
// and a tree of conditions on them. The conditions are saved as JSON and become the table's
// filter; they are never SQL text.
class TFilterControl : public QObject {
    Q_OBJECT
public:
    explicit TFilterControl(QObject* parent = nullptr);

    // The table the conditions apply to. Binding another table forgets the items and the
    // conditions.
    void SetDataSet(TTable* table);
    TTable* DataSet() const { return m_table; }

    // How dates are written in the filter text.
    QString DateFormat = QStringLiteral("yyyy-MM-dd");

    QVector<TFilterItem> Items;
    // The first item on the stored field, ignoring case; null when none offers it.
    const TFilterItem* ItemByField(const QString& fieldName) const;

    // The root is always a group.
    const TFilterNode& Criteria() const { return m_root; }
    void SetCriteria(const TFilterNode& root);
    void Clear() { SetCriteria(TFilterNode::MakeGroup(TFilterNode::And)); }
    bool IsEmpty() const { return m_root.IsEmpty(); }

    // The conditions as a reader sees them: field names, operators, quoted values, AND/OR.
    // Empty when there are no conditions.
    QString FilterText() const;
    TTableFilter Filter() const;

    // The conditions as stored; empty when there are none.
    QByteArray SaveToStream() const;
    // Reads stored conditions. A condition on a field the editor does not offer, or with a
    // value that does not fit its field, is left out and described in skipped. Throws EQvError
    // when the bytes are not stored conditions at all; the editor then keeps what it had.
    void LoadFromStream(const QByteArray& data, QStringList* skipped = nullptr);

    // Makes the conditions the bound table's filter (none: all records).
    void ApplyFilter();

    // The operators that make sense for an editor kind, in the order offered.
    static QVector<TFilterOperator> OperatorsFor(TFilterEditorKind kind);
    static QString OperatorCaption(TFilterOperator op);
    // How many values an operator takes: 0, 1, 2 (a range) or -1 (a list).
    static int ValueCount(TFilterOperator op);

Q_SIGNALS:
    void CriteriaChanged();
    void FilterApplied();

private:
    QPointer<TTable> m_table;
    TFilterNode m_root;
};
