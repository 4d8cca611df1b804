/*
 * Keeps the member, meeting and attendance tables in step with the window's current group. Open
 * remembers the groups table and opens the rest, and ApplyRanges then narrows members and meetings
 * to the group and attendance to the current meeting. The last numbers used are remembered, so
 * repeated calls for the same row cost nothing unless forced. New rows take their keys from the
 * current group and meeting in the OnNewRecord handlers, so the Add methods settle those first.
 */
#include "groups/model/TSmallGroupData.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "groups/model/TdmCells.h"
#include "people/model/TdmPeople.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>
#include <QDate>

namespace {

// Gives 0 for a closed table or one without a row. A first row still being inserted counts as a
// row although the table is empty, so its field is read; a number not yet assigned also reads as
// 0.
qint64 idOf(TTable& table, const char* field) {
    if (!table.Active() || (table.IsEmpty() && table.State() != TDataSetState::Insert))
        return 0;
    return table[QLatin1String(field)].Value().toLongLong();
}

// The same value at both ends keeps just the rows whose key equals it, which relies on the table's
// current index being on that key.
void restrictTo(TTable& table, qint64 value) {
    table.SetRange({value}, {value});
}

} // namespace

TSmallGroupData::TSmallGroupData(const TQVDataset& dataset)
    : m_cells(dataset.Require<TdmCells>()), m_people(dataset.Require<TdmPeople>().NewPeopleTable()),
      m_parents(m_cells.NewCellsTable()), m_members(m_cells.NewCellMembersTable()),
      m_meetings(m_cells.NewCellMeetingsTable()), m_attendance(m_cells.NewCellAttendTable()) {
    TdmCells::AddMemberLookup(*m_members, m_people.get());
    TdmCells::AddMemberLookup(*m_attendance, m_people.get());
    // A row added waits for its person and is let go without one, never stored nameless.
    m_members->NewRecordKey = QStringLiteral("MEMBERID");
    m_attendance->NewRecordKey = QStringLiteral("MEMBERID");
    m_members->OnNewRecord.append([this](TTable& t) { memberNewRecord(t); });
    // Until Open has been called there is no groups table, and the meeting gets group 0.
    m_meetings->OnNewRecord.append(
        [this](TTable& t) { t[QStringLiteral("CELLID")].SetValue(m_groups ? GroupId() : 0); });
    m_attendance->OnNewRecord.append([this](TTable& t) { attendanceNewRecord(t); });
}

TSmallGroupData::~TSmallGroupData() = default;

// The lookups read from the people and parent tables owned here, so this object has to outlive the
// use of the table it returns.
std::unique_ptr<TTable> TSmallGroupData::NewGroupsTable() const {
    auto groups = m_cells.NewCellsTable();
    TdmCells::AddCellLookups(*groups);
    TdmCells::SetCellLookupSources(*groups, m_people.get(), m_parents.get());
    return groups;
}

// Each detail table gets its index before it is ranged, because the range values are matched
// against that index. The last call is forced so that opening again with the same group still sets
// the ranges.
void TSmallGroupData::Open(TTable& groups) {
    m_groups = &groups;
    SelectIndex(*m_people, QStringLiteral("FAMILY"));
    m_people->Open();
    m_parents->SetIndexName(QStringLiteral("NAME"));
    m_parents->Open();
    m_members->SetIndexName(QStringLiteral("CELLID"));
    m_members->Open();
    m_meetings->SetIndexName(QStringLiteral("CELLID"));
    m_meetings->Open();
    m_attendance->SetIndexName(QStringLiteral("MEETID"));
    m_attendance->Open();
    ApplyRanges(true);
}

qint64 TSmallGroupData::GroupId() const {
    return m_groups ? idOf(*m_groups, "CELLID") : 0;
}

qint64 TSmallGroupData::MeetingId() const {
    return idOf(*m_meetings, "MEETID");
}

bool TSmallGroupData::HasMeetings() const {
    return m_meetings->Active() && !m_meetings->IsEmpty();
}

void TSmallGroupData::ApplyRanges(bool force) {
    if (!m_members->Active())
        return;
    const qint64 group = GroupId();
    if (!force && group == m_rangedGroup)
        return;
    m_rangedGroup = group;
    restrictTo(*m_members, group);
    restrictTo(*m_meetings, group);
    // Forced because narrowing the meetings can change which one is current.
    ApplyAttendanceRange(true);
}

void TSmallGroupData::ApplyAttendanceRange(bool force) {
    if (!m_attendance->Active())
        return;
    const qint64 meeting = MeetingId();
    if (!force && meeting == m_rangedMeeting)
        return;
    m_rangedMeeting = meeting;
    restrictTo(*m_attendance, meeting);
}

// Needs Open to have been called, since it uses the groups table directly. Posting stores the
// group so that it has a number, and Edit lets the user carry on typing. If the number now differs
// from the ranged one, say 12 after 0, the detail tables move to the new group.
void TSmallGroupData::PostNewGroup() {
    TTable& groups = *m_groups;
    if (groups.State() == TDataSetState::Insert) {
        groups.Post();
        groups.Edit();
    }
    if (GroupId() == 0)
        throw EQvError(QCoreApplication::translate("TSmallGroupData", "Add a small group first."));
    if (GroupId() != m_rangedGroup)
        ApplyRanges();
}

void TSmallGroupData::memberNewRecord(TTable& members) {
    members[QStringLiteral("CELLID")].SetValue(GroupId());
    members[QStringLiteral("ACTIVE")].SetValue(true);
    members[QStringLiteral("JOINDATE")].SetValue(QDate::currentDate());
}

// The date and group are copied from the current meeting, so the meetings table must stand on the
// right row when an attendee is added.
void TSmallGroupData::attendanceNewRecord(TTable& attendance) {
    attendance[QStringLiteral("MEETID")].SetValue(MeetingId());
    attendance[QStringLiteral("MEETDATE")].SetValue((*m_meetings)[QStringLiteral("MEETDATE")].Value());
    attendance[QStringLiteral("CELLID")].SetValue((*m_meetings)[QStringLiteral("CELLID")].Value());
}

void TSmallGroupData::AddMember() {
    // This comes before Insert because memberNewRecord reads the group's number as the row is
    // created.
    PostNewGroup();
    m_members->CheckBrowseMode();
    m_members->Insert();
}

void TSmallGroupData::AddAttendee() {
    PostNewGroup();
    // An attendance row belongs to a meeting: without one it would belong to nothing.
    if (MeetingId() == 0)
        throw EQvError(
            QCoreApplication::translate("TSmallGroupData", "Add a meeting first, then its attendees."));
    ApplyAttendanceRange();
    m_attendance->CheckBrowseMode();
    m_attendance->Insert();
}

void TSmallGroupData::RemoveMember() {
    if (!m_members->IsEmpty())
        m_members->Delete();
}

void TSmallGroupData::RemoveAttendee() {
    if (!m_attendance->IsEmpty())
        m_attendance->Delete();
}

void TSmallGroupData::DeleteMeeting() {
    if (m_meetings->IsEmpty())
        return;
    m_meetings->Delete();
    // The deleted meeting's number is no longer current, so the attendance follows whichever
    // meeting the table now stands on, or 0 if none is left.
    ApplyAttendanceRange(true);
}

void TSmallGroupData::MeetingSaved(qint64 meetId) {
    // The meeting was stored outside this table object, so the rows are read again before it is
    // looked for.
    m_meetings->Refresh();
    m_meetings->Locate(QStringLiteral("MEETID"), {meetId});
    ApplyAttendanceRange(true);
}

qint64 TSmallGroupData::MemberPerson() const {
    return idOf(*m_members, "MEMBERID");
}

qint64 TSmallGroupData::AttendeePerson() const {
    return idOf(*m_attendance, "MEMBERID");
}

TEmailAddressList TSmallGroupData::MemberAddresses() const {
    // The comparison with an empty string also drops a NULL address, since SQL does not count that
    // as true. Trimming the joined name covers a missing part: "Ann" with no last name gives "Ann"
    // without a trailing space.
    auto q = m_members->Database().OpenQuery(
        QStringLiteral("SELECT P.FIRSTNAME, P.LASTNAME, P.EMAIL FROM QVCelMem M "
                       "JOIN QVPeople P ON (P.MEMBERID = M.MEMBERID) "
                       "WHERE (M.CELLID = ?) AND (P.EMAIL <> '') ORDER BY M.UID"),
        {GroupId()});
    TEmailAddressList list;
    while (q->next())
        list << TEmailAddress{(q->value(0).toString() + QLatin1Char(' ') + q->value(1).toString()).trimmed(),
                              q->value(2).toString().trimmed()};
    return list;
}
