#include "shared/ui/TTableGrid.h"

#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "shared/ui/TFieldDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QSortFilterProxyModel>

TTableGrid::TTableGrid(TTable* table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new TTableModel(table, this)) {
    setModel(m_model);
    setItemDelegate(new TFieldDelegate(m_model, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->hide();
    // Columns as wide as their contents (judged by the first rows), the last one filling up.
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    verticalHeader()->setResizeContentsPrecision(50);
    horizontalHeader()->setResizeContentsPrecision(50);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setHighlightSections(false);
    // The grid's row follows the table's current record and the other way round.
    followGridRow();
    connect(table, &TTable::RecordChanged, this, [this]() { FollowTable(); });
    m_followReset = connect(m_model, &QAbstractItemModel::modelReset, this, [this]() { FollowTable(); });
    connect(m_model, &TTableModel::ChangeRefused, this, &TTableGrid::EditRefused);
}

void TTableGrid::followGridRow() {
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_following || !current.isValid() || !m_table || !m_table->Active())
                    return;
                const int row = TableRow(current.row());
                if (row < 0 || row == m_model->NewRow())
                    return;
                m_following = true;
                if (m_table->RecNo() != row + 1)
                    m_table->SetRecNo(row + 1);
                m_following = false;
            });
}

int TTableGrid::TableRow(int gridRow) const {
    if (!m_proxy)
        return gridRow;
    return m_proxy->mapToSource(m_proxy->index(gridRow, 0)).row();
}

int TTableGrid::GridRow(int tableRow) const {
    if (!m_proxy)
        return tableRow;
    return m_proxy->mapFromSource(m_model->index(tableRow, 0)).row();
}

void TTableGrid::SortBy(const QString& fieldName, Qt::SortOrder order) {
    const int column = ColumnOf(fieldName);
    if (column < 0)
        return;
    if (!m_proxy) {
        // The column's values are read in one ordered pass before every sort, rather than
        // row by row in the order the comparisons ask for them.
        connect(m_model, &QAbstractItemModel::modelReset, this, [this]() {
            if (m_sortColumn >= 0)
                m_model->PrepareSortColumn(m_sortColumn);
        });
        m_proxy = new QSortFilterProxyModel(this);
        m_proxy->setSourceModel(m_model);
        m_proxy->setSortRole(Qt::EditRole);
        m_proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        m_proxy->setSortLocaleAware(true);
        m_proxy->setDynamicSortFilter(true);
        // The grid's row is found in the sorted rows once they are sorted again.
        disconnect(m_followReset);
        connect(m_proxy, &QAbstractItemModel::modelReset, this, [this]() { FollowTable(); });
        connect(m_proxy, &QAbstractItemModel::layoutChanged, this, [this]() { FollowTable(); });
        setModel(m_proxy);
        followGridRow();
        SetColumns(m_columns);
    }
    m_sortColumn = column;
    m_model->PrepareSortColumn(column);
    m_proxy->sort(column, order);
    FollowTable();
}

void TTableGrid::keyPressEvent(QKeyEvent* event) {
    if (!m_spaceToggles.isEmpty() && event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        state() != QAbstractItemView::EditingState) {
        const QModelIndex current = currentIndex();
        const int column = ColumnOf(m_spaceToggles);
        if (current.isValid() && column >= 0) {
            const QModelIndex cell = model()->index(current.row(), column);
            const bool on = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
            model()->setData(cell, static_cast<int>(on ? Qt::Unchecked : Qt::Checked), Qt::CheckStateRole);
            FollowTable();
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && state() != QAbstractItemView::EditingState && dropNewRow()) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TTableGrid::commitData(QWidget* editor) {
    // A change that saves a row reads the rows again only once the editor has closed.
    m_model->HoldResets(true);
    QTableView::commitData(editor);
    m_model->HoldResets(false);
}

void TTableGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // Escape in the editor of a new row whose key was never chosen gives the row up.
    if (hint == QAbstractItemDelegate::RevertModelCache && m_table && m_table->NewRecordLacksKey())
        dropNewRow();
}

bool TTableGrid::dropNewRow() {
    if (!m_table || m_model->NewRow() < 0 || m_table->State() != TDataSetState::Insert)
        return false;
    m_table->Cancel();
    return true;
}

void TTableGrid::SetShowsNewRow(bool on) {
    m_model->SetShowsNewRow(on);
}

void TTableGrid::SetColumns(const QVector<QPair<QString, QString>>& columns) {
    m_columns = columns;
    TTable& t = *m_table;
    for (int i = 0; i < t.FieldCount(); ++i)
        t.Field(i)->SetVisible(false);
    for (const auto& [name, caption] : columns)
        if (TField* f = t.FindField(name)) {
            f->SetVisible(true);
            f->SetDisplayLabel(caption);
        }
    m_model->Reset();
    // Field order decides the model's columns; the header shows them in the order asked for.
    QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < columns.size(); ++visual) {
        const int logical = ColumnOf(columns[visual].first);
        if (logical >= 0)
            header->moveSection(header->visualIndex(logical), visual);
    }
}

void TTableGrid::SetEditable(bool on) {
    m_model->SetEditable(on);
    m_model->SetLookupEditing(on);
    // A cell opens on a double click or on the first key typed into it. Not on a click into the
    // current row: that opens it only a moment later, and keys typed meanwhile would be lost.
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

int TTableGrid::ColumnOf(const QString& fieldName) const {
    const TField* f = m_table ? m_table->FindField(fieldName) : nullptr;
    return f ? m_model->ColumnOfField(f->Index()) : -1;
}

void TTableGrid::FollowTable() {
    if (m_following || !m_table || !m_table->Active())
        return;
    const bool inserting = m_table->State() == TDataSetState::Insert && m_model->NewRow() >= 0;
    const int tableRow = inserting ? m_model->NewRow() : m_table->RecNo() - 1;
    if (tableRow < 0 || tableRow >= m_model->rowCount())
        return;
    const int row = GridRow(tableRow);
    if (row < 0)
        return;
    m_following = true;
    const QModelIndex current = currentIndex();
    setCurrentIndex(model()->index(row, current.isValid() ? current.column() : 0));
    m_following = false;
}
