#pragma once

#include "shared/model/TEmailAddress.h"

#include <QtGlobal>
#include <memory>

class TQVDataset;
class TTable;
class TdmCells;

// What the Small Group Manager works on beside the groups themselves: a second groups table
// for the parent drop-down, the people leaders and members are chosen from, and the members,
// meetings and attendance of the current group, each restricted to it by a key range. The
// work of the window's buttons is done here, so the window only shows it.
class TSmallGroupData {
public:
    // Makes the table objects (closed) from the dataset's modules; throws EQvError when a
    // module is missing.
    explicit TSmallGroupData(const TQVDataset& dataset);
    ~TSmallGroupData();

    const TdmCells& Cells() const { return m_cells; }
    // The window's groups, with LEADER, INTERN1, INTERN2 and PARENT bound to the tables here.
    std::unique_ptr<TTable> NewGroupsTable() const;
    // Opens the tables here; groups is the window's groups table, open already.
    void Open(TTable& groups);

    // The members and meetings of the current group, the attendance of its current meeting;
    // force reads them again for the same group.
    void ApplyRanges(bool force = false);
    // The attendance of the current meeting; force reads it again for the same meeting.
    void ApplyAttendanceRange(bool force = false);

    // The current group's and meeting's numbers; 0 when there is none.
    qint64 GroupId() const;
    qint64 MeetingId() const;
    bool HasMeetings() const;

    // A group still being inserted is stored and put back into editing, so that rows of its
    // own can carry its number. Throws EQvError when there is no group at all.
    void PostNewGroup();
    // A new membership of the current group (active, joined today) or attendance row of the
    // current meeting, not stored until its person is chosen in the grid; left without one, it
    // is let go.
    void AddMember();
    void AddAttendee();
    void RemoveMember();
    void RemoveAttendee();
    // Deletes the current meeting with its attendance.
    void DeleteMeeting();
    // A meeting the meeting dialog stored becomes the current one, with its attendance.
    void MeetingSaved(qint64 meetId);

    // The person of the current membership or attendance row; 0 when none.
    qint64 MemberPerson() const;
    qint64 AttendeePerson() const;
    // Every member of the current group (active or not) who has an e-mail address, in the
    // order they joined.
    TEmailAddressList MemberAddresses() const;

    TTable& People() const { return *m_people; }
    TTable& Parents() const { return *m_parents; }
    TTable& Members() const { return *m_members; }
    TTable& Meetings() const { return *m_meetings; }
    TTable& Attendance() const { return *m_attendance; }

private:
    void memberNewRecord(TTable& members);
    void attendanceNewRecord(TTable& attendance);

    const TdmCells& m_cells;
    TTable* m_groups = nullptr;
    std::unique_ptr<TTable> m_people, m_parents, m_members, m_meetings, m_attendance;
    qint64 m_rangedGroup = -1, m_rangedMeeting = -1;
};
