/*
 * Builds a test program with the data modules installed and fills it with people, activities,
 * meetings and attendance rows. Open must succeed before any other call. The helpers build on each
 * other's results: AddPerson returns ids for AddActivity and AddRow, AddActivity returns the id
 * for AddMeeting, and the key from AddMeeting goes to AddRow and StoreCounts.
 */
#pragma once

#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "core/model/TTable.h"
#include "groups/model/TdmActivities.h"
#include "meetings/model/TMeetingAttendance.h"
#include "meetings/model/TdmMeetings.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include "core/model/TQuery.h"

namespace qvtest {

// A dataset with every module, and quick ways to fill the register, activities and meetings
// through the modules' table objects.
struct TMeetingsFixture {
    // Null until Open has run; the helpers dereference it without checking.
    std::unique_ptr<TTestProgram> Program;

    bool Open() {
        Program = std::make_unique<TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The modules go in before the program is opened, and the accessors below fetch them from
        // the same dataset.
        InstallDataModules(*Program->Dataset);
        return Program->Open();
    }
    TDatabase& Db() { return *Program->Database; }
    TQVGlobals& Globals() { return Program->Globals; }
    const TdmPeople& People() { return Program->Dataset->Require<TdmPeople>(); }
    const TdmMeetings& Meetings() { return Program->Dataset->Require<TdmMeetings>(); }
    const TdmActivities& Activities() { return Program->Dataset->Require<TdmActivities>(); }

    // toInt() turns a null or non-numeric result into 0, so 0 does not prove that a row was found.
    int Scalar(const QString& sql, const QVariantList& params = {}) {
        return Db().ScalarQuery(sql, params).toInt();
    }
    int VisitorCode() { return Scalar(QStringLiteral("SELECT CODEID FROM QVCodes WHERE VISITOR = 1")); }

    // A household (when address is given) and a person in it; returns MEMBERID.
    int AddPerson(const QString& last, const QString& first, const QString& address = QString(),
                  const QString& phone = QString(), const QDate& firstVisit = QDate(), int status = 0) {
        // Zero means no household, and FAMILYID is then left unset on the person.
        int family = 0;
        // Tests for null, not empty: an empty but non-null address still creates a household. The
        // phone is stored only there, so it is ignored when no address is given.
        if (!address.isNull()) {
            auto h = People().NewHouseholdTable();
            h->Open();
            h->Insert();
            (*h)[QStringLiteral("LASTNAME")].SetValue(last);
            (*h)[QStringLiteral("FIRSTNAME")].SetValue(first);
            (*h)[QStringLiteral("ADDRESS1")].SetValue(address);
            (*h)[QStringLiteral("CITY")].SetValue(QStringLiteral("Springfield"));
            (*h)[QStringLiteral("HOMEPHONE")].SetValue(phone);
            h->Post();
            // Read back after Post, so that the person can be linked to the stored household.
            family = (*h)[QStringLiteral("FAMILYID")].AsInteger();
        }
        auto p = People().NewPeopleTable();
        p->Open();
        p->Insert();
        (*p)[QStringLiteral("LASTNAME")].SetValue(last);
        (*p)[QStringLiteral("FIRSTNAME")].SetValue(first);
        if (family)
            (*p)[QStringLiteral("FAMILYID")].SetValue(family);
        // An invalid date or a zero status means "not given", and the field is left alone.
        if (firstVisit.isValid())
            (*p)[QStringLiteral("FIRSTVISIT")].SetValue(firstVisit);
        if (status)
            (*p)[QStringLiteral("STATUSID")].SetValue(status);
        p->Post();
        return (*p)[QStringLiteral("MEMBERID")].AsInteger();
    }
    int AddActivity(const QString& name, const QVector<int>& members) {
        auto a = Activities().NewActivitiesTable();
        a->Open();
        a->Insert();
        (*a)[QStringLiteral("DESCR")].SetValue(name);
        a->Post();
        // The member rows need this id, so the activity is posted first. An empty member list
        // gives an activity without members.
        const int id = (*a)[QStringLiteral("ACTID")].AsInteger();
        auto m = Activities().NewActMembersTable();
        m->Open();
        for (int member : members) {
            m->Insert();
            (*m)[QStringLiteral("ACTID")].SetValue(id);
            (*m)[QStringLiteral("MEMBERID")].SetValue(member);
            (*m)[QStringLiteral("ACTIVE")].SetValue(true);
            m->Post();
        }
        return id;
    }
    TMeetingKey AddMeeting(int actId, const QDate& date,
                           const QString& descr = QStringLiteral("Sunday Service")) {
        auto t = Meetings().NewMeetingsTable();
        t->Open();
        t->Insert();
        (*t)[QStringLiteral("MEETDATE")].SetValue(date);
        (*t)[QStringLiteral("DESCR")].SetValue(descr);
        (*t)[QStringLiteral("ACTID")].SetValue(actId);
        t->Post();
        // The key is taken from the posted record, so it carries the stored meeting number.
        return TMeetingKey::From(*t);
    }
    // A row at the meeting, written through an attendance object.
    int AddRow(const TMeetingKey& m, int person, bool present, bool visitor) {
        auto t = Meetings().NewAttendanceTable();
        t->Open();
        t->Insert();
        (*t)[QStringLiteral("MEETID")].SetValue(m.MeetId);
        (*t)[QStringLiteral("ACTID")].SetValue(m.ActId);
        (*t)[QStringLiteral("MEETDATE")].SetValue(m.MeetDate);
        (*t)[QStringLiteral("PERSONID")].SetValue(person);
        (*t)[QStringLiteral("PRESENT")].SetValue(present);
        (*t)[QStringLiteral("VISITOR")].SetValue(visitor);
        t->Post();
        return (*t)[QStringLiteral("ATTID")].AsInteger();
    }
    // Stores the meeting's counts as the Meeting Manager does.
    void StoreCounts(const TMeetingKey& m) {
        // Counts the rows present at this moment, so call it after the AddRow calls; rows added
        // later do not change the stored figures.
        const TMeetingCounts c = TMeetingAttendance::Count(Db(), m.MeetId);
        Db().ExecQuery(QStringLiteral("UPDATE QVMeet SET VISITORS = ?, TOTAL = ? WHERE MEETID = ?"),
                       {c.Visitors, c.Total(), m.MeetId});
    }
};

} // namespace qvtest
