/*
 * Shows and edits one person at a time over a set of tabbed pages. The main dataset holds the
 * people, and m_pages holds the tables behind the pages. When the current person changes,
 * DataChange posts what the pages were editing and RefreshShownPage reads the page in front;
 * another page is read when its tab is chosen. The household boxes have a data source of their
 * own, which HouseholdDisplay attaches only while the person has a household. OpenData must open
 * the codes and households before the drop-downs can use them, and an accepted close stores the
 * selection lists and splitter widths.
 */
#include "people/ui/TPeopleManager.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "people/ui/TEditHouseholdForm.h"
#include "people/ui/THouseholdsForm.h"
#include "people/ui/TPhotoView.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Handed to each BoundList call below, so a change here reaches the lists of both the Person and
// the Household page.
constexpr int ListSize = 10;

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

} // namespace

TPeopleManager::TPeopleManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                               const TPersonPageTablesMaker& otherPages, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_pages(std::make_unique<TPersonPages>(dataset, otherPages)) {
    setObjectName(QStringLiteral("PeopleManager"));
    setWindowTitle(QStringLiteral("People Manager"));
    DefaultIndex = QStringLiteral("FULLNAME");
    KeyField = QStringLiteral("MemberID");
    FilterName = QStringLiteral("PeopleManager");
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("People Report");
    HelpTopic = 130;
    // Must come before the header and the pages are made, because they ask MainDataSet for their
    // captions while they are being built.
    SetMainDataSet(m_pages->NewPeopleTable());
    // Starts with no dataset. HouseholdDisplay attaches the household table once a person with a
    // household is shown, and detaches it again for one without.
    m_householdSource = new TDataSource(this);

    QWidget* header = makeHeader();

    pcPages = new QTabWidget(Client());
    pcPages->setObjectName(QStringLiteral("pcPages"));
    pcPages->setTabPosition(QTabWidget::South);
    // The tabs must be added in the order of TPersonPages::TPage: RefreshShownPage casts the
    // current index to that type, and other methods compare the index with its values.
    pcPages->addTab(makePersonPage(), QStringLiteral("Person"));
    pcPages->addTab(makeHouseholdPage(), QStringLiteral("Household"));
    pcPages->addTab(makeMembershipPage(QStringLiteral("Small Groups"), QStringLiteral("Attendance"),
                                       grdSmallGroups, grdSmallGroupAttendance, btnAddSmallGroup,
                                       btnRemoveSmallGroup, spSmallGroups),
                    QStringLiteral("Small Groups"));
    pcPages->addTab(makeMembershipPage(QStringLiteral("Activities/Ministries/Groups/Organizations"),
                                       QStringLiteral("Meeting Attendance"), grdActivities,
                                       grdMeetingAttendance, btnAddActivity, btnRemoveActivity, spActivities),
                    QStringLiteral("Activities"));
    grdEquipping = new TTableGrid(&m_pages->EquippingParticipants());
    grdEquipping->setObjectName(QStringLiteral("grdEquipping"));
    pcPages->addTab(makeGridPage(grdEquipping), QStringLiteral("Equipping"));
    // The Pastoral Care page holds a grid only for a user who may see visits; for anyone else
    // it stays an empty, hidden page (the pages keep their places).
    grdVisits = nullptr;
    if (m_pages->ShowsVisits()) {
        grdVisits = new TTableGrid(&m_pages->Visits());
        grdVisits->setObjectName(QStringLiteral("grdVisits"));
        pcPages->addTab(makeGridPage(grdVisits), QStringLiteral("Pastoral Care"));
    } else {
        pcPages->addTab(new QWidget, QStringLiteral("Pastoral Care"));
    }
    pcPages->addTab(makePhotosPage(), QStringLiteral("Photos"));
    pcPages->addTab(makeNotesPage(), QStringLiteral("Notes"));

    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    layout->addWidget(pcPages, 1);

    // Runs after all pages exist, because it configures the grids they hold. It also connects
    // currentChanged, which a QTabWidget emits when its first tab is added; connecting only now
    // keeps that signal from starting a refresh before any table is open.
    setupPageGrids();
    setupToolbar();
    setMinimumSize(640, 480);
    resize(760, 560);
}

// m_pages is destroyed as a member, before the QObject base deletes the data source and the boxes
// as children. Without the detaching, the source would point at a household table that no longer
// exists during that gap.
TPeopleManager::~TPeopleManager() {
    // The boxes let go of the tables before the tables go.
    m_householdSource->SetDataSet(nullptr);
}

QWidget* TPeopleManager::makeHeader() {
    auto* header = new QWidget(Client());
    header->setObjectName(QStringLiteral("pnHeader"));
    edFirstName = BoundEdit(QStringLiteral("FIRSTNAME"), QStringLiteral("edFirstName"), true, header);
    edLastName = BoundEdit(QStringLiteral("LASTNAME"), QStringLiteral("edLastName"), true, header);
    edMiddle = BoundEdit(QStringLiteral("MIDDLE"), QStringLiteral("edMiddle"), true, header);
    edAddress = BoundEdit(QStringLiteral("FULLADDRESS"), QStringLiteral("edAddress"), false, header);
    edHome = BoundEdit(QStringLiteral("HOMEPHONE"), QStringLiteral("edHome"), false, header);
    // These two only show the values carried by the person's row. The address and home phone are
    // edited on the Household page, through the household record.
    edAddress->setEnabled(false);
    edHome->setEnabled(false);
    auto* headerLayout = new QGridLayout(header);
    headerLayout->setContentsMargins(6, 6, 6, 2);
    headerLayout->addWidget(NewFieldCaption(*MainDataSet(), edFirstName->Link(), header), 0, 0);
    headerLayout->addWidget(edFirstName, 0, 1);
    headerLayout->addWidget(NewFieldCaption(*MainDataSet(), edLastName->Link(), header, u'L'), 0, 2);
    headerLayout->addWidget(edLastName, 0, 3);
    headerLayout->addWidget(NewFieldCaption(*MainDataSet(), edMiddle->Link(), header), 0, 4);
    headerLayout->addWidget(edMiddle, 0, 5);
    headerLayout->addWidget(caption(QStringLiteral("Address"), edAddress, header), 1, 0);
    headerLayout->addWidget(edAddress, 1, 1, 1, 3);
    headerLayout->addWidget(caption(QStringLiteral("Home"), edHome, header), 1, 4);
    headerLayout->addWidget(edHome, 1, 5);
    headerLayout->setColumnStretch(1, 3);
    headerLayout->setColumnStretch(3, 3);
    headerLayout->setColumnStretch(5, 2);
    return header;
}

// Sets the columns of the grids made by the page makers and connects what happens on them. It
// needs every page to be built already, and the visits grid is the only one that may be missing.
void TPeopleManager::setupPageGrids() {
    // The page grids and what they show.
    grdSmallGroups->SetColumns({{QStringLiteral("ACTIVE"), QStringLiteral("Active")},
                                {QStringLiteral("CARE"), QStringLiteral("Care")},
                                {QStringLiteral("CELLNAME"), QStringLiteral("Small Group Name")},
                                {QStringLiteral("JOINDATE"), QStringLiteral("Join Date")}});
    grdSmallGroups->SetEditable(true);
    grdSmallGroups->SetShowsNewRow(true);
    grdSmallGroupAttendance->SetColumns({{QStringLiteral("MEETDATE"), QStringLiteral("Meeting Date")},
                                         {QStringLiteral("CELLNAME"), QStringLiteral("Small Group Name")},
                                         {QStringLiteral("PRESENT"), QStringLiteral("Present")}});
    grdActivities->SetColumns({{QStringLiteral("GROUP"), QStringLiteral("Name")},
                               {QStringLiteral("BEGINDATE"), QStringLiteral("Begin Date")},
                               {QStringLiteral("ROLE"), QStringLiteral("Role")}});
    grdActivities->SetEditable(true);
    grdActivities->SetShowsNewRow(true);
    grdMeetingAttendance->SetColumns({{QStringLiteral("MEETDATE"), QStringLiteral("Date")},
                                      {QStringLiteral("MEETDESC"), QStringLiteral("Description")},
                                      {QStringLiteral("PRESENT"), QStringLiteral("Present")},
                                      {QStringLiteral("VISITOR"), QStringLiteral("Visitor")}});
    // The headings here come from the display labels of the table's own fields, unlike the fixed
    // headings of the other grids. A field listed here must therefore exist in the table.
    const TTable& participants = m_pages->EquippingParticipants();
    QVector<QPair<QString, QString>> equipping;
    for (const char* f : {"DATE", "EQUIP", "SESSION", "ATTEND", "PAID"})
        equipping << qMakePair(QLatin1String(f), participants[QLatin1String(f)].DisplayLabel());
    grdEquipping->SetColumns(equipping);
    // The equipping row's event opens in the Equipping Manager.
    grdEquipping->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* viewEquipping = new QAction(QStringLiteral("View in &Equipping Manager"), grdEquipping);
    viewEquipping->setObjectName(QStringLiteral("acViewEquipping"));
    grdEquipping->addAction(viewEquipping);
    connect(viewEquipping, &QAction::triggered, this, [this]() {
        TTable& rows = m_pages->EquippingParticipants();
        // The menu can be opened over an empty grid, and then there is no EQUIPID to pass on.
        if (!rows.Active() || rows.IsEmpty())
            return;
        if (OpenEquipping)
            OpenEquipping(rows[QStringLiteral("EQUIPID")].AsInteger());
        else
            notAvailable(QStringLiteral("The Equipping Manager"));
    });
    if (grdVisits)
        setupVisitsGrid();
    for (TTableGrid* g : {grdSmallGroups, grdActivities})
        connect(g, &TTableGrid::EditRefused, this,
                [this](const QString& message) { TMessageBoxes(this).ShowError(message); });
    // The attendance shown is that of the selected activity.
    connect(&m_pages->ActivityMemberships(), &TTable::RecordChanged, this, [this]() {
        // Moving through the activities reads attendance again only while their page is in front.
        // At other times the query is left out, and choosing the tab goes through RefreshShownPage
        // instead.
        if (pcPages->currentIndex() == TPersonPages::Activities)
            run([this]() { m_pages->RefreshActivityAttendance(memberId()); });
    });
    // The splitter width is dealt with first and the data read second. Both depend on the page
    // number, so neither runs for a page until the user turns to it.
    connect(pcPages, &QTabWidget::currentChanged, this, [this](int page) {
        applyPanel(page);
        RefreshShownPage();
    });
}

QWidget* TPeopleManager::makePersonPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsPerson"));
    // These short forms bind a box to a field of the person and set its object name. QLatin1String
    // doesn't copy its text, so the characters passed in must stay alive until the call returns.
    auto text = [&](const char* field, const char* name, bool capitalize = false) {
        return BoundEdit(QLatin1String(field), QLatin1String(name), capitalize, page);
    };
    auto list = [&](const char* field, const char* name) {
        return BoundList(QLatin1String(field), QLatin1String(name), ListSize, false, page);
    };
    auto date = [&](const char* field, const char* name, QWidget* parent) {
        return BoundDate(QLatin1String(field), QLatin1String(name), parent);
    };
    // The box has no entries yet: OpenData gives it the codes table as its lookup once that table
    // is open.
    cbStatus = new TDBLookupComboBox(DataSource1, QStringLiteral("STATUSID"), page);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    edPreferred = text("PREFERRED", "edPreferred");
    cbTitle = list("TITLE", "cbTitle");
    cbMarital = list("MARITAL", "cbMarital");
    cbGender = new TDBComboBox(DataSource1, QStringLiteral("GENDER"), page);
    cbGender->setObjectName(QStringLiteral("cbGender"));
    cbGender->SetItems({QStringLiteral("M"), QStringLiteral("F")});
    // The validator matches the whole text, so M, F and an empty box pass while MF does not. The
    // question mark is what lets the user clear the value.
    cbGender->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[MF]?")), cbGender));
    edEnvelope = text("ENVELOPE", "edEnvelope");
    // The upper limit is below 2147483647, the largest 32-bit int, so a number accepted here can
    // be read back with AsInteger, as ContributionsReportClick does.
    edEnvelope->setValidator(new QIntValidator(0, 999999999, edEnvelope));
    edEmployer = text("EMPLOYER", "edEmployer", true);
    edWorkPhone = text("WORKPHONE", "edWorkPhone");
    edOccupation = text("OCCUPATION", "edOccupation");
    edCellPhone = text("CELLPHONE", "edCellPhone");
    edEmail = text("EMAIL", "edEmail");
    edEmail2 = text("WORKEMAIL", "edEmail2");
    btnSendEmail = new QPushButton(QStringLiteral("Send"), page);
    btnSendEmail->setObjectName(QStringLiteral("btnSendEmail"));
    btnSendEmail2 = new QPushButton(QStringLiteral("Send"), page);
    btnSendEmail2->setObjectName(QStringLiteral("btnSendEmail2"));
    connect(btnSendEmail, &QPushButton::clicked, this, [this]() { SendEmailClick(QStringLiteral("EMAIL")); });
    connect(btnSendEmail2, &QPushButton::clicked, this,
            [this]() { SendEmailClick(QStringLiteral("WORKEMAIL")); });

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Status"), cbStatus);
    left->addRow(FieldCaption(*MainDataSet(), edPreferred->Link()), edPreferred);
    left->addRow(FieldCaption(*MainDataSet(), cbTitle->Link()), cbTitle);
    left->addRow(FieldCaption(*MainDataSet(), cbMarital->Link()), cbMarital);
    left->addRow(FieldCaption(*MainDataSet(), cbGender->Link()), cbGender);
    left->addRow(QStringLiteral("Envelope #"), edEnvelope);
    left->addRow(FieldCaption(*MainDataSet(), edEmployer->Link()), edEmployer);
    left->addRow(FieldCaption(*MainDataSet(), edWorkPhone->Link()), edWorkPhone);
    left->addRow(FieldCaption(*MainDataSet(), edOccupation->Link()), edOccupation);
    left->addRow(QStringLiteral("Cell Phone/Fax"), edCellPhone);
    // The row layout is made without a parent; QFormLayout::addRow takes it over, so it must be
    // added to the form in the same step.
    auto withSend = [&](TDBEdit* edit, QPushButton* send) {
        auto* row = new QHBoxLayout;
        row->addWidget(edit, 1);
        row->addWidget(send);
        return row;
    };
    left->addRow(FieldCaption(*MainDataSet(), edEmail->Link()), withSend(edEmail, btnSendEmail));
    left->addRow(QStringLiteral("Email 2"), withSend(edEmail2, btnSendEmail2));
    // The loop counts from 0 but the fields count from 1: i = 0 gives USER1 and edUser1, with
    // PeopleUser[0] as the caption. The byte arrays made by toLatin1 are temporaries that live
    // until the end of the whole call, long enough for the pointers taken from them.
    for (int i = 0; i < 4; ++i) {
        edUser[i] = text(QStringLiteral("USER%1").arg(i + 1).toLatin1().constData(),
                         QStringLiteral("edUser%1").arg(i + 1).toLatin1().constData());
        lbUser[i] = caption(Globals().DatasetSettings.PeopleUser[i], edUser[i], page);
        left->addRow(lbUser[i], edUser[i]);
    }

    auto* dates = new QGroupBox(QStringLiteral("&Dates"), page);
    dates->setObjectName(QStringLiteral("gbDates"));
    auto* dateLayout = new QFormLayout(dates);
    edBirthDate = date("BIRTHDATE", "edBirthDate", dates);
    edAnniversary = date("MARRIED", "edAnniversary", dates);
    edFirstVisit = date("FIRSTVISIT", "edFirstVisit", dates);
    edMembership = date("MEMBERSHIP", "edMembership", dates);
    dateLayout->addRow(FieldCaption(*MainDataSet(), edBirthDate->Link()), edBirthDate);
    dateLayout->addRow(QStringLiteral("Anniversary"), edAnniversary);
    dateLayout->addRow(FieldCaption(*MainDataSet(), edFirstVisit->Link()), edFirstVisit);
    dateLayout->addRow(FieldCaption(*MainDataSet(), edMembership->Link()), edMembership);
    // Numbered like the user fields above: i = 3 gives USERDATE4 and edUserDate4, with UserDate[3]
    // as the caption.
    for (int i = 0; i < 4; ++i) {
        edUserDate[i] = date(QStringLiteral("USERDATE%1").arg(i + 1).toLatin1().constData(),
                             QStringLiteral("edUserDate%1").arg(i + 1).toLatin1().constData(), dates);
        lbUserDate[i] = caption(Globals().DatasetSettings.UserDate[i], edUserDate[i], dates);
        dateLayout->addRow(lbUserDate[i], edUserDate[i]);
    }
    // Kept for the lists and exports that read them; the page does not show them.
    for (const char* name : {"cbChild", "cbUserCheck1", "cbUserCheck2", "cbUserCheck3", "cbUserCheck4"}) {
        auto* hidden = new QWidget(page);
        hidden->setObjectName(QLatin1String(name));
        hidden->hide();
    }

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 3);
    auto* right = new QVBoxLayout;
    right->addWidget(dates);
    right->addStretch(1);
    layout->addLayout(right, 2);
    return page;
}

// Two records meet on this page. Household, relationship and directory order belong to the person
// and use DataSource1, while the boxes inside gbHousehold edit the household record through
// m_householdSource. A new box must be bound to the right one of the two, because a change to the
// household record counts for all its members.
QWidget* TPeopleManager::makeHouseholdPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsHousehold"));
    cbHousehold = new TDBLookupComboBox(DataSource1, QStringLiteral("FAMILYID"), page);
    cbHousehold->setObjectName(QStringLiteral("cbHousehold"));
    btnNewHousehold =
        NamedButton(tr("&New"), "btnNewHousehold", page, tr("Create a new household based on this person"));
    btnClearHousehold =
        NamedButton(tr("Clear"), "btnClearHousehold", page, tr("Remove this person from this household"));
    btnEditHousehold =
        NamedButton(tr("Edit"), "btnEditHousehold", page, tr("Change the name of this household"));
    btnListHouseholds = NamedButton(tr("&List"), "btnListHouseholds", page, tr("List all Households"));
    connect(btnNewHousehold, &QPushButton::clicked, this, &TPeopleManager::NewHouseholdClick);
    connect(btnClearHousehold, &QPushButton::clicked, this, &TPeopleManager::ClearHouseholdClick);
    connect(btnEditHousehold, &QPushButton::clicked, this, &TPeopleManager::EditHouseholdClick);
    connect(btnListHouseholds, &QPushButton::clicked, this, &TPeopleManager::ListHouseholdsClick);
    cbRelationship =
        BoundList(QStringLiteral("RELATION"), QStringLiteral("cbRelationship"), ListSize, false, page);
    edDirectoryOrder =
        BoundEdit(QStringLiteral("DIRECTORDER"), QStringLiteral("edDirectoryOrder"), false, page);
    edDirectoryOrder->setValidator(new QIntValidator(0, 9999, edDirectoryOrder));

    gbHousehold = new QGroupBox(QStringLiteral("Household Information"), page);
    gbHousehold->setObjectName(QStringLiteral("gbHousehold"));
    auto text = [&](const char* field, const char* name, bool capitalize) {
        return BoundEdit(QLatin1String(field), QLatin1String(name), capitalize, gbHousehold,
                         m_householdSource);
    };
    auto list = [&](const char* field, const char* name, bool capitalize) {
        return BoundList(QLatin1String(field), QLatin1String(name), ListSize, capitalize, gbHousehold,
                         m_householdSource);
    };
    edAddress1 = text("ADDRESS1", "edAddress1", true);
    edAddress2 = text("ADDRESS2", "edAddress2", true);
    cbCity = list("CITY", "cbCity", true);
    cbState = list("STATE", "cbState", true);
    cbPostalCode = list("ZIP", "cbPostalCode", false);
    cbCountry = list("COUNTRY", "cbCountry", true);
    edHomePhone = text("HOMEPHONE", "edHomePhone", false);
    edMailingName = text("MAILNAME", "edMailingName", true);
    edSalutation = text("SALUTATION", "edSalutation", true);
    edHouseholdPhoto = text("PHOTO", "edHouseholdPhoto", false);
    btnHouseholdPhoto = new QPushButton(QStringLiteral("Select Photo Location"), gbHousehold);
    btnHouseholdPhoto->setObjectName(QStringLiteral("btnHouseholdPhoto"));
    connect(btnHouseholdPhoto, &QPushButton::clicked, this, &TPeopleManager::HouseholdPhotoClick);
    // The boxes find the household only once the person has one: their captions come from the
    // household table itself.
    const TTable& households = m_pages->Households();
    auto* household = new QFormLayout(gbHousehold);
    household->addRow(FieldCaption(households, edAddress1->Link()), edAddress1);
    household->addRow(FieldCaption(households, edAddress2->Link()), edAddress2);
    household->addRow(FieldCaption(households, cbCity->Link()), cbCity);
    household->addRow(FieldCaption(households, cbState->Link()), cbState);
    household->addRow(FieldCaption(households, cbPostalCode->Link()), cbPostalCode);
    household->addRow(FieldCaption(households, cbCountry->Link()), cbCountry);
    household->addRow(FieldCaption(households, edHomePhone->Link()), edHomePhone);
    household->addRow(FieldCaption(households, edMailingName->Link(), u'M'), edMailingName);
    household->addRow(FieldCaption(households, edSalutation->Link()), edSalutation);
    household->addRow(QStringLiteral("Photo"), edHouseholdPhoto);
    household->addRow(QString(), btnHouseholdPhoto);
    auto* note = new QLabel(
        QStringLiteral("Changes to household information will be applied to each member of the household."),
        gbHousehold);
    note->setWordWrap(true);
    household->addRow(note);

    grdHouseholdMembers = new TTableGrid(&m_pages->HouseholdMembers(), page);
    grdHouseholdMembers->setObjectName(QStringLiteral("grdHouseholdMembers"));
    grdHouseholdMembers->SetColumns({{QStringLiteral("LASTNAME"), QStringLiteral("Last Name")},
                                     {QStringLiteral("FIRSTNAME"), QStringLiteral("First Name")},
                                     {QStringLiteral("RELATION"), QStringLiteral("Relationship")},
                                     {QStringLiteral("DIRECTORDER"), QStringLiteral("Order")},
                                     {QStringLiteral("STATUSST"), QStringLiteral("Status")}});
    connect(grdHouseholdMembers, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // MEMBERID isn't among the grid's columns, so it is read from the table by the clicked row
        // and the field's own index. GotoPerson then moves the main dataset to that member.
        const int member =
            m_pages->HouseholdMembers()
                .ValueAt(index.row(), m_pages->HouseholdMembers()[QStringLiteral("MEMBERID")].Index())
                .toInt();
        GotoPerson(member);
    });

    auto* top = new QGridLayout;
    top->addWidget(caption(QStringLiteral("Household"), cbHousehold, page), 0, 0);
    top->addWidget(cbHousehold, 0, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnNewHousehold, btnClearHousehold, btnEditHousehold, btnListHouseholds})
        buttons->addWidget(b);
    top->addLayout(buttons, 0, 2);
    top->addWidget(caption(QStringLiteral("Relationship"), cbRelationship, page), 1, 0);
    top->addWidget(cbRelationship, 1, 1);
    top->addWidget(NewFieldCaption(*MainDataSet(), edDirectoryOrder->Link(), page), 2, 0);
    top->addWidget(edDirectoryOrder, 2, 1);
    top->setColumnStretch(1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(grdHouseholdMembers, 1);
    auto* layout = new QHBoxLayout(page);
    gbHousehold->setMinimumWidth(360);
    layout->addLayout(left, 3);
    layout->addWidget(gbHousehold, 2);
    return page;
}

// Builds the Small Groups or the Activities page, which share one shape: memberships with Add and
// Remove on the left, attendance on the right. The choice rests on comparing leftTitle with "Small
// Groups", so rewording that title in the constructor alone would turn the page into a second
// Activities page. The widgets go back through the reference parameters, which are the form's own
// members.
QWidget* TPeopleManager::makeMembershipPage(const QString& leftTitle, const QString& rightTitle,
                                            TTableGrid*& left, TTableGrid*& right, QPushButton*& add,
                                            QPushButton*& remove, QSplitter*& splitter) {
    const bool groups = leftTitle == QLatin1String("Small Groups");
    auto* page = new QWidget;
    splitter = new QSplitter(Qt::Horizontal, page);
    splitter->setObjectName(groups ? QStringLiteral("spSmallGroups") : QStringLiteral("spActivities"));
    auto* leftBox = new QGroupBox(leftTitle, splitter);
    left =
        new TTableGrid(groups ? &m_pages->SmallGroupMemberships() : &m_pages->ActivityMemberships(), leftBox);
    left->setObjectName(groups ? QStringLiteral("grdSmallGroups") : QStringLiteral("grdActivities"));
    add = new QPushButton(QStringLiteral("&Add New"), leftBox);
    remove = new QPushButton(QStringLiteral("&Remove"), leftBox);
    add->setObjectName(groups ? QStringLiteral("btnAddSmallGroup") : QStringLiteral("btnAddActivity"));
    remove->setObjectName(groups ? QStringLiteral("btnRemoveSmallGroup")
                                 : QStringLiteral("btnRemoveActivity"));
    auto* leftLayout = new QVBoxLayout(leftBox);
    leftLayout->addWidget(left, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    leftLayout->addLayout(buttons);
    auto* rightBox = new QGroupBox(rightTitle, splitter);
    right =
        new TTableGrid(groups ? &m_pages->SmallGroupAttendance() : &m_pages->MeetingAttendance(), rightBox);
    right->setObjectName(groups ? QStringLiteral("grdSmallGroupAttendance")
                                : QStringLiteral("grdMeetingAttendance"));
    auto* rightLayout = new QVBoxLayout(rightBox);
    rightLayout->addWidget(right);
    if (groups) {
        connect(add, &QPushButton::clicked, this, &TPeopleManager::AddSmallGroupClick);
        connect(remove, &QPushButton::clicked, this, &TPeopleManager::RemoveSmallGroupClick);
    } else {
        connect(add, &QPushButton::clicked, this, &TPeopleManager::AddActivityClick);
        connect(remove, &QPushButton::clicked, this, &TPeopleManager::RemoveActivityClick);
    }
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(splitter);
    return page;
}

// Call this only when grdVisits exists, because the pointer is used without a test. setupPageGrids
// makes that check.
void TPeopleManager::setupVisitsGrid() {
    grdVisits->SetColumns({{QStringLiteral("VISITDATE"), QStringLiteral("Date")},
                           {QStringLiteral("BEGINTIME"), QStringLiteral("Time")},
                           {QStringLiteral("VISITTYPE"), QStringLiteral("Type")},
                           {QStringLiteral("LOCATION"), QStringLiteral("Location")},
                           {QStringLiteral("SUBJECT"), QStringLiteral("Subject")},
                           {QStringLiteral("FOLLOWUP"), QStringLiteral("Followup")},
                           {QStringLiteral("PASTOR"), QStringLiteral("Contacted By")}});
    grdVisits->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* viewCare = new QAction(QStringLiteral("View in &Pastoral Care Manager"), grdVisits);
    viewCare->setObjectName(QStringLiteral("acViewPastoralCare"));
    auto* viewNotes = new QAction(QStringLiteral("View &Notes"), grdVisits);
    viewNotes->setObjectName(QStringLiteral("acViewNotes"));
    grdVisits->addActions({viewCare, viewNotes});
    connect(viewCare, &QAction::triggered, this, [this]() {
        if (m_pages->Visits().IsEmpty())
            return;
        if (OpenPastoralCare)
            OpenPastoralCare(m_pages->Visits()[QStringLiteral("VISITID")].AsInteger());
        else
            notAvailable(QStringLiteral("The Pastoral Care Manager"));
    });
    connect(viewNotes, &QAction::triggered, this, [this]() {
        if (m_pages->Visits().IsEmpty())
            return;
        // This function receives the visits table itself, at its current row, whereas
        // OpenPastoralCare above receives only the visit's id.
        if (VisitNotes)
            VisitNotes(m_pages->Visits());
        else
            notAvailable(QStringLiteral("Pastoral Care Notes"));
    });
}

// The constructor makes these grids without a parent. setParent hands the grid to the page, and
// addTab then hands the page to the tab widget, so each is deleted along with its owner.
QWidget* TPeopleManager::makeGridPage(TTableGrid* grid) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    grid->setParent(page);
    layout->addWidget(grid);
    return page;
}

QWidget* TPeopleManager::makePhotosPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsPhotos"));
    edPhoto = new TDBEdit(DataSource1, QStringLiteral("PHOTO"), page);
    edPhoto->setObjectName(QStringLiteral("edPhoto"));
    btnPersonPhoto = new QPushButton(QStringLiteral("Person Photo Location"), page);
    btnPersonPhoto->setObjectName(QStringLiteral("btnPersonPhoto"));
    connect(btnPersonPhoto, &QPushButton::clicked, this, &TPeopleManager::PersonPhotoClick);
    // Both views start without a picture; DrawPictures gives them their files when the page is
    // shown or a new photo is picked.
    imgPerson = new TPhotoView(page);
    imgPerson->setObjectName(QStringLiteral("imgPerson"));
    imgHousehold = new TPhotoView(page);
    imgHousehold->setObjectName(QStringLiteral("imgHousehold"));
    auto* layout = new QGridLayout(page);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(edPhoto, 1);
    pathRow->addWidget(btnPersonPhoto);
    layout->addLayout(pathRow, 0, 0, 1, 2);
    auto* person = new QLabel(QStringLiteral("Person"), page);
    person->setObjectName(QStringLiteral("lbPersonPhoto"));
    layout->addWidget(person, 1, 0);
    layout->addWidget(new QLabel(QStringLiteral("Household"), page), 1, 1);
    layout->addWidget(imgPerson, 2, 0);
    layout->addWidget(imgHousehold, 2, 1);
    layout->setRowStretch(2, 1);
    return page;
}

QWidget* TPeopleManager::makeNotesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsNotes"));
    edVisitNotes = new TDBEdit(DataSource1, QStringLiteral("VISITNOTES"), page);
    edVisitNotes->setObjectName(QStringLiteral("edVisitNotes"));
    edVisitNotes->setToolTip(QStringLiteral("Notes regarding the person's time as a visitor"));
    mmNotes = new TDBMemo(DataSource1, QStringLiteral("NOTES"), page);
    mmNotes->setObjectName(QStringLiteral("mmNotes"));
    auto* layout = new QFormLayout(page);
    layout->addRow(QStringLiteral("Visitor Notes"), edVisitNotes);
    // A single widget in a form row spans both columns, which gives the memo the full width of the
    // page.
    layout->addRow(mmNotes);
    return page;
}

// The buttons must be set before the rest: Merge is inserted in front of the filter action, and
// the filter and print buttons are looked up on the toolbar. widgetForAction returns null for an
// action that is not there, hence the tested casts.
void TPeopleManager::setupToolbar() {
    SetToolbarButtons({bbFirst,  bbPrior,   bbNext,   bbLast,   Separator, bbInsert,      bbChange,
                       bbDelete, Separator, bbPost,   bbCancel, Separator, bcIndexSelect, Separator,
                       bbFind,   bbSearch,  bbFilter, bbBrowse, bbPrint,   bbHelp});
    acMerge = new QAction(QIcon::fromTheme(QStringLiteral("edit-copy")), QStringLiteral("Merge"), this);
    acMerge->setObjectName(QStringLiteral("acMerge"));
    acMerge->setToolTip(QStringLiteral("Merge two People Records"));
    connect(acMerge, &QAction::triggered, this, &TPeopleManager::MergeClick);
    ToolBar()->insertAction(Action(bbFilter), acMerge);
    // The filter button shows its caption.
    if (auto* filter = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbFilter))))
        filter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_printMenu = new QMenu(this);
    acIndividualProfile = m_printMenu->addAction(QStringLiteral("Individual Profile"));
    acIndividualProfile->setObjectName(QStringLiteral("acIndividualProfile"));
    acContributionsReport = m_printMenu->addAction(QStringLiteral("Contributions Report"));
    acContributionsReport->setObjectName(QStringLiteral("acContributionsReport"));
    connect(acIndividualProfile, &QAction::triggered, this, &TPeopleManager::IndividualProfileClick);
    connect(acContributionsReport, &QAction::triggered, this, &TPeopleManager::ContributionsReportClick);
    // A person's visit history, for those who may see pastoral care.
    acPastoralCareReport = m_printMenu->addAction(QStringLiteral("Pastoral Care Report"));
    acPastoralCareReport->setObjectName(QStringLiteral("acPastoralCareReport"));
    acPastoralCareReport->setVisible(m_pages->ShowsVisits());
    connect(acPastoralCareReport, &QAction::triggered, this, &TPeopleManager::PastoralCareReportClick);
    if (auto* print = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbPrint)))) {
        // With InstantPopup a press opens the menu straight away and doesn't trigger the print
        // action itself. PrintClick shows the same menu at the mouse pointer when printing is
        // asked for in another way.
        print->setMenu(m_printMenu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
}

// Opens the tables in the order they depend on each other: codes and households, which feed the
// drop-downs, then the people through the base class, then the secondary tables of the pages. The
// first failure returns false and the later steps are not tried.
bool TPeopleManager::OpenData() {
    if (!run([this]() { m_pages->OpenCodes(); }) || !run([this]() { m_pages->OpenHouseholds(); }))
        return false;
    cbStatus->SetLookup(&m_pages->Codes(), QStringLiteral("CODEID"), QStringLiteral("DESCR"));
    cbHousehold->SetLookup(&m_pages->Households(), QStringLiteral("FAMILYID"), QStringLiteral("FULLNAME"));
    LoadSelectionLists();
    restorePanels();
    // The page is hidden, not removed. Removing it would shift Photos and Notes down by one, and
    // the tab index would no longer match TPersonPages::TPage.
    pcPages->setTabVisible(TPersonPages::PastoralCare, m_pages->ShowsVisits());
    pcPages->setCurrentIndex(TPersonPages::Person);
    if (!TTSBaseEntry2::OpenData())
        return false;
    if (!run([this]() { m_pages->OpenSecondary(); }))
        return false;
    // Needed even though the tab was set above: setCurrentIndex emits nothing when the index stays
    // the same, and the secondary tables have only now been opened.
    RefreshShownPage();
    return true;
}

void TPeopleManager::SetupFilterDialog(TTSFilterDialog* dialog) {
    // People are filtered by their own fields only.
    dialog->RemoveHouseholdItems();
}

QString TPeopleManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("FULLNAME"), QStringLiteral("Name")},
                                        {QStringLiteral("ENVELOPE"), QStringLiteral("Envelope #")},
                                        {QStringLiteral("BIRTHDATE"), QStringLiteral("Birthday")},
                                        {QStringLiteral("MARRIED"), QStringLiteral("Anniversary")}});
}

// Returns 0 when there is no main table or it isn't open, so callers can ask at any time.
int TPeopleManager::memberId() const {
    const TTable* t = MainDataSet();
    return t && t->Active() ? (*t)[QStringLiteral("MEMBERID")].AsInteger() : 0;
}

// Reads the page again when the window comes back to the front, but only in the Browse state. A
// person being edited or inserted is left as it is.
void TPeopleManager::Activated() {
    const TTable* people = MainDataSet();
    if (people && people->Active() && people->State() == TDataSetState::Browse)
        RefreshShownPage();
}

// Reads the tables of the page in front and leaves the others until their tab is chosen. Household
// and Photos also show the household record, so both call HouseholdDisplay; on Photos it must come
// before DrawPictures, which looks at the data source to learn whether there is a household.
void TPeopleManager::RefreshShownPage() {
    TTable* people = MainDataSet();
    if (!people || !people->Active())
        return;
    const auto page = static_cast<TPersonPages::TPage>(pcPages->currentIndex());
    run([&]() { m_pages->RefreshPage(page, *people); });
    if (page == TPersonPages::Household)
        HouseholdDisplay();
    else if (page == TPersonPages::Photos) {
        HouseholdDisplay();
        DrawPictures();
    }
}

// Finds the person's household and switches everything that depends on it. The flag starts false,
// so a failed search looks the same as a person without a household: the group and the buttons are
// disabled and the data source is empty.
void TPeopleManager::HouseholdDisplay() {
    bool found = false;
    run([&]() { found = m_pages->LocateHousehold(*MainDataSet()); });
    gbHousehold->setEnabled(found);
    btnClearHousehold->setEnabled(found);
    btnEditHousehold->setEnabled(found);
    btnHouseholdPhoto->setEnabled(found);
    // The attached dataset also serves as the sign that a household is shown: DrawPictures tests
    // it before it reads the household's photo.
    m_householdSource->SetDataSet(found ? &m_pages->Households() : nullptr);
    // Reads the Household page's tables for this person, who has none. This happens from the
    // Photos page as well, so the page in front doesn't matter here.
    if (!found)
        run([this]() { m_pages->RefreshPage(TPersonPages::Household, *MainDataSet()); });
}

// The base class reacts first, so that the focus set here is the last word. A new person is begun
// in the last name box.
void TPeopleManager::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        edLastName->setFocus();
}

// Called with a field when one value of the current person changed, and with null when the record
// as a whole did. Of the single fields only FAMILYID needs work here, and only while the Household
// page is in front; on any other page the household is looked up when that page is next refreshed.
void TPeopleManager::DataChange(TField* field) {
    if (field) {
        // Another household chosen: its details and members follow.
        if (field->FieldName() == QLatin1String("FAMILYID") &&
            pcPages->currentIndex() == TPersonPages::Household) {
            run([this]() { m_pages->RefreshPage(TPersonPages::Household, *MainDataSet()); });
            HouseholdDisplay();
        }
        return;
    }
    // Another person (or the same one read again): what the pages were editing is saved first.
    run([this]() { m_pages->PostPending(); });
    RefreshShownPage();
}

// The page tables are posted before the person. If that fails the person is not posted either, and
// both keep their edits.
void TPeopleManager::bbPostClick() {
    if (!run([this]() { m_pages->PostPending(); }))
        return;
    TTSBaseEntry2::bbPostClick();
}

// Refuses to delete a person whom other records refer to, with a message that depends on whether
// the user is an administrator. The check is skipped for a person still being inserted, who isn't
// stored yet and so can't have records attached; that case goes straight to the base class.
void TPeopleManager::bbDeleteClick() {
    TTable* people = MainDataSet();
    if (!people || !people->Active())
        return;
    if (people->State() != TDataSetState::Insert && !people->IsEmpty() &&
        m_pages->HasAttachedRecords(memberId())) {
        TMessageBoxes(this).ShowError(TPersonPages::AttachedRecordsMessage(Globals().CurrentUserIsAdmin));
        return;
    }
    TTSBaseEntry2::bbDeleteClick();
}

// Pending changes are posted first, and the jump is dropped if that fails, so the user stays with
// the person whose data needs attention. The pages follow through DataChange once the main dataset
// has moved, not through a call here.
void TPeopleManager::GotoPerson(int memberId) {
    if (!PostPending())
        return;
    run([&]() { MainDataSet()->Locate(QStringLiteral("MEMBERID"), {memberId}); });
}

// There are two ways to stop. A false result from run ends the method without a message here,
// while a household that was refused leaves made false and puts the reason in refusal, which is
// shown.
void TPeopleManager::NewHouseholdClick() {
    QString refusal;
    bool made = false;
    if (!run([&]() { made = m_pages->NewHousehold(*MainDataSet(), &refusal); }))
        return;
    if (!made) {
        TMessageBoxes(this).ShowError(refusal);
        return;
    }
    // The new household isn't in the drop-down until its list is loaded again.
    cbHousehold->Reload();
    HouseholdDisplay();
    cbRelationship->setFocus();
}

// LocateHousehold comes first for two reasons: it tells whether there is anything to clear, and it
// moves the household table to this person's household, so that the name read for the question is
// the right one.
void TPeopleManager::ClearHouseholdClick() {
    if (!m_pages->LocateHousehold(*MainDataSet()))
        return;
    const QString name = m_pages->Households()[QStringLiteral("FULLNAME")].AsString();
    if (!Confirm(QStringLiteral("Are you sure you want to remove this person from household %1?").arg(name),
                 this))
        return;
    run([this]() { m_pages->ClearHousehold(*MainDataSet()); });
    HouseholdDisplay();
}

void TPeopleManager::EditHouseholdClick() {
    if (m_pages->LocateHousehold(*MainDataSet())) {
        const TTable& h = m_pages->Households();
        TEditHouseholdForm dialog(this);
        dialog.SetNames(h[QStringLiteral("LASTNAME")].AsString(), h[QStringLiteral("FIRSTNAME")].AsString());
        // The order of the two conditions matters: the renaming runs only after the dialog was
        // accepted. The drop-down and the person's row are then read again, because both were
        // loaded before the new name was stored.
        if (dialog.exec() == QDialog::Accepted &&
            run([&]() { m_pages->RenameHousehold(dialog.LastName(), dialog.FirstName()); })) {
            cbHousehold->Reload();
            run([this]() { MainDataSet()->Refresh(); });
        }
    }
    // Reached whether or not the name changed, so the focus lands on the relationship box after a
    // cancelled dialog too.
    cbRelationship->setFocus();
}

// The dialog works on the same database but not on the household table open here. That table is
// therefore refreshed afterwards, and the drop-down reloaded after it, since the drop-down uses
// the table as its lookup.
void TPeopleManager::ListHouseholdsClick() {
    THouseholdsForm dialog(MainDataSet()->Database(), Messages(), this);
    dialog.exec();
    // Households deleted there leave the drop-down.
    run([this]() { m_pages->Households().Refresh(); });
    cbHousehold->Reload();
}

// Adds a membership for the current person and opens its name cell for typing. FollowTable has to
// come before edit, because the row to edit is taken from the grid's current index; without it
// that index could still point at the row selected before.
void TPeopleManager::AddSmallGroupClick() {
    if (!run([this]() { m_pages->AddSmallGroupMembership(*MainDataSet()); }))
        return;
    const int column = grdSmallGroups->ColumnOf(QStringLiteral("CELLNAME"));
    grdSmallGroups->setFocus();
    grdSmallGroups->FollowTable();
    grdSmallGroups->edit(grdSmallGroups->model()->index(grdSmallGroups->currentIndex().row(), column));
}

// Deletes the selected membership without asking. The test for an empty table keeps Delete from
// being called with no record to remove.
void TPeopleManager::RemoveSmallGroupClick() {
    if (!m_pages->SmallGroupMemberships().IsEmpty())
        run([this]() { m_pages->SmallGroupMemberships().Delete(); });
}

// The same steps as AddSmallGroupClick, with the GROUP column as the cell that opens.
void TPeopleManager::AddActivityClick() {
    if (!run([this]() { m_pages->AddActivityMembership(*MainDataSet()); }))
        return;
    const int column = grdActivities->ColumnOf(QStringLiteral("GROUP"));
    grdActivities->setFocus();
    grdActivities->FollowTable();
    grdActivities->edit(grdActivities->model()->index(grdActivities->currentIndex().row(), column));
}

void TPeopleManager::RemoveActivityClick() {
    if (!m_pages->ActivityMemberships().IsEmpty())
        run([this]() { m_pages->ActivityMemberships().Delete(); });
}

// A ChoosePicture function, when one is set, takes the place of the file dialog. The dialog opens
// at the current picture, or in the folder last used when there is none. An empty result means
// nothing was chosen, and choosePhoto then changes nothing.
QString TPeopleManager::choosePicture(const QString& current) {
    const QString folder = Globals().Settings.PictureFolder;
    if (ChoosePicture)
        return ChoosePicture(folder, current);
    return QFileDialog::getOpenFileName(
        this, QStringLiteral("Select Photo"), current.isEmpty() ? folder : current,
        QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff *.webp);;All files (*)"));
}

void TPeopleManager::PersonPhotoClick() {
    choosePhoto(*MainDataSet());
}

// The household table must stand on this person's household before the photo is written. Otherwise
// the path would go to whichever household happened to be current.
void TPeopleManager::HouseholdPhotoClick() {
    if (m_pages->LocateHousehold(*MainDataSet()))
        choosePhoto(m_pages->Households());
}

// Serves people and households alike, since both tables have a PHOTO field. Edit is called only
// from the Browse state, because a record already being edited or inserted has to keep its other
// changes. The path is set but not posted here; it is stored when the record is.
void TPeopleManager::choosePhoto(TTable& owner) {
    const QString file = choosePicture(owner[QStringLiteral("PHOTO")].AsString());
    if (file.isEmpty())
        return;
    if (run([&]() {
            if (owner.State() == TDataSetState::Browse)
                owner.Edit();
            owner[QStringLiteral("PHOTO")].SetValue(file);
        })) {
        // Only the folder is kept, as the start for the next choice: picking /photos/new/a.jpg
        // stores /photos/new.
        Globals().Settings.PictureFolder = QFileInfo(file).absolutePath();
        DrawPictures();
    }
}

// Relies on HouseholdDisplay having run for the current person, since an attached household source
// is taken to mean there is a household. With no open table or no household, the view gets an
// empty file name in place of the last picture.
void TPeopleManager::DrawPictures() {
    imgPerson->SetPictureFile(MainDataSet()->Active() ? (*MainDataSet())[QStringLiteral("PHOTO")].AsString()
                                                      : QString());
    const bool household = m_householdSource->DataSet() != nullptr;
    imgHousehold->SetPictureFile(household ? m_pages->Households()[QStringLiteral("PHOTO")].AsString()
                                           : QString());
}

// Field names the address to use, EMAIL or WORKEMAIL. Spaces around it are trimmed first, so an
// address made only of spaces counts as missing.
void TPeopleManager::SendEmailClick(const QString& field) {
    const TTable& people = *MainDataSet();
    const QString address = people[field].AsString().trimmed();
    if (address.isEmpty()) {
        TMessageBoxes(this).ShowError(QStringLiteral("No e-mail address entered"));
        return;
    }
    // The three values are passed to arg in one call, which replaces the markers in a single pass.
    // With chained calls, a %2 typed inside a name would be taken for a marker.
    const QString recipient = QStringLiteral("%1 %2 <%3>")
                                  .arg(people[QStringLiteral("FIRSTNAME")].AsString(),
                                       people[QStringLiteral("LASTNAME")].AsString(), address);
    if (SendEmail)
        SendEmail(recipient);
    else
        notAvailable(QStringLiteral("Sending e-mail"));
}

// Opens the menu of reports instead of printing; the reports themselves start from its entries.
void TPeopleManager::PrintClick() {
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

// The person is posted before the report is started, so that it finds the stored record up to
// date. If posting fails, no report is started.
void TPeopleManager::IndividualProfileClick() {
    if (!PostPending())
        return;
    if (IndividualProfile)
        IndividualProfile(memberId());
    else
        notAvailable(QStringLiteral("The Individual Profile report"));
}

// Contributions are found either by person or by envelope number, as the settings say. For a
// person with envelope 57 the report gets the id and 0 when going by name, and the id and 57
// otherwise. Without an envelope number only the second way is refused.
void TPeopleManager::ContributionsReportClick() {
    if (!PostPending())
        return;
    const int envelope = (*MainDataSet())[QStringLiteral("ENVELOPE")].AsInteger();
    if (!Globals().Settings.ContributeByName && envelope == 0) {
        TMessageBoxes(this).ShowError(QStringLiteral("An envelope # has not been assigned to this person"));
        return;
    }
    if (ContributionsReport)
        ContributionsReport(memberId(), Globals().Settings.ContributeByName ? 0 : envelope);
    else
        notAvailable(QStringLiteral("The Contributions Report"));
}

// Repeats the test that hides the menu entry, so a user who may not see visits gets no report even
// when the method is called directly.
void TPeopleManager::PastoralCareReportClick() {
    if (!m_pages->ShowsVisits() || !PostPending())
        return;
    if (PastoralCareReport)
        PastoralCareReport(memberId());
    else
        notAvailable(QStringLiteral("The Pastoral Care Report"));
}

// Changes typed here are posted before the merge begins, because a merge works on stored records
// and would not see them. The person shown is passed on as the starting point.
void TPeopleManager::MergeClick() {
    if (!PostPending())
        return;
    if (MergePeople)
        MergePeople(memberId());
    else
        notAvailable(QStringLiteral("Merging people"));
}

// The common ending for each function member that was left unset, such as SendEmail or
// MergePeople. The command then answers with a message instead of calling an empty std::function,
// which would throw.
void TPeopleManager::notAvailable(const QString& what) {
    Messages().ShowInformation(QStringLiteral("%1 is not available yet.").arg(what));
}

// Fills the seven drop-downs from the settings. OpenData calls it before the people are opened,
// and SaveSelectionLists writes the same seven back.
void TPeopleManager::LoadSelectionLists() {
    const TSelectionLists& lists = Globals().Settings.Lists;
    cbTitle->SetItems(lists.Titles);
    cbMarital->SetItems(lists.MaritalStatus);
    cbRelationship->SetItems(lists.HouseholdRelationships);
    cbCity->SetItems(lists.Cities);
    cbState->SetItems(lists.States);
    cbPostalCode->SetItems(lists.PostalCodes);
    cbCountry->SetItems(lists.Countries);
}

// The pairs must match those in LoadSelectionLists. A list loaded there but left out here would
// lose whatever its box gained while the window was open.
void TPeopleManager::SaveSelectionLists() {
    TSelectionLists& lists = Globals().Settings.Lists;
    lists.Titles = cbTitle->Items();
    lists.MaritalStatus = cbMarital->Items();
    lists.HouseholdRelationships = cbRelationship->Items();
    lists.Cities = cbCity->Items();
    lists.States = cbState->Items();
    lists.PostalCodes = cbPostalCode->Items();
    lists.Countries = cbCountry->Items();
}

// Index 0 is Activities and index 1 is Small Groups, here and in applyPanel and savePanels, so the
// names must keep this order. A width that was never stored leaves the member as it was. The
// widths are only read here; applyPanel uses them when a page is first shown.
void TPeopleManager::restorePanels() {
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    const char* names[] = {"PanelActivitiesLeft", "PanelSmallGroupsLeft"};
    for (int i = 0; i < 2; ++i)
        if (reg.ValueExists(QLatin1String(names[i])))
            m_panelLeft[i] = reg.ReadInteger(QLatin1String(names[i]));
}

// Gives a splitter its stored width the first time its page is shown, and later leaves the user's
// own setting alone. Pages without a splitter get index -1 and return at once. The zero timer
// waits until control is back in the event loop, and passing this as its context drops the call if
// the window is destroyed before then.
void TPeopleManager::applyPanel(int page) {
    const int i = page == TPersonPages::Activities ? 0 : page == TPersonPages::SmallGroups ? 1 : -1;
    if (i < 0 || m_panelApplied[i] || !isVisible())
        return;
    // Once the page has its size.
    QTimer::singleShot(0, this, [this, i]() {
        QSplitter* splitter = i == 0 ? spActivities : spSmallGroups;
        // The right side gets what the handle and the left side leave over: a splitter 700 wide
        // with a handle of 5 and a stored 300 gives 300 and 395. If the stored width is larger
        // than the splitter, the right side is still given 1 and not a negative size.
        if (m_panelLeft[i] > 0)
            splitter->setSizes(
                {m_panelLeft[i], qMax(1, splitter->width() - splitter->handleWidth() - m_panelLeft[i])});
        // Set even when no width was stored, because from now on the splitter has a real size that
        // savePanels can read.
        m_panelApplied[i] = true;
    });
}

void TPeopleManager::savePanels() {
    // A page that was never on the screen keeps the width it was given.
    if (m_panelApplied[0])
        m_panelLeft[0] = spActivities->sizes().value(0);
    if (m_panelApplied[1])
        m_panelLeft[1] = spSmallGroups->sizes().value(0);
    // A width of 0 or less is not written, so a left panel closed completely leaves the earlier
    // width in the registry for the next time.
    TRegistry reg(Globals().RegistryRoot, PlacementKey());
    const char* names[] = {"PanelActivitiesLeft", "PanelSmallGroupsLeft"};
    for (int i = 0; i < 2; ++i)
        if (m_panelLeft[i] > 0)
            reg.WriteInteger(QLatin1String(names[i]), m_panelLeft[i]);
    reg.Sync();
}

// Three steps in a fixed order. The page tables are posted first, and a failure keeps the window
// open. The base class may then refuse the close for reasons of its own. Only when the event is
// still accepted are the widths and selection lists stored, so an abandoned close changes neither.
void TPeopleManager::closeEvent(QCloseEvent* event) {
    if (!run([this]() { m_pages->PostPending(); })) {
        event->ignore();
        return;
    }
    TTSBaseEntry2::closeEvent(event);
    if (event->isAccepted()) {
        savePanels();
        SaveSelectionLists();
    }
}
