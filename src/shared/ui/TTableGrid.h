#pragma once

#include <QPair>
#include <QStringList>
#include <QTableView>

class QSortFilterProxyModel;
class TTable;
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
    // Shows the rows sorted by a column (a lookup column too, such as a member's name), without
    // changing the table's own order; kept up as the rows change. Call after SetColumns.
    void SortBy(const QString& fieldName, Qt::SortOrder order = Qt::AscendingOrder);
    // The Space key inverts a Boolean field of the current row and saves it at once, whichever
    // cell is current (marking attendance row after row).
    void SetSpaceToggles(const QString& booleanField) { m_spaceToggles = booleanField; }
    // The table's new record, not saved yet, shows as a last row of the grid, is saved once its
    // key (the table's NewRecordKey) is chosen there, and is given up with Escape.
    void SetShowsNewRow(bool on);
    // The table's row shown on a row of the grid, and back.
    int TableRow(int gridRow) const;
    int GridRow(int tableRow) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

Q_SIGNALS:
    // A change the table refused; the grid shows the old value again.
    void EditRefused(const QString& message);

private:
    void followGridRow();
    // Gives up the new record not saved yet; false when there is none.
    bool dropNewRow();

    TTable* m_table;
    TTableModel* m_model;
    QSortFilterProxyModel* m_proxy = nullptr;
    QMetaObject::Connection m_followReset;
    QVector<QPair<QString, QString>> m_columns;
    int m_sortColumn = -1;
    QString m_spaceToggles;
    bool m_following = false;
};
