#pragma once

#include "shared/model/TEmailAddress.h"

#include <QString>
#include <QtGlobal>
#include <memory>

class TQVDataset;
class TTable;
class TdmActivities;

// What the Activities Manager works on beside the activities: the people leaders and members
// are chosen from, the memberships of the current activity (restricted to it by a key range),
// and a second people table the "Add Many" filter chooses from, so that filtering it never
// hides names from the grid. The work of the window's buttons is done here.
class TActivitiesData {
public:
    // Makes the table objects (closed); throws EQvError when a module is missing.
    explicit TActivitiesData(const TQVDataset& dataset);
    ~TActivitiesData();

    // The window's activities, with LEADER bound to the people here.
    std::unique_ptr<TTable> NewActivitiesTable() const;
    // Opens the tables here; activities is the window's table, open already.
    void Open(TTable& activities);
    // The memberships of the current activity; force reads them again for the same activity.
    void ApplyMemberRange(bool force = false);

    // The current activity's number; 0 when there is none.
    qint64 ActivityId() const;
    // "People in Activity": every membership of a person in the activity, active or not; -1 when
    // the memberships are not open.
    int MemberCount() const;

    // An activity still being inserted is stored and put back into editing, so that its
    // memberships can carry its number. Throws EQvError when there is no activity at all.
    void PostNewActivity();
    // A new membership of the current activity (active, beginning today), not stored until its
    // person is chosen in the grid; left without one, it is let go.
    void AddMember();
    void RemoveMember();
    // Adds everyone the candidates' filter chose who is not a member yet (see
    // TActivityMembers::AddMany), then lets the candidates go unfiltered again; returns how many.
    int AddMany(int userId);

    // The person of the current membership (0 when none) and the name the window asks about
    // ("this row without a person" for a row older versions stored without one).
    qint64 MemberPerson() const;
    QString MemberName() const;
    // Every member (active or not) with an e-mail address, by last and first name.
    TEmailAddressList MemberAddresses() const;

    TTable& People() const { return *m_people; }
    TTable& Members() const { return *m_members; }
    TTable& Candidates() const { return *m_candidates; }

private:
    const TdmActivities& m_activities;
    TTable* m_activityTable = nullptr;
    std::unique_ptr<TTable> m_people, m_members, m_candidates;
    qint64 m_rangedActivity = -1;
};
