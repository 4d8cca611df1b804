#include "shared/ui/TTableGrid.h"

#include "core/model/TTable.h"
#include "core/model/TTableModel.h"

#include <QComboBox>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>

namespace {

// Edits a lookup column with a drop-down of the lookup table's rows; the key is stored.
class TLookupDelegate : public QStyledItemDelegate {
public:
    TLookupDelegate(TTableModel* model, QObject* parent) : QStyledItemDelegate(parent), m_model(model) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const TField* field = lookupField(index);
        if (!field)
            return QStyledItemDelegate::createEditor(parent, option, index);
        auto* box = new QComboBox(parent);
        TTable* lookup = field->LookupDataSet;
        if (lookup && lookup->Active()) {
            const int key = lookup->FieldByName(field->LookupKeyFields)->Index();
            const int text = lookup->FieldByName(field->LookupResultField)->Index();
            for (int row = 0, n = lookup->RecordCount(); row < n; ++row)
                box->addItem(lookup->ValueAt(row, text).toString(), lookup->ValueAt(row, key));
        }
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box || !lookupField(index))
            return QStyledItemDelegate::setEditorData(editor, index);
        box->setCurrentIndex(box->findText(index.data(Qt::DisplayRole).toString()));
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        auto* box = qobject_cast<QComboBox*>(editor);
        if (!box || !lookupField(index))
            return QStyledItemDelegate::setModelData(editor, model, index);
        if (box->currentIndex() >= 0)
            model->setData(index, box->currentData(), Qt::EditRole);
    }

private:
    const TField* lookupField(const QModelIndex& index) const {
        const int fieldIndex = m_model->FieldIndex(index.column());
        if (fieldIndex < 0 || !m_model->Table())
            return nullptr;
        const TField* f = m_model->Table()->Field(fieldIndex);
        return f->FieldKind() == TField::fkLookup ? f : nullptr;
    }
    TTableModel* m_model;
};

} // namespace

TTableGrid::TTableGrid(TTable* table, QWidget* parent)
    : QTableView(parent), m_table(table), m_model(new TTableModel(table, this)) {
    setModel(m_model);
    setItemDelegate(new TLookupDelegate(m_model, this));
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
    followGrid();
    connect(table, &TTable::RecordChanged, this, [this]() { FollowTable(); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this]() { FollowTable(); });
    connect(m_model, &TTableModel::ChangeRefused, this, &TTableGrid::EditRefused);
}

void TTableGrid::followGrid() {
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_following || !current.isValid() || !m_table || !m_table->Active())
                    return;
                m_following = true;
                const int recNo = TableRow(current.row()) + 1;
                if (recNo > 0 && m_table->RecNo() != recNo)
                    m_table->SetRecNo(recNo);
                m_following = false;
            });
}

void TTableGrid::SortByColumn(const QString& fieldName, Qt::SortOrder order) {
    if (!m_sorted) {
        m_sorted = new QSortFilterProxyModel(this);
        m_sorted->setSourceModel(m_model);
        m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
        m_sorted->setSortLocaleAware(true);
        setModel(m_sorted); // a new selection model
        followGrid();
        // The table's record is found again once the rows are sorted anew.
        connect(m_sorted, &QAbstractItemModel::layoutChanged, this, [this]() { FollowTable(); });
        connect(m_sorted, &QAbstractItemModel::modelReset, this, [this]() { FollowTable(); });
    }
    m_sorted->sort(ColumnOf(fieldName), order);
    FollowTable();
}

int TTableGrid::ViewRow(int tableRow) const {
    if (!m_sorted)
        return tableRow;
    return m_sorted->mapFromSource(m_model->index(tableRow, 0)).row();
}

int TTableGrid::TableRow(int viewRow) const {
    if (!m_sorted)
        return viewRow;
    return m_sorted->mapToSource(m_sorted->index(viewRow, 0)).row();
}

void TTableGrid::SetColumns(const QVector<QPair<QString, QString>>& columns) {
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
    setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                       : QAbstractItemView::NoEditTriggers);
}

int TTableGrid::ColumnOf(const QString& fieldName) const {
    const TField* f = m_table ? m_table->FindField(fieldName) : nullptr;
    return f ? m_model->ColumnOfField(f->Index()) : -1;
}

void TTableGrid::FollowTable() {
    if (m_following || !m_table || !m_table->Active())
        return;
    const int tableRow = m_table->RecNo() - 1;
    if (tableRow < 0 || tableRow >= m_model->rowCount())
        return;
    const int row = ViewRow(tableRow);
    if (row < 0)
        return;
    m_following = true;
    const QModelIndex current = currentIndex();
    setCurrentIndex(model()->index(row, current.isValid() ? current.column() : 0));
    m_following = false;
}
