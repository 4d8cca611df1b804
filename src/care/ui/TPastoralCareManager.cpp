/*
 * Edits pastoral visits in a window of data-bound boxes and prints the report on the current one.
 * The constructor gets the visits table from TdmVisits, which refuses users without access, and
 * hands it to the base class; a second table, on the people, feeds the name boxes. OpenData opens
 * the people before the visits. Commands that leave or copy a visit, or print it, first call
 * PostPending, so unsaved changes are settled before they go on. The lists of visit types and
 * locations are loaded from the settings at the start and stored back at the end.
 */
#include "care/ui/TPastoralCareManager.h"

#include "care/model/TVisitationsReport.h"
#include "care/model/TdmVisits.h"
#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDBTimeEdit.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TTSReportForm.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Runs a command, showing a refusal of the data as an error box.
template <typename F> void attempt(QWidget* window, F f) {
    // Catches EQvError and nothing else; other exceptions pass through. A return inside the
    // command leaves just the command, so the caller's code after attempt still runs.
    try {
        f();
    } catch (const EQvError& e) {
        TMessageBoxes(window).ShowError(e.Message());
    }
}
constexpr int ListSize = 10;

QLabel* caption(const QString& text, QWidget* buddy) {
    // The label gets the same parent as its box, so both sit in the client area that the grid lays
    // out.
    auto* label = new QLabel(text, buddy->parentWidget());
    label->setBuddy(buddy);
    return label;
}
} // namespace

// When the module refuses access the exception leaves the constructor, so no window comes into
// being. The destructor then does not run either, and the stored selection lists stay as they
// were.
TPastoralCareManager::TPastoralCareManager(TQVGlobals& globals, TUserMessages& messages,
                                           const TdmVisits& visits, const TdmPeople& people, QWidget* parent)
    : TTSBaseEntry2(globals, messages, parent), m_visits(visits), m_people(people.NewPeopleTable()) {
    setObjectName(QStringLiteral("PastoralCareManager"));
    setWindowTitle(QStringLiteral("Pastoral Care Manager"));
    // Refused (with the module's message) to anyone who may not see pastoral care.
    auto table = visits.NewVisitsTable();
    // The lookups are added while the table is still held here. After the move below it belongs to
    // the base class and is reached through MainDataSet. The people table is not open yet;
    // OpenData sees to that.
    TdmVisits::AddVisitLookups(*table, m_people.get());
    SetMainDataSet(std::move(table));
    DefaultIndex = QStringLiteral("VISITDATE");
    KeyField = QStringLiteral("VISITID");
    FilterName = QStringLiteral("PastoralCareManager");
    HelpTopic = 143;
    ReportTitle1 = globals.Settings.ChurchName;
    ReportTitle2 = QStringLiteral("Pastoral Care Report");

    cbMember = new TDBLookupComboBox(DataSource1, QStringLiteral("PERSONID"), Client());
    cbMember->setObjectName(QStringLiteral("cbMember"));
    cbPastor = new TDBLookupComboBox(DataSource1, QStringLiteral("PASTORID"), Client());
    cbPastor->setObjectName(QStringLiteral("cbPastor"));
    edDate = BoundDate(QStringLiteral("VISITDATE"), QStringLiteral("edDate"));
    edBeginTime = new TDBTimeEdit(DataSource1, QStringLiteral("BEGINTIME"), Client());
    edBeginTime->setObjectName(QStringLiteral("edBeginTime"));
    edEndTime = new TDBTimeEdit(DataSource1, QStringLiteral("ENDTIME"), Client());
    edEndTime->setObjectName(QStringLiteral("edEndTime"));
    cbType = BoundList(QStringLiteral("VISITTYPE"), QStringLiteral("cbType"), ListSize, true);
    cbLocation = BoundList(QStringLiteral("LOCATION"), QStringLiteral("cbLocation"), ListSize, true);
    edSubject = BoundEdit(QStringLiteral("SUBJECT"), QStringLiteral("edSubject"), true);
    edFollowup = BoundDate(QStringLiteral("FOLLOWUP"), QStringLiteral("edFollowup"));
    edNotes = new TDBMemo(DataSource1, QStringLiteral("NOTES"), Client());
    edNotes->setObjectName(QStringLiteral("edNotes"));
    lbNotes = caption(QStringLiteral("Notes"), edNotes);
    lbNotes->setObjectName(QStringLiteral("lbNotes"));

    auto* grid = new QGridLayout;
    // Contact, Contacted By, Date and Type have captions written here, shorter than the table's
    // own for the last two (Visit Date, Visit Type). The other captions in the grid are taken from
    // the fields, so they follow the table's definition.
    grid->addWidget(caption(QStringLiteral("Contact"), cbMember), 0, 0);
    grid->addWidget(cbMember, 0, 1, 1, 3);
    grid->addWidget(caption(QStringLiteral("Contacted By"), cbPastor), 0, 4);
    grid->addWidget(cbPastor, 0, 5);
    grid->addWidget(caption(QStringLiteral("Date"), edDate), 1, 0);
    grid->addWidget(edDate, 1, 1);
    grid->addWidget(caption(FieldCaption(*MainDataSet(), edBeginTime->Link()), edBeginTime), 1, 2);
    grid->addWidget(edBeginTime, 1, 3);
    grid->addWidget(caption(FieldCaption(*MainDataSet(), edEndTime->Link()), edEndTime), 1, 4);
    grid->addWidget(edEndTime, 1, 5);
    grid->addWidget(caption(QStringLiteral("Type"), cbType), 2, 0);
    grid->addWidget(cbType, 2, 1, 1, 3);
    grid->addWidget(caption(FieldCaption(*MainDataSet(), cbLocation->Link()), cbLocation), 2, 4);
    grid->addWidget(cbLocation, 2, 5);
    grid->addWidget(caption(FieldCaption(*MainDataSet(), edSubject->Link()), edSubject), 3, 0);
    grid->addWidget(edSubject, 3, 1, 1, 3);
    grid->addWidget(caption(FieldCaption(*MainDataSet(), edFollowup->Link()), edFollowup), 3, 4);
    grid->addWidget(edFollowup, 3, 5);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(5, 2);
    // The notes fill the rest of the window.
    auto* layout = new QVBoxLayout(Client());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addLayout(grid);
    layout->addSpacing(4);
    layout->addWidget(lbNotes);
    layout->addWidget(edNotes, 1);

    SetToolbarButtons({bbFirst,  bbPrior,  bbNext,    bbLast,   Separator, bbInsert,  bbCopy,
                       bbChange, bbDelete, Separator, bbPost,   bbCancel,  Separator, bcIndexSelect,
                       bbFind,   bbSearch, bbFilter,  bbBrowse, bbPrint,   Separator, bbHelp});
    // The menu is a member because it is used twice: attached to the toolbar button below and
    // popped up by PrintClick.
    m_printMenu = new QMenu(this);
    acPastoralCareReport = m_printMenu->addAction(QStringLiteral("Pastoral Care Report"));
    acPastoralCareReport->setObjectName(QStringLiteral("acPastoralCareReport"));
    connect(acPastoralCareReport, &QAction::triggered, this, &TPastoralCareManager::PastoralCareReportClick);
    // The toolbar makes its own button for the action, so it has to be looked up after
    // SetToolbarButtons. With InstantPopup a click opens the menu and does not trigger the
    // button's action.
    if (auto* print = qobject_cast<QToolButton*>(ToolBar()->widgetForAction(Action(bbPrint)))) {
        print->setMenu(m_printMenu);
        print->setPopupMode(QToolButton::InstantPopup);
    }
    setMinimumHeight(350);
    resize(640, 480);
    // Comes last because it fills boxes that must already exist.
    LoadSelectionLists();
}

TPastoralCareManager::~TPastoralCareManager() {
    // What was typed into the boxes in the meantime stays in the program's lists.
    StoreSelectionLists();
    // The boxes let go of the visits before the people their names are looked up in go.
    delete BrowseWindow();
    DataSource1->SetDataSet(nullptr);
}

// The people are opened first, since the visits show their names through lookups as soon as they
// open. Both boxes share this one table, sorted by its NAME index.
bool TPastoralCareManager::OpenData() {
    m_people->SetIndexName(QStringLiteral("NAME"));
    m_people->Open();
    cbMember->SetLookup(m_people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    cbPastor->SetLookup(m_people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
    return TTSBaseEntry2::OpenData();
}

QString TPastoralCareManager::GetIndexCaption(const QString& indexName) {
    return IndexCaptionFrom(indexName, {{QStringLiteral("VISITDATE"), QStringLiteral("Visit Date")}});
}

// A new visit begins with the choice of the person, so the focus goes to that box. A copy made by
// CopyClick gets there too, since InsertCopy also puts the table into the Insert state.
void TPastoralCareManager::StateChange() {
    TTSBaseEntry2::StateChange();
    if (MainDataSet() && MainDataSet()->State() == TDataSetState::Insert)
        cbMember->setFocus();
}

void TPastoralCareManager::CopyClick() {
    attempt(this, [this]() {
        // InsertCopy needs a table that is on a visit and not editing: PostPending ends the
        // editing, and the IsEmpty test makes sure there is a visit to copy.
        if (!PostPending() || MainDataSet()->IsEmpty())
            return;
        TdmVisits::InsertCopy(*MainDataSet());
    });
    // Outside attempt, so the buttons match the table's state even after a refused or failed copy.
    UpdateButtons();
}

// Returns false when pending changes could not be posted, when the visit is not found and when the
// search fails with an error, which has then been shown. A visit hidden from the table's current
// view may therefore need care by the caller.
bool TPastoralCareManager::GotoVisit(int visitId) {
    if (!PostPending())
        return false;
    bool found = false;
    attempt(this, [&]() { found = MainDataSet()->Locate(QStringLiteral("VISITID"), {visitId}); });
    return found;
}

// Serves callers that reach printing other than through the toolbar button, which has the menu
// attached and opens it itself.
void TPastoralCareManager::PrintClick() {
    if (m_printMenu)
        m_printMenu->popup(QCursor::pos());
}

void TPastoralCareManager::PastoralCareReportClick() {
    attempt(this, [this]() {
        // The report reads the visit from the database with a query of its own, so changes still
        // in the boxes would be missing from the page if they were not posted first.
        if (!PostPending() || MainDataSet()->IsEmpty())
            return;
        TVisitationsReport report(Globals().ReportSetup, Globals().Settings.UseMetric, m_visits);
        report.Title1 = Globals().Settings.ChurchName;
        // Setting VisitId alone chooses the single-visit form of the report; MemberId stays at -1.
        // ReadRows checks access once more through m_visits.
        report.VisitId = (*MainDataSet())[QStringLiteral("VISITID")].AsInteger();
        // The form works on the report by pointer, so the report is declared before it and
        // outlives it.
        TTSReportForm form(Globals(), Messages(), &report, this);
        form.ExecuteReport();
    });
}

// The counterpart of LoadSelectionLists: the two must cover the same boxes and lists, or entries
// would be lost or never shown. It changes the settings in memory and does not write the settings
// file.
void TPastoralCareManager::StoreSelectionLists() {
    TSelectionLists& lists = Globals().Settings.Lists;
    lists.VisitTypes = cbType->Items();
    lists.VisitLocations = cbLocation->Items();
}

void TPastoralCareManager::LoadSelectionLists() {
    const TSelectionLists& lists = Globals().Settings.Lists;
    cbType->SetItems(lists.VisitTypes);
    cbLocation->SetItems(lists.VisitLocations);
}
