/*
 * A browse window that shows a table in a grid and keeps the grid's current row and the table's
 * current record in step. Rows pass through a chain of models: the table model reads records, the
 * proxy sorts and filters them, and the groups model, used only while grouping is on, adds caption
 * and footer lines. SetDataSet must be called before the grid has anything to show; it builds the
 * chain and restores the saved layout. Moves in either direction set m_syncing, so that one does
 * not set off the other again. Closing the window saves the layout.
 */
#include "shared/ui/TBrowseForm.h"

#include "core/model/EQvError.h"
#include "core/model/TCurrency.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/model/TBrowseGroups.h"
#include "shared/model/TBrowseProxy.h"
#include "shared/ui/TFilterHeader.h"
#include "shared/ui/TGridPrintForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <xlsxwriter.h>

#include <algorithm>

TBrowseForm::TBrowseForm(TQVGlobals& globals, QWidget* manager)
    : QWidget(manager, Qt::Window), m_globals(globals) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TBrowseForm"));
    AdjustFormFont(this);
    setWindowTitle(manager ? manager->windowTitle() : QString());
    resize(720, 420);
    // Until the user places it (the placement is kept from then on), the window opens over
    // its manager rather than wherever the desktop puts new windows.
    if (manager) {
        const QWidget* top = manager->window();
        QRect r(QPoint(), frameSize());
        r.moveCenter(top->frameGeometry().center());
        if (const QScreen* screen = top->screen()) {
            const QRect area = screen->availableGeometry();
            // Right and bottom are limited first, left and top last, so the top left corner stays
            // visible when the window is larger than the screen. On a screen ending at 1023, a
            // window 720 wide placed at 540 would end at 1259; it is moved to 304.
            r.moveRight(std::min(r.right(), area.right()));
            r.moveBottom(std::min(r.bottom(), area.bottom()));
            r.moveLeft(std::max(r.left(), area.left()));
            r.moveTop(std::max(r.top(), area.top()));
        }
        move(r.topLeft());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_loadAll = bar->addAction(QStringLiteral("&Load All Records"));
    m_loadAll->setObjectName(QStringLiteral("btnLoadAllRecords"));
    m_loadAll->setCheckable(true);
    // Checked before the signal is connected further down, so this does not try to build a model
    // while there is no table yet.
    m_loadAll->setChecked(true);
    QAction* customize = bar->addAction(QStringLiteral("&Customize"));
    customize->setObjectName(QStringLiteral("btnCustomize"));
    QAction* reset = bar->addAction(QStringLiteral("&Reset all Columns"));
    reset->setObjectName(QStringLiteral("btnReset"));
    QAction* print = bar->addAction(QStringLiteral("&Print"));
    print->setObjectName(QStringLiteral("btnPrint"));
    QAction* xls = bar->addAction(QStringLiteral("Save to &XLS"));
    xls->setObjectName(QStringLiteral("bbExportXLS"));
    QAction* close = bar->addAction(QStringLiteral("&Close"));
    close->setObjectName(QStringLiteral("btnClose"));
    layout->addWidget(bar);
    m_grid = new TBrowseGrid(this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_header = new TFilterHeader(m_grid);
    m_grid->setHorizontalHeader(m_header);
    // The header can ask before SetDataSet has run, when there is no proxy yet.
    m_header->IsFiltered = [this](int column) { return m_proxy && m_proxy->HasColumnFilter(column); };
    connect(m_header, &TFilterHeader::FilterButtonClicked, this, &TBrowseForm::chooseColumnFilter);
    connect(m_header, &TFilterHeader::SectionDraggedOut, this, &TBrowseForm::GroupBy);
    m_header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_header, &QWidget::customContextMenuRequested, this, &TBrowseForm::headerMenu);
    // Column widths fitted to the first rows, not to every row of a large table.
    m_grid->verticalHeader()->setResizeContentsPrecision(60);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // The row numbers keep their width while groups open and close.
    m_grid->verticalHeader()->setMinimumWidth(
        m_grid->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    layout->addWidget(m_grid);

    connect(m_loadAll, &QAction::toggled, this, [this](bool on) { SetLoadAllRecords(on); });
    connect(customize, &QAction::triggered, this, &TBrowseForm::chooseColumns);
    connect(reset, &QAction::triggered, this, &TBrowseForm::ResetColumns);
    connect(print, &QAction::triggered, this, [this]() {
        TMessageBoxes messages(this);
        TGridPrintForm(m_globals, messages, m_grid, m_title1, m_title2).Execute(this);
    });
    connect(xls, &QAction::triggered, this, &TBrowseForm::exportClicked);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(m_grid, &QTableView::doubleClicked, this, [this]() {
        // With editing allowed, a double click opens the cell's editor. Otherwise it picks the
        // record: the table is moved to it and the window closes.
        if (m_globals.Settings.AllowBrowseEdit)
            return;
        syncToTable();
        QWidget::close();
    });
}

TBrowseForm::~TBrowseForm() {
    // Sent while the window's own members still exist, so a receiver can still ask the window
    // about its state.
    Q_EMIT Closing();
    // Nothing the grid does while it is taken down reaches the manager any more.
    disconnect(this, &TBrowseForm::RowChanged, nullptr, nullptr);
}

void TBrowseForm::SetReportTitles(const QString& title1, const QString& title2) {
    m_title1 = title1;
    m_title2 = title2;
}

QString TBrowseForm::LayoutKey() const {
    // Depends on m_class, so it gives the right key only after SetDataSet has stored the class.
    return m_globals.RegistryRoot + m_class + QStringLiteral("Browse");
}

void TBrowseForm::SetDataSet(TTable* table, const QString& managerClass) {
    // The order matters: the placement key needs the class, the model needs the table, and
    // restoring the layout needs the model's columns.
    m_table = table;
    m_class = managerClass;
    m_placement = new TIQPlacement(this, m_globals.RegistryRoot, LayoutKey());
    rebuildModel();
    RestoreLayout();
    connect(table, &TTable::RecordChanged, this, [this]() {
        // A change of record that came from the grid itself is ignored here; the grid is already
        // on that row.
        if (m_syncing || !m_table || !m_table->Active())
            return;
        // Record numbers start at 1 and grid rows at 0. A record number of 0 gives -1, and the
        // grid stays where it is.
        const int row = m_table->RecNo() - 1;
        if (row < 0)
            return;
        m_syncing = true;
        const QModelIndex index = indexOfRow(row);
        m_grid->setCurrentIndex(index);
        m_grid->scrollTo(index);
        m_syncing = false;
    });
}

QModelIndex TBrowseForm::indexOfRow(int sourceRow) {
    // While records are read in parts, the row may not be in the model yet and would have no
    // index, so it is fetched first.
    m_model->FetchUpTo(sourceRow);
    QModelIndex index = m_proxy->mapFromSource(m_model->index(sourceRow, 0));
    // A record's place among the grouped records differs from its line in the grid, where captions
    // and footers take lines too. RevealRecord gives the line to go to.
    if (grouped()) {
        const int line = m_groups->RevealRecord(m_groups->RecordPosition(index.row()));
        index = m_groups->index(line, 0);
    }
    return index;
}

void TBrowseForm::rebuildModel() {
    // Widths, order and hidden columns are taken from the old header before the model goes, and
    // given back once the new one is in place. The first time there is no model and nothing to
    // keep.
    const QByteArray state = m_grid->model() ? m_grid->horizontalHeader()->saveState() : QByteArray();
    // The grid lets go of the old models before they go: nothing may ask them anything after.
    QItemSelectionModel* oldSelection = m_grid->selectionModel();
    m_grid->SetGroups(nullptr);
    m_grid->setModel(nullptr);
    delete oldSelection;
    delete m_groups;
    m_groups = nullptr;
    delete m_proxy;
    m_proxy = nullptr;
    // The table model is made once and kept; only the proxy and the groups are new each time.
    // Column filters set on the old proxy are therefore not carried over.
    if (!m_model) {
        m_model = new TTableModel(m_table, this);
        m_model->SetEditable(m_globals.Settings.AllowBrowseEdit);
        connect(m_model, &QAbstractItemModel::modelReset, this, [this]() { Q_EMIT RowChanged(); });
    }
    // Every record, or only those read as the grid scrolls to them; either way a click on a
    // heading sorts the rows the grid holds.
    m_model->SetIncremental(!m_loadAll->isChecked());
    m_proxy = new TBrowseProxy(m_model, this);
    m_groups = new TBrowseGroups(m_proxy, this);
    m_grid->setModel(m_proxy);
    m_header->SetButtonsShown(m_loadAll->isChecked());
    // The rows come in the table's order; they are sorted only when a heading is clicked.
    m_grid->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turning sorting on sorts at once by the header's indicator, which is why the indicator is
    // cleared first.
    m_grid->setSortingEnabled(true);
    if (m_globals.Settings.AllowBrowseEdit) {
        m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
        m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    }
    if (!state.isEmpty())
        m_grid->horizontalHeader()->restoreState(state);
    // Each setModel gives the grid a new selection model, so the connection has to be made again
    // each time.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { gridRowChanged(); });
    showGrouping();
}

void TBrowseForm::setGridModel(QAbstractItemModel* model) {
    // Besides saving work, this keeps the row signal from being connected twice to the same
    // selection model, as rebuildModel has already connected it for the proxy.
    if (m_grid->model() == model)
        return;
    // A new model takes the columns back to their first layout; they keep the user's.
    const QByteArray state = m_grid->horizontalHeader()->saveState();
    QItemSelectionModel* old = m_grid->selectionModel();
    m_grid->setModel(model);
    delete old;
    m_grid->horizontalHeader()->restoreState(state);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this]() { gridRowChanged(); });
}

void TBrowseForm::showGrouping() {
    // Grouping needs the complete set of records. The chosen columns stay in m_groupColumns while
    // loading in parts is on, and grouping comes back when it is turned off.
    const bool grouped = m_loadAll->isChecked() && !m_groupColumns.isEmpty();
    m_groups->SetGroupColumns(grouped ? m_groupColumns : QVector<int>());
    m_grid->SetGroups(grouped ? m_groups : nullptr);
    setGridModel(grouped ? static_cast<QAbstractItemModel*>(m_groups) : m_proxy);
    if (m_table && m_table->Active() && m_table->RecNo() > 0) {
        // The new model has no current row, so the grid is put back on the table's record. The
        // flag keeps this from moving the table in turn.
        m_syncing = true;
        m_grid->setCurrentIndex(indexOfRow(m_table->RecNo() - 1));
        m_syncing = false;
    }
    Q_EMIT RowChanged();
}

void TBrowseForm::GroupBy(int column) {
    // A column groups only once; later columns are added as inner levels below the ones already
    // chosen.
    if (!m_loadAll->isChecked() || column < 0 || m_groupColumns.contains(column))
        return;
    m_groupColumns << column;
    showGrouping();
}

void TBrowseForm::Ungroup(int column) {
    // A negative column stands for every grouping at once.
    if (column < 0)
        m_groupColumns.clear();
    else
        m_groupColumns.removeAll(column);
    showGrouping();
}

void TBrowseForm::headerMenu(const QPoint& pos) {
    // Beyond the last heading this is -1, and grouping by column is then disabled in the menu.
    const int column = m_header->logicalIndexAt(pos);
    QMenu menu(this);
    QAction* group = menu.addAction(tr("&Group by This Column"));
    group->setObjectName(QStringLiteral("GroupByColumn"));
    group->setCheckable(true);
    // Set before the connection below, so showing the present state does not itself group
    // anything.
    group->setChecked(m_groupColumns.contains(column));
    group->setEnabled(column >= 0 && m_loadAll->isChecked());
    connect(group, &QAction::toggled, this, [this, column](bool on) {
        if (on)
            GroupBy(column);
        else
            Ungroup(column);
    });
    QAction* ungroup = menu.addAction(tr("&Ungroup All"), this, [this]() { Ungroup(); });
    menu.addSeparator();
    QAction* expand = menu.addAction(tr("Full &Expand"), this, [this]() { m_groups->ExpandAll(true); });
    QAction* collapse = menu.addAction(tr("Full &Collapse"), this, [this]() { m_groups->ExpandAll(false); });
    for (QAction* a : {ungroup, expand, collapse})
        a->setEnabled(grouped());
    menu.exec(m_header->viewport()->mapToGlobal(pos));
}

QString TBrowseForm::fieldNameOf(int column) const {
    // Gives an empty name for a column without a field, or before there is a table.
    const int field = m_model ? m_model->FieldIndex(column) : -1;
    return field >= 0 && m_table ? m_table->Field(field)->FieldName() : QString();
}

bool TBrowseForm::LoadAllRecords() const {
    return m_loadAll->isChecked();
}

void TBrowseForm::SetLoadAllRecords(bool on) {
    // When called from code, setChecked emits toggled and the second call finds the state already
    // right, so the model is rebuilt once. A click on the button has changed the state already and
    // goes straight to the rebuild.
    if (m_loadAll->isChecked() != on) {
        m_loadAll->setChecked(on); // comes back here through the signal
        return;
    }
    rebuildModel();
    Q_EMIT RowChanged();
}

void TBrowseForm::chooseColumnFilter(int column) {
    if (!m_proxy)
        return;
    QMenu menu(this);
    auto* list = new QListWidget(&menu);
    list->setObjectName(QStringLiteral("FilterValues"));
    auto* all = new QListWidgetItem(tr("(All)"), list);
    // A null string stands for no filter, while an empty but not null one means the blank values.
    all->setData(Qt::UserRole, QString());
    for (const QString& value : m_proxy->ColumnValues(column)) {
        auto* item = new QListWidgetItem(value.isEmpty() ? tr("(Blanks)") : value, list);
        // A value of its own, told apart from "(All)".
        item->setData(Qt::UserRole, value.isEmpty() ? QStringLiteral("") : value);
        // Qt treats a null and an empty string as equal, so whether the column is filtered at all
        // has to be asked separately.
        if (m_proxy->HasColumnFilter(column) && m_proxy->ColumnFilter(column) == value)
            list->setCurrentItem(item);
    }
    // Up to twelve lines at a time.
    const int lines = qMin(list->count(), 12);
    // Row 0 is there even for a column without values, since "(All)" is added first.
    list->setFixedHeight(lines * list->sizeHintForRow(0) + 2 * list->frameWidth());
    list->setMinimumWidth(qMax(m_header->sectionSize(column), 160));
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(list);
    menu.addAction(action);
    QString chosen;
    // A null choice means "(All)", so a flag of its own is needed to tell that from a menu closed
    // without choosing, which leaves the filter as it was.
    bool picked = false;
    const auto pick = [&](QListWidgetItem* item) {
        chosen = item == all ? QString() : item->data(Qt::UserRole).toString();
        picked = true;
        menu.close();
    };
    connect(list, &QListWidget::itemClicked, &menu, pick);
    // Depending on the desktop's settings, one click may send both signals. The second only stores
    // the same choice again.
    connect(list, &QListWidget::itemActivated, &menu, pick);
    const QRect button = m_header->ButtonRect(column);
    menu.exec(
        m_header->viewport()->mapToGlobal(QPoint(button.right() - list->minimumWidth(), button.bottom())));
    if (!picked)
        return;
    m_proxy->SetColumnFilter(column, chosen);
    m_header->viewport()->update();
    Q_EMIT RowChanged();
}

bool TBrowseForm::grouped() const {
    return m_groups && m_grid->model() == m_groups;
}

int TBrowseForm::currentSourceRow() const {
    // Goes down the chain from the grid's index through the groups, when they are shown, and the
    // proxy to the row in the table model. The result is -1 when no record is current.
    QModelIndex index = m_grid->currentIndex();
    if (!m_proxy || !m_grid->model())
        return -1;
    if (index.isValid() && grouped())
        index = m_groups->mapToSource(index); // none on a caption
    if (!index.isValid())
        return -1;
    return m_proxy->mapToSource(index).row();
}

void TBrowseForm::gridRowChanged() {
    // Moves made by the window itself do not reach the table, but RowChanged is sent for them too,
    // so listeners can bring their state up to date.
    if (!m_syncing)
        syncToTable();
    Q_EMIT RowChanged();
}

void TBrowseForm::syncToTable() {
    // On a caption there is no record to go to, and the table keeps the one it has.
    const int row = currentSourceRow();
    if (!m_table || row < 0)
        return;
    // Moving the table may report a changed record, which would come back and move the grid.
    // Errors are caught inside so that the flag is cleared afterwards; otherwise the two would
    // stop following each other.
    m_syncing = true;
    try {
        m_table->GotoBookmark(m_table->BookmarkAt(row));
    } catch (const EQvError& e) {
        TMessageBoxes(this).ShowError(e.Message());
    }
    m_syncing = false;
}

int TBrowseForm::recordCount() const {
    if (!m_grid->model())
        return 0;
    // Captions and footers are not counted, which makes this comparable with currentPosition in
    // both views.
    return grouped() ? m_groups->RecordCount() : m_grid->model()->rowCount();
}

int TBrowseForm::currentPosition() const {
    const QModelIndex current = m_grid->currentIndex();
    if (!m_grid->model())
        return -1;
    if (!grouped())
        return current.isValid() ? current.row() : -1;
    // A negative position means the current line is not a record. The table's record is then used,
    // so that moving on from a caption starts from there.
    const int position = m_groups->PositionAt(current.row());
    if (position >= 0 || !m_table || m_table->RecNo() < 1)
        return position;
    // On a caption: the manager's record.
    return m_groups->RecordPosition(m_proxy->mapFromSource(m_model->index(m_table->RecNo() - 1, 0)).row());
}

bool TBrowseForm::AtFirstRow() const {
    const int position = currentPosition();
    // Without a current record the position is -1, which counts as both first and last, so neither
    // direction has anywhere to go.
    return position <= 0;
}

bool TBrowseForm::AtLastRow() const {
    const int position = currentPosition();
    return position < 0 || position >= recordCount() - 1;
}

void TBrowseForm::MoveToRow(int row) {
    const int rows = recordCount();
    if (rows == 0)
        return;
    // A row out of range, negative ones included, means the last record.
    if (row < 0 || row >= rows)
        row = rows - 1;
    const QModelIndex current = m_grid->currentIndex();
    const int column = current.isValid() ? current.column() : 0;
    // The row counts records, so in the grouped view it is translated into a line, with the
    // record's group opened to show it.
    const int line = grouped() ? m_groups->RevealRecord(row) : row;
    m_grid->setCurrentIndex(m_grid->model()->index(line, column));
}

void TBrowseForm::MoveBy(int rows) {
    // The target is kept within the records: from position 3 of 10, moving by 20 ends at 9 and by
    // -20 at 0. Having no current record counts as standing on the first.
    MoveToRow(qBound(0, qMax(currentPosition(), 0) + rows, recordCount() - 1));
}

void TBrowseForm::ResetColumns() {
    QHeaderView* header = m_grid->horizontalHeader();
    // Working upwards, the places before i are already right and are not disturbed. The order 2,
    // 0, 1 becomes 0, 2, 1 after the first step and 0, 1, 2 after the second.
    for (int i = 0; i < header->count(); ++i) {
        header->showSection(i);
        header->moveSection(header->visualIndex(i), i);
    }
    m_grid->resizeColumnsToContents();
    // Column -1 takes the sorting away and brings back the table's own order.
    m_grid->sortByColumn(-1, Qt::AscendingOrder);
    Ungroup();
}

void TBrowseForm::chooseColumns() {
    QMenu menu(this);
    QHeaderView* header = m_grid->horizontalHeader();
    for (int i = 0; i < header->count(); ++i) {
        QAction* a = menu.addAction(m_grid->model()->headerData(i, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!header->isSectionHidden(i));
        // Takes effect as soon as an entry is toggled; there is nothing to confirm. The number i
        // is the logical column, which stays the same when columns are dragged about.
        connect(a, &QAction::toggled, this, [header, i](bool on) { header->setSectionHidden(i, !on); });
    }
    menu.exec(QCursor::pos());
}

void TBrowseForm::SaveLayout() const {
    // No class means SetDataSet was never called, so there is neither a key to save under nor a
    // layout worth keeping.
    if (m_class.isEmpty())
        return;
    TRegistry reg(m_globals.RegistryRoot, LayoutKey());
    // The header state is binary and is stored as text through Base64.
    reg.WriteString(m_class + QStringLiteral("View"),
                    QString::fromLatin1(m_grid->horizontalHeader()->saveState().toBase64()));
    QStringList groups;
    // Written in grouping order, outermost first, because RestoreLayout rebuilds the levels in the
    // order of the names.
    for (int column : m_groupColumns)
        groups << fieldNameOf(column);
    reg.WriteString(m_class + QStringLiteral("ViewGroups"), groups.join(QLatin1Char(',')));
    reg.Sync();
}

bool TBrowseForm::RestoreLayout() {
    TRegistry reg(m_globals.RegistryRoot, LayoutKey());
    const QByteArray state =
        QByteArray::fromBase64(reg.ReadString(m_class + QStringLiteral("View")).toLatin1());
    // Grouping by field name: a field that is gone no longer groups.
    m_groupColumns.clear();
    const QStringList groups =
        reg.ReadString(m_class + QStringLiteral("ViewGroups")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The saved names lead and the columns are searched for each, so "CITY,NAME" groups by CITY
    // first wherever the two columns stand.
    for (const QString& name : groups)
        for (int column = 0; column < m_model->columnCount(); ++column)
            if (fieldNameOf(column) == name && !m_groupColumns.contains(column))
                m_groupColumns << column;
    // The grouping comes first because it may change the grid's model. The saved state is then
    // applied to the header of the model that stays.
    showGrouping();
    // With no saved state, or one the header does not accept, the columns are fitted to their
    // contents and the result is false.
    if (state.isEmpty() || !m_grid->horizontalHeader()->restoreState(state)) {
        m_grid->resizeColumnsToContents();
        return false;
    }
    return true;
}

bool TBrowseForm::SaveToSpreadsheet(const QString& fileName, QString* error) const {
    lxw_workbook* book = workbook_new(fileName.toUtf8().constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("Unable to create %1").arg(fileName);
        return false;
    }
    // Without a name of its own the sheet gets the library's default one.
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    QHeaderView* header = m_grid->horizontalHeader();
    int col = 0;
    QVector<int> columns;
    // Columns are written as the user sees them, in visual order and without the hidden ones. With
    // the order 2, 0, 1 and column 0 hidden, columns holds 2 and 1, so the sheet's first column
    // shows model column 2.
    for (int v = 0; v < header->count(); ++v) {
        const int logical = header->logicalIndex(v);
        if (header->isSectionHidden(logical))
            continue;
        columns << logical;
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(col++),
                               m_proxy->headerData(logical, Qt::Horizontal).toString().toUtf8().constData(),
                               bold);
    }
    const auto writeCell = [&](lxw_row_t row, lxw_col_t column, const QModelIndex& index) {
        // The edit value keeps its type, so amounts and numbers arrive as numbers a spreadsheet
        // can add up. Other types, such as dates, are written as the text the grid displays. Empty
        // values leave the cell blank.
        const QVariant v = index.data(Qt::EditRole);
        if (!v.isValid() || v.isNull())
            return;
        if (v.userType() == qMetaTypeId<TCurrency>())
            worksheet_write_number(sheet, row, column, v.value<TCurrency>().ToDouble(), nullptr);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double)
            worksheet_write_number(sheet, row, column, v.toDouble(), nullptr);
        else if (v.typeId() == QMetaType::Bool)
            worksheet_write_boolean(sheet, row, column, v.toBool(), nullptr);
        else
            worksheet_write_string(sheet, row, column, index.data().toString().toUtf8().constData(), nullptr);
    };
    // Every group open: its caption, its records and its footer with the totals under their columns.
    QVector<TBrowseGroups::TLine> lines;
    if (grouped())
        lines = m_groups->AllLines();
    else
        for (int row = 0; row < m_proxy->rowCount(); ++row)
            lines << TBrowseGroups::TLine{TBrowseGroups::TLineKind::Record, 0, row, QString(), {}};
    for (int r = 0; r < lines.size(); ++r) {
        const TBrowseGroups::TLine& line = lines[r];
        const auto row = static_cast<lxw_row_t>(r + 1);
        if (line.Kind != TBrowseGroups::TLineKind::Record) {
            // Four spaces for each level: a caption at level 2 starts after eight.
            const QString indent(line.Level * 4, QLatin1Char(' '));
            worksheet_write_string(sheet, row, 0, (indent + line.Text).toUtf8().constData(),
                                   line.Kind == TBrowseGroups::TLineKind::Caption ? bold : nullptr);
            // Sums are keyed by model column, and the position in columns puts each one under its
            // heading. Sums of hidden columns are left out.
            for (int c = 0; c < columns.size(); ++c)
                if (line.Sums.contains(columns[c]))
                    worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c),
                                           line.Sums[columns[c]].ToDouble(), bold);
            continue;
        }
        for (int c = 0; c < columns.size(); ++c)
            writeCell(row, static_cast<lxw_col_t>(c), m_proxy->index(line.Row, columns[c]));
    }
    // The file is written only now, so a folder that is missing or read-only shows up here rather
    // than when the workbook is made. The call also frees the workbook, with the sheet and formats
    // that belong to it.
    const lxw_error rc = workbook_close(book);
    if (rc != LXW_NO_ERROR) {
        if (error)
            *error =
                QStringLiteral("Unable to write %1: %2").arg(fileName, QString::fromUtf8(lxw_strerror(rc)));
        return false;
    }
    return true;
}

void TBrowseForm::exportClicked() {
    QString fileName = QFileDialog::getSaveFileName(this, QStringLiteral("Save to Excel Spreadsheet"),
                                                    QString(), QStringLiteral("Excel Workbook (*.xlsx)"));
    if (fileName.isEmpty())
        return;
    // The name as picked is kept because the file dialog asked about replacing that one only; with
    // the ending added it may be another file that exists.
    const QString picked = fileName;
    if (!fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        fileName += QStringLiteral(".xlsx");
    if (!TMessageBoxes(this).ConfirmAddedExtension(picked, fileName))
        return;
    QString error;
    if (!SaveToSpreadsheet(fileName, &error))
        TMessageBoxes(this).ShowError(error);
}

void TBrowseForm::closeEvent(QCloseEvent* event) {
    // The header is read while the grid and its model are still in place, before the base class
    // handles the closing.
    SaveLayout();
    QWidget::closeEvent(event);
}
