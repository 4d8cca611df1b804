#pragma once

#include <QString>
#include <functional>
#include <memory>

class TQVDataset;
class TTable;

// The tables of the pages other parts of the program own: small groups, activities with their
// meetings, pastoral care and equipping. The program's assembly makes them from the dataset's
// modules with their own lookups; Visits is null for a user who may not see pastoral care.
struct TPersonPageTables {
    std::unique_ptr<TTable> Cells, CellMembers, CellAttend;
    std::unique_ptr<TTable> Activities, ActMembers, Meetings, Attendance;
    std::unique_ptr<TTable> Visits;
    std::unique_ptr<TTable> Equip, Sessions, Participants;
};
// Makes those tables; the visits look their people up in householdMembers (a people table).
using TPersonPageTablesMaker = std::function<TPersonPageTables(const TQVDataset&, TTable& householdMembers)>;

// What the People Manager shows beside a person's own row, and the rules for it: the
// status codes and households its boxes choose from, the person's household and its members,
// small-group and activity memberships with their attendance, equipping participation and
// pastoral-care visits. A page's tables are restricted to the person only when the page is
// shown, so moving through the register costs one restriction at most.
class TPersonPages {
public:
    // The pages in their fixed order.
    enum TPage { Person, Household, SmallGroups, Activities, Equipping, PastoralCare, Photos, Notes };

    // Makes the table objects (closed): the person's own from the dataset's people modules,
    // the other pages' through makeOtherPages; throws EQvError when a module is missing.
    TPersonPages(const TQVDataset& dataset, const TPersonPageTablesMaker& makeOtherPages);
    ~TPersonPages();

    // The person's tables: the main people table of the window, made with the household and
    // status lookups and the full address.
    std::unique_ptr<TTable> NewPeopleTable() const;

    // Opening, in the window's order; each throws EQvError with the window's message.
    void OpenCodes();
    void OpenHouseholds();
    void OpenSecondary();

    // Restricts the page's tables to the person (the current record of people).
    void RefreshPage(TPage page, const TTable& people);
    // The meeting attendance of the activity membership selected on the Activities page.
    void RefreshActivityAttendance(int memberId);
    // Positions the households on the person's household; false when the person has none.
    bool LocateHousehold(const TTable& people);
    // Posts what is being edited in the households or a membership (before leaving a person).
    void PostPending();

    // Households: "&New" makes one named after the person (false with the message when one of
    // exactly those names exists), "Clear" detaches the person, Rename changes the names.
    bool NewHousehold(TTable& people, QString* refusal);
    void ClearHousehold(TTable& people);
    void RenameHousehold(const QString& lastName, const QString& firstName);

    // A new membership of the person (saved first when new): the row is added with its
    // defaults and becomes the current one, unsaved until its group is chosen.
    void AddSmallGroupMembership(TTable& people);
    void AddActivityMembership(TTable& people);

    // Whether the person still has memberships, visits or equipping that keep the row.
    bool HasAttachedRecords(int memberId) const;
    static QString AttachedRecordsMessage(bool administrator);

    TTable& Codes() const { return *m_codes; }
    TTable& Households() const { return *m_households; }
    TTable& HouseholdMembers() const { return *m_householdMembers; }
    TTable& SmallGroupList() const { return *m_cells; }
    TTable& SmallGroupMemberships() const { return *m_cellMembers; }
    TTable& SmallGroupAttendance() const { return *m_cellAttend; }
    TTable& ActivityList() const { return *m_activities; }
    TTable& ActivityMemberships() const { return *m_actMembers; }
    TTable& MeetingList() const { return *m_meetings; }
    TTable& MeetingAttendance() const { return *m_attendance; }
    // Whether the visits are there: only for a user who may see pastoral care.
    bool ShowsVisits() const { return m_visits != nullptr; }
    TTable& Visits() const { return *m_visits; } // only when ShowsVisits
    TTable& EquippingClasses() const { return *m_equip; }
    TTable& EquippingSessions() const { return *m_sessions; }
    TTable& EquippingParticipants() const { return *m_participants; }

private:
    void prepareNewPerson(TTable& people);
    // A membership of the person, active from today (the day in dateField).
    void addMembership(TTable& people, TTable& memberships, const char* dateField);
    std::unique_ptr<TTable> m_codes, m_households, m_householdMembers, m_cells, m_cellMembers, m_cellAttend,
        m_activities, m_actMembers, m_meetings, m_attendance, m_visits, m_equip, m_sessions, m_participants;
    const TQVDataset& m_dataset;
};
