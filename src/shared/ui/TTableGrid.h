#pragma once

#include <QPair>
#include <QStringList>
#include <QTableView>

class TTable;
class QSortFilterProxyModel;
class TTableModel;

// A grid over a table object showing chosen fields as columns, in the order given and with
// the captions given. When editable, each change is posted at once through the table's rules;
// a lookup column offers the rows of its lookup table and stores the chosen key.
class TTableGrid : public QTableView {
    Q_OBJECT
public:
    explicit TTableGrid(TTable* table, QWidget* parent = nullptr);

    TTable* Table() const { return m_table; }
    TTableModel* Model() const { return m_model; }
    // Field name and caption of each column, left to right.
    void SetColumns(const QVector<QPair<QString, QString>>& columns);
    void SetEditable(bool on);
    // The grid's column of a field, or -1 when the field is not shown.
    int ColumnOf(const QString& fieldName) const;
    // Makes the current row of the grid the table's current record and back.
    void FollowTable();
    // Shows the rows ordered by a column (a lookup column too), whatever the table's own
    // order; the table's current record still follows the grid's current row.
    void SortByColumn(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder);
    // The grid row of a table position (0-based) and back.
    int ViewRow(int tableRow) const;
    int TableRow(int viewRow) const;

Q_SIGNALS:
    // A change the table refused; the grid shows the old value again.
    void EditRefused(const QString& message);

private:
    void followGrid();

    TTable* m_table;
    TTableModel* m_model;
    QSortFilterProxyModel* m_sorted = nullptr;
    bool m_following = false;
};
