#pragma once

#include <QHash>
#include <QSortFilterProxyModel>
#include <QStringList>

class TTableModel;

// The rows of a browse grid: sorted by a column heading, and, with every record loaded, limited
// by the value chosen in a column's drop-down (where several columns have one, a row must match
// them all). Values are compared as the grid shows them; a check box as "True" or "False".
class TBrowseProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    TBrowseProxy(TTableModel* model, QObject* parent);

    TTableModel* TableModel() const { return m_model; }

    // Sorting by a column reads that column once, in order, before comparing its rows.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    // The text a cell is filtered by.
    static QString CellText(const QModelIndex& sourceIndex);
    // The different values of a column among all its rows, in alphabetical order, at most
    // limit of them; an empty value (shown as "(Blanks)" in the drop-down) comes first.
    QStringList ColumnValues(int column, int limit = MaxValues) const;
    // Shows only the rows whose column holds text; a null text shows every row again.
    void SetColumnFilter(int column, const QString& text);
    void ClearColumnFilters();
    bool HasColumnFilter(int column) const { return m_filters.contains(column); }
    QString ColumnFilter(int column) const { return m_filters.value(column); }

    static constexpr int MaxValues = 1000;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    TTableModel* m_model;
    QHash<int, QString> m_filters;
};
