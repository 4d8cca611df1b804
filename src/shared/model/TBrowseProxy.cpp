/*
 * Sorts a table model's rows and hides those whose cell text differs from a chosen value.
 * ColumnValues collects the texts of one column, SetColumnFilter stores the chosen one in
 * m_filters, and filterAcceptsRow compares it with the source row. CellText makes the text on both
 * sides, so a listed value matches the rows it came from.
 */
#include "shared/model/TBrowseProxy.h"

#include "core/model/TTable.h"
#include "core/model/TTableModel.h"

#include <QSet>
#include <algorithm>

TBrowseProxy::TBrowseProxy(TTableModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), m_model(model) {
    setSourceModel(model);
    setSortRole(Qt::EditRole);
}

void TBrowseProxy::sort(int column, Qt::SortOrder order) {
    // A column of -1 restores the source order, so there is nothing to prepare.
    if (column >= 0)
        m_model->PrepareSortColumn(column);
    QSortFilterProxyModel::sort(column, order);
}

QString TBrowseProxy::CellText(const QModelIndex& sourceIndex) {
    const QVariant check = sourceIndex.data(Qt::CheckStateRole);
    if (check.isValid())
        return check.toInt() == Qt::Checked ? QStringLiteral("True") : QStringLiteral("False");
    return sourceIndex.data(Qt::DisplayRole).toString();
}

QStringList TBrowseProxy::ColumnValues(int column, int limit) const {
    // Rows come from m_model, not from the proxy, so active filters do not shorten the list. The
    // limit counts different texts in row order, before the sort: texts C, A, C, B with limit 2
    // give A, C.
    QSet<QString> seen;
    QStringList values;
    // In row order: the table reads its rows in one ordered pass.
    for (int row = 0, rows = m_model->rowCount(); row < rows && values.size() < limit; ++row) {
        const QString text = CellText(m_model->index(row, column));
        if (!seen.contains(text)) {
            seen.insert(text);
            values << text;
        }
    }
    std::sort(values.begin(), values.end(),
              [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
    return values;
}

void TBrowseProxy::SetColumnFilter(int column, const QString& text) {
    if (text.isNull())
        m_filters.remove(column);
    else
        m_filters.insert(column, text);
    invalidateRowsFilter();
}

void TBrowseProxy::ClearColumnFilters() {
    if (m_filters.isEmpty())
        return;
    m_filters.clear();
    invalidateRowsFilter();
}

bool TBrowseProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    for (auto it = m_filters.cbegin(); it != m_filters.cend(); ++it)
        if (CellText(m_model->index(sourceRow, it.key(), sourceParent)) != it.value())
            return false;
    return true;
}
