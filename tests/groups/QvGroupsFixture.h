/*
 * Opens a test window with its program and database, and offers short calls that insert
 * households, people, groups, meetings, attendance and activities by SQL. Open has to succeed
 * before anything else is used, since the accessors and inserts all reach through the window it
 * creates. Parent rows come first, because the ids returned by one call are passed on to the next.
 */
#pragma once

#include "QvMainWindowTest.h"

#include "core/model/TDatabase.h"
#include "core/model/TFieldDef.h"
#include "people/model/TdmPeople.h"

#include <QDate>

namespace qvtest {

// A dataset with the whole program for the small-group and activity tests, and the rows they
// start from, written as SQL so that each test says only what it needs.
class TGroupsFixture {
public:
    // A second call replaces the earlier window, so ids and references taken from that one no
    // longer apply.
    bool Open() {
        m_w = std::make_unique<TTestMainWindow>();
        return m_w->Open();
    }
    void Close() { m_w.reset(); }

    // This and the two accessors below dereference m_w, which is null before Open and after Close.
    TTestMainWindow& Window() { return *m_w; }
    TTestProgram& Program() { return *m_w->Program; }
    TDatabase& Db() { return *m_w->Program->Database; }
    int Scalar(const QString& sql, const QVariantList& params = {}) {
        return Db().ScalarQuery(sql, params).toInt();
    }
    // Turns a date into the form in which date fields are stored, so rows written by SQL match
    // those the program writes.
    static QVariant Day(const QDate& d) { return ToStorage(TFieldType::Date, d, 0); }

    int AddHousehold(const QString& last, const QString& phone) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVHouse (LASTNAME, FULLNAME, HOMEPHONE) VALUES (?, ?, ?)"),
                       {last, last, phone});
        // The highest id is taken as the new row's, so it must be read directly after the insert.
        // The other calls that return an id do the same.
        return Scalar(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse"));
    }
    // An empty email is stored as null, but a family of 0 is written as 0.
    int AddPerson(const QString& last, const QString& first, const QString& email = QString(),
                  int family = 0) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, EMAIL, FAMILYID) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {last, first, TdmPeople::ComposeFullName(last, first),
                        email.isEmpty() ? QVariant() : email, family});
        return Scalar(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople"));
    }
    // The group is always active. A leader of 0 means none and is stored as null.
    int AddGroup(const QString& name, const QString& type = QString(), const QString& day = QString(),
                 int leader = 0) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVCells (NAME, ACTIVE, CELLTYPE, MEETDAY, LEADERID) "
                                      "VALUES (?, 1, ?, ?, ?)"),
                       {name, type, day, leader ? QVariant(leader) : QVariant()});
        return Scalar(QStringLiteral("SELECT max(CELLID) FROM QVCells"));
    }
    int AddCellMember(int cell, int person, bool active = true) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID, ACTIVE) VALUES (?, ?, ?)"),
                       {cell, person, active ? 1 : 0});
        return Scalar(QStringLiteral("SELECT max(UID) FROM QVCelMem"));
    }
    int AddCellMeeting(int cell, const QDate& date, const QString& location = QString(),
                       const QString& notes = QString()) {
        Db().ExecQuery(
            QStringLiteral("INSERT INTO QVCelMet (CELLID, MEETDATE, LOCATION, NOTES) VALUES (?, ?, ?, ?)"),
            {cell, Day(date), location, notes});
        return Scalar(QStringLiteral("SELECT max(MEETID) FROM QVCelMet"));
    }
    // The date and cell are stored beside the meeting id and not checked against it, so pass those
    // of the meeting itself.
    void AddAttendance(int meeting, int cell, const QDate& date, int person, bool present) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVCelAtt (MEETID, MEETDATE, CELLID, MEMBERID, PRESENT) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {meeting, Day(date), cell, person, present ? 1 : 0});
    }
    // Activities live in QVGroups, while the small groups made by AddGroup are in QVCells; their
    // ids are not interchangeable.
    int AddActivity(const QString& name, int leader = 0) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR, LEADERID) VALUES (?, ?)"),
                       {name, leader ? QVariant(leader) : QVariant()});
        return Scalar(QStringLiteral("SELECT max(ACTID) FROM QVGroups"));
    }
    void AddActivityMember(int activity, int person, bool active = true, const QString& role = QString(),
                           const QString& notes = QString()) {
        Db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID, ACTIVE, ROLE, NOTES) "
                                      "VALUES (?, ?, ?, ?, ?)"),
                       {activity, person, active ? 1 : 0, role, notes});
    }

private:
    std::unique_ptr<TTestMainWindow> m_w;
};

} // namespace qvtest
