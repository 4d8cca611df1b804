/*
 * Shows one equipping event at a time, with a grid for its sessions and one for the attendees of
 * the current session. The commands work on m_events, which holds the session and attendee tables
 * and follows the event that is current in the main dataset. A move to another event arrives
 * through DataChange, which has the session range applied again. The constructor creates the
 * tables and widgets, and OpenData has to be called before there is data to show. The remembered
 * entries are loaded from the settings at the end of the constructor and written back in the
 * destructor.
 */
#include "equipping/ui/TEquippingManager.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TTable.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "equipping/model/TEquipEvents.h"
#include "equipping/model/TdmEquip.h"
#include "equipping/ui/TAddEquipPerson.h"
#include "equipping/ui/TClassList.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBCurrencyEdit.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TListColumnDelegate.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTime>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a command, showing a refusal of the data as an error box.
template <typename F> void attempt(QWidget* window, F f) {
    // Only EQvError is caught; other exceptions pass on to the caller. Nothing is returned, so
    // code that must know whether the command got through sets a flag as its last step, as
    // OpenData does with opened.
    try {
        f();
    } catch (const EQvError& e) {
        TMessageBoxes(window).ShowError(e.Message());
    }
}
constexpr int ListSize = 10;
// The grid columns with remembered entries offer at most this many.
constexpr int RememberedEntries = 7;

// The label becomes a sibling of its buddy, so the box must already have its parent. The buddy
// also makes the marked letter work: the shortcut of "Begin &Date" moves the focus to the date
// box.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}

} // namespace

// Two separate objects of the people table: m_people resolves the names shown by lookups, while
// m_instructors supplies the list of the instructor box. Moving through the list therefore does
// not move the object the lookups read.
TEquippingManager::TEquippingManager(TQVGlobals& globals, TUserMessages& messages, const TdmEquip& equip,
                                     const TdmPeople& people, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_equip(equip), m_people(people.NewPeopleTable()),
      m_instructors(people.NewPeopleTable()) {
    setObjectName(QStringLiteral("EquippingManager"));
    setWindowTitle(QStringLiteral("Equipping Manager"));
    auto events = equip.NewEquipTable();
    TdmEquip::AddInstructorLookup(*events);
    if (TField* f = events->FindField(QStringLiteral("INSTRUCTOR")))
        f->LookupDataSet = m_people.get();
    // Must come before the move below, which leaves events null. The table object itself stays
    // where it is; only its owner changes, from this function to the base window.
    m_events = std::make_unique<TEquipEvents>(equip, *events, m_people.get());
    SetMainDataSet(std::move(events));
    DefaultIndex = QStringLiteral("EQUIPDATE");
    KeyField = QStringLiteral("EquipID");
    FilterName = QStringLiteral("EquippingManager");
    HelpTopic = 141;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Equipping Report");
    const QString instructor = globals.DatasetSettings.InstructorLabel;

    auto* top = new QWidget(Client());
    top->setObjectName(QStringLiteral("pnTop"));
    edDate = BoundDate(QStringLiteral("EQUIPDATE"), QStringLiteral("edDate"), top);
    cbName = BoundList(QStringLiteral("NAME"), QStringLiteral("cbName"), ListSize, true, top);
    edCost = new TDBCurrencyEdit(DataSource1, QStringLiteral("COST"), top);
    edCost->setObjectName(QStringLiteral("edCost"));
    cbLocation = BoundList(QStringLiteral("LOCATION"), QStringLiteral("cbLocation"), ListSize, true, top);
    // Bound to the stored INSTRUCTID and not to the INSTRUCTOR lookup. The names to choose from
    // are attached in OpenData, by SetLookup.
    cbInstructor = new TDBLookupComboBox(DataSource1, QStringLiteral("INSTRUCTID"), top);
    cbInstructor->setObjectName(QStringLiteral("cbInstructor"));
    lbInstructor = caption(instructor, cbInstructor);
    lbInstructor->setObjectName(QStringLiteral("lbInstructor"));
    auto* grid = new QGridLayout(top);
    grid->addWidget(caption(QStringLiteral("Begin &Date"), edDate), 0, 0);
    grid->addWidget(edDate, 0, 1);
    grid->addWidget(caption(QStringLiteral("Event Name"), cbName), 0, 2);
    grid->addWidget(cbName, 0, 3);
    grid->addWidget(NewFieldCaption(*MainDataSet(), edCost->Link(), top), 1, 0);
    grid->addWidget(edCost, 1, 1);
    grid->addWidget(NewFieldCaption(*MainDataSet(), cbLocation->Link(), top), 1, 2);
    grid->addWidget(cbLocation, 1, 3);
    grid->addWidget(lbInstructor, 2, 2);
    grid->addWidget(cbInstructor, 2, 3);
    grid->setColumnStretch(3, 1);

    spPanels = new QSplitter(Qt::Horizontal, Client());
    spPanels->setObjectName(QStringLiteral("spPanels"));
    spPanels->addWidget(makeSessionsPanel());
    spPanels->addWidget(makeAttendeesPanel());
    // Index 1 is the attendees panel: it takes the extra width when the window grows, while the
    // sessions panel keeps its own.
    spPanels->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(spPanels, 1);

    SetToolbarButtons({bbFirst,  bbPrior,  bbNext,    bbLast,   Separator, bbInsert,  bbCopy,
                       bbChange, bbDelete, Separator, bbPost,   bbCancel,  Separator, bcIndexSelect,
                       bbFind,   bbSearch, bbFilter,  bbBrowse, bbPrint,   Separator, bbHelp});
    if (QAction* copy = Action(bbCopy))
        copy->setToolTip(QStringLiteral("Add a new record by starting with a copy of the current record"));
    m_printMenu = new QMenu(this);
    acListSession = m_printMenu->addAction(QStringLiteral("Attendee List (This Session)"));
    acListSession->setObjectName(QStringLiteral("acListSession"));
    acListEvent = m_printMenu->addAction(QStringLiteral("Attendee List (All Sessions)"));
    acListEvent->setObjectName(QStringLiteral("acListEvent"));
    connect(acListSession, &QAction::triggered, this, [this]() { AttendeeListClick(false); });
    connect(acListEvent, &QAction::triggered, this, [this]() { AttendeeListClick(true); });
    // With InstantPopup a press on the button opens the menu and does not trigger the button's own
    // action, so PrintClick is there for print commands that come another way.
    if (auto* print = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbPrint)))) {
        print->setMenu(m_printMenu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
    resize(760, 480);
    // Has to come last: it fills the two boxes and the three delegates, and the delegates are made
    // only in makeSessionsPanel and makeAttendeesPanel.
    LoadSelectionLists();
}

TEquippingManager::~TEquippingManager() {
    // Panel width and entries are saved before anything is taken down, because both are read from
    // widgets that are deleted below. PanelLeft is the width of the sessions panel, the first in
    // the splitter, and OpenData reads it back.
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    if (!spPanels->sizes().isEmpty())
        reg.WriteInteger(QStringLiteral("PanelLeft"), spPanels->sizes().constFirst());
    StoreSelectionLists();
    // The grids and boxes let go of the tables before this window's tables go (the people
    // the names are looked up in go before the base window's events).
    delete BrowseWindow();
    // The boxes of the top panel are not inside the splitter and outlive this destructor's body,
    // so they are cut off from the table through their data source. The grids go with spPanels
    // instead.
    DataSource1->SetDataSet(nullptr);
    delete spPanels;
    spPanels = nullptr;
}

// Needs m_events, whose session table the grid shows. The panel is made without a parent and
// becomes the splitter's when the constructor adds it.
QWidget* TEquippingManager::makeSessionsPanel() {
    auto* panel = new QWidget;
    auto* title = new QLabel(QStringLiteral("Sessions"), panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    grdSessions = new TTableGrid(&m_events->Sessions(), panel);
    grdSessions->setObjectName(QStringLiteral("grdSessions"));
    grdSessions->SetColumns({{QStringLiteral("SESSIONNR"), QStringLiteral("#")},
                             {QStringLiteral("TITLE"), QStringLiteral("Session Title")},
                             {QStringLiteral("SESSIONDATE"), QStringLiteral("Date")},
                             {QStringLiteral("BEGINTIME"), QStringLiteral("Begin Time")},
                             {QStringLiteral("ENDTIME"), QStringLiteral("End Time")},
                             {QStringLiteral("INSTRUCTOR"), Globals().DatasetSettings.InstructorLabel},
                             {QStringLiteral("LOCATION"), QStringLiteral("Location")}});
    grdSessions->SetEditable(true);
    const TSelectionLists& lists = Globals().Settings.Lists;
    m_sessionTitles = new TListColumnDelegate(lists.SessionTitles, RememberedEntries, grdSessions);
    m_sessionTitles->setObjectName(QStringLiteral("m_sessionTitles"));
    m_sessionLocations = new TListColumnDelegate(lists.SessionLocations, RememberedEntries, grdSessions);
    m_sessionLocations->setObjectName(QStringLiteral("m_sessionLocations"));
    // ColumnOf finds the column by its field name, so the columns must be set first; in return,
    // reordering them above needs no change here.
    grdSessions->setItemDelegateForColumn(grdSessions->ColumnOf(QStringLiteral("TITLE")), m_sessionTitles);
    grdSessions->setItemDelegateForColumn(grdSessions->ColumnOf(QStringLiteral("LOCATION")),
                                          m_sessionLocations);
    btnAddSession =
        NamedButton(tr("&Add Session"), "btnAddSession", panel, tr("Add a session to this equipping event"));
    btnDeleteSession = NamedButton(tr("Delete"), "btnDeleteSession", panel,
                                   tr("Delete the current session from this equipping event"));
    connect(btnAddSession, &QPushButton::clicked, this, &TEquippingManager::AddSessionClick);
    connect(btnDeleteSession, &QPushButton::clicked, this, &TEquippingManager::DeleteSessionClick);
    // Editing in the grid does not pass through attempt, so its refusals arrive as a signal and
    // are shown here in the same kind of box.
    connect(grdSessions, &TTableGrid::EditRefused, this,
            [this](const QString& message) { TMessageBoxes(this).ShowError(message); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddSession);
    buttons->addWidget(btnDeleteSession);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    layout->addWidget(grdSessions, 1);
    layout->addLayout(buttons);
    return panel;
}

// Built like the sessions panel, but over the attendee table of m_events. The MEMBER column is the
// looked-up name; the row itself stores only PERSONID.
QWidget* TEquippingManager::makeAttendeesPanel() {
    auto* panel = new QWidget;
    auto* title = new QLabel(QStringLiteral("Attendees"), panel);
    title->setStyleSheet(QStringLiteral("font-weight: bold"));
    grdAttendees = new TTableGrid(&m_events->Attendees(), panel);
    grdAttendees->setObjectName(QStringLiteral("grdAttendees"));
    grdAttendees->SetColumns({{QStringLiteral("MEMBER"), QStringLiteral("Attendee")},
                              {QStringLiteral("ROLE"), QStringLiteral("Role")},
                              {QStringLiteral("ATTEND"), QStringLiteral("Attended")},
                              {QStringLiteral("PAID"), QStringLiteral("Paid")}});
    grdAttendees->SetEditable(true);
    m_attendeeRoles =
        new TListColumnDelegate(Globals().Settings.Lists.EquipAttendeeRoles, RememberedEntries, grdAttendees);
    m_attendeeRoles->setObjectName(QStringLiteral("m_attendeeRoles"));
    grdAttendees->setItemDelegateForColumn(grdAttendees->ColumnOf(QStringLiteral("ROLE")), m_attendeeRoles);
    btnAddAttendee = NamedButton(tr("Add"), "btnAddAttendee", panel, tr("Add an attendee to this session"));
    btnAddAll = NamedButton(tr("Add All"), "btnAddAll", panel,
                            tr("Add all attendees of other sessions to this session"));
    btnDeleteAttendee = NamedButton(tr("Delete"), "btnDeleteAttendee", panel,
                                    tr("Delete current attendee from this session"));
    connect(btnAddAttendee, &QPushButton::clicked, this, &TEquippingManager::AddAttendeeClick);
    connect(btnAddAll, &QPushButton::clicked, this, &TEquippingManager::AddAllClick);
    connect(btnDeleteAttendee, &QPushButton::clicked, this, &TEquippingManager::DeleteAttendeeClick);
    connect(grdAttendees, &TTableGrid::EditRefused, this,
            [this](const QString& message) { TMessageBoxes(this).ShowError(message); });
    // This policy makes the grid build its context menu from its own actions, so a further menu
    // entry only needs another addAction.
    grdAttendees->setContextMenuPolicy(Qt::ActionsContextMenu);
    acViewPerson = new QAction(QStringLiteral("View in &People Manager"), grdAttendees);
    acViewPerson->setObjectName(QStringLiteral("acViewPerson"));
    grdAttendees->addAction(acViewPerson);
    connect(acViewPerson, &QAction::triggered, this, &TEquippingManager::ViewPersonClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAddAttendee);
    buttons->addWidget(btnAddAll);
    buttons->addWidget(btnDeleteAttendee);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(title);
    layout->addWidget(grdAttendees, 1);
    layout->addLayout(buttons);
    return panel;
}

// The people tables are opened first, since the instructor box and the names in the events depend
// on them; then the base window opens its data, and m_events follows. If the base window reports
// false, the sessions are not opened. A refusal by m_events is shown and also gives false, but the
// panels still get their widths.
bool TEquippingManager::OpenData() {
    m_people->SetIndexName(QStringLiteral("NAME"));
    m_people->Open();
    m_instructors->SetIndexName(QStringLiteral("NAME"));
    m_instructors->Open();
    cbInstructor->SetLookup(m_instructors.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    if (!TTSBaseEntry2::OpenData())
        return false;
    bool opened = false;
    attempt(this, [&]() {
        m_events->Open();
        opened = true;
    });
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    const int left = reg.ReadInteger(QStringLiteral("PanelLeft"), 276);
    // The attendees get what the sessions leave, but at least 100: a window 760 wide with left at
    // 276 gives 484, and one 300 wide gives 100 instead of 24. QSplitter treats the numbers as
    // proportions if they do not add up to its own width.
    spPanels->setSizes({left, qMax(100, width() - left)});
    return opened;
}

// The pairs are the named indexes of the events table from EquipTableSpec. An index added there
// needs its caption here.
QString TEquippingManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("EQUIPDATE"), QStringLiteral("Begin Date")},
                                        {QStringLiteral("NAME"), QStringLiteral("Event Name")}});
}

// A new event starts with the cursor in Begin Date. The dataset is tested first because it may be
// null when the state changes.
void TEquippingManager::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edDate->setFocus();
}

// A null field means that the record as a whole changed. With a field given, only a value within
// the same event changed, so its sessions stay as they are and the range is not applied again.
void TEquippingManager::DataChange(TField* field) {
    TTSBaseEntry2::DataChange(field);
    // Another event became current (or a new one is being entered, which has none yet): its
    // sessions, and the attendees of the first of them.
    if (!field)
        attempt(this, [this]() { m_events->ApplySessionRange(); });
}

// After a deletion another event is current, or none, so the grids must stop showing the sessions
// of the deleted one.
void TEquippingManager::AfterDeleteRecord() {
    attempt(this, [this]() { m_events->ApplySessionRange(); });
}

// Returns false if the pending edit cannot be posted or no event has this id. The edit is posted
// first because Locate leaves the current record. The range is applied whether or not the event
// was found, so that the grids match the event that is current afterwards.
bool TEquippingManager::GotoEvent(int equipId) {
    if (!PostPending())
        return false;
    bool found = false;
    attempt(this, [&]() {
        found = MainDataSet()->Locate(QStringLiteral("EQUIPID"), {equipId});
        m_events->ApplySessionRange();
    });
    return found;
}

void TEquippingManager::AddSessionClick() {
    attempt(this, [this]() { m_events->AppendSession(); });
    // Stands outside attempt, so the buttons are also brought up to date after a refusal.
    UpdateButtons();
    grdSessions->setFocus();
}

void TEquippingManager::DeleteSessionClick() {
    // Checked before the question, so that nobody is asked to confirm deleting nothing.
    if (m_events->Sessions().IsEmpty())
        return;
    if (Messages().Confirm(QStringLiteral("Are you sure you want to delete this session?")))
        attempt(this, [this]() { m_events->DeleteSession(); });
    grdSessions->setFocus();
}

// Writes personId and allSessions only when the dialog was accepted; false means it was closed and
// ends the loop in AddAttendeeClick. A new dialog is made for each person, so every round starts
// again at "This session only".
bool TEquippingManager::chooseWithDialog(int& personId, bool& allSessions) {
    TAddEquipPerson dialog(m_equip.Database(), this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    personId = dialog.PersonId();
    allSessions = dialog.AllSessions();
    return true;
}

void TEquippingManager::AddAttendeeClick() {
    // An event still being entered has to be stored before people can be enrolled in it, so
    // posting comes first. After that there must be an event and a current session; a negative
    // CurrentSession counts as none.
    if (!PostPending() || MainDataSet()->IsEmpty() || m_events->CurrentSession() < 0)
        return;
    int person = -1;
    bool all = false;
    // The dialog comes back for the next person until it is closed.
    while (chooseWithDialog(person, all)) {
        // An id of -1 means no person was chosen: the dialog simply opens again.
        if (person < 0)
            continue;
        // attempt is inside the loop, so a refused person gives a message and the next one can
        // still be added.
        attempt(this, [&]() { m_events->AddPerson(person, all); });
    }
    UpdateButtons();
    grdAttendees->setFocus();
}

void TEquippingManager::AddAllClick() {
    attempt(this, [this]() { m_events->AddAll(); });
    grdAttendees->setFocus();
}

void TEquippingManager::DeleteAttendeeClick() {
    if (m_events->Attendees().IsEmpty())
        return;
    // The question names the person, and its answers say what each one deletes: "No" is
    // "this session only", not "keep".
    const QString name = m_events->AttendeeName();
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    name.isEmpty() ? tr("Do you want to delete this attendee from all sessions?")
                                   : tr("Do you want to delete %1 from all sessions?").arg(name),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    box.setInformativeText(tr("All Sessions deletes the attendee from every session of this event; "
                              "This Session Only from the session shown."));
    // Only the texts change. The buttons keep their standard roles, which is why the answer is
    // still compared with Yes and No below.
    box.button(QMessageBox::Yes)->setText(tr("&All Sessions"));
    box.button(QMessageBox::No)->setText(tr("&This Session Only"));
    // Cancel is both the default and the escape button, so neither Enter nor Escape deletes
    // anything by accident.
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    const int answer = box.exec();
    // The flag of DeleteAttendee tells whether all sessions are meant. Any answer but Yes and No
    // falls through both branches and deletes nothing.
    if (answer == QMessageBox::Yes)
        attempt(this, [this]() { m_events->DeleteAttendee(true); });
    else if (answer == QMessageBox::No)
        attempt(this, [this]() { m_events->DeleteAttendee(false); });
    grdAttendees->setFocus();
}

void TEquippingManager::ViewPersonClick() {
    TTable& a = m_events->Attendees();
    if (a.IsEmpty())
        return;
    const int person = a[QStringLiteral("PERSONID")].AsInteger();
    // ViewPerson is a callback that may be unset; the menu command then does nothing.
    if (ViewPerson)
        ViewPerson(person);
}

void TEquippingManager::CopyClick() {
    if (!PostPending() || MainDataSet()->IsEmpty())
        return;
    // The answer concerns the attendees only: the event is copied after "No" as well. Pending
    // edits were posted above, so the copy starts from the record as it is on the screen.
    const bool withAttendees = Messages().Confirm(QStringLiteral("Do you want to copy all attendees?"));
    attempt(this, [&]() { m_events->CopyEvent(withAttendees); });
    UpdateButtons();
}

// Opens the same menu as the toolbar button, but at the mouse pointer.
void TEquippingManager::PrintClick() {
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

void TEquippingManager::AttendeeListClick(bool wholeEvent) {
    // Posted first, so that an edit of the event still in progress is stored before the list is
    // printed.
    if (!PostPending() || MainDataSet()->IsEmpty())
        return;
    attempt(this, [&]() {
        // The dialog lives only for this call. It gets the id and the instructor's name once,
        // before exec: from the event for the whole list, from the current session otherwise.
        TClassList dialog(Globals(), Messages(), MainDataSet()->Database(), this);
        if (wholeEvent)
            dialog.SetEvent(m_events->CurrentEvent(), m_events->EventInstructorName());
        else
            dialog.SetSession(m_events->CurrentSession(), m_events->SessionInstructorName());
        dialog.exec();
    });
}

// While the window is open, the boxes and delegates hold the current entries and the settings
// still hold the earlier ones. This copies all five lists back. It must cover the same lists as
// LoadSelectionLists: one left out here would lose the entries added in this window.
void TEquippingManager::StoreSelectionLists() {
    TSelectionLists& lists = Globals().Settings.Lists;
    lists.EquippingNames = cbName->Items();
    lists.EquippingLocations = cbLocation->Items();
    lists.SessionTitles = m_sessionTitles->Entries();
    lists.SessionLocations = m_sessionLocations->Entries();
    lists.EquipAttendeeRoles = m_attendeeRoles->Entries();
}

void TEquippingManager::LoadSelectionLists() {
    const TSelectionLists& lists = Globals().Settings.Lists;
    cbName->SetItems(lists.EquippingNames);
    cbLocation->SetItems(lists.EquippingLocations);
    m_sessionTitles->SetEntries(lists.SessionTitles);
    m_sessionLocations->SetEntries(lists.SessionLocations);
    m_attendeeRoles->SetEntries(lists.EquipAttendeeRoles);
}
