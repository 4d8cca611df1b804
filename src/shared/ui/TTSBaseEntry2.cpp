/*
 * Edits one record of a table at a time, with a toolbar and keys that end in the same commands.
 * SetMainDataSet must come before Start, whose OpenData selects the index, opens the table,
 * attaches it to DataSource1 and then loads the saved filter. Commands that leave the record
 * settle a pending edit first; table work goes through run, which turns an EQvError into an error
 * box, and UpdateButtons then brings the toolbar in line. A browse window that has loaded all
 * records takes over the moving and reports the position. The window owns the table that the data
 * source, browse window and filter dialog work on.
 */
#include "shared/ui/TTSBaseEntry2.h"

#include "core/model/EQvError.h"
#include "core/model/EQvRecordChanged.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/ui/TBrowseForm.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFindForm.h"
#include "shared/ui/TRecordChangedDialog.h"
#include "shared/ui/TSearchForm.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// One row per command button. createActions turns each row into a QAction; bcIndexSelect and
// Separator have no row, so SetToolbarButtons must deal with them before it looks up an action.
struct ButtonInfo {
    TTSBaseEntry2::TButton button;
    const char* name;
    const char* caption;
    const char* hint;
    const char* icon;
    // Used when the desktop's icon theme has no icon of the given name.
    QStyle::StandardPixmap fallback;
    const char* keys = nullptr; // the command's keys, "; " between them
};
// A key may stand in one row only: handleKey walks a hash, whose order is not fixed, and stops at
// the first action that has the key.
const ButtonInfo buttons[] = {
    {TTSBaseEntry2::bbFirst, "bbFirst", "First", "Display first record", "go-first",
     QStyle::SP_MediaSkipBackward, "Alt+Home"},
    {TTSBaseEntry2::bbPrior, "bbPrior", "Prior", "Display previous record", "go-previous",
     QStyle::SP_ArrowBack, "Ctrl+PgUp; Ctrl+P; Alt+Left"},
    {TTSBaseEntry2::bbNext, "bbNext", "Next", "Display next record", "go-next", QStyle::SP_ArrowForward,
     "Ctrl+PgDown; Ctrl+N; Alt+Right"},
    {TTSBaseEntry2::bbLast, "bbLast", "Last", "Display last record", "go-last", QStyle::SP_MediaSkipForward,
     "Alt+End"},
    {TTSBaseEntry2::bbInsert, "bbInsert", "Insert", "Add a new record", "list-add", QStyle::SP_FileIcon,
     "Ctrl+A"},
    {TTSBaseEntry2::bbCopy, "bbCopy", "Copy",
     "Add a new record by starting with a copy of the current record", "edit-copy", QStyle::SP_FileLinkIcon},
    {TTSBaseEntry2::bbChange, "bbChange", "Change", "Change current record", "document-edit",
     QStyle::SP_FileDialogDetailedView, "Ctrl+Shift+C"},
    {TTSBaseEntry2::bbDelete, "bbDelete", "Delete", "Delete current record", "edit-delete",
     QStyle::SP_TrashIcon, "Ctrl+D"},
    {TTSBaseEntry2::bbPost, "bbPost", "Post", "Save changes to current record", "document-save",
     QStyle::SP_DialogSaveButton, "F10"},
    {TTSBaseEntry2::bbCancel, "bbCancel", "Cancel", "Cancel changes to current record", "edit-undo",
     QStyle::SP_DialogCancelButton, "Esc"},
    {TTSBaseEntry2::bbFind, "bbFind", "Find", "Find a record based on current sort order", "edit-find",
     QStyle::SP_FileDialogContentsView, "Ctrl+F"},
    {TTSBaseEntry2::bbSearch, "bbSearch", "Search", "Search for record", "system-search",
     QStyle::SP_FileDialogInfoView, "Ctrl+S"},
    {TTSBaseEntry2::bbFilter, "bbFilter", "Filter", "Filter records", "view-filter",
     QStyle::SP_FileDialogListView},
    {TTSBaseEntry2::bbBrowse, "bbBrowse", "Browse", "Browse all records", "view-list-details",
     QStyle::SP_FileDialogDetailedView, "Ctrl+B"},
    {TTSBaseEntry2::bbPrint, "bbPrint", "Print", "Print", "document-print", QStyle::SP_ComputerIcon,
     "Ctrl+R"},
    {TTSBaseEntry2::bbHelp, "bbHelp", "Contents", "Help", "help-contents", QStyle::SP_DialogHelpButton,
     "Ctrl+H"},
    {TTSBaseEntry2::bbEmail, "bbEmail", "E-mail", "E-mail", "mail-send", QStyle::SP_DialogYesButton},
};
} // namespace

TTSBaseEntry2::TTSBaseEntry2(TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : TManagerWindow(parent), m_globals(globals), m_messages(messages) {
    // Closing deletes the window, so code that holds a pointer to it must let go when Closed is
    // emitted.
    setAttribute(Qt::WA_DeleteOnClose);
    AdjustFormFont(this);
    setMinimumSize(520, 350);
    DataSource1 = new TDataSource(this);
    connect(DataSource1, &TDataSource::StateChanged, this, [this]() { StateChange(); });
    // A null field means the change is not tied to one field, so the position may have changed too
    // and the buttons are worked out again. A change to a single field cannot move the record and
    // skips that work.
    connect(DataSource1, &TDataSource::DataChanged, this, [this](TField* f) {
        DataChange(f);
        if (!f)
            UpdateButtons();
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_toolbar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolbar->setObjectName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(24, 24));
    m_toolbar->setToolButtonStyle(globals.Settings.ShowTextButtons ? Qt::ToolButtonTextOnly
                                                                   : Qt::ToolButtonIconOnly);
    layout->addWidget(m_toolbar);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("Client"));
    layout->addWidget(m_client, 1);
    createActions();
    // Installed on the application, so eventFilter sees a key before the control that has the
    // focus does. The destructor has to take it off again.
    qApp->installEventFilter(this);
}

// Cuts the ties to the table while it still exists. m_table is a member and is destroyed right
// after this body, whereas the child widgets and DataSource1 go later, when the QObject base
// deletes its children.
TTSBaseEntry2::~TTSBaseEntry2() {
    qApp->removeEventFilter(this);
    // A box that has the focus loses it while the window goes, and reports that it finished
    // editing: nothing of this window, half gone by then, may answer.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    if (m_browse) {
        // Disconnected first, so that deleting the browse window cannot run the Closing or
        // RowChanged handlers and through them UpdateButtons.
        m_browse->disconnect(this);
        delete m_browse;
    }
    // The search window sends its requests to its owner, so it may not outlive this one. One that
    // belongs to another manager window is left open.
    if (TSearchForm* s = TSearchForm::Instance(); s && s->Owner() == this)
        s->close();
    // DataSource1 outlives m_table by a few steps and must not keep pointing at it.
    DataSource1->SetDataSet(nullptr);
}

// Fills m_actions and m_commands from the button table. Actions exist for buttons a manager does
// not show as well, so their keys work even when the toolbar leaves them out.
void TTSBaseEntry2::createActions() {
    for (const ButtonInfo& b : buttons) {
        QAction* a = new QAction(QIcon::fromTheme(QLatin1String(b.icon), style()->standardIcon(b.fallback)),
                                 QLatin1String(b.caption), this);
        a->setObjectName(QLatin1String(b.name));
        a->setStatusTip(QLatin1String(b.hint));
        if (b.keys) {
            // The keys work anywhere in the window (see handleKey) and show in the hint.
            a->setShortcuts(QKeySequence::listFromString(QLatin1String(b.keys)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            a->setToolTip(QStringLiteral("%1 (%2)").arg(QLatin1String(b.hint),
                                                        a->shortcut().toString(QKeySequence::NativeText)));
            // A shortcut belongs to the widgets its action was added to; adding it to the window
            // makes it independent of the toolbar's content.
            addAction(a);
        } else {
            a->setToolTip(QLatin1String(b.hint));
        }
        m_actions.insert(b.button, a);
    }
    // What each command runs, from its button or its keys (the keys also while the button is
    // disabled: the command itself says what is allowed).
    auto on = [this](TButton b, std::function<void()> command) {
        // Kept a second time beside the signal connection, because handleKey calls the command
        // directly: a disabled QAction would not emit triggered.
        m_commands.insert(b, command);
        connect(m_actions[b], &QAction::triggered, this, [command]() { command(); });
    };
    on(bbFirst, [this]() { First(); });
    on(bbPrior, [this]() { Prior(); });
    on(bbNext, [this]() { Next(); });
    on(bbLast, [this]() { Last(); });
    on(bbInsert, [this]() { Insert(); });
    // The hooks a manager supplies for Copy, Print and E-mail are wrapped in run here, so an
    // EQvError they throw ends in an error box. The other commands do their own wrapping.
    on(bbCopy, [this]() { run([this]() { CopyClick(); }); });
    on(bbChange, [this]() { Change(); });
    on(bbDelete, [this]() { bbDeleteClick(); });
    on(bbPost, [this]() { bbPostClick(); });
    on(bbCancel, [this]() { Cancel(); });
    on(bbFind, [this]() { Find(); });
    on(bbSearch, [this]() { Search(); });
    on(bbFilter, [this]() { Filter(); });
    on(bbBrowse, [this]() { Browse(); });
    on(bbPrint, [this]() { run([this]() { PrintClick(); }); });
    on(bbHelp, [this]() { Contents(); });
    on(bbEmail, [this]() { run([this]() { EmailClick(); }); });
    m_sortBox = new QComboBox(this);
    m_sortBox->setObjectName(QStringLiteral("bcIndexSelect"));
    m_sortBox->setToolTip(QStringLiteral("Sort"));
    m_sortBox->setMinimumWidth(100);
    // activated comes only from a choice by the user, so fillSortBox can refill the box and set
    // its index without sorting the table again. Position i in the box is position i in
    // m_sortIndexes.
    connect(m_sortBox, &QComboBox::activated, this, [this](int i) {
        if (!m_table || i < 0 || i >= m_sortIndexes.size())
            return;
        run([&]() {
            PostPending();
            SelectIndex(*m_table, m_sortIndexes[i]);
            m_table->Refresh();
        });
        UpdateButtons();
    });
}

// A null source or parent stands for DataSource1 or the client area. The control is tied to the
// data source and not to the table, so it can be made before OpenData attaches the table.
TDBEdit* TTSBaseEntry2::BoundEdit(const QString& field, const QString& name, bool capitalize, QWidget* parent,
                                  TDataSource* source) {
    auto* edit = new TDBEdit(source ? source : DataSource1, field, parent ? parent : Client());
    edit->setObjectName(name);
    edit->SetCapitalize(capitalize);
    return edit;
}

TDBDateEdit* TTSBaseEntry2::BoundDate(const QString& field, const QString& name, QWidget* parent,
                                      TDataSource* source) {
    auto* edit = new TDBDateEdit(source ? source : DataSource1, field, parent ? parent : Client());
    edit->setObjectName(name);
    return edit;
}

TDBComboBox* TTSBaseEntry2::BoundList(const QString& field, const QString& name, int maxItems,
                                      bool capitalize, QWidget* parent, TDataSource* source) {
    auto* box = new TDBComboBox(source ? source : DataSource1, field, parent ? parent : Client());
    box->setObjectName(name);
    box->SetMostRecentlyUsed(true, maxItems);
    box->SetCapitalize(capitalize);
    return box;
}

void TTSBaseEntry2::SetToolbarButtons(const QVector<TButton>& list) {
    m_toolbar->clear();
    for (TButton b : list) {
        if (b == Separator) {
            m_toolbar->addSeparator();
        } else if (b == bcIndexSelect) {
            // The sort entry is a label and the shared m_sortBox, not an action.
            auto* label = new QLabel(QStringLiteral(" Sort "), m_toolbar);
            m_toolbar->addWidget(label);
            m_toolbar->addWidget(m_sortBox);
        } else {
            m_toolbar->addAction(m_actions[b]);
        }
    }
}

void TTSBaseEntry2::SetMainDataSet(std::unique_ptr<TTable> table) {
    // The unique_ptr must be the sole owner: a table that kept a QObject parent would be deleted a
    // second time by that parent.
    m_table = std::move(table);
    if (m_table)
        m_table->setParent(nullptr);
}

void TTSBaseEntry2::showError(const QString& text) {
    TMessageBoxes(this).ShowError(text);
}

// Returns false when OpenData throws an EQvError or leaves the table inactive. The wait cursor is
// taken back before the error box appears, so the box is not shown under it.
bool TTSBaseEntry2::Start() {
    m_started = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = false;
    try {
        ok = OpenData();
    } catch (const EQvError& e) {
        QApplication::restoreOverrideCursor();
        showError(e.Message());
        return false;
    }
    QApplication::restoreOverrideCursor();
    return ok;
}

// metaObject gives the class of the actual manager, so each one has its own key. Renaming a
// manager class changes its key, and a placement stored under the old name is no longer found.
// RegistryRoot is joined on without a separator.
QString TTSBaseEntry2::PlacementKey() const {
    return m_globals.RegistryRoot + QLatin1String(metaObject()->className());
}

bool TTSBaseEntry2::OpenData() {
    if (!m_table)
        throw EQvError(QStringLiteral("The window has no data."));
    // The primary index goes by the name PrimaryKey in this list; fillSortBox uses the same word
    // for a table whose IndexName is empty.
    m_indexFields.clear();
    for (const TIndexDef& i : m_table->Definition().Indexes)
        m_indexFields << (i.IsPrimary() ? QStringLiteral("PrimaryKey") : i.Name);
    if (!DefaultIndex.isEmpty())
        SelectIndex(*m_table, DefaultIndex);
    // With the Change button in use, typing does not start an edit by itself and the user has to
    // press Change. UpdateButtons reads the same setting to enable that button.
    DataSource1->SetAutoEdit(!m_globals.Settings.ShowChangeButton);
    // The window's own hooks run before the rules the table already carries.
    m_table->BeforePost.prepend([this](TTable&) { BeforePostRecord(); });
    m_table->AfterPost.prepend([this](TTable&) { AfterPostRecord(); });
    m_table->Open();
    // Attached once the table is open, so the bound controls get a table that already has its
    // index and its records.
    DataSource1->SetDataSet(m_table.get());
    if (!FilterName.isEmpty()) {
        // The last saved filter is in force as soon as the window opens.
        delete FilterDialog;
        // The order matters: the dialog is bound to the table's fields, the manager adjusts it,
        // and only then is the saved filter loaded. Loading also applies it, unless it could not
        // be read completely, in which case the user gets a warning and no filter is set.
        FilterDialog = new TTSFilterDialog(FiltersDatabase, m_messages, this);
        FilterDialog->BindDataSet(m_table.get());
        SetupFilterDialog(FilterDialog);
        FilterDialog->LoadNamedFilter(FilterName);
    }
    fillSortBox();
    updateFilterLook();
    UpdateButtons();
    return m_table->Active();
}

// Offers the indexes that have a caption. With PrimaryKey, City and Name, where City has an empty
// caption and Name is in force, m_sortIndexes becomes PrimaryKey, Name and selected becomes 1.
void TTSBaseEntry2::fillSortBox() {
    m_sortBox->clear();
    m_sortIndexes.clear();
    const QString current =
        m_table->IndexName().isEmpty() ? QStringLiteral("PrimaryKey") : m_table->IndexName();
    int selected = -1;
    for (const QString& index : std::as_const(m_indexFields)) {
        const QString caption = GetIndexCaption(index);
        if (caption.isEmpty())
            continue;
        // The size is taken before the append, so it is the position this index is about to get in
        // both the list and the box.
        if (index.compare(current, Qt::CaseInsensitive) == 0)
            selected = static_cast<int>(m_sortIndexes.size());
        m_sortIndexes << index;
        m_sortBox->addItem(caption);
    }
    // Stays -1, which shows no choice, when the index in force is not among those offered.
    m_sortBox->setCurrentIndex(selected);
    m_sortBox->setEnabled(m_sortIndexes.size() > 1);
}

// Works out every button anew from the state of the table, so it can be called at any time and as
// often as needed. Without an open table only Help stays enabled.
void TTSBaseEntry2::UpdateButtons() {
    if (!m_table || !m_table->Active()) {
        for (QAction* a : std::as_const(m_actions))
            if (a != m_actions[bbHelp])
                a->setEnabled(false);
        return;
    }
    const TDataSetState s = m_table->State();
    const bool editing = s == TDataSetState::Edit || s == TDataSetState::Insert;
    // With 5 records, RecNo 1 disables First and Prior and RecNo 5 disables Next and Last; with a
    // single record all four are off.
    bool atStart = m_table->Bof() || m_table->RecNo() <= 1;
    bool atEnd = m_table->Eof() || m_table->RecNo() >= m_table->RecordCount();
    // The browse window may show its rows in another order than the table, so once it has loaded
    // all records its rows decide what is first and last, as they do in First, Prior, Next and
    // Last.
    if (m_browse && m_browse->LoadAllRecords()) {
        atStart = m_browse->AtFirstRow();
        atEnd = m_browse->AtLastRow();
    }
    // Moving while editing saves the edit first, as the keys do.
    m_actions[bbFirst]->setEnabled(!atStart);
    m_actions[bbPrior]->setEnabled(!atStart);
    m_actions[bbNext]->setEnabled(!atEnd);
    m_actions[bbLast]->setEnabled(!atEnd);
    m_actions[bbPost]->setEnabled(editing);
    m_actions[bbCancel]->setEnabled(editing);
    m_actions[bbInsert]->setEnabled(!editing);
    m_actions[bbChange]->setEnabled(m_globals.Settings.ShowChangeButton && !editing && !m_table->IsEmpty());
    // Also enabled while the first record of an empty table is being entered; bbDeleteClick
    // accepts that case too.
    m_actions[bbDelete]->setEnabled(!m_table->IsEmpty() || editing);
    m_actions[bbFind]->setEnabled(true);
    m_actions[bbSearch]->setEnabled(true);
    m_actions[bbBrowse]->setEnabled(true);
    m_actions[bbFilter]->setEnabled(!FilterName.isEmpty());
    m_actions[bbCopy]->setEnabled(!editing && !m_table->IsEmpty());
    m_actions[bbPrint]->setEnabled(HasPrint());
    m_actions[bbEmail]->setEnabled(true);
    // Last, so that a manager's own rules override the ones above.
    AdjustButtons();
}

// Asks the table and not the dialog, so the button is right after a cancelled dialog or a saved
// filter that was not applied.
void TTSBaseEntry2::updateFilterLook() {
    QAction* a = m_actions[bbFilter];
    const bool filtered = m_table && m_table->Filtered();
    a->setIcon(QIcon::fromTheme(
        filtered ? QStringLiteral("view-filter-active") : QStringLiteral("view-filter"),
        style()->standardIcon(filtered ? QStyle::SP_DialogApplyButton : QStyle::SP_FileDialogListView)));
    a->setText(filtered ? QStringLiteral("Filter (on)") : QStringLiteral("Filter"));
}

// Callers that are about to leave the record must stop when this returns false: the edit is still
// open and the user has already been told why.
bool TTSBaseEntry2::PostPending() {
    return savePending(true);
}

// True means that no edit stands in the way any more, which includes a closed table and one that
// was not being edited. A clash is caught separately, because the user has a choice to make there
// and not just a message to read.
bool TTSBaseEntry2::savePending(bool implicit) {
    if (!m_table || !m_table->Active())
        return true;
    const TDataSetState s = m_table->State();
    if (s != TDataSetState::Edit && s != TDataSetState::Insert)
        return true;
    try {
        // Implicitly (leaving the record, closing) it is saved when something was typed, and a
        // new record nobody touched is let go.
        if (implicit)
            m_table->CheckBrowseMode();
        else
            m_table->Post();
    } catch (const EQvRecordChanged& clash) {
        return resolveClash(clash);
    } catch (const EQvError& e) {
        showError(e.Message());
        return false;
    }
    return true;
}

// Reload drops the user's changes in favour of the stored record and SaveMine writes them over it;
// both let the caller go on. KeepEditing returns false, so the window stays on the record with the
// edit open.
bool TTSBaseEntry2::resolveClash(const EQvRecordChanged& clash) {
    switch (TRecordChangedDialog::Ask(this, clash)) {
    case TRecordChangedDialog::Reload:
        run([this]() { m_table->ReloadRecord(); });
        return true;
    case TRecordChangedDialog::SaveMine:
        try {
            m_table->PostOverwriting();
        } catch (const EQvError& e) {
            showError(e.Message());
            return false;
        }
        return true;
    case TRecordChangedDialog::KeepEditing:
        break;
    }
    return false;
}

// The four moves share one pattern: through the browse window when it holds all records, otherwise
// through the table inside run.
void TTSBaseEntry2::First() {
    if (m_browse && m_browse->LoadAllRecords())
        m_browse->MoveToRow(0);
    else
        run([this]() { m_table->First(); });
    UpdateButtons();
}

void TTSBaseEntry2::Prior() {
    if (m_browse && m_browse->LoadAllRecords())
        m_browse->MoveBy(-1);
    else
        run([this]() { m_table->Prior(); });
    UpdateButtons();
}

void TTSBaseEntry2::Next() {
    if (m_browse && m_browse->LoadAllRecords())
        m_browse->MoveBy(1);
    else
        run([this]() { m_table->Next(); });
    UpdateButtons();
}

void TTSBaseEntry2::Last() {
    if (m_browse && m_browse->LoadAllRecords())
        m_browse->MoveToRow(-1);
    else
        run([this]() { m_table->Last(); });
    UpdateButtons();
}

void TTSBaseEntry2::Insert() {
    run([this]() {
        if (PostPending())
            m_table->Insert();
    });
    UpdateButtons();
}

// The values are read before Insert, because afterwards the current record is the new one and the
// old values can't be reached through the table. They are written back in the order of fieldNames.
void TTSBaseEntry2::InsertCopy(const QStringList& fieldNames) {
    run([&]() {
        // Leaves only the lambda; UpdateButtons below still runs.
        if (!PostPending() || m_table->IsEmpty())
            return;
        QVariantList values;
        for (const QString& name : fieldNames)
            values << (*m_table)[name].Value();
        m_table->Insert();
        for (qsizetype i = 0; i < fieldNames.size(); ++i)
            (*m_table)[fieldNames[i]].SetValue(values[i]);
    });
    UpdateButtons();
}

void TTSBaseEntry2::Change() {
    // The command's key gets here even when the button is disabled, so the button's state serves
    // as the rule: no second Edit during an edit, none on an empty table, none when the setting
    // hides Change.
    if (!m_actions[bbChange]->isEnabled())
        return;
    run([this]() { m_table->Edit(); });
    UpdateButtons();
}

void TTSBaseEntry2::Cancel() {
    run([this]() { m_table->Cancel(); });
    UpdateButtons();
}

// An explicit Post goes through Post and not CheckBrowseMode, so a new record is posted even when
// nothing was typed in it.
void TTSBaseEntry2::bbPostClick() {
    savePending(false);
    UpdateButtons();
}

void TTSBaseEntry2::bbDeleteClick() {
    if (!m_table || !m_table->Active() || (m_table->IsEmpty() && m_table->State() != TDataSetState::Insert))
        return;
    // A record still being inserted is not stored yet, so nothing can refer to it and the check is
    // skipped.
    if (m_table->State() != TDataSetState::Insert) {
        // Refused before the question when other records still refer to this one.
        QString refusal;
        run([&]() { refusal = m_table->DeleteRefusal(); });
        if (!refusal.isEmpty()) {
            showError(refusal);
            UpdateButtons();
            return;
        }
    }
    if (Confirm(DeleteConfirmation, this)) {
        run([this]() {
            // All three steps share one run: an EQvError thrown by BeforeDeleteRecord prevents the
            // delete, and one thrown by Delete skips AfterDeleteRecord.
            BeforeDeleteRecord();
            m_table->Delete();
            AfterDeleteRecord();
        });
    }
    UpdateButtons();
}

// Ignores case, and the first match wins. The empty string for an unlisted index makes fillSortBox
// leave it out.
QString TTSBaseEntry2::IndexCaptionFrom(const QString& indexName,
                                        const QList<QPair<QString, QString>>& captions) {
    for (const auto& [index, caption] : captions)
        if (indexName.compare(index, Qt::CaseInsensitive) == 0)
            return caption;
    return QString();
}

void TTSBaseEntry2::StateChange() {
    // An override should keep this call, otherwise Post and Cancel do not follow when an edit
    // starts or ends.
    UpdateButtons();
}

void TTSBaseEntry2::DataChange(TField*) {}

void TTSBaseEntry2::Find() {
    if (!m_table || !PostPending())
        return;
    TFindForm find(*m_table, this);
    // The form works on the table directly, so Apply runs only after OK and inside run.
    if (find.exec() == QDialog::Accepted)
        run([&]() { find.Apply(); });
    UpdateButtons();
}

void TTSBaseEntry2::Search() {
    if (!PostPending())
        return;
    TSearchForm::ShowFor(this);
}

// Starts at the first record, so that record can be the hit as well.
void TTSBaseEntry2::SearchFindFirst(const QString& text) {
    run([&]() {
        m_table->First();
        SearchFor(text);
    });
    UpdateButtons();
}

void TTSBaseEntry2::SearchFindNext(const QString& text) {
    run([&]() {
        // Steps off the current record first, or the same hit would be found again. From the last
        // of 3 records Next reaches the end, and the search goes on from record 1.
        m_table->Next();
        if (m_table->Eof())
            m_table->First();
        SearchFor(text);
    });
    UpdateButtons();
}

// Expects the caller to have placed the table on the record to start from. It does not catch
// errors for good, so it has to be called inside run, as the two methods above do.
bool TTSBaseEntry2::SearchFor(const QString& text) {
    // While disabled, the window also ignores its keys, because eventFilter checks isEnabled.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool found = false, wrapped = false;
    try {
        found = m_table->SearchText(text, &wrapped);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        setEnabled(true);
        // Cursor and window are restored before the error goes on to run, whose message box would
        // otherwise belong to a disabled window.
        throw;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    if (!found) {
        QApplication::beep();
        TSearchForm* s = TSearchForm::Instance();
        if (s)
            s->SetOnTop(false);
        // The search window stays on top and could cover the message, so it steps down while the
        // box is open.
        showError(QStringLiteral("No record found"));
        if (s)
            s->SetOnTop(true);
    } else if (wrapped) {
        QApplication::beep();
    }
    return found;
}

void TTSBaseEntry2::Browse() {
    if (!m_table)
        return;
    // One browse window per manager: a second request brings the open one to the front.
    if (m_browse) {
        m_browse->show();
        m_browse->raise();
        m_browse->activateWindow();
        return;
    }
    m_browse = new TBrowseForm(m_globals, this);
    m_browse->SetKeyField(KeyField);
    m_browse->SetReportTitles(ReportTitle1, ReportTitle2);
    // The class name is the same one PlacementKey uses, so it differs from manager to manager.
    m_browse->SetDataSet(m_table.get(), QLatin1String(metaObject()->className()));
    SetupBrowseGrid(m_browse->Grid());
    connect(m_browse, &TBrowseForm::Closing, this, [this]() {
        // Cleared before UpdateButtons, which would otherwise still ask the closing window for its
        // position. The next Browse then makes a new one.
        m_browse = nullptr;
        UpdateButtons();
    });
    connect(m_browse, &TBrowseForm::RowChanged, this, [this]() { UpdateButtons(); });
    m_browse->show();
}

void TTSBaseEntry2::Filter() {
    if (FilterName.isEmpty() || !FilterDialog || !PostPending())
        return;
    FilterDialog->setWindowTitle(windowTitle());
    // The result is not needed: OK has already saved and applied the conditions inside the dialog,
    // and the look is refreshed either way.
    FilterDialog->Execute();
    updateFilterLook();
    UpdateButtons();
}

void TTSBaseEntry2::Contents() {
    THelpWindow::ShowTopic(HelpTopic);
}

// The edit is settled before anything closes. When the user keeps editing or a rule refuses the
// record, the event is ignored and the browse window stays open too.
void TTSBaseEntry2::closeEvent(QCloseEvent* event) {
    if (!PostPending()) {
        event->ignore();
        return;
    }
    if (m_browse)
        m_browse->close();
    event->accept();
    // The window object still exists while receivers of Closed run.
    Q_EMIT Closed();
}

// Each key arrives first as ShortcutOverride and then as KeyPress. Accepting the first keeps Qt
// from firing the QAction's shortcut, so the command runs once, from the KeyPress.
bool TTSBaseEntry2::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* w = qobject_cast<QWidget*>(watched);
        // isAncestorOf is false for widgets in another top-level window, so keys typed in a dialog
        // or a separate browse window are left alone.
        if (w && (w == this || isAncestorOf(w)) && isEnabled()) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::ShortcutOverride) {
                // Keys of the window win over shortcuts; the key press that follows is handled below.
                if (handleKey(key, false)) {
                    event->accept();
                    return true;
                }
                return false;
            }
            if (handleKey(key, true))
                return true;
        }
    }
    return TManagerWindow::eventFilter(watched, event);
}

// Tells whether the window claims the key, and runs its command only when execute is true. The
// answer must be the same for both calls, so a key claimed as ShortcutOverride is also handled as
// KeyPress. With no open table nothing is claimed.
bool TTSBaseEntry2::handleKey(QKeyEvent* key, bool execute) {
    if (!m_table || !m_table->Active())
        return false;
    // Drops the keypad flag, so PgDown on the keypad with Ctrl matches Ctrl+PgDown as well.
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool editing = m_table->State() == TDataSetState::Edit || m_table->State() == TDataSetState::Insert;
    const int k = key->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && mods == Qt::NoModifier && EnterAsTab) {
        // Outside an edit Enter is still claimed, but the focus stays where it is.
        if (execute && editing)
            focusNextChild();
        return true;
    }
    // The commands' own keys, handled before the focused control sees them.
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(k)));
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (!it.value()->shortcuts().contains(pressed))
            continue;
        const auto button = static_cast<TButton>(it.key());
        if (button == bbCancel && !editing)
            return false; // Esc cancels an edit only
        if (execute) {
            // The Print key also arrives while its button is disabled, so HasPrint is asked here.
            // Without a print function the key is claimed and does nothing.
            if (button == bbPrint) {
                if (HasPrint())
                    run([this]() { PrintClick(); });
            } else {
                m_commands.value(button)();
            }
        }
        return true;
    }
    return false;
}
