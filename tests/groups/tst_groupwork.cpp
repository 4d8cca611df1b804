/*
 * Checks the group and activity data classes by what they leave in the database. Each test seeds
 * rows through the fixture, drives a data class or a table handed out by the cells, activities or
 * people module, and then mostly counts rows with plain SQL, so a result does not rest on the code
 * under test. The fixture is opened before each test and closed after it, and the absolute counts
 * rely on the tables starting empty. The failure tests plant a trigger that aborts one kind of
 * statement and then look for rows that should have been rolled back.
 */
#include "QvGroupsFixture.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "groups/model/TActivitiesData.h"
#include "groups/model/TActivityMembers.h"
#include "groups/model/TCellMeetingData.h"
#include "groups/model/TSmallGroupData.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"

// What the group windows do to the data, without the windows: a meeting's first attendance,
// the deletes that take their rows along (all or nothing), adding many people to an activity.
class TestGroupWork : public QObject {
    Q_OBJECT

private:
    // One fixture serves the whole class; init and cleanup open and close it around each test and
    // each data row.
    qvtest::TGroupsFixture m_fx;

    // The dataset is fetched anew on each call, so no reference to it is carried from one test's
    // Open into the next.
    TQVDataset& dataset() { return *m_fx.Program().Dataset; }
    const TdmCells& cells() { return dataset().Require<TdmCells>(); }
    const TdmActivities& activities() { return dataset().Require<TdmActivities>(); }
    // The table and the condition are pasted into the SQL text, so they must be fixed text of the
    // tests; values go through p to the question marks. The default condition 1 is true for each
    // row, which makes the call count the whole table.
    int count(const QString& table, const QString& where = QStringLiteral("1"), const QVariantList& p = {}) {
        return m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), p);
    }
    // Makes the next statement of the kind on the table fail, as a locked or full disk would.
    void failOn(const QString& when, const QString& table) {
        // ABORT undoes only the statement that hit the trigger. Whatever earlier statements of the
        // same transaction wrote stays until the code under test rolls it back, and that is what
        // the callers check. The trigger fires per row, so a delete that matches no row does not
        // fail. Its name is fixed: only one can exist at a time, and it is dropped by that name.
        m_fx.Db().ExecQuery(QStringLiteral("CREATE TRIGGER qv_test_fail %1 ON %2 BEGIN "
                                           "SELECT RAISE(ABORT, 'the disk is full'); END")
                                .arg(when, table));
    }
    // Two groups, each with a meeting and its attendance: what the deletes must tell apart.
    struct TwoGroups {
        // These are the row numbers the database gave; hillOld is the Hill meeting one week before
        // hillMeeting.
        int hill, vale, hillMeeting, hillOld, valeMeeting;
    };
    // Stores 2 groups, 3 memberships, 3 meetings and 5 attendance rows, the totals the tests below
    // subtract from. Changing anything here changes their expected counts. One person belongs to
    // both groups, so a delete that went by person instead of by group would take a Vale row too.
    TwoGroups twoGroups() {
        TwoGroups g;
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        const int bob = m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob"));
        g.hill = m_fx.AddGroup(QStringLiteral("Hill"));
        g.vale = m_fx.AddGroup(QStringLiteral("Vale"));
        const QDate d(2024, 5, 7);
        m_fx.AddCellMember(g.hill, ann);
        m_fx.AddCellMember(g.hill, bob);
        m_fx.AddCellMember(g.vale, bob);
        g.hillOld = m_fx.AddCellMeeting(g.hill, d.addDays(-7));
        g.hillMeeting = m_fx.AddCellMeeting(g.hill, d);
        g.valeMeeting = m_fx.AddCellMeeting(g.vale, d);
        // The rows of both Hill meetings carry the same date d, although hillOld itself took place
        // a week earlier. They share group and date, so only MEETID tells them apart, and code
        // that matched attendance by group and date would touch the wrong meeting.
        for (int m : {g.hillOld, g.hillMeeting}) {
            m_fx.AddAttendance(m, g.hill, d, ann, true);
            m_fx.AddAttendance(m, g.hill, d, bob, false);
        }
        m_fx.AddAttendance(g.valeMeeting, g.vale, d, bob, true);
        return g;
    }

private Q_SLOTS:
    // When this check fails, Qt Test does not run the test function, so no test works on a
    // database that did not open.
    void init() { QVERIFY(m_fx.Open()); }
    // Called after a failed test as well, since a failed QVERIFY or QCOMPARE only returns from the
    // test function.
    void cleanup() { m_fx.Close(); }

    // A new meeting starts with one attendance row per member, inactive ones too, each marked as
    // "Attendance defaults to Present" says; another group's members get none.
    void newMeetingAttendance_data() {
        // The flag is both what is passed to Save and what PRESENT must hold afterwards.
        QTest::addColumn<bool>("defaultPresent");
        QTest::newRow("present") << true;
        QTest::newRow("absent") << false;
    }
    void newMeetingAttendance() {
        QFETCH(bool, defaultPresent);
        const int group = m_fx.AddGroup(QStringLiteral("Hill"));
        const int other = m_fx.AddGroup(QStringLiteral("Vale"));
        QVector<int> people;
        for (const char* first : {"Ann", "Bob", "Cy"})
            people << m_fx.AddPerson(QStringLiteral("Ames"), QLatin1String(first));
        // The second person is an inactive member and still gets a row. The first belongs to both
        // groups and must get one row, not two, which shows that the members are picked by group.
        m_fx.AddCellMember(group, people[0]);
        m_fx.AddCellMember(group, people[1], false);
        m_fx.AddCellMember(group, people[2]);
        m_fx.AddCellMember(other, people[0]);

        TCellMeetingData meeting(cells());
        // Starts the meeting in memory with today's date filled in; the rows are written by Save.
        meeting.NewMeeting(group);
        QCOMPARE(meeting.Meeting()[QStringLiteral("MEETDATE")].AsDate(), QDate::currentDate());
        // The date is changed after NewMeeting, so the attendance has to take it from the meeting
        // as saved. Rows made with the starting date would fail the count for 4 June below.
        meeting.Meeting()[QStringLiteral("MEETDATE")].SetValue(QDate(2024, 6, 4));
        meeting.Meeting()[QStringLiteral("LOCATION")].SetValue(QStringLiteral("The Ames home"));
        const qint64 id = meeting.Save(defaultPresent);
        QVERIFY(id > 0);
        QCOMPARE(count(QStringLiteral("QVCelMet")), 1);
        // The whole table holds 3 rows and 3 rows match every column below, so there is no stray
        // row with another group, date or mark.
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 3);
        QCOMPARE(count(QStringLiteral("QVCelAtt"),
                       QStringLiteral("MEETID = ? AND CELLID = ? AND MEETDATE = ? AND PRESENT = ?"),
                       {id, group, m_fx.Day(QDate(2024, 6, 4)), defaultPresent ? 1 : 0}),
                 3);
        for (int person : people)
            QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEMBERID = ?"), {person}), 1);

        // A group without members gets its meeting and no rows.
        TCellMeetingData empty(cells());
        empty.NewMeeting(m_fx.AddGroup(QStringLiteral("New")));
        empty.Save(defaultPresent);
        QCOMPARE(count(QStringLiteral("QVCelMet")), 2);
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 3);
    }

    void cancelledMeetingLeavesNothing() {
        const int group = m_fx.AddGroup(QStringLiteral("Hill"));
        // The group has a member, so a meeting that was wrongly stored would also show up as an
        // attendance row.
        m_fx.AddCellMember(group, m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann")));
        TCellMeetingData meeting(cells());
        meeting.NewMeeting(group);
        meeting.Cancel();
        QCOMPARE(count(QStringLiteral("QVCelMet")), 0);
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 0);
    }

    // When the attendance cannot be written the meeting is not stored either, and stays as typed
    // to be saved again.
    void failedMeetingSaveStoresNothing() {
        const int group = m_fx.AddGroup(QStringLiteral("Hill"));
        m_fx.AddCellMember(group, m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann")));
        TCellMeetingData meeting(cells());
        meeting.NewMeeting(group);
        meeting.Meeting()[QStringLiteral("LOCATION")].SetValue(QStringLiteral("Church hall"));
        // Only the attendance insert is made to fail. The meeting's own insert is left alone, so a
        // count of 0 meetings means that it was undone or never reached.
        failOn(QStringLiteral("BEFORE INSERT"), QStringLiteral("QVCelAtt"));
        QVERIFY_THROWS_EXCEPTION(EQvError, meeting.Save(true));
        QCOMPARE(count(QStringLiteral("QVCelMet")), 0);
        // The state must still be Insert, or the second Save would try to update a meeting that is
        // not in the database.
        QCOMPARE(meeting.Meeting().State(), TDataSetState::Insert);
        QCOMPARE(meeting.Meeting()[QStringLiteral("LOCATION")].AsString(), QStringLiteral("Church hall"));
        m_fx.Db().ExecQuery(QStringLiteral("DROP TRIGGER qv_test_fail"));
        // The same object is saved again without retyping anything. One meeting and one attendance
        // row show that the failed try left nothing behind to be doubled.
        meeting.Save(true);
        QCOMPARE(count(QStringLiteral("QVCelMet"), QStringLiteral("LOCATION = 'Church hall'")), 1);
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 1);
    }

    // A meeting moved to another day takes its attendance along; no new rows are made.
    void movedMeetingTakesItsAttendance() {
        const TwoGroups g = twoGroups();
        TCellMeetingData meeting(cells());
        // An existing meeting is opened by its group and its own number.
        meeting.EditMeeting(g.hill, g.hillMeeting);
        meeting.Meeting()[QStringLiteral("MEETDATE")].SetValue(QDate(2024, 5, 9));
        // Save gives back the number the meeting already had, so it was updated and not stored as
        // a new one.
        QCOMPARE(meeting.Save(true), qint64(g.hillMeeting));
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ? AND MEETDATE = ?"),
                       {g.hillMeeting, m_fx.Day(QDate(2024, 5, 9))}),
                 2);
        // Of 5 rows, the 2 of the moved meeting now lie on 9 May, which leaves 3 on 7 May: 2 of
        // hillOld and 1 of Vale. A move by group and date instead of by MEETID would have taken
        // the hillOld rows too and left 1.
        QCOMPARE(
            count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETDATE = ?"), {m_fx.Day(QDate(2024, 5, 7))}),
            3);
        // Still 5 in all: Save(true) gives default rows to a new meeting, not to one that is
        // edited.
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 5);
    }

    // A group goes with its memberships, meetings and attendance; a meeting with its attendance.
    // The other group's rows, and the group's other meeting, stay.
    void deletesTakeTheirRows_data() {
        QTest::addColumn<bool>("group");
        QTest::newRow("group") << true;
        QTest::newRow("meeting") << false;
    }
    void deletesTakeTheirRows() {
        QFETCH(bool, group);
        const TwoGroups g = twoGroups();
        // Makes Hill the parent of Vale, so that deleting Hill also shows what becomes of a group
        // that points to it.
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVCells SET PARENTID = ? WHERE CELLID = ?"),
                            {g.hill, g.vale});
        if (group) {
            auto groups = cells().NewCellsTable();
            groups->Open();
            // The check matters because Delete takes the current row; going on after a failed
            // Locate could delete the other group.
            QVERIFY(groups->Locate(QStringLiteral("CELLID"), {g.hill}));
            groups->Delete();
            // From the totals of twoGroups, Hill takes 1 of 2 groups, 2 of 3 memberships, 2 of 3
            // meetings and 4 of 5 attendance rows, so one of each is left. The last count shows
            // that the remaining attendance row is Vale's.
            QCOMPARE(count(QStringLiteral("QVCells")), 1);
            QCOMPARE(count(QStringLiteral("QVCelMem")), 1);
            QCOMPARE(count(QStringLiteral("QVCelMet")), 1);
            QCOMPARE(count(QStringLiteral("QVCelAtt")), 1);
            QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("CELLID = ?"), {g.vale}), 1);
            // The group that named it as parent keeps the number.
            QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT PARENTID FROM QVCells WHERE CELLID = ?"), {g.vale}),
                     g.hill);
        } else {
            auto meetings = cells().NewCellMeetingsTable();
            meetings->Open();
            QVERIFY(meetings->Locate(QStringLiteral("MEETID"), {g.hillMeeting}));
            meetings->Delete();
            // One of 3 meetings goes with its 2 attendance rows. The older Hill meeting keeps its
            // 2 although they carry the same group and date, and the 3 memberships are not
            // touched.
            QCOMPARE(count(QStringLiteral("QVCelMet")), 2);
            QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ?"), {g.hillMeeting}), 0);
            QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ?"), {g.hillOld}), 2);
            QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ?"), {g.valeMeeting}), 1);
            QCOMPARE(count(QStringLiteral("QVCelMem")), 3);
        }
    }

    // When the last step of a delete fails, the rows it had already taken are back.
    void deletesAreAllOrNothing_data() {
        // The name picks both the table that gets the trigger and the module table whose Delete is
        // called.
        QTest::addColumn<QString>("table");
        QTest::newRow("group") << "QVCells";
        QTest::newRow("meeting") << "QVCelMet";
        QTest::newRow("activity") << "QVGroups";
    }
    void deletesAreAllOrNothing() {
        QFETCH(QString, table);
        const TwoGroups g = twoGroups();
        // Needed for the activity row: its delete must have a membership to take along and give
        // back. The group and meeting rows find theirs in twoGroups.
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"));
        m_fx.AddActivityMember(choir, m_fx.AddPerson(QStringLiteral("Cole"), QStringLiteral("Cy")));
        // The trigger sits on the table of the deleted record itself, not on the tables of its
        // dependent rows, so those can be removed before the failure comes.
        failOn(QStringLiteral("BEFORE DELETE"), table);
        // A name other than the first two falls through to the activities, so a new data row needs
        // its own branch here.
        std::unique_ptr<TTable> t = table == QLatin1String("QVCells")    ? cells().NewCellsTable()
                                    : table == QLatin1String("QVCelMet") ? cells().NewCellMeetingsTable()
                                                                         : activities().NewActivitiesTable();
        t->Open();
        // Delete works on the row that Open stops at, whichever that is. With no row the trigger
        // would not fire and nothing would be thrown.
        QVERIFY(!t->IsEmpty());
        QVERIFY_THROWS_EXCEPTION(EQvError, t->Delete());
        // Expects the full seeded number: 3 meetings, 2 groups or 1 activity.
        QCOMPARE(count(table), table == QLatin1String("QVCelMet")  ? 3
                               : table == QLatin1String("QVCells") ? 2
                                                                   : 1);
        // All dependent tables are compared for each data row, so damage outside the deleted
        // record's own rows shows as well.
        QCOMPARE(count(QStringLiteral("QVCelMem")), 3);
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 5);
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 1);
        // Only the seeded rows are needed here, not their numbers.
        Q_UNUSED(g);
    }

    // An activity goes with its memberships only: its meetings are its history.
    void deletedActivityKeepsItsMeetings() {
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"));
        const int ushers = m_fx.AddActivity(QStringLiteral("Ushers"));
        // The same person is in both activities, so a delete that matched memberships by person
        // would also empty Ushers.
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        m_fx.AddActivityMember(choir, ann);
        m_fx.AddActivityMember(ushers, ann);
        // The meeting is written with plain SQL, giving just the activity it belongs to and a
        // description.
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVMeet (ACTID, DESCR) VALUES (?, 'Practice')"),
                            {choir});
        auto t = activities().NewActivitiesTable();
        t->Open();
        QVERIFY(t->Locate(QStringLiteral("ACTID"), {choir}));
        t->Delete();
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 1);
        QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("ACTID = ?"), {ushers}), 1);
        QCOMPARE(count(QStringLiteral("QVMeet"), QStringLiteral("ACTID = ?"), {choir}), 1);
    }

    // Everyone the filter chose who is not a member yet, once; as a new membership is made.
    void addManySkipsMembers() {
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"));
        QVector<int> smiths;
        for (const char* first : {"Al", "Bea", "Cal"})
            smiths << m_fx.AddPerson(QStringLiteral("Smith"), QLatin1String(first));
        const int jones = m_fx.AddPerson(QStringLiteral("Jones"), QStringLiteral("Di"));
        // One of the three Smiths is a member already, with a role that a second insert or an
        // overwrite would lose.
        m_fx.AddActivityMember(choir, smiths[1], false, QStringLiteral("Alto"));
        TActivitiesData data(dataset());
        auto activity = data.NewActivitiesTable();
        activity->Open();
        // Ties the data object to the table's current activity. Choir is the only one stored, so
        // it is the one that AddMany fills.
        data.Open(*activity);
        // A reference to the data object's own candidates, so a filter set on it is the one
        // AddMany works with.
        TTable& people = data.Candidates();
        // Replaces the filter with a single condition, LASTNAME equal to the given name. It has to
        // be called before each AddMany, because AddMany removes the filter when it is done.
        auto only = [&](const char* last) {
            TTableFilter f;
            f.Root = TFilterNode::MakeGroup(
                TFilterNode::And,
                {TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Equal,
                                            {QLatin1String(last)})});
            people.SetFilter(f);
        };
        only("Smith");
        // The same number is passed to AddMany and expected in ADDEDBY and CHANGEDBY below.
        m_fx.Program().Globals.CurrentUserId = 7;
        // Three Smiths pass the filter and one of them is a member, so 2 are added and the
        // activity then has 3.
        QCOMPARE(data.AddMany(7), 2);
        QVERIFY(!people.Filtered()); // the candidates are let go again
        QCOMPARE(data.MemberCount(), 3);
        // The earlier membership is neither doubled nor rewritten: still one row, still with its
        // role.
        QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("MEMBERID = ?"), {smiths[1]}), 1);
        QCOMPARE(m_fx.Db().ScalarQuery(QStringLiteral("SELECT ROLE FROM QVGrpMem WHERE MEMBERID = ?"),
                                       {smiths[1]}),
                 QVariant(QStringLiteral("Alto")));
        // The condition fits the 2 new rows and leaves out the earlier one. Each new row has to be
        // active, begin today and bear the stamps.
        QCOMPARE(count(QStringLiteral("QVGrpMem"),
                       QStringLiteral("ACTIVE = 1 AND BEGINDATE = ? AND ADDEDBY = 7 AND CHANGEDBY = 7 AND "
                                      "ADDED IS NOT NULL"),
                       {m_fx.Day(QDate::currentDate())}),
                 2);
        // The filter is set again since the call above dropped it; unfiltered, the Jones row would
        // be a candidate too. All Smiths are members by now, so the answer is 0.
        only("Smith");
        QCOMPARE(data.AddMany(7), 0);
        // A filter that finds nobody is no error; it adds nothing and returns 0.
        only("Nobody");
        QCOMPARE(data.AddMany(7), 0);
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 3);
        QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("MEMBERID = ?"), {jones}), 0);
    }

    void addManyIsAllOrNothing() {
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"));
        for (const char* first : {"Al", "Bea", "Cal"})
            m_fx.AddPerson(QStringLiteral("Smith"), QLatin1String(first));
        auto people = m_fx.Program().Dataset->Require<TdmPeople>().NewPeopleTable();
        people->Open();
        // failOn would stop the very first insert and leave nothing to undo. This trigger looks at
        // the rows already there: the first insert sees 0 and passes, the second sees 1 and
        // passes, the third sees 2 and fails.
        m_fx.Db().ExecQuery(QStringLiteral("CREATE TRIGGER qv_test_fail BEFORE INSERT ON QVGrpMem "
                                           "WHEN (SELECT count(*) FROM QVGrpMem) = 2 BEGIN "
                                           "SELECT RAISE(ABORT, 'the disk is full'); END"));
        // Called directly with an unfiltered people table, so all three are candidates and the
        // third insert is reached.
        QVERIFY_THROWS_EXCEPTION(EQvError, TActivityMembers::AddMany(*people, choir, 1));
        // The two memberships that got in before the failure must be gone as well.
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 0);
    }

    // The e-mail of a group goes to every member with an address, in the order they joined.
    void groupAddresses() {
        // Three members cover the cases: one active with an address, one without an address who is
        // left out, and one inactive with an address who is kept. The first to join has the last
        // name that sorts last, so a list ordered by name would fail. Names come out with the
        // first name in front.
        const int group = m_fx.AddGroup(QStringLiteral("Hill"));
        m_fx.AddCellMember(group, m_fx.AddPerson(QStringLiteral("Zeller"), QStringLiteral("Zoe"),
                                                 QStringLiteral("zoe@example.org")));
        m_fx.AddCellMember(group, m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann")), false);
        m_fx.AddCellMember(
            group,
            m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob"), QStringLiteral("bob@example.org")),
            false);
        TSmallGroupData data(dataset());
        auto groups = data.NewGroupsTable();
        groups->Open();
        data.Open(*groups);
        QCOMPARE(data.MemberAddresses(),
                 TEmailAddressList({{QStringLiteral("Zoe Zeller"), QStringLiteral("zoe@example.org")},
                                    {QStringLiteral("Bob Burr"), QStringLiteral("bob@example.org")}}));
    }

    // Rows of a group need the group's number: a new group is stored first, and stays in
    // editing; a member row is stored once its person is chosen; an attendee needs a meeting.
    void newGroupIsStoredFirst() {
        TSmallGroupData data(dataset());
        auto groups = data.NewGroupsTable();
        groups->Open();
        data.Open(*groups);
        // No group is stored or being entered yet, so there is nothing a member could belong to.
        QVERIFY_THROWS_EXCEPTION(EQvError, data.AddMember());
        groups->Insert();
        (*groups)[QStringLiteral("NAME")].SetValue(QStringLiteral("Hill"));
        // Posts the new group to get its number and puts it back into editing, so the user can go
        // on typing; the next lines check both.
        data.AddMember();
        QCOMPARE(groups->State(), TDataSetState::Edit);
        const int id = (*groups)[QStringLiteral("CELLID")].AsInteger();
        QVERIFY(id > 0);
        // The membership waits for its person: nothing nameless is stored, and left so it goes.
        QCOMPARE(data.Members().State(), TDataSetState::Insert);
        QCOMPARE(count(QStringLiteral("QVCelMem")), 0);
        // Leaves the new membership without a person having been chosen, and the pending row is
        // dropped instead of stored.
        data.Members().CheckBrowseMode();
        QCOMPARE(count(QStringLiteral("QVCelMem")), 0);
        const int person = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Al"));
        data.AddMember();
        data.Members()[QStringLiteral("MEMBERID")].SetValue(person);
        // The same call stores the row now that MEMBERID is set. The test gives only the person;
        // the group, ACTIVE and today's JOINDATE come from AddMember.
        data.Members().CheckBrowseMode();
        QCOMPARE(count(QStringLiteral("QVCelMem"),
                       QStringLiteral("CELLID = ? AND MEMBERID = ? AND ACTIVE = 1 AND JOINDATE = ?"),
                       {id, person, m_fx.Day(QDate::currentDate())}),
                 1);
        // The group has a member but no meeting, and attendance hangs on a meeting, so this is
        // refused and writes nothing.
        QVERIFY_THROWS_EXCEPTION(EQvError, data.AddAttendee());
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 0);
    }
};

// The Q_OBJECT class is defined in a .cpp, so its generated moc code has to be included after it
// for the test slots to be found.
QV_TEST_MAIN(TestGroupWork)
#include "tst_groupwork.moc"
