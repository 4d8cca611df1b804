/*
 * Keeps a table of memberships in step with the activity the window's table stands on, and does
 * the adding, removing and naming of members. The constructor only creates and wires closed
 * tables; Open has to come before anything is added, because it supplies the activity table that
 * the other methods read the current number from. Both ways of adding go through PostNewActivity
 * first, so that memberships refer to a stored activity. The activity last ranged on is
 * remembered, which lets ApplyMemberRange do nothing while the window stays where it is.
 */
#include "groups/model/TActivitiesData.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "groups/model/TActivityMembers.h"
#include "groups/model/TdmActivities.h"
#include "people/model/TEmailRecipients.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>
#include <QDate>

TActivitiesData::TActivitiesData(const TQVDataset& dataset) : m_activities(dataset.Require<TdmActivities>()) {
    const auto& people = dataset.Require<TdmPeople>();
    m_people = people.NewPeopleTable();
    m_candidates = people.NewPeopleTable();
    m_members = m_activities.NewActMembersTable();
    TdmActivities::AddActMemberLookup(*m_members, m_people.get());
    // A membership added waits for its person and is let go without one, never stored nameless.
    m_members->NewRecordKey = QStringLiteral("MEMBERID");
    // The number is read when a row is begun, not when the handler is attached, so it follows the
    // window from activity to activity.
    m_members->OnNewRecord.append([this](TTable& t) {
        t[QStringLiteral("ACTID")].SetValue(ActivityId());
        t[QStringLiteral("BEGINDATE")].SetValue(QDate::currentDate());
        t[QStringLiteral("ACTIVE")].SetValue(true);
    });
}

// Defaulted here and not in the header, where TTable is only declared: unique_ptr needs the
// complete type to destroy its table.
TActivitiesData::~TActivitiesData() = default;

std::unique_ptr<TTable> TActivitiesData::NewActivitiesTable() const {
    auto activities = m_activities.NewActivitiesTable();
    TdmActivities::AddActivityLeaderLookup(*activities, m_people.get());
    return activities;
}

// The window's table is kept by address and not owned, so it must outlive its use here.
void TActivitiesData::Open(TTable& activities) {
    m_activityTable = &activities;
    SelectIndex(*m_people, QStringLiteral("NAME"));
    m_people->Open();
    SelectIndex(*m_candidates, QStringLiteral("NAME"));
    m_candidates->Open();
    m_members->SetIndexName(QStringLiteral("ACTID"));
    m_members->Open();
    // Forced, so that the range is set even if the same activity was current at an earlier Open.
    ApplyMemberRange(true);
}

qint64 TActivitiesData::ActivityId() const {
    TTable* t = m_activityTable;
    // An empty table in Insert state still has a record being typed, so its ACTID is read; a
    // number not yet given reads as 0, like no activity.
    if (!t || !t->Active() || (t->IsEmpty() && t->State() != TDataSetState::Insert))
        return 0;
    return (*t)[QStringLiteral("ACTID")].Value().toLongLong();
}

void TActivitiesData::ApplyMemberRange(bool force) {
    if (!m_members->Active())
        return;
    const qint64 activity = ActivityId();
    if (!force && activity == m_rangedActivity)
        return;
    m_rangedActivity = activity;
    // Equal ends keep one activity: number 12 gives the range 12 to 12. The remembered number
    // starts at -1, which differs even from the 0 of "no activity", so the first call sets a
    // range.
    m_members->SetRange({activity}, {activity});
}

int TActivitiesData::MemberCount() const {
    if (!m_members->Active())
        return -1;
    // Memberships of people only: a row without a person (left by older versions) is nobody.
    return m_members->Database()
        .ScalarQuery(
            QStringLiteral("SELECT count(*) FROM QVGrpMem G JOIN QVPeople P ON P.MEMBERID = G.MEMBERID "
                           "WHERE G.ACTID = ?"),
            {ActivityId()})
        .toInt();
}

void TActivitiesData::PostNewActivity() {
    TTable& activities = *m_activityTable;
    if (activities.State() == TDataSetState::Insert) {
        // Post ends the insert; Edit reopens the same record so that typing can go on.
        activities.Post();
        activities.Edit();
    }
    if (ActivityId() == 0)
        throw EQvError(QCoreApplication::translate("TActivitiesData", "Add an activity first."));
    // Storing can change the number, say from 0 to 57; the members must then be ranged on 57
    // before one is added.
    if (ActivityId() != m_rangedActivity)
        ApplyMemberRange();
}

void TActivitiesData::AddMember() {
    PostNewActivity();
    // Settles a membership still being edited before another is begun.
    m_members->CheckBrowseMode();
    m_members->Insert();
}

void TActivitiesData::RemoveMember() {
    if (!m_members->IsEmpty())
        m_members->Delete();
}

int TActivitiesData::AddMany(int userId) {
    int added = 0;
    try {
        PostNewActivity();
        m_members->CheckBrowseMode();
        added = TActivityMembers::AddMany(*m_candidates, ActivityId(), userId);
    } catch (...) {
        // Cleared on failure too, so that the next choice starts from all people.
        m_candidates->ClearFilter();
        throw;
    }
    m_candidates->ClearFilter();
    // The rows were written past m_members and the activity is unchanged, so without force the
    // early return would leave them unseen.
    ApplyMemberRange(true);
    return added;
}

qint64 TActivitiesData::MemberPerson() const {
    if (!m_members->Active() || m_members->IsEmpty())
        return 0;
    return (*m_members)[QStringLiteral("MEMBERID")].Value().toLongLong();
}

QString TActivitiesData::MemberName() const {
    // 0 covers both no current row and a row whose person is null; neither is looked up.
    const qint64 person = MemberPerson();
    if (person == 0)
        return QCoreApplication::translate("TActivitiesData", "this row without a person");
    const QString first =
        m_people->Lookup(QStringLiteral("MEMBERID"), {person}, QStringLiteral("FIRSTNAME")).toString();
    const QString last =
        m_people->Lookup(QStringLiteral("MEMBERID"), {person}, QStringLiteral("LASTNAME")).toString();
    return first + QLatin1Char(' ') + last;
}

TEmailAddressList TActivitiesData::MemberAddresses() const {
    return TEmailRecipients::ActivityMembers(m_members->Database(), ActivityId());
}
