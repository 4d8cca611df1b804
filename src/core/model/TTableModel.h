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

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<TTable> m_table;
    QVector<int> m_columns;
    int m_rows = 0;
};
