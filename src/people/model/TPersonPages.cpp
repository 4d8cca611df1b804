#include "people/model/TPersonPages.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>
#include <QDate>

namespace {

void openOn(TTable& table, const char* index) {
    table.SetIndexName(QLatin1String(index));
    table.Open();
}

// Restricts a table on a one-field index to one value.
void restrictTo(TTable& table, const QVariant& value) {
    if (table.Active())
        table.SetRange({value}, {value});
}

// No person or household has this number.
constexpr int Nobody = -1;

// Saves a change; a record nobody changed, or a new membership whose group was never chosen,
// is let go.
void postIfEditing(TTable& table) {
    if (table.Active())
        table.CheckBrowseMode();
}

} // namespace

TPersonPages::TPersonPages(const TQVDataset& dataset, const TPersonPageTablesMaker& makeOtherPages)
    : m_dataset(dataset) {
    const auto& people = dataset.Require<TdmPeople>();
    m_codes = dataset.Require<TdmCodes>().NewCodesTable();
    m_households = people.NewHouseholdTable();
    m_householdMembers = NewPeopleTable();

    TPersonPageTables other = makeOtherPages(dataset, *m_householdMembers);
    m_cells = std::move(other.Cells);
    m_cellMembers = std::move(other.CellMembers);
    m_cellAttend = std::move(other.CellAttend);
    m_activities = std::move(other.Activities);
    m_actMembers = std::move(other.ActMembers);
    m_meetings = std::move(other.Meetings);
    m_attendance = std::move(other.Attendance);
    // Only for a user who may see them; for anyone else the page has no table at all, so
    // nothing of them is ever read.
    m_visits = std::move(other.Visits);
    m_equip = std::move(other.Equip);
    m_sessions = std::move(other.Sessions);
    m_participants = std::move(other.Participants);
    // A new membership is saved once its group is chosen.
    m_cellMembers->NewRecordKey = QStringLiteral("CELLID");
    m_actMembers->NewRecordKey = QStringLiteral("ACTID");
}

TPersonPages::~TPersonPages() = default;

std::unique_ptr<TTable> TPersonPages::NewPeopleTable() const {
    auto people = m_dataset.Require<TdmPeople>().NewPeopleTable();
    TdmPeople::AddHouseholdLookups(*people);
    TdmPeople::SetHouseholdLookupSources(*people, m_codes.get(), m_households.get());
    people->OnCalcFields.append(&TdmPeople::tblMembersCalcFields);
    return people;
}

void TPersonPages::OpenCodes() {
    try {
        openOn(*m_codes, "DESCR");
    } catch (const EQvError&) {
        throw EQvError(QStringLiteral("Unable to open Status Codes table"));
    }
}

void TPersonPages::OpenHouseholds() {
    try {
        openOn(*m_households, "NAME");
    } catch (const EQvError&) {
        throw EQvError(QStringLiteral("Unable to open Households table"));
    }
}

void TPersonPages::OpenSecondary() {
    try {
        openOn(*m_householdMembers, "FAMILYID");
        openOn(*m_cells, "NAME");
        openOn(*m_cellMembers, "MEMBERID");
        openOn(*m_cellAttend, "MEMBERID");
        openOn(*m_activities, "DESCR");
        openOn(*m_actMembers, "MEMBERID");
        m_meetings->Open();
        openOn(*m_attendance, "PERACTID");
        if (m_visits)
            openOn(*m_visits, "PERSONID");
        m_equip->Open();
        m_sessions->Open();
        openOn(*m_participants, "PERSONID");
    } catch (const EQvError&) {
        throw EQvError(QStringLiteral("Unable to open secondary tables"));
    }
    // Until a page is shown for a person, its tables show nobody.
    for (TTable* t : {m_householdMembers.get(), m_cellMembers.get(), m_cellAttend.get(), m_actMembers.get(),
                      m_visits.get(), m_participants.get()})
        if (t)
            restrictTo(*t, Nobody);
    m_attendance->SetRange({Nobody, Nobody}, {Nobody, Nobody});
}

void TPersonPages::RefreshPage(TPage page, const TTable& people) {
    const QVariant memberId = people.Active() ? people[QStringLiteral("MEMBERID")].Value() : QVariant();
    const int member = memberId.isNull() ? Nobody : memberId.toInt();
    switch (page) {
    case Household: {
        // Without a household the grid shows nobody (not everyone else without one).
        const int family = people.Active() ? people[QStringLiteral("FAMILYID")].AsInteger() : 0;
        restrictTo(*m_householdMembers, family > 0 ? family : Nobody);
        break;
    }
    case SmallGroups:
        restrictTo(*m_cellMembers, member);
        restrictTo(*m_cellAttend, member);
        break;
    case Activities:
        restrictTo(*m_actMembers, member);
        RefreshActivityAttendance(member);
        break;
    case Equipping:
        restrictTo(*m_participants, member);
        break;
    case PastoralCare:
        if (m_visits)
            restrictTo(*m_visits, member);
        break;
    case Person:
    case Photos:
    case Notes:
        break;
    }
}

void TPersonPages::RefreshActivityAttendance(int memberId) {
    if (!m_attendance->Active())
        return;
    const int activity = m_actMembers->Active() && !m_actMembers->IsEmpty()
                             ? m_actMembers->FieldByName(QStringLiteral("ACTID"))->AsInteger()
                             : 0;
    m_attendance->SetRange({memberId, activity}, {memberId, activity});
}

bool TPersonPages::LocateHousehold(const TTable& people) {
    if (!m_households->Active() || !people.Active())
        return false;
    const int family = people[QStringLiteral("FAMILYID")].AsInteger();
    return family != 0 && m_households->Locate(QStringLiteral("FAMILYID"), {family});
}

void TPersonPages::PostPending() {
    postIfEditing(*m_households);
    postIfEditing(*m_cellMembers);
    postIfEditing(*m_actMembers);
}

bool TPersonPages::NewHousehold(TTable& people, QString* refusal) {
    const QString last = people[QStringLiteral("LASTNAME")].AsString();
    const QString first = people[QStringLiteral("FIRSTNAME")].AsString();
    PostPending();
    // Looked for and made in one transaction, so that another workstation cannot make the
    // same household in between. The names are compared exactly: "smith" is another household
    // than "Smith".
    TTransaction tx(people.Database());
    const int same = people.Database()
                         .ScalarQuery(QStringLiteral("SELECT count(*) FROM QVHouse WHERE "
                                                     "COALESCE(LASTNAME, '') = ? AND "
                                                     "COALESCE(FIRSTNAME, '') = ?"),
                                      {last, first})
                         .toInt();
    if (same > 0) {
        if (refusal)
            *refusal = QStringLiteral("A Household by this name already exists!");
        return false;
    }
    TTable& h = *m_households;
    h.Insert();
    h[QStringLiteral("LASTNAME")].SetValue(last.isEmpty() ? QVariant() : QVariant(last));
    h[QStringLiteral("FIRSTNAME")].SetValue(first.isEmpty() ? QVariant() : QVariant(first));
    try {
        h.Post();
    } catch (...) {
        h.Cancel();
        throw;
    }
    tx.Commit();
    const QVariant family = h[QStringLiteral("FAMILYID")].Value();
    if (people.State() == TDataSetState::Browse)
        people.Edit();
    people[QStringLiteral("FAMILYID")].SetValue(family);
    return true;
}

void TPersonPages::ClearHousehold(TTable& people) {
    if (people.State() == TDataSetState::Browse)
        people.Edit();
    people[QStringLiteral("FAMILYID")].SetValue(0);
}

void TPersonPages::RenameHousehold(const QString& lastName, const QString& firstName) {
    TTable& h = *m_households;
    if (h.State() == TDataSetState::Browse)
        h.Edit();
    h[QStringLiteral("LASTNAME")].SetValue(lastName);
    h[QStringLiteral("FIRSTNAME")].SetValue(firstName);
    h.Post();
}

void TPersonPages::prepareNewPerson(TTable& people) {
    // A membership needs the person's number: a new person is saved first and edited on.
    if (people.State() == TDataSetState::Insert) {
        people.Post();
        people.Edit();
    }
}

void TPersonPages::addMembership(TTable& people, TTable& memberships, const char* dateField) {
    prepareNewPerson(people);
    postIfEditing(memberships);
    const int member = people[QStringLiteral("MEMBERID")].AsInteger();
    restrictTo(memberships, member);
    // Saved once its group is chosen in the grid; given up when left without one.
    memberships.Insert([member, dateField](TTable& row) {
        row[QStringLiteral("MEMBERID")].SetValue(member);
        row[QStringLiteral("ACTIVE")].SetValue(true);
        row[QLatin1String(dateField)].SetValue(QDate::currentDate());
    });
}

void TPersonPages::AddSmallGroupMembership(TTable& people) {
    addMembership(people, *m_cellMembers, "JOINDATE");
}

void TPersonPages::AddActivityMembership(TTable& people) {
    addMembership(people, *m_actMembers, "BEGINDATE");
}

bool TPersonPages::HasAttachedRecords(int memberId) const {
    return m_codes->Database()
               .ScalarQuery(QStringLiteral("SELECT (SELECT count(*) FROM QVGrpMem WHERE MEMBERID = ?) + "
                                           "(SELECT count(*) FROM QVCelMem WHERE MEMBERID = ?) + "
                                           "(SELECT count(*) FROM QVVisits WHERE PERSONID = ?) + "
                                           "(SELECT count(*) FROM QVEquPeo WHERE PERSONID = ?)"),
                            {memberId, memberId, memberId, memberId})
               .toInt() > 0;
}

QString TPersonPages::AttachedRecordsMessage(bool administrator) {
    // Pastoral care is closed to other users: the message names it to administrators only, so
    // that nobody else learns from it that a person has visits.
    if (!administrator)
        return QCoreApplication::translate("TPersonPages", "This person cannot be deleted because there is "
                                                           "still other information attached to them.");
    return QCoreApplication::translate("TPersonPages",
                                       "This person cannot be deleted because there is still Activity, Small "
                                       "Group, Equipping, or Pastoral Care information attached to them.");
}
