/*
 * Shows the rows of an import in a grid without keeping a copy: counts, texts and states are read
 * from the import whenever a view asks, and edits are written straight back to it. Column 0 is the
 * Household tick and column n shows field n - 1 of TImportMapping::Fields(). The import is held by
 * reference and must outlive the model; after its rows have been refilled, Reload has to be called
 * so that views drop their old indexes.
 */
#include "people/model/TImportRowsModel.h"

#include "people/model/TPeopleImport.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>

TImportRowsModel::TImportRowsModel(TPeopleImport& import, QObject* parent)
    : QAbstractTableModel(parent), m_import(import) {}

void TImportRowsModel::Reload() {
    beginResetModel();
    endResetModel();
}

int TImportRowsModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a table have no children, so the answer is 0.
    return parent.isValid() ? 0 : static_cast<int>(m_import.Rows().size());
}

int TImportRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(TImportMapping::Fields().size()) + 1;
}

QVariant TImportRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const auto& row = m_import.Rows()[index.row()];
    // The tick column answers for the check state alone; an invalid value for other roles keeps
    // text and colour out of it.
    if (index.column() == 0)
        return role == Qt::CheckStateRole ? QVariant(row.Household ? Qt::Checked : Qt::Unchecked)
                                          : QVariant();
    // Grid column 1 is field 0, the last name. States and Text are both indexed by field, not by
    // grid column.
    const int field = index.column() - 1;
    const auto state = row.States[field];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_import.Text(index.row(), field);
    case Qt::BackgroundRole:
        if (state == TPeopleImport::TCellState::Unreadable)
            return QBrush(QColor(255, 200, 200));
        if (state == TPeopleImport::TCellState::Shortened)
            return QBrush(QColor(255, 240, 180));
        return {};
    case Qt::ToolTipRole:
        // An issue is found by the row's line in the file, not its place in the grid, and by the
        // field's label, so issues have to be recorded with the same label text. The first match
        // is shown.
        for (const auto& issue : m_import.Issues())
            if (issue.Line == row.Line && issue.Column == TImportMapping::Fields()[field].Label)
                return QCoreApplication::translate("TImportRowsModel", "The file has \"%1\": %2")
                    .arg(issue.Value, issue.Reason);
        return {};
    default:
        return {};
    }
}

QVariant TImportRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == 0 ? QCoreApplication::translate("TImportRowsModel", "Household")
                        : TImportMapping::Fields().value(section - 1).Label;
}

Qt::ItemFlags TImportRowsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == 0)
        return f | Qt::ItemIsUserCheckable;
    // Only date fields can be edited in place. value() returns a default field of kind String for
    // a position out of range, which leaves such an index read-only.
    if (TImportMapping::Fields().value(index.column() - 1).Kind == TImportMapping::TKind::Date)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TImportRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    if (index.column() == 0 && role == Qt::CheckStateRole) {
        // A partly checked state counts as not ticked.
        m_import.Rows()[index.row()].Household = value.toInt() == Qt::Checked;
        Q_EMIT dataChanged(index, index, {role});
        return true;
    }
    if (role != Qt::EditRole || !m_import.SetText(index.row(), index.column() - 1, value.toString()))
        return false;
    // No roles are named, which tells views that all of them may have changed: new text can also
    // alter the cell's colour and tooltip.
    Q_EMIT dataChanged(index, index);
    return true;
}
