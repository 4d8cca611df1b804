#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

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
    // The message of the last refused change.
    QString LastError() const { return m_lastError; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<TTable> m_table;
    QVector<int> m_columns;
    int m_rows = 0;
    bool m_editable = false;
    QString m_lastError;
};
