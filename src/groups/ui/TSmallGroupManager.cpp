/*
 * Runs the window in which groups are edited, with their members, meetings and attendance on tabs
 * below the name. TSmallGroupData holds the detail tables: a move to another group reaches
 * DataChange(), which applies their ranges again, and a move to another meeting does the same for
 * attendance. Work that can fail goes through run(), whose false result stops the steps that
 * depend on it. The pages are built first, then the grids are set up, and OpenData() later
 * connects the lookups and opens the tables.
 */
#include "groups/ui/TSmallGroupManager.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TTable.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TCellMeetingData.h"
#include "groups/model/TSmallGroupData.h"
#include "groups/ui/TCellMeetingForm.h"
#include "groups/ui/TSGLeaderFormForm.h"
#include "groups/ui/TSGMeetingReportForm.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBTimeEdit.h"
#include "shared/ui/TManagerParts.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int TypeCount = 20;
constexpr int LocationCount = 10;
// Name of the registry value for the width of the left pane on the Meetings page; the constructor
// reads it and the destructor writes it.
const QString PanelLeft = QStringLiteral("PanelLeft");

// A panel's heading: white on the shade of a button's shadow.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // A label does not paint its own background by default, so without this the white text would
    // stand on the parent's colour.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    p.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(p);
    label->setContentsMargins(4, 2, 4, 2);
    return label;
}

} // namespace

TSmallGroupManager::TSmallGroupManager(TQVGlobals& globals, TUserMessages& messages,
                                       const TQVDataset& dataset, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_data(std::make_unique<TSmallGroupData>(dataset)) {
    setObjectName(QStringLiteral("SmallGroupManager"));
    setWindowTitle(tr("Small Group Manager"));
    // Has to come before the boxes are made, since cbActive below dereferences MainDataSet().
    SetMainDataSet(m_data->NewGroupsTable());
    DefaultIndex = QStringLiteral("NAME");
    KeyField = QStringLiteral("CELLID");
    FilterName = QStringLiteral("SmallGroups");
    HelpTopic = 135;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = tr("Small Group Report");
    DeleteConfirmation = tr("Are you sure you want to delete this Small Group?") + QLatin1Char('\n') +
                         tr("(Note: this cannot be undone)");

    auto* top = new QWidget(Client());
    top->setObjectName(QStringLiteral("pnTop"));
    edName = BoundEdit(QStringLiteral("NAME"), QStringLiteral("edName"), false, top);
    cbActive = new TDBCheckBox(*MainDataSet(), DataSource1, QStringLiteral("ACTIVE"), top);
    cbActive->setObjectName(QStringLiteral("cbActive"));
    auto* name = new QLabel(tr("&Name"), top);
    name->setBuddy(edName);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(6, 6, 6, 2);
    topLayout->addWidget(name);
    topLayout->addWidget(edName, 1);
    topLayout->addSpacing(12);
    topLayout->addWidget(cbActive);

    pcPages = new QTabWidget(Client());
    pcPages->setObjectName(QStringLiteral("pcPages"));
    pcPages->setTabPosition(QTabWidget::South);
    pcPages->addTab(makeGroupPage(), tr("Small Group"));
    pcPages->addTab(makeMembersPage(), tr("Members"));
    pcPages->addTab(makeMeetingsPage(), tr("Meetings"));
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(top);
    layout->addWidget(pcPages, 1);
    // Needs all three pages, because it configures grids and connects handlers that use buttons
    // created on them.
    setupGrids();

    SetToolbarButtons({bbFirst,  bbPrior,   bbNext,   bbLast,   Separator, bbInsert,      bbChange,
                       bbDelete, Separator, bbPost,   bbCancel, Separator, bcIndexSelect, bbFind,
                       bbSearch, bbFilter,  bbBrowse, bbPrint,  Separator, bbHelp});
    acLeaderForm = new QAction(tr("&Leader Form"), this);
    acLeaderForm->setObjectName(QStringLiteral("acLeaderForm"));
    acMeetingReport = new QAction(tr("&Meeting Report"), this);
    acMeetingReport->setObjectName(QStringLiteral("acMeetingReport"));
    connect(acLeaderForm, &QAction::triggered, this, &TSmallGroupManager::LeaderFormClick);
    connect(acMeetingReport, &QAction::triggered, this, &TSmallGroupManager::MeetingReportClick);
    m_printMenu = TManagerParts::PrintList(this, {acLeaderForm, acMeetingReport});
    // Fills cbType and cbLocation, so it can run only after makeGroupPage() has created them.
    LoadSelectionLists();

    TRegistry reg(globals.RegistryRoot, PlacementKey());
    // With nothing stored yet, the splitter keeps the 300 and 400 given in makeMeetingsPage().
    if (reg.ValueExists(PanelLeft)) {
        const int left = reg.ReadInteger(PanelLeft);
        // Once the page has its size.
        QTimer::singleShot(0, this, [this, left]() {
            // The right pane gets what the left pane and the handle leave over: with a width of
            // 700, a handle of 5 and a stored 250 it gets 445. If the stored width exceeds the
            // page, the difference turns negative and qMax makes it 1.
            spMeetings->setSizes({left, qMax(1, spMeetings->width() - spMeetings->handleWidth() - left)});
        });
    }
    resize(760, 480);
}

// The body runs while the child widgets still exist, so the lists and the splitter can be read
// here. The widgets themselves are deleted by the Qt base class after m_data is gone, which is why
// the data source is detached explicitly at the end.
TSmallGroupManager::~TSmallGroupManager() {
    StoreSelectionLists();
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    reg.WriteInteger(PanelLeft, spMeetings->sizes().value(0));
    reg.Sync();
    // The boxes let go of the groups before the tables they look up go.
    DataSource1->SetDataSet(nullptr);
}

// Creates the page without a parent; addTab() in the constructor takes ownership. The parent,
// leader and intern boxes have no lookup yet, as OpenData() sets it once the tables behind them
// are open.
QWidget* TSmallGroupManager::makeGroupPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsSmallGroup"));
    cbType = BoundList(QStringLiteral("CELLTYPE"), QStringLiteral("cbType"), TypeCount, false, page);
    edStarted = BoundDate(QStringLiteral("STARTED"), QStringLiteral("edStarted"), page);
    cbParent = new TDBLookupComboBox(DataSource1, QStringLiteral("PARENTID"), page);
    cbParent->setObjectName(QStringLiteral("cbParent"));
    auto* group = new QFormLayout;
    group->addRow(tr("Type"), cbType);
    group->addRow(tr("Start Date"), edStarted);
    group->addRow(tr("Parent Group"), cbParent);

    auto* meeting = new QGroupBox(tr("Meeting"), page);
    meeting->setObjectName(QStringLiteral("gbMeeting"));
    cbFrequency = new TDBComboBox(DataSource1, QStringLiteral("MEETFREQ"), meeting);
    cbFrequency->setObjectName(QStringLiteral("cbFrequency"));
    cbFrequency->SetItems({tr("Weekly"), tr("Bi-weekly"), tr("Monthly")});
    cbDay = new TDBComboBox(DataSource1, QStringLiteral("MEETDAY"), meeting);
    cbDay->setObjectName(QStringLiteral("cbDay"));
    cbDay->SetItems({tr("Sunday"), tr("Monday"), tr("Tuesday"), tr("Wednesday"), tr("Thursday"), tr("Friday"),
                     tr("Saturday")});
    edTime = new TDBTimeEdit(DataSource1, QStringLiteral("MEETTIME"), meeting);
    edTime->setObjectName(QStringLiteral("edTime"));
    cbLocation =
        BoundList(QStringLiteral("MEETLOC"), QStringLiteral("cbLocation"), LocationCount, false, meeting);
    auto* meetingLayout = new QFormLayout(meeting);
    meetingLayout->addRow(tr("How Often"), cbFrequency);
    meetingLayout->addRow(tr("Day"), cbDay);
    meetingLayout->addRow(tr("Time"), edTime);
    meetingLayout->addRow(tr("Location"), cbLocation);

    auto* leadership = new QGroupBox(tr("Leadership"), page);
    leadership->setObjectName(QStringLiteral("gbLeadership"));
    // Makes one lookup box bound to a person field of the group. The list of people is the same
    // for all three boxes and is attached in OpenData().
    auto person = [&](const char* field, const char* name) {
        auto* box = new TDBLookupComboBox(DataSource1, QLatin1String(field), leadership);
        box->setObjectName(QLatin1String(name));
        return box;
    };
    cbLeader = person("LEADERID", "cbLeader");
    cbIntern1 = person("INTERN1ID", "cbIntern1");
    cbIntern2 = person("INTERN2ID", "cbIntern2");
    auto* leadershipLayout = new QFormLayout(leadership);
    leadershipLayout->addRow(tr("Leader"), cbLeader);
    leadershipLayout->addRow(tr("Intern"), cbIntern1);
    leadershipLayout->addRow(tr("Intern"), cbIntern2);

    auto* boxes = new QHBoxLayout;
    boxes->addWidget(meeting, 1);
    boxes->addWidget(leadership, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(group);
    layout->addLayout(boxes);
    layout->addStretch(1);
    return page;
}

// The grid is tied to the members table here, before that table is opened; its columns and editing
// rules follow in setupGrids().
QWidget* TSmallGroupManager::makeMembersPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMembers"));
    grdMembers = new TTableGrid(&m_data->Members(), page);
    grdMembers->setObjectName(QStringLiteral("grdMembers"));
    btnAddMember =
        NamedButton(tr("&Add Member"), "btnAddMember", page, tr("Add a person to this small group"));
    btnRemoveMember = NamedButton(tr("&Remove"), "btnRemoveMember", page,
                                  tr("Remove the current person from this small group"));
    btnEmailAll = NamedButton(tr("&Email All"), "btnEmailAll", page, tr("Email all group members"));
    connect(btnAddMember, &QPushButton::clicked, this, &TSmallGroupManager::AddMemberClick);
    connect(btnRemoveMember, &QPushButton::clicked, this, &TSmallGroupManager::RemoveMemberClick);
    connect(btnEmailAll, &QPushButton::clicked, this, &TSmallGroupManager::EmailAllClick);
    auto* buttons = TManagerParts::ButtonRow({btnAddMember, btnRemoveMember, btnEmailAll});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(grdMembers, 1);
    layout->addLayout(buttons);
    return page;
}

// Puts meetings on the left and the attendance of the current meeting on the right. Both grids
// only show their tables; setupGrids() makes the connection that lets one follow the other.
QWidget* TSmallGroupManager::makeMeetingsPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsMeetings"));
    spMeetings = new QSplitter(Qt::Horizontal, page);
    spMeetings->setObjectName(QStringLiteral("spMeetings"));
    // Neither pane can be dragged shut, so both grids and their buttons stay reachable.
    spMeetings->setChildrenCollapsible(false);

    auto* left = new QWidget(spMeetings);
    grdMeetings = new TTableGrid(&m_data->Meetings(), left);
    grdMeetings->setObjectName(QStringLiteral("grdMeetings"));
    btnAddMeeting = NamedButton(tr("&Add"), "btnAddMeeting", left, tr("Add a new small group meeting"));
    btnEditMeeting =
        NamedButton(tr("Edit"), "btnEditMeeting", left, tr("Edit the current small group meeting"));
    btnDeleteMeeting =
        NamedButton(tr("&Delete"), "btnDeleteMeeting", left, tr("Delete the current small group meeting"));
    connect(btnAddMeeting, &QPushButton::clicked, this, &TSmallGroupManager::AddMeetingClick);
    connect(btnEditMeeting, &QPushButton::clicked, this, &TSmallGroupManager::EditMeetingClick);
    connect(btnDeleteMeeting, &QPushButton::clicked, this, &TSmallGroupManager::DeleteMeetingClick);
    auto* leftButtons = TManagerParts::ButtonRow({btnAddMeeting, btnEditMeeting, btnDeleteMeeting});
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(heading(tr("Meetings"), left));
    leftLayout->addWidget(grdMeetings, 1);
    leftLayout->addLayout(leftButtons);

    auto* right = new QWidget(spMeetings);
    grdAttendance = new TTableGrid(&m_data->Attendance(), right);
    grdAttendance->setObjectName(QStringLiteral("grdAttendance"));
    btnAddAttendee = NamedButton(tr("Add A&ttendee"), "btnAddAttendee", right,
                                 tr("Add an attendee to the current small group meeting"));
    btnRemoveAttendee = NamedButton(tr("&Remove"), "btnRemoveAttendee", right,
                                    tr("Remove the current attendee from the current small group meeting"));
    connect(btnAddAttendee, &QPushButton::clicked, this, &TSmallGroupManager::AddAttendeeClick);
    connect(btnRemoveAttendee, &QPushButton::clicked, this, &TSmallGroupManager::RemoveAttendeeClick);
    auto* rightButtons = TManagerParts::ButtonRow({btnAddAttendee, btnRemoveAttendee});
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(heading(tr("Attendance"), right));
    rightLayout->addWidget(grdAttendance, 1);
    rightLayout->addLayout(rightButtons);

    // Adding left before right fixes it as index 0, the pane whose width is stored and restored.
    spMeetings->addWidget(left);
    spMeetings->addWidget(right);
    spMeetings->setSizes({300, 400});
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(spMeetings);
    return page;
}

// Members and attendance can be edited in place and offer a new row. The meetings grid gets
// neither setting, and a double click there opens the dialog instead.
void TSmallGroupManager::setupGrids() {
    grdMembers->SetColumns({{QStringLiteral("ACTIVE"), tr("Active")},
                            {QStringLiteral("MEMBER"), tr("Name")},
                            {QStringLiteral("JOINDATE"), tr("Join Date")}});
    grdMembers->SetEditable(true);
    grdMembers->SetShowsNewRow(true);
    grdMeetings->SetColumns({{QStringLiteral("MEETDATE"), tr("Meeting Date")},
                             {QStringLiteral("LOCATION"), tr("Location")},
                             {QStringLiteral("NOTES"), tr("Notes")}});
    grdAttendance->SetColumns(
        {{QStringLiteral("MEMBER"), tr("Member")}, {QStringLiteral("PRESENT"), tr("Present")}});
    grdAttendance->SetEditable(true);
    grdAttendance->SetShowsNewRow(true);
    grdAttendance->SetSpaceToggles(QStringLiteral("PRESENT"));
    // Only the two editable grids can refuse an edit, so only they are connected to the message
    // box.
    for (TTableGrid* g : {grdMembers, grdAttendance})
        connect(g, &TTableGrid::EditRefused, this,
                [this](const QString& message) { TMessageBoxes(this).ShowError(message); });
    // The meetings are changed in the meeting dialog.
    connect(grdMeetings, &QAbstractItemView::doubleClicked, this, &TSmallGroupManager::EditMeetingClick);
    // The person is looked up when the command runs, not now, so it is the one on the current row
    // at that moment.
    TManagerParts::ViewInPeopleManager(grdMembers, [this]() { viewPerson(m_data->MemberPerson()); });
    TManagerParts::ViewInPeopleManager(grdAttendance, [this]() { viewPerson(m_data->AttendeePerson()); });
    // The attendance shown is that of the meeting chosen.
    auto meetingChanged = [this]() {
        // If the range cannot be applied, the buttons are still brought up to date with whatever
        // the tables hold.
        run([this]() { m_data->ApplyAttendanceRange(); });
        updateMeetingButtons();
    };
    // Both signals are needed: the current meeting can change because the user moves to another
    // row or because the set of rows itself changes, for instance when another group is shown.
    connect(&m_data->Meetings(), &TTable::RecordChanged, this, meetingChanged);
    connect(&m_data->Meetings(), &TTable::RowsChanged, this, meetingChanged);
    connect(&m_data->Attendance(), &TTable::RowsChanged, this, [this]() { updateMeetingButtons(); });
}

// Order matters: detail data first, then the lookups, then the base class opens the groups, and
// last the sorting and the ranges. A failure in either opening step returns false before any grid
// is sorted.
bool TSmallGroupManager::OpenData() {
    // The people and the parent groups are open before the groups look them up.
    if (!run([this]() { m_data->Open(*MainDataSet()); }))
        return false;
    cbParent->SetLookup(&m_data->Parents(), QStringLiteral("CELLID"), QStringLiteral("NAME"));
    for (TDBLookupComboBox* box : {cbLeader, cbIntern1, cbIntern2})
        box->SetLookup(&m_data->People(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    if (!TTSBaseEntry2::OpenData())
        return false;
    grdMembers->SortBy(QStringLiteral("MEMBER"));
    grdMeetings->SortBy(QStringLiteral("MEETDATE"));
    grdAttendance->SortBy(QStringLiteral("MEMBER"));
    // Covers the first group shown: DataChange() does nothing while the members table is not
    // active, so the window does not rely on it for the initial ranges.
    run([this]() { m_data->ApplyRanges(true); });
    updateMeetingButtons();
    return true;
}

QString TSmallGroupManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("NAME"), tr("Name")},
                                        {QStringLiteral("CELLTYPE"), tr("Cell Type")},
                                        {QStringLiteral("MEETDAY"), tr("Meeting Day")}});
}

// A new group starts in the name box. It stands above the tabs, so this works whichever page is in
// front.
void TSmallGroupManager::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edName->setFocus();
}

// A non-null field means that a single value was edited and the group is still the same, so the
// details stay put. The Active() test covers calls that arrive before the detail tables are open.
void TSmallGroupManager::DataChange(TField* field) {
    if (field || !m_data->Members().Active())
        return;
    // Another group: its members, meetings and attendance follow. A new group shows none.
    run([this]() { m_data->ApplyRanges(); });
    updateMeetingButtons();
}

void TSmallGroupManager::AfterPostRecord() {
    // A group added or renamed is offered as a parent at once.
    QTimer::singleShot(0, this, [this]() {
        if (run([this]() { m_data->Parents().Refresh(); }))
            cbParent->Reload();
    });
}

// The deleted group must vanish from the parent list, and the details must move to the group that
// is now current. Both steps share one run(), so a refresh that raises also skips the ranges; the
// box and the buttons are updated in either case.
void TSmallGroupManager::AfterDeleteRecord() {
    run([this]() {
        m_data->Parents().Refresh();
        m_data->ApplyRanges(true);
    });
    cbParent->Reload();
    updateMeetingButtons();
}

// Editing, deleting and adding an attendee need a meeting; removing one also needs an attendance
// row. For a meeting nobody is entered for, Add Attendee is enabled and Remove is not.
void TSmallGroupManager::updateMeetingButtons() {
    const bool meetings = m_data->HasMeetings();
    btnEditMeeting->setEnabled(meetings);
    btnDeleteMeeting->setEnabled(meetings);
    btnAddAttendee->setEnabled(meetings);
    // Active() is tested before IsEmpty(), so a closed attendance table is not asked for its rows.
    btnRemoveAttendee->setEnabled(meetings && m_data->Attendance().Active() &&
                                  !m_data->Attendance().IsEmpty());
}

// Adds the row through the data object, then opens its MEMBER cell so the person can be chosen at
// once. If the row could not be added, the grid just gets the focus.
void TSmallGroupManager::AddMemberClick() {
    if (run([this]() { m_data->AddMember(); })) {
        grdMembers->setFocus();
        // Has to precede edit(): it brings the grid to the table's current row, and currentIndex()
        // below is taken from there.
        grdMembers->FollowTable();
        grdMembers->edit(grdMembers->model()->index(grdMembers->currentIndex().row(),
                                                    grdMembers->ColumnOf(QStringLiteral("MEMBER"))));
        return;
    }
    grdMembers->setFocus();
}

// The question is asked only when there is a row to remove. The grid gets the focus back whatever
// the answer.
void TSmallGroupManager::RemoveMemberClick() {
    if (!m_data->Members().IsEmpty() &&
        Confirm(tr("Are you sure you want to delete this cell member?"), this))
        run([this]() { m_data->RemoveMember(); });
    grdMembers->setFocus();
}

// Pending edits are posted before the addresses are gathered, and nothing is sent if posting or
// gathering fails.
void TSmallGroupManager::EmailAllClick() {
    if (!PostPending())
        return;
    TEmailAddressList recipients;
    if (!run([&]() { recipients = m_data->MemberAddresses(); }))
        return;
    // SendEmail is a hook that may be unset; the user is then told instead of the click doing
    // nothing.
    if (SendEmail)
        SendEmail(recipients);
    else
        Messages().ShowInformation(tr("Sending e-mail is not available."));
}

// A new group has to be posted first, because the meeting is created under its id. MeetingSaved()
// is called only when the dialog is accepted, so cancelling leaves the meetings grid as it was.
void TSmallGroupManager::AddMeetingClick() {
    if (!run([this]() { m_data->PostNewGroup(); }))
        return;
    std::unique_ptr<TCellMeetingForm> dialog;
    // Building the dialog and preparing its data can both fail, so they share one run(). The
    // pointer is declared outside so that the dialog outlives the call and can be shown
    // afterwards.
    if (!run([&]() {
            dialog =
                std::make_unique<TCellMeetingForm>(m_data->Cells(), Globals().Settings.Lists.CellLocations,
                                                   Globals().Settings.DefaultPresent, this);
            dialog->Data().NewMeeting(m_data->GroupId());
        }))
        return;
    if (dialog->exec() == QDialog::Accepted)
        run([&]() { m_data->MeetingSaved(dialog->MeetingId()); });
    updateMeetingButtons();
    grdMeetings->setFocus();
}

// The check is needed although the button is disabled without meetings, because a double click on
// the grid arrives here too.
void TSmallGroupManager::EditMeetingClick() {
    if (!m_data->HasMeetings())
        return;
    std::unique_ptr<TCellMeetingForm> dialog;
    if (!run([&]() {
            dialog =
                std::make_unique<TCellMeetingForm>(m_data->Cells(), Globals().Settings.Lists.CellLocations,
                                                   Globals().Settings.DefaultPresent, this);
            dialog->Data().EditMeeting(m_data->GroupId(), m_data->MeetingId());
        }))
        return;
    if (dialog->exec() == QDialog::Accepted)
        run([&]() { m_data->MeetingSaved(dialog->MeetingId()); });
    grdMeetings->setFocus();
}

// Asks only if there is a meeting. The buttons are refreshed afterwards, since the last meeting
// may just have gone.
void TSmallGroupManager::DeleteMeetingClick() {
    if (m_data->HasMeetings() && Confirm(tr("Are you sure you want to delete this meeting?"), this))
        run([this]() { m_data->DeleteMeeting(); });
    updateMeetingButtons();
    grdMeetings->setFocus();
}

// Works like AddMemberClick(), but also refreshes the buttons, because the first attendee makes
// Remove available.
void TSmallGroupManager::AddAttendeeClick() {
    if (run([this]() { m_data->AddAttendee(); })) {
        grdAttendance->setFocus();
        grdAttendance->FollowTable();
        grdAttendance->edit(grdAttendance->model()->index(grdAttendance->currentIndex().row(),
                                                          grdAttendance->ColumnOf(QStringLiteral("MEMBER"))));
    }
    updateMeetingButtons();
}

// Removing the last attendee has to disable the Remove button, hence the refresh after the
// question.
void TSmallGroupManager::RemoveAttendeeClick() {
    if (!m_data->Attendance().IsEmpty() &&
        Confirm(tr("Are you sure you want to delete this attendee?"), this))
        run([this]() { m_data->RemoveAttendee(); });
    updateMeetingButtons();
    grdAttendance->setFocus();
}

// Opens the list at the mouse pointer, as the command need not come from the toolbar button.
void TSmallGroupManager::PrintClick() {
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

// Unsaved changes are posted first, and a failed post keeps the dialog from opening. The dialog
// starts on the current group, though the user can still switch to all groups there.
void TSmallGroupManager::LeaderFormClick() {
    if (!PostPending())
        return;
    run([this]() {
        TSGLeaderFormForm dialog(Globals(), Messages(), m_data->Cells(), this);
        dialog.SelectGroup(m_data->GroupId());
        dialog.exec();
    });
}

// Takes the same path as LeaderFormClick(): post, preselect the current group, then let the dialog
// run its report.
void TSmallGroupManager::MeetingReportClick() {
    if (!PostPending())
        return;
    run([this]() {
        TSGMeetingReportForm dialog(Globals(), Messages(), m_data->Cells(), this);
        dialog.SelectGroup(m_data->GroupId());
        dialog.exec();
    });
}

// An id of 0 or less stands for no person, so the command then does nothing and shows no message.
void TSmallGroupManager::viewPerson(qint64 memberId) {
    if (memberId <= 0)
        return;
    if (ViewInPeopleManager)
        ViewInPeopleManager(memberId);
    else
        Messages().ShowInformation(tr("The People Manager is not available."));
}

void TSmallGroupManager::LoadSelectionLists() {
    const TSelectionLists& lists = Globals().Settings.Lists;
    cbType->SetItems(lists.CellTypes);
    cbLocation->SetItems(lists.CellLocations);
}

// The destructor calls this while the two boxes still exist. Together with LoadSelectionLists() it
// carries their items from one opening of the window to the next through the shared settings.
void TSmallGroupManager::StoreSelectionLists() {
    TSelectionLists& lists = Globals().Settings.Lists;
    lists.CellTypes = cbType->Items();
    lists.CellLocations = cbLocation->Items();
}

// The detail tables are settled before the base class handles the group itself. Tables that were
// never opened are skipped.
void TSmallGroupManager::closeEvent(QCloseEvent* event) {
    // A member or attendance row being changed in a grid is saved with the group.
    if (!run([this]() {
            for (TTable* t : {&m_data->Members(), &m_data->Attendance()})
                if (t->Active())
                    t->CheckBrowseMode();
        })) {
        // Keeps the window open when a row cannot be saved, so the user can correct it; the base
        // class is not reached.
        event->ignore();
        return;
    }
    TTSBaseEntry2::closeEvent(event);
}
