/*
 * Runs the window in which meetings are edited and attendance is marked. The main data set holds
 * the meetings, two attendance tables show the members and visitors of the current one, and a
 * third, m_counting, serves the operations that add rows. A move to another meeting arrives in
 * DataChange and resets the ranges of the two shown tables. Handlers that add attendance first
 * call ensureMeetingPosted, since the rows need a stored meeting, and afterwards refresh the grids
 * and recount. The constructor creates the tables closed and OpenData opens them, lookups before
 * the tables that use them.
 */
#include "meetings/ui/TMeetingManager.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWebBrowser.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TdmActivities.h"
#include "meetings/model/TLetterData.h"
#include "meetings/model/TMeetingChecklist.h"
#include "meetings/model/TMeetingInfo.h"
#include "meetings/model/TMeetingReport.h"
#include "meetings/model/TPeopleList.h"
#include "meetings/model/TdmMeetings.h"
#include "meetings/ui/TAddVisitorForm.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TTSReportForm.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int DescriptionItems = 10;

QLabel* panelHeader(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A label does not paint its own background by default; without this the white text would
    // stand on the panel's ordinary colour.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, parent->palette().color(QPalette::Dark));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setMargin(3);
    return label;
}

// The desktop's handler for the data file; handing it over fails when there is none.
bool openWithDesktop(const QString& fileName, QString* error) {
    if (TWebBrowser::OpenFile(fileName))
        return true;
    // OpenFile tells only whether it worked, so the text for the user is made here. A caller that
    // does not want it may pass null.
    if (error)
        *error = QCoreApplication::translate("TMeetingManager",
                                             "No program is set up on this computer to open %1.")
                     .arg(fileName);
    return false;
}

} // namespace

// Shows an EQvError to the user and turns it into false; other exceptions pass through. What f did
// before the error is not undone, so callers refresh or cancel themselves where that matters.
template <typename F> bool TMeetingManager::run(F f) {
    try {
        f();
        return true;
    } catch (const EQvError& e) {
        Messages().ShowError(e.Message());
        return false;
    }
}

// Creates and wires the tables and builds the widgets, but reads no rows; that is left to
// OpenData.
TMeetingManager::TMeetingManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                                 QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_module(dataset.Require<TdmMeetings>()),
      m_db(m_module.Database()) {
    setObjectName(QStringLiteral("MeetingManager"));
    setWindowTitle(QStringLiteral("Meeting Manager"));
    const auto& people = dataset.Require<TdmPeople>();
    m_activities = dataset.Require<TdmActivities>().NewActivitiesTable();
    m_codes = dataset.Require<TdmCodes>().NewCodesTable();
    m_households = people.NewHouseholdTable();
    m_people = people.NewPeopleTable();
    m_notes = m_module.NewAttendNotesTable();
    m_regular = m_module.NewAttendanceTable();
    m_visitors = m_module.NewAttendanceTable();
    // Gets neither lookups nor a range, unlike the two tables behind the grids. Adding rows
    // through it does not move the row the user stands on in a grid.
    m_counting = m_module.NewAttendanceTable();

    auto meetings = m_module.NewMeetingsTable();
    TdmMeetings::AddActivityLookup(*meetings);
    // The ACTIVITY field exists only once AddActivityLookup has run. The field gets a plain
    // pointer, so m_activities has to live as long as the meetings table is in use.
    meetings->FieldByName(QStringLiteral("ACTIVITY"))->LookupDataSet = m_activities.get();
    TMeetingAttendance::AttachCascadeDelete(*meetings);
    TMeetingAttendance::AttachRowCopies(*meetings);
    // Ownership moves to the base class and the local pointer is empty from here on; code below
    // reaches the table through MainDataSet().
    SetMainDataSet(std::move(meetings));
    // Has to follow SetMainDataSet, because the row defaults are tied to the meetings table.
    // Within the loop the lookup fields must be added before they can be bound.
    for (TTable* t : {m_regular.get(), m_visitors.get()}) {
        TdmMeetings::AddAttendanceLookups(*t);
        t->FieldByName(QStringLiteral("PERSON"))->LookupDataSet = m_people.get();
        t->FieldByName(QStringLiteral("NOTES"))->LookupDataSet = m_notes.get();
        TMeetingAttendance::AttachRowDefaults(*t, *MainDataSet(), globals.Settings);
    }

    DefaultIndex = QStringLiteral("MEETDATE");
    KeyField = QStringLiteral("MEETID");
    FilterName = QStringLiteral("MeetingManager");
    HelpTopic = 139;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Meetings Report");
    DeleteConfirmation =
        QStringLiteral("Are you sure you want to delete this Meeting?\n(Note: this cannot be undone)");
    // Kept as a replaceable callable; ComposeLetter uses whatever is set here.
    OpenLetterFile = openWithDesktop;

    m_peopleList = new TPeopleList(m_db, this);
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeTop());
    // Must exist before makeLeft and makeRight, which create their panels as its children. The
    // left panel is added first, so index 0 of the sizes is the left width, as savePanels and
    // restorePanels expect.
    spPanels = new QSplitter(Qt::Horizontal, Client());
    spPanels->setObjectName(QStringLiteral("spPanels"));
    spPanels->setChildrenCollapsible(false);
    spPanels->addWidget(makeLeft());
    spPanels->addWidget(makeRight());
    spPanels->setSizes({280, 387});
    layout->addWidget(spPanels, 1);
    setupToolbar();
    LoadSelectionLists();
    setMinimumHeight(350);
    resize(760, 540);
}

// Members are destroyed after this body, but child widgets only later, in the base class
// destructor. Without the explicit delete the grids would for a while point at tables already
// gone.
TMeetingManager::~TMeetingManager() {
    // The grids let go of the tables before the tables go.
    delete spPanels;
    spPanels = nullptr;
}

QWidget* TMeetingManager::makeTop() {
    auto* top = new QWidget(Client());
    top->setObjectName(QStringLiteral("pnTop"));
    edDate = BoundDate(QStringLiteral("MEETDATE"), QStringLiteral("edDate"), top);
    cbDescription =
        BoundList(QStringLiteral("DESCR"), QStringLiteral("cbDescription"), DescriptionItems, true, top);
    // Gets its list of activities in OpenData, because m_activities is still closed here.
    cbActivity = new TDBLookupComboBox(DataSource1, QStringLiteral("ACTID"), top);
    cbActivity->setObjectName(QStringLiteral("cbActivity"));
    edVisitors = BoundEdit(QStringLiteral("VISITORS"), QStringLiteral("edVisitors"), false, top);
    edTotal = BoundEdit(QStringLiteral("TOTAL"), QStringLiteral("edTotal"), false, top);
    // The two counts are worked out by Recount from the attendance rows and are not meant to be
    // typed.
    edVisitors->setEnabled(false);
    edTotal->setEnabled(false);
    btnAddMembers = new QPushButton(QStringLiteral("Add &Members"), top);
    btnAddMembers->setObjectName(QStringLiteral("btnAddMembers"));
    btnAddMembers->setToolTip(QStringLiteral("Add all group members to attendee list"));
    connect(btnAddMembers, &QPushButton::clicked, this, &TMeetingManager::AddMembersClick);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("&Date"), edDate);
    left->addRow(FieldCaption(*MainDataSet(), cbDescription->Link()), cbDescription);
    left->addRow(QStringLiteral("Activity"), cbActivity);
    auto* right = new QFormLayout;
    right->addRow(FieldCaption(*MainDataSet(), edVisitors->Link()), edVisitors);
    right->addRow(FieldCaption(*MainDataSet(), edTotal->Link()), edTotal);
    right->addRow(QString(), btnAddMembers);
    auto* row = new QHBoxLayout(top);
    row->addLayout(left, 3);
    row->addLayout(right, 1);
    return top;
}

QWidget* TMeetingManager::makeLeft() {
    auto* panel = new QWidget(spPanels);
    panel->setObjectName(QStringLiteral("pnLeft"));
    // The same 100 that restorePanels demands for either side before it applies a stored width.
    panel->setMinimumWidth(100);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panelHeader(QStringLiteral("Regular Attendees"), panel));
    grdRegular = new TTableGrid(m_regular.get(), panel);
    grdRegular->setObjectName(QStringLiteral("grdRegular"));
    // Lets eventFilter see the space bar before the grid does.
    grdRegular->installEventFilter(this);
    layout->addWidget(grdRegular);
    gridMenu(RegularGrid, grdRegular);
    return panel;
}

QWidget* TMeetingManager::makeRight() {
    auto* panel = new QWidget(spPanels);
    panel->setObjectName(QStringLiteral("pnRight"));
    panel->setMinimumWidth(100);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    spVisitors = new QSplitter(Qt::Vertical, panel);
    spVisitors->setObjectName(QStringLiteral("spVisitors"));
    spVisitors->setChildrenCollapsible(false);

    auto* upper = new QWidget(spVisitors);
    auto* upperLayout = new QVBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    upperLayout->setSpacing(0);
    upperLayout->addWidget(panelHeader(QStringLiteral("Visitors To This Meeting"), upper));
    grdVisitors = new TTableGrid(m_visitors.get(), upper);
    grdVisitors->setObjectName(QStringLiteral("grdVisitors"));
    grdVisitors->setMinimumHeight(100);
    upperLayout->addWidget(grdVisitors);
    gridMenu(VisitorsGrid, grdVisitors);

    auto* lower = new QWidget(spVisitors);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    btnAddVisitor = NamedButton(tr("&Add Visitor"), "btnAddVisitor", lower,
                                tr("Add the current visitor to this meeting"), buttons);
    btnRemoveVisitor = NamedButton(tr("&Remove Visitor"), "btnRemoveVisitor", lower,
                                   tr("Remove the current meeting visitor"), buttons);
    btnNewVisitor = NamedButton(tr("Add &New Visitor"), "btnNewVisitor", lower,
                                tr("Add a new person and add to both lists"), buttons);
    buttons->addStretch(1);
    lowerLayout->addLayout(buttons);
    grdPeople = new QTableView(lower);
    grdPeople->setObjectName(QStringLiteral("grdPeople"));
    grdPeople->setModel(m_peopleList);
    grdPeople->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdPeople->setSelectionMode(QAbstractItemView::SingleSelection);
    grdPeople->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdPeople->verticalHeader()->hide();
    grdPeople->verticalHeader()->setDefaultSectionSize(grdPeople->fontMetrics().height() + 6);
    grdPeople->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grdPeople->horizontalHeader()->setDefaultSectionSize(110);
    grdPeople->setColumnWidth(TPeopleList::Name, 170);
    grdPeople->setMinimumHeight(100);
    lowerLayout->addWidget(grdPeople);
    QMenu* people = gridMenu(PeopleGrid, grdPeople);
    acVisitorsOnly = new QAction(QStringLiteral("&Display &Visitors Only"), this);
    acVisitorsOnly->setObjectName(QStringLiteral("acVisitorsOnly"));
    acAllPeople = new QAction(QStringLiteral("&Display &All People"), this);
    acAllPeople->setObjectName(QStringLiteral("acAllPeople"));
    // The two actions are not in an exclusive group; ShowPeople keeps their marks opposite.
    for (QAction* a : {acVisitorsOnly, acAllPeople})
        a->setCheckable(true);
    // Matches the Rebuild(false) with which OpenData first fills the list.
    acVisitorsOnly->setChecked(true);
    // This menu has no notes entry, so the first action is Compose Letter; the two display choices
    // and a separator go above it.
    QAction* first = people->actions().value(0);
    people->insertAction(first, acVisitorsOnly);
    people->insertAction(first, acAllPeople);
    people->insertSeparator(first);
    // triggered is sent for the user's choice and not for setChecked, so ShowPeople can set the
    // marks without calling itself again.
    connect(acVisitorsOnly, &QAction::triggered, this, [this]() { ShowPeople(false); });
    connect(acAllPeople, &QAction::triggered, this, [this]() { ShowPeople(true); });

    connect(btnAddVisitor, &QPushButton::clicked, this, &TMeetingManager::AddVisitorClick);
    connect(btnRemoveVisitor, &QPushButton::clicked, this, &TMeetingManager::RemoveVisitorClick);
    connect(btnNewVisitor, &QPushButton::clicked, this, &TMeetingManager::AddNewVisitorClick);
    connect(grdPeople, &QTableView::doubleClicked, this, [this]() { AddVisitorClick(); });
    layout->addWidget(spVisitors);
    spVisitors->setSizes({140, 260});
    return panel;
}

// Builds the context menu of one grid. The grid is captured by value in the handlers, so the same
// entries act on the person of whichever grid the menu was opened over. The menu belongs to the
// widget and is deleted with it.
QMenu* TMeetingManager::gridMenu(TGrid grid, QWidget* on) {
    auto* menu = new QMenu(on);
    // Notes belong to an attendance row and are edited for visitors only.
    if (grid == VisitorsGrid) {
        QAction* notes = menu->addAction(QStringLiteral("Edit &Notes"));
        notes->setObjectName(QStringLiteral("acEditNotes"));
        connect(notes, &QAction::triggered, this, &TMeetingManager::EditNotesClick);
    }
    QAction* letter = menu->addAction(QStringLiteral("Compose &Letter"));
    letter->setObjectName(QStringLiteral("acComposeLetter"));
    connect(letter, &QAction::triggered, this, [this, grid]() { ComposeLetter(grid); });
    QAction* view = menu->addAction(QStringLiteral("View in &People Manager"));
    view->setObjectName(QStringLiteral("acViewInPeopleManager"));
    connect(view, &QAction::triggered, this, [this, grid]() { ViewInPeopleManagerClick(grid); });
    on->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(on, &QWidget::customContextMenuRequested, this,
            [menu, on](const QPoint& at) { menu->popup(on->mapToGlobal(at)); });
    return menu;
}

void TMeetingManager::setupToolbar() {
    SetToolbarButtons({bbFirst,  bbPrior,   bbNext,   bbLast,   Separator, bbInsert,      bbChange,
                       bbDelete, Separator, bbPost,   bbCancel, Separator, bcIndexSelect, Separator,
                       bbFind,   bbSearch,  bbFilter, bbBrowse, bbPrint,   bbHelp});
    m_printMenu = new QMenu(this);
    acChecklist = m_printMenu->addAction(QStringLiteral("Meeting Checklist"));
    acChecklist->setObjectName(QStringLiteral("acChecklist"));
    acMeetingReport = m_printMenu->addAction(QStringLiteral("Meeting Report"));
    acMeetingReport->setObjectName(QStringLiteral("acMeetingReport"));
    connect(acChecklist, &QAction::triggered, this, [this]() { PrintReport(Checklist); });
    connect(acMeetingReport, &QAction::triggered, this, [this]() { PrintReport(MeetingReport); });
    // The action may have no tool button, in which case the cast gives null and the menu is
    // reached through PrintClick. With InstantPopup a press opens the menu and does not trigger
    // the button's own action.
    if (auto* print = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbPrint)))) {
        print->setMenu(m_printMenu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
}

// The order matters: the base class opens the meetings, then come the tables that serve as
// lookups, and the attendance tables follow, since their PERSON and NOTES fields read from people
// and notes.
bool TMeetingManager::OpenData() {
    if (!TTSBaseEntry2::OpenData())
        return false;
    MainDataSet()->Last(); // the most recent meeting
    SelectIndex(*m_activities, QStringLiteral("DESCR"));
    m_activities->Open();
    // Waits until the activities are open, so that the box has rows to offer.
    cbActivity->SetLookup(m_activities.get(), QStringLiteral("ACTID"), QStringLiteral("DESCR"));
    m_codes->Open();
    for (TTable* t : {m_households.get(), m_people.get()}) {
        SelectIndex(*t, QStringLiteral("NAME"));
        t->Open();
    }
    m_peopleList->Rebuild(false);
    // Notes are found by the attendance row they belong to, hence the index on ATTID.
    SelectIndex(*m_notes, QStringLiteral("ATTID"));
    m_notes->Open();
    for (TTable* t : {m_regular.get(), m_visitors.get()}) {
        // applyRanges gives a visitor flag followed by a meeting id, so this index has to be
        // selected before a range is set.
        SelectIndex(*t, QStringLiteral("VISITOR"));
        t->Open();
    }
    m_counting->Open();
    // Row changes of the meetings that came before this point found the attendance tables closed
    // and did nothing, so the ranges are set here explicitly.
    applyRanges();

    grdRegular->SetColumns({{QStringLiteral("PERSON"), QStringLiteral("Attendee")},
                            {QStringLiteral("PRESENT"), QStringLiteral("Present")}});
    grdRegular->SetEditable(true);
    grdRegular->Model()->SetLookupEditing(false); // names are not changed here
    // In the order of the names, members added later too; a mark changes one row in its place.
    grdRegular->SortBy(QStringLiteral("PERSON"));
    // A click on the mark has been posted by the grid; the counts follow once it is done.
    connect(grdRegular->Model(), &QAbstractItemModel::dataChanged, this, [this]() {
        // Gathers a burst of changes into one count: if three signals arrive before the event loop
        // runs again, the first starts the timer and the other two return here.
        if (m_recountQueued)
            return;
        m_recountQueued = true;
        QTimer::singleShot(0, this, [this]() {
            // Cleared before counting, so a change signalled while Recount runs queues another
            // count and is not lost.
            m_recountQueued = false;
            run([this]() { Recount(); });
        });
    });
    grdVisitors->SetColumns({{QStringLiteral("PERSON"), QStringLiteral("This Meeting's Visitors")},
                             {QStringLiteral("NOTES"), QStringLiteral("Notes")}});
    grdVisitors->SortBy(QStringLiteral("PERSON"));
    restorePanels();
    UpdateButtons();
    return true;
}

QString TMeetingManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("MEETDATE"), QStringLiteral("Date")},
                                        {QStringLiteral("DESCR"), QStringLiteral("Description")}});
}

// Read afresh from the current row at each call. Without a main data set it gives a default key,
// so callers need not test for that.
TMeetingKey TMeetingManager::meeting() const {
    TTable* m = MainDataSet();
    return m ? TMeetingKey::Shown(*m) : TMeetingKey{};
}

// Lower and upper bound are the same, so exactly one meeting is shown. For meeting 12 the members'
// grid gets the rows with key (false, 12) and the visitors' grid those with (true, 12).
void TMeetingManager::applyRanges() {
    // A data change can arrive before OpenData has opened the tables; OpenData calls this again
    // when they are ready.
    if (!m_regular->Active())
        return;
    const int meetId = meeting().MeetId;
    m_regular->SetRange({false, meetId}, {false, meetId});
    m_visitors->SetRange({true, meetId}, {true, meetId});
    UpdateButtons();
}

void TMeetingManager::DataChange(TField* field) {
    // A null field stands for a change of the row as a whole. An edit of a single field leaves the
    // meeting the same, and the ranges stay.
    if (!field)
        applyRanges(); // another meeting
}

void TMeetingManager::StateChange() {
    TTSBaseEntry2::StateChange();
    // Without the Change button setting, the grid stays editable as OpenData left it. The pointers
    // are tested because a state change can come before the grid is built.
    if (Globals().Settings.ShowChangeButton && grdRegular && MainDataSet()) {
        // Marks are set only while the meeting is being changed.
        const TDataSetState s = MainDataSet()->State();
        grdRegular->Model()->SetEditable(s == TDataSetState::Edit || s == TDataSetState::Insert);
    }
    // Typing a new meeting begins with its date.
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edDate->setFocus();
}

// Makes sure there is a stored meeting for attendance rows to refer to. A new one is posted and
// put straight back into Edit, so the user goes on typing; a failed post gives false. When
// browsing, the result is true if the table has a row. Pending changes to a meeting already stored
// are not posted here.
bool TMeetingManager::ensureMeetingPosted() {
    TTable* m = MainDataSet();
    if (!m || !m->Active())
        return false;
    if (m->State() == TDataSetState::Insert) {
        if (!PostPending())
            return false;
        m->Edit();
        // Sets the grids to the key of the row as posted, before attendance is added under it.
        applyRanges();
    }
    return m->State() == TDataSetState::Edit || !m->IsEmpty();
}

void TMeetingManager::Recount() {
    // The counts are stored with every attendance row saved; the window shows them as stored.
    // Reading the meeting again tells the window, which must not recount meanwhile.
    TTable* m = MainDataSet();
    if (m_recounting || !m)
        return;
    // The flag is put back even if Recount throws, which would otherwise switch off counting for
    // the rest of the window's life.
    const QScopedValueRollback<bool> busy(m_recounting, true);
    TMeetingAttendance::Recount(*m);
}

// Needed after rows were added through m_counting: the two shown tables do not read them by
// themselves. The buttons follow, since Remove Visitor depends on there being a visitor.
void TMeetingManager::refreshAttendance() {
    for (TTable* t : {m_regular.get(), m_visitors.get()})
        t->Refresh();
    UpdateButtons();
}

void TMeetingManager::AddMembersClick() {
    // Without an activity there is nobody to add; the meeting is left as it is.
    if (meeting().ActId <= 0) {
        Messages().ShowWarning(QStringLiteral("Please choose the meeting's activity first."));
        return;
    }
    // Comes after the check of the activity, so a new meeting is not posted when there is nobody
    // to add.
    if (!ensureMeetingPosted())
        return;
    // Taken after posting, so that it holds the key of the stored meeting.
    const TMeetingKey m = meeting();
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    grdRegular->setUpdatesEnabled(false);
    grdVisitors->setUpdatesEnabled(false);
    // The result is ignored on purpose of the steps below: members added before an error must
    // still be shown and counted. An EQvError ends inside run, so the cursor and the window are
    // restored as well.
    run([&]() { TMeetingAttendance::AddMembers(*m_counting, m, Globals().Settings.DefaultPresent); });
    // Whatever happened, the window is given back.
    grdRegular->setUpdatesEnabled(true);
    grdVisitors->setUpdatesEnabled(true);
    // Guarded separately, because refreshing or counting can fail too and the window must still be
    // enabled again.
    run([this]() {
        refreshAttendance();
        m_regular->First();
        Recount();
    });
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // Has to come after setEnabled(true), as a disabled widget cannot take the focus.
    grdRegular->setFocus();
}

void TMeetingManager::TogglePresent() {
    if (!m_regular->Active() || m_regular->IsEmpty())
        return;
    // The space bar writes to the table directly and would pass by the grid's own editing lock set
    // in StateChange, so the same rule is applied here.
    if (Globals().Settings.ShowChangeButton && MainDataSet()->State() == TDataSetState::Browse)
        return;
    run([this]() {
        // Remembered because posting and recounting can leave the table on another row; the user
        // should stay on the attendee just marked.
        const TTable::TBookmark row = m_regular->GetBookmark();
        m_regular->Edit();
        TField& present = (*m_regular)[QStringLiteral("PRESENT")];
        present.SetValue(!present.AsBoolean());
        // A failed post would leave the table in Edit with the unsaved mark. Cancel restores the
        // row, and the error goes on to run, which reports an EQvError.
        try {
            m_regular->Post();
        } catch (...) {
            m_regular->Cancel();
            throw;
        }
        Recount();
        if (m_regular->GetBookmark() != row)
            m_regular->GotoBookmark(row);
    });
}

// Space toggles the current attendee's mark. Returning true swallows the key, so the grid does not
// act on it a second time.
bool TMeetingManager::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grdRegular && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        TogglePresent();
        return true;
    }
    return TTSBaseEntry2::eventFilter(watched, event);
}

void TMeetingManager::AddVisitorClick() {
    const int person = PersonOf(PeopleGrid);
    // The person is tested first, so that a new meeting is not posted when nobody is selected in
    // the list.
    if (person <= 0 || !ensureMeetingPosted())
        return;
    run([&]() {
        // The row is added through m_counting, so the visitors' table has to be refreshed before
        // it can be placed on the new person.
        TMeetingAttendance::AddVisitor(*m_counting, *m_people, meeting(), person);
        m_visitors->Refresh();
        m_visitors->Locate(QStringLiteral("PERSONID"), {person});
        Recount();
    });
    UpdateButtons();
    // Back to the list of people, ready for choosing the next visitor.
    grdPeople->setFocus();
}

void TMeetingManager::RemoveVisitorClick() {
    if (!m_visitors->Active() || m_visitors->IsEmpty())
        return;
    // Read before the question, and so before the row is deleted.
    const QString name = (*m_visitors)[QStringLiteral("PERSON")].AsString();
    if (Messages().Confirm(QStringLiteral("Are you sure you want to remove %1?").arg(name)))
        run([this]() {
            TMeetingAttendance::DeleteRow(*m_visitors);
            Recount();
        });
    UpdateButtons();
    grdVisitors->setFocus();
}

void TMeetingManager::EditNotesClick() {
    if (!m_visitors->Active() || m_visitors->IsEmpty())
        return;
    // Kept by value, so the note goes to the row it was asked for whatever the table's position is
    // after the input dialog.
    const int attId = (*m_visitors)[QStringLiteral("ATTID")].AsInteger();
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Attendance Note"), QStringLiteral("Enter Note"),
                              QLineEdit::Normal, TMeetingAttendance::Note(*m_notes, attId), &ok);
    // Cancel leaves the note alone; OK with an empty text still goes to SetNote.
    if (!ok)
        return;
    run([&]() {
        TMeetingAttendance::SetNote(*m_notes, attId, text);
        // The grid shows the note through a lookup field, so the visitors are read again to bring
        // up the new text.
        m_visitors->Refresh();
    });
}

void TMeetingManager::AddNewVisitorClick() {
    if (!ensureMeetingPosted())
        return;
    // The dialog starts on the first visitor status.
    run([this]() {
        m_codes->Refresh();
        // Stops on the first status that begins with "visitor" in upper or lower case: "Visitor -
        // regular" fits, "Former visitor" does not. The dialog reads its starting status from the
        // row m_codes is left on.
        for (m_codes->First(); !m_codes->Eof(); m_codes->Next())
            if ((*m_codes)[QStringLiteral("DESCR")].AsString().startsWith(QStringLiteral("visitor"),
                                                                          Qt::CaseInsensitive))
                break;
        // If no status fits, the first one is proposed.
        if (m_codes->Eof())
            m_codes->First();
    });
    {
        // The block ends the dialog's life before the refresh below, and its destructor hands the
        // address lists back to the settings. It works on this window's own tables, which may be
        // left on other rows.
        TAddVisitorForm dialog(Globals(), Messages(), *m_people, *m_households, *m_counting, *m_notes,
                               *m_codes, meeting(), this);
        dialog.exec();
    }
    // Done however the dialog was closed, since visitors may have been saved in it before. The
    // list is rebuilt in the view that is marked at the moment.
    run([this]() {
        m_visitors->Refresh();
        m_peopleList->Rebuild(acAllPeople->isChecked());
        Recount();
    });
    UpdateButtons();
    grdPeople->setFocus();
}

// Sets both marks outright: choosing the entry already marked would otherwise uncheck it and leave
// neither marked.
void TMeetingManager::ShowPeople(bool all) {
    acAllPeople->setChecked(all);
    acVisitorsOnly->setChecked(!all);
    run([&]() { m_peopleList->Rebuild(all); });
}

// Gives the id of the selected person, or 0 when the table is closed or empty or the list has no
// current row; callers treat 0 as nothing to do.
int TMeetingManager::PersonOf(TGrid grid) const {
    switch (grid) {
    case RegularGrid:
    case VisitorsGrid: {
        TTable& t = grid == RegularGrid ? *m_regular : *m_visitors;
        return t.Active() && !t.IsEmpty() ? t[QStringLiteral("PERSONID")].AsInteger() : 0;
    }
    case PeopleGrid:
        return grdPeople->currentIndex().isValid() ? m_peopleList->MemberId(grdPeople->currentIndex().row())
                                                   : 0;
    }
    return 0;
}

// Goes from the person's values to a data file and on to the program that opens it. A failure at
// one step is shown and ends the work, so no file is opened that was not written.
void TMeetingManager::ComposeLetter(TGrid grid) {
    const int person = PersonOf(grid);
    if (person <= 0)
        return;
    QStringList values;
    if (!run([&]() { values = TLetterData::PersonValues(m_db, person); }))
        return;
    const QString file = TLetterData::DefaultFileName();
    QString error;
    if (!TLetterData::Write(file, values, &error)) {
        Messages().ShowError(QStringLiteral("Datasource file is being used by Microsoft Word\n") + error);
        return;
    }
    // A handler that is not set counts as a failure to open and is reported in the same way.
    if (!OpenLetterFile || !OpenLetterFile(file, &error))
        Messages().ShowError(QStringLiteral("Unable to open data source\n") + error);
}

void TMeetingManager::ViewInPeopleManagerClick(TGrid grid) {
    const int person = PersonOf(grid);
    // The callback is supplied from outside; without one the menu entry does nothing.
    if (person > 0 && ViewInPeopleManager)
        ViewInPeopleManager(person);
}

// Reads the current meeting row, so there must be one; PrintReport checks that before calling.
// AbsentDays goes to the meeting report alone.
std::unique_ptr<TTSReport> TMeetingManager::MakeReport(TReport kind) {
    const TMeetingInfo info = TMeetingInfo::From(*MainDataSet());
    std::unique_ptr<TTSReport> report;
    if (kind == Checklist)
        report = std::make_unique<TMeetingChecklist>(Globals().ReportSetup, Globals().Settings.UseMetric,
                                                     m_db, info);
    else
        report = std::make_unique<TMeetingReport>(Globals().ReportSetup, Globals().Settings.UseMetric, m_db,
                                                  info, Globals().Settings.AbsentDays);
    report->Title1 = Globals().Settings.ChurchName;
    return report;
}

void TMeetingManager::PrintReport(TReport kind) {
    // The report prints the counts as they are stored.
    if (!PostPending() || !MainDataSet()->Active() || MainDataSet()->IsEmpty())
        return;
    std::unique_ptr<TTSReport> report;
    if (!run([&]() { report = MakeReport(kind); }))
        return;
    // The form gets a plain pointer. The report is declared before it and so destroyed after it.
    TTSReportForm form(Globals(), Messages(), report.get(), this);
    form.ExecuteReport();
}

void TMeetingManager::PrintClick() {
    m_printMenu->popup(QCursor::pos());
}

void TMeetingManager::AdjustButtons() {
    // The buttons are made late in the constructor, and a call that comes earlier has nothing to
    // adjust yet.
    if (!btnRemoveVisitor)
        return;
    const bool visitors = m_visitors->Active() && !m_visitors->IsEmpty();
    btnRemoveVisitor->setEnabled(visitors);
    // A first meeting still being typed counts although the table is empty, because
    // ensureMeetingPosted stores it when attendance is added.
    const bool any = MainDataSet() && MainDataSet()->Active() &&
                     (!MainDataSet()->IsEmpty() || MainDataSet()->State() == TDataSetState::Insert);
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddMembers, btnAddVisitor, btnNewVisitor})
        w->setEnabled(any);
    if (QAction* print = Action(bbPrint))
        print->setEnabled(any);
}

// Counterpart of LoadSelectionLists: the constructor fills the box from the settings, and an
// accepted close writes its entries back.
void TMeetingManager::StoreSelectionLists() {
    Globals().Settings.Lists.MeetingDescriptions = cbDescription->Items();
}

void TMeetingManager::LoadSelectionLists() {
    cbDescription->SetItems(Globals().Settings.Lists.MeetingDescriptions);
}

void TMeetingManager::restorePanels() {
    // Applied once the window has its size: sizes given to a splitter not laid out yet are taken
    // as proportions, and the visitors' half would grow a little at every opening.
    QTimer::singleShot(0, this, [this]() {
        // The call is delayed, so the splitters are tested again when it finally runs.
        if (!spPanels || !spVisitors)
            return;
        TRegistry reg(Globals().RegistryRoot, PlacementKey());
        const int width = spPanels->width() - spPanels->handleWidth();
        if (reg.ValueExists(QStringLiteral("PanelLeft"))) {
            const int left = reg.ReadInteger(QStringLiteral("PanelLeft"));
            // Both sides need at least 100. With a width of 600, a stored 280 gives 280 and 320,
            // while a stored 520 would leave 80 and is passed over, keeping the present sizes.
            if (left >= 100 && width - left >= 100)
                spPanels->setSizes({left, width - left});
        }
        const int height = spVisitors->height() - spVisitors->handleWidth();
        int upper = reg.ReadInteger(QStringLiteral("VisitorsGridHeight"), 140);
        // A stored height of 100 or less is replaced by the default of 140. It is then applied
        // only if at least 100 remain for the people list below.
        if (upper <= 100)
            upper = 140;
        if (height - upper >= 100)
            spVisitors->setSizes({upper, height - upper});
    });
}

// Stores just the left width and the upper height; the other halves follow from the window's size
// when restored.
void TMeetingManager::savePanels() {
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    reg.WriteInteger(QStringLiteral("PanelLeft"), spPanels->sizes().value(0));
    reg.WriteInteger(QStringLiteral("VisitorsGridHeight"), spVisitors->sizes().value(0));
    reg.Sync();
}

void TMeetingManager::closeEvent(QCloseEvent* event) {
    TTSBaseEntry2::closeEvent(event);
    // The base class may refuse the close. Sizes and descriptions are stored only when the window
    // really goes, while the splitters still exist.
    if (event->isAccepted()) {
        savePanels();
        StoreSelectionLists();
    }
}
