#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

class TField;
class TTable;

// Rows of a table object for a grid: one column per visible field, values read on demand
// for the rows on screen, refreshed when the table object's rows change.
class TTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TTableModel(TTable* table, QObject* parent = nullptr);

    TTable* Table() const { return m_table; }
    // Field index of a column.
    int FieldIndex(int column) const { return m_columns.value(column, -1); }
    int ColumnOfField(int fieldIndex) const { return static_cast<int>(m_columns.indexOf(fieldIndex)); }
    void Reset();
    // Cells can be edited; each change is posted at once through the table's rules.
    void SetEditable(bool on) { m_editable = on; }
    bool Editable() const { return m_editable; }
    // Lookup columns can be edited too, by giving the key of the chosen row (off by default:
    // a plain cell editor would write the shown text into the key).
    void SetLookupEditing(bool on) { m_lookupEditing = on; }
    // The stored field a lookup column is changed through (one data field), or null.
    TField* LookupKeyField(const TField& lookup) const;
    // Reads every value of a column in one pass, so that sorting by it does not read the rows
    // one by one in a random order; kept until the rows change.
    void PrepareSortColumn(int column);
    // The message of the last refused change.
    QString LastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // A change the table's rules refused, with their message.
    void ChangeRefused(const QString& message);

private:
    QPointer<TTable> m_table;
    QVector<int> m_columns;
    int m_rows = 0;
    bool m_editable = false;
    bool m_lookupEditing = false;
    int m_sortColumn = -1;
    QVector<QVariant> m_sortValues;
    QString m_lastError;
};
