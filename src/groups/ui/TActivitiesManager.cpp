/*
 * Shows one activity at a time above a grid of its members and turns the buttons into calls on
 * TActivitiesData. OpenData opens the people and members first, then the activities. From then on
 * DataChange narrows the members to the current activity and showCount refreshes the number of
 * people. Work on the data goes through run, whose result tells a command whether to go on.
 * Opening the People Manager and sending e-mail are left to callbacks set from outside.
 */
#include "groups/ui/TActivitiesManager.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TActivitiesData.h"
#include "groups/ui/TActivityReport.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TListColumnDelegate.h"
#include "shared/ui/TManagerParts.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int RoleCount = 100;
}

// Builds the controls and connects them but opens no table; that is left to OpenData.
TActivitiesManager::TActivitiesManager(TQVGlobals& globals, TUserMessages& messages,
                                       const TQVDataset& dataset, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_data(std::make_unique<TActivitiesData>(dataset)) {
    setObjectName(QStringLiteral("ActivitiesManager"));
    setWindowTitle(tr("Activities Manager"));
    // This has to come before the form is built, because the captions below are read from the main
    // data set.
    SetMainDataSet(m_data->NewActivitiesTable());
    DefaultIndex = QStringLiteral("DESCR");
    KeyField = QStringLiteral("ACTID");
    HelpTopic = 137;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = tr("Activities Report");
    DeleteConfirmation = tr("Are you sure you want to delete this Activity?") + QLatin1Char('\n') +
                         tr("(Note: this cannot be undone)");

    edDescription = BoundEdit(QStringLiteral("DESCR"), QStringLiteral("edDescription"));
    // The box has no list of people yet. OpenData gives it one once the people are open.
    cbLeader = new TDBLookupComboBox(DataSource1, QStringLiteral("LEADERID"), Client());
    cbLeader->setObjectName(QStringLiteral("cbLeader"));
    edCategory = BoundEdit(QStringLiteral("CATEGORY"), QStringLiteral("edCategory"));
    edMeeting = BoundEdit(QStringLiteral("MEETING"), QStringLiteral("edMeeting"));
    edPeopleCount = new QLineEdit(Client());
    edPeopleCount->setObjectName(QStringLiteral("edPeopleCount"));
    // The number is counted by showCount and is not a field of the activity, so the box takes
    // neither typing nor focus.
    edPeopleCount->setReadOnly(true);
    edPeopleCount->setFocusPolicy(Qt::NoFocus);
    edPeopleCount->setMaximumWidth(90);
    auto* form = new QFormLayout;
    form->addRow(FieldCaption(*MainDataSet(), edDescription->Link(), u'D'), edDescription);
    form->addRow(tr("Leader"), cbLeader);
    form->addRow(FieldCaption(*MainDataSet(), edCategory->Link()), edCategory);
    form->addRow(FieldCaption(*MainDataSet(), edMeeting->Link()), edMeeting);
    form->addRow(tr("People in Activity"), edPeopleCount);

    grdMembers = new TTableGrid(&m_data->Members(), Client());
    grdMembers->setObjectName(QStringLiteral("grdMembers"));
    // The columns must be set before ColumnOf is asked for ROLE below. AddMemberClick also finds
    // the MEMBER column by its name, so the order here can change freely.
    grdMembers->SetColumns({{QStringLiteral("ACTIVE"), tr("Active")},
                            {QStringLiteral("MEMBER"), tr("Member")},
                            {QStringLiteral("BEGINDATE"), tr("Begin Date")},
                            {QStringLiteral("ROLE"), tr("Role")},
                            {QStringLiteral("NOTES"), tr("Notes")}});
    grdMembers->SetEditable(true);
    grdMembers->SetShowsNewRow(true);
    // The grid is the parent and so deletes the delegate; setting a delegate for a column does not
    // pass ownership to the view.
    m_roles = new TListColumnDelegate(globals.Settings.Lists.ActivityRoles, RoleCount, grdMembers);
    grdMembers->setItemDelegateForColumn(grdMembers->ColumnOf(QStringLiteral("ROLE")), m_roles);
    connect(grdMembers, &TTableGrid::EditRefused, this,
            [this](const QString& message) { TMessageBoxes(this).ShowError(message); });
    // The callback is tested when the command is used, not here, so the program can set it after
    // the window is built. An id of zero or less means there is no person to show, and nothing
    // happens.
    TManagerParts::ViewInPeopleManager(grdMembers, [this]() {
        if (const qint64 person = m_data->MemberPerson(); person > 0) {
            if (ViewInPeopleManager)
                ViewInPeopleManager(person);
            else
                Messages().ShowInformation(tr("The People Manager is not available."));
        }
    });
    // Keeps the count right for rows that change in the grid itself, without one of the buttons.
    connect(&m_data->Members(), &TTable::RowsChanged, this, &TActivitiesManager::showCount);

    btnAddMember =
        NamedButton(tr("&Add Member"), "btnAddMember", Client(), tr("Add a new member to this activity"));
    btnAddMany =
        NamedButton(tr("Add &Many"), "btnAddMany", Client(), tr("Add a number of members to the activity"));
    btnRemove =
        NamedButton(tr("Rem&ove"), "btnRemove", Client(), tr("Delete the current member from the activity"));
    btnEmailAll =
        NamedButton(tr("E-mai&l All"), "btnEmailAll", Client(), tr("Send an E-mail to all activity members"));
    connect(btnAddMember, &QPushButton::clicked, this, &TActivitiesManager::AddMemberClick);
    connect(btnAddMany, &QPushButton::clicked, this, &TActivitiesManager::AddManyClick);
    connect(btnRemove, &QPushButton::clicked, this, &TActivitiesManager::RemoveClick);
    connect(btnEmailAll, &QPushButton::clicked, this, &TActivitiesManager::EmailAllClick);
    auto* buttons = TManagerParts::ButtonRow({btnAddMember, btnAddMany, btnRemove, btnEmailAll});

    auto* layout = new QVBoxLayout(Client());
    layout->addLayout(form);
    layout->addWidget(grdMembers, 1);
    layout->addLayout(buttons);

    SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete, Separator,
                       bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbSearch, bbBrowse, bbPrint,
                       Separator, bbHelp});
    acActivityReport = new QAction(tr("Activity Report"), this);
    acActivityReport->setObjectName(QStringLiteral("acActivityReport"));
    connect(acActivityReport, &QAction::triggered, this, &TActivitiesManager::ActivityReportClick);
    m_printMenu = TManagerParts::PrintList(this, {acActivityReport});
    setMinimumHeight(350);
    resize(680, 460);
}

// The order of destruction matters. This body runs first, then m_data goes, and the child widgets
// go last with the base class. The role list can therefore still be read from its delegate here,
// and the boxes must be detached now because they outlive the tables.
TActivitiesManager::~TActivitiesManager() {
    StoreSelectionLists();
    // The boxes let go of the activities before the tables they look up go.
    DataSource1->SetDataSet(nullptr);
}

// A failure to open the people, the members or the activities returns false. A failure in the
// later member range does not: the window still opens.
bool TActivitiesManager::OpenData() {
    // The people are open before the activities look their leaders up.
    if (!run([this]() { m_data->Open(*MainDataSet()); }))
        return false;
    // The leader box gets its people before the activities open, so the first record shown can
    // already find its leader's name.
    cbLeader->SetLookup(&m_data->People(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    if (!TTSBaseEntry2::OpenData())
        return false;
    grdMembers->SortBy(QStringLiteral("MEMBER"));
    run([this]() { m_data->ApplyMemberRange(true); });
    showCount();
    updateGridEditing();
    return true;
}

// DESCR is the one index given a caption here; another index offered to the user needs its own
// pair in this list.
QString TActivitiesManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("DESCR"), tr("Description")}});
}

// The base class handles the new state first. A new activity then starts with the cursor in its
// description.
void TActivitiesManager::StateChange() {
    TTSBaseEntry2::StateChange();
    updateGridEditing();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edDescription->setFocus();
}

void TActivitiesManager::updateGridEditing() {
    // Where records are changed only after "Change", so are the activity's members.
    const TTable* t = MainDataSet();
    // A missing data set counts as not editing. With ShowChangeButton on, browsing gives !true ||
    // false, so the grid is read-only, and editing gives !true || true, so it is open. With the
    // setting off the first half is true and the grid stays editable.
    const bool editing = t && (t->State() == TDataSetState::Edit || t->State() == TDataSetState::Insert);
    grdMembers->SetEditable(!Globals().Settings.ShowChangeButton || editing);
}

// A call that names a field is a change within the same activity, so its members stay as they are.
// Calls that come before the members are open are ignored too; OpenData applies the first range
// itself.
void TActivitiesManager::DataChange(TField* field) {
    if (field || !m_data->Members().Active())
        return;
    run([this]() { m_data->ApplyMemberRange(); });
    showCount();
}

// The activity shown has changed without an ordinary move, so the range is applied with true, as
// in OpenData.
void TActivitiesManager::AfterDeleteRecord() {
    run([this]() { m_data->ApplyMemberRange(true); });
    showCount();
}

void TActivitiesManager::showCount() {
    const int count = m_data->MemberCount();
    // A negative count means there is no number to show: -1 leaves the box empty, while 0 is shown
    // as 0.
    edPeopleCount->setText(count < 0 ? QString() : QString::number(count));
}

// The row to edit is read from the grid's current index, so the grid must follow the table to the
// added row first. Otherwise the editor would open on the row that was current before.
void TActivitiesManager::AddMemberClick() {
    if (run([this]() { m_data->AddMember(); })) {
        grdMembers->setFocus();
        grdMembers->FollowTable();
        grdMembers->edit(grdMembers->model()->index(grdMembers->currentIndex().row(),
                                                    grdMembers->ColumnOf(QStringLiteral("MEMBER"))));
    }
    showCount();
}

void TActivitiesManager::AddManyClick() {
    TTSFilterDialog dialog(nullptr, Messages(), this);
    dialog.setObjectName(QStringLiteral("AddManyFilterDialog"));
    dialog.setWindowTitle(tr("Add Activity Members"));
    // The dialog filters the candidates directly, so if they cannot be bound there is nothing to
    // choose from and the command ends before it is shown.
    if (!run([&]() {
            dialog.BindDataSet(&m_data->Candidates());
            dialog.RemoveHouseholdItems();
        }))
        return;
    // Without a condition nobody is added: OK alone is no choice of people.
    if (!dialog.Execute() || dialog.Editor().Control()->IsEmpty()) {
        // The dialog works on the shared candidates table, so a filter left behind by a cancelled
        // choice is removed.
        run([this]() { m_data->Candidates().ClearFilter(); });
        return;
    }
    // Qt stacks override cursors, so this one needs its own restore. A return between the two
    // would leave the wait cursor on the whole application.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    run([this]() { m_data->AddMany(Globals().CurrentUserId); });
    QApplication::restoreOverrideCursor();
    showCount();
    grdMembers->setFocus();
}

// The count and the focus are restored after either answer, so the user is back in the grid even
// after declining.
void TActivitiesManager::RemoveClick() {
    if (m_data->Members().IsEmpty())
        return;
    if (Confirm(tr("Are you sure you want to remove %1 from this Activity?").arg(m_data->MemberName()), this))
        run([this]() { m_data->RemoveMember(); });
    showCount();
    grdMembers->setFocus();
}

void TActivitiesManager::EmailAllClick() {
    // Pending changes are saved before the addresses are gathered; if they cannot be saved, no
    // message is started.
    if (!PostPending())
        return;
    TEmailAddressList recipients;
    if (!run([&]() { recipients = m_data->MemberAddresses(); }))
        return;
    // This is tested before the callback, so an activity without addresses gets this message even
    // where e-mail is not available.
    if (recipients.isEmpty()) {
        Messages().ShowInformation(tr("There is no one to send e-mail"));
        return;
    }
    if (SendEmail)
        SendEmail(recipients);
    else
        Messages().ShowInformation(tr("Sending e-mail is not available."));
}

void TActivitiesManager::PrintClick() {
    // popup returns at once; the report starts later, when its action is chosen from the menu.
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

void TActivitiesManager::ActivityReportClick() {
    // The report is given the database and not this window's tables, so a changed activity and a
    // changed membership must both be stored first. Otherwise the print could lack what is on the
    // screen.
    if (!PostPending() || !run([this]() { m_data->Members().CheckBrowseMode(); }))
        return;
    // An id of 0 stands for no current activity, and there is nothing to print.
    if (m_data->ActivityId() == 0)
        return;
    // The dialog is modal and lives on the stack, so it and its report are gone when the user
    // closes it.
    run([this]() {
        TActivityReport dialog(Globals(), Messages(), MainDataSet()->Database(), this);
        dialog.SetActivity(m_data->ActivityId());
        dialog.exec();
    });
}

void TActivitiesManager::LoadSelectionLists() {
    m_roles->SetEntries(Globals().Settings.Lists.ActivityRoles);
}

// Writes the delegate's entries back over the list in the settings, the reverse of
// LoadSelectionLists. The destructor calls it too, so roles added in the grid are kept when the
// window goes.
void TActivitiesManager::StoreSelectionLists() {
    Globals().Settings.Lists.ActivityRoles = m_roles->Entries();
}

// The membership is stored first. If that fails the close is refused and the window stays open
// with the row still there to correct; otherwise the base class goes on with closing.
void TActivitiesManager::closeEvent(QCloseEvent* event) {
    // A membership being changed in the grid is saved with the activity.
    if (!run([this]() {
            if (m_data->Members().Active())
                m_data->Members().CheckBrowseMode();
        })) {
        event->ignore();
        return;
    }
    TTSBaseEntry2::closeEvent(event);
}
