#pragma once

#include "shared/ui/TBrowseGrid.h"

#include <QPointer>
#include <QVector>
#include <QWidget>

class QAction;
class QTableView;
class TBrowseGroups;
class TBrowseProxy;
class TFilterHeader;
class TIQPlacement;
class TQVGlobals;
class TTable;
class TTableModel;

// The browse window of a manager: its whole table as a grid that moves the manager with it,
// with a kept column layout, a column chooser, and saving to a spreadsheet. With "Load All
// Records" down the grid holds every record, sorts by its column headings and filters by a value
// chosen in a heading's drop-down, and groups its rows by the columns whose headings are dragged
// down onto the rows (or chosen from a heading's menu); the manager's navigation then follows the
// grid's order, through closed groups too. Up, the grid reads the records as it scrolls to them
// and sorts those it has read.
class TBrowseForm : public QWidget {
    Q_OBJECT
public:
    TBrowseForm(TQVGlobals& globals, QWidget* manager);
    ~TBrowseForm() override;

    void SetKeyField(const QString& field) { m_keyField = field; }
    void SetReportTitles(const QString& title1, const QString& title2);
    // managerClass names the layout and placement keys.
    void SetDataSet(TTable* table, const QString& managerClass);

    QTableView* Grid() const { return m_grid; }
    TTableModel* Model() const { return m_model; }
    TBrowseProxy* Proxy() const { return m_proxy; }
    TBrowseGroups* Groups() const { return m_groups; }
    // Groups the rows by a column too, inside the groups already made.
    void GroupBy(int column);
    // Stops grouping by a column, or by every column.
    void Ungroup(int column = -1);
    const QVector<int>& GroupColumns() const { return m_groupColumns; }
    bool LoadAllRecords() const;
    void SetLoadAllRecords(bool on);
    bool AtFirstRow() const;
    bool AtLastRow() const;
    // -1 moves to the last row.
    void MoveToRow(int row);
    void MoveBy(int rows);

    void ResetColumns();
    void SaveLayout() const;
    bool RestoreLayout();
    // Writes the grid (visible columns, in the grid's order) to a workbook, every group open.
    bool SaveToSpreadsheet(const QString& fileName, QString* error = nullptr) const;
    QString LayoutKey() const;

Q_SIGNALS:
    void RowChanged();
    // The window is going away: sent while it is still whole, before its parts are taken down.
    void Closing();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void rebuildModel();
    // Whether the grid shows the rows grouped (a column groups them, all records loaded).
    bool grouped() const;
    // Shows the rows grouped, or as they are when no column groups them or not all are loaded.
    void showGrouping();
    void setGridModel(QAbstractItemModel* model);
    void headerMenu(const QPoint& pos);
    QString fieldNameOf(int column) const;
    // The records in the grid's order, whether their groups are open or not.
    int recordCount() const;
    int currentPosition() const;
    QModelIndex indexOfRow(int sourceRow);
    void syncToTable();
    void gridRowChanged();
    int currentSourceRow() const;
    void chooseColumns();
    void exportClicked();
    // The drop-down of a column's heading: every value of the column to show only its rows.
    void chooseColumnFilter(int column);

    TQVGlobals& m_globals;
    QPointer<TTable> m_table;
    QString m_class;
    QString m_keyField, m_title1, m_title2;
    TBrowseGrid* m_grid;
    TTableModel* m_model = nullptr;
    TBrowseProxy* m_proxy = nullptr;
    TBrowseGroups* m_groups = nullptr;
    QVector<int> m_groupColumns;
    TFilterHeader* m_header;
    QAction* m_loadAll;
    TIQPlacement* m_placement = nullptr;
    bool m_syncing = false;
};
