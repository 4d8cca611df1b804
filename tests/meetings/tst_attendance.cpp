/*
 * Checks the attendance model against a program that is opened anew for every test row. The tests
 * write people, activities, meetings and attendance rows through the shared fixture, pass opened
 * tables to the model's functions, and then read the result back with plain SQL counts or from the
 * same tables. Because each test starts with empty tables, many checks compare absolute counts.
 * The order of the steps often matters: handlers are attached before the table they serve is used,
 * and a meeting is located before its rows are recounted.
 */
#include "QvMeetingsFixture.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "meetings/model/TLetterData.h"
#include "meetings/model/TMeetingAttendance.h"
#include "meetings/model/TVisitorEntry.h"

// Taking attendance without a window: members added once, the counts, visitors and their
// first visit, notes, the Add Visitor save in one piece, and the rows a deleted meeting takes
// with it.
class TestAttendance : public QObject {
    Q_OBJECT

private:
    // The only state that changes from test to test; init opens it and cleanup drops its program,
    // so checks such as one row left in QVMeet hold whatever ran before.
    qvtest::TMeetingsFixture m_fx;
    // The tests place their other meetings by whole days around this date, so a change here moves
    // every expected date with it.
    const QDate Sunday = QDate(2024, 3, 10);

    // A table name cannot be bound as a query parameter, so it is joined to the text; pass plain
    // literals from the tests.
    int count(const char* table) {
        return m_fx.Scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
    }
    // Takes the table over, opens it and hands ownership back, so that making and opening fit in
    // one expression. Tests that need a closed table, or must attach something before Open, call
    // the factory directly.
    std::unique_ptr<TTable> opened(std::unique_ptr<TTable> t) {
        t->Open();
        return t;
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and again for every data row. If the check
    // fails, the test function is not run.
    void init() { QVERIFY(m_fx.Open()); }
    // Runs after a failed test too. The tables are locals of the test function, so they are
    // destroyed before the program goes.
    void cleanup() { m_fx.Program.reset(); }

    // Members already at the meeting, as regular attendees or as visitors, are not added
    // again, nor a membership without a person; the present mark of the new rows follows the
    // setting; the counts follow.
    void addMembersSkipsRecordedPeople_data() {
        QTest::addColumn<bool>("present");
        QTest::newRow("present by default") << true;
        QTest::newRow("absent by default") << false;
    }
    void addMembersSkipsRecordedPeople() {
        QFETCH(bool, present);
        const int ann = m_fx.AddPerson("Abbott", "Ann"), bob = m_fx.AddPerson("Baker", "Bob"),
                  cy = m_fx.AddPerson("Carver", "Cy"), dee = m_fx.AddPerson("Dunmore", "Dee");
        const int other = m_fx.AddPerson("Ellison", "Eve");
        // All four are members of the activity; the rows below then leave only Ann and Dee
        // unrecorded.
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Choir", {ann, bob, cy, dee}), Sunday);
        // The last two arguments of AddRow are the present mark and the visitor mark, in that
        // order.
        m_fx.AddRow(m, bob, true, true);   // came as a visitor first
        m_fx.AddRow(m, cy, false, false);  // already on the list, absent
        m_fx.AddRow(m, other, true, true); // a visitor who is no member
        // A membership without a person, as older versions stored one: nobody to add.
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, ACTIVE) VALUES (?, 1)"), {m.ActId});
        auto counting = opened(m_fx.Meetings().NewAttendanceTable());

        // The 2 are Ann and Dee: Bob has a visitor row, Cy a regular one, and the empty membership
        // names nobody. The repeated call then finds all four members recorded and adds none.
        QCOMPARE(TMeetingAttendance::AddMembers(*counting, m, present), 2);
        QCOMPARE(TMeetingAttendance::AddMembers(*counting, m, present), 0);
        // Bob must keep his single visitor row and not get a regular one beside it.
        QCOMPARE(
            m_fx.Scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND PERSONID = ?"),
                        {m.MeetId, bob}),
            1);
        // With present on, the regular rows marked present are Ann's and Dee's. With it off, Cy's
        // earlier absent row matches as well, which makes 3 and needs that row to carry the
        // current user in ADDEDBY too.
        QCOMPARE(
            m_fx.Scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND VISITOR = 0 AND "
                                       "PRESENT = ? AND ADDEDBY = ?"),
                        {m.MeetId, present ? 1 : 0, m_fx.Globals().CurrentUserId}),
            present ? 2 : 3);
        // Bob and Eve are the two visitors. The total adds the regular rows marked present: 2 + 2
        // when new rows are present, 2 + 0 when they are absent.
        const TMeetingCounts c = TMeetingAttendance::Count(m_fx.Db(), m.MeetId);
        QCOMPARE(c.Visitors, 2);
        QCOMPARE(c.Total(), present ? 4 : 2);
    }

    // A visitor row counts toward both counts even when it is not marked present; other
    // meetings' rows do not count.
    void recount() {
        const int a = m_fx.AddPerson("Abbott", "Ann"), b = m_fx.AddPerson("Baker", "Bob");
        const int act = m_fx.AddActivity("Youth", {a, b});
        const TMeetingKey m = m_fx.AddMeeting(act, Sunday), other = m_fx.AddMeeting(act, Sunday.addDays(7));
        m_fx.AddRow(m, a, true, false);
        m_fx.AddRow(m, b, false, false);
        m_fx.AddRow(m, m_fx.AddPerson("Visitor", "Vic"), false, true);
        // Ann is present at the other meeting too; were the count not limited to one meeting,
        // Present would be 2 below.
        m_fx.AddRow(other, a, true, false);
        // Vic gives one visitor although he is marked absent, Ann gives one present, Baker gives
        // nothing: 1 + 1 = 2.
        TMeetingCounts c = TMeetingAttendance::Count(m_fx.Db(), m.MeetId);
        QCOMPARE(c.Visitors, 1);
        QCOMPARE(c.Present, 1);
        QCOMPARE(c.Total(), 2);
        // Baker has a row at this meeting only, so the update turns one absent regular into a
        // present one and the total goes from 2 to 3.
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVAttend SET PRESENT = 1 WHERE PERSONID = ?"), {b});
        QCOMPARE(TMeetingAttendance::Count(m_fx.Db(), m.MeetId).Total(), 3);
        // A meeting id without rows gives zero counts, not an error.
        QCOMPARE(TMeetingAttendance::Count(m_fx.Db(), 999).Total(), 0);
    }

    // The counts a meetings object shows follow the rows of its meeting: read again while the
    // meeting is only shown, set in the record while it is being changed (nothing is saved); a
    // new meeting has none yet; a second recount finds nothing to change.
    void recountShowsWhatTheRowsGive_data() {
        // The state travels as an int, which QFETCH can handle without registering the enum as a
        // meta type.
        QTest::addColumn<int>("state");
        QTest::newRow("shown") << int(TDataSetState::Browse);
        QTest::newRow("being changed") << int(TDataSetState::Edit);
        QTest::newRow("new") << int(TDataSetState::Insert);
    }
    void recountShowsWhatTheRowsGive() {
        QFETCH(int, state);
        const int a = m_fx.AddPerson("Abbott", "Ann"), b = m_fx.AddPerson("Baker", "Bob");
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Youth", {a, b}), Sunday);
        auto meetings = opened(m_fx.Meetings().NewMeetingsTable());
        // The record is found, and put into its state, before the rows are added. What the object
        // shows is therefore behind the rows, and the first Recount has something to change.
        QVERIFY(meetings->Locate(QStringLiteral("MEETID"), {m.MeetId}));
        if (state == int(TDataSetState::Edit))
            meetings->Edit();
        else if (state == int(TDataSetState::Insert))
            meetings->Insert();
        m_fx.AddRow(m, a, true, false);
        m_fx.AddRow(m, b, false, false);
        m_fx.AddRow(m, m_fx.AddPerson("Visitor", "Vic"), false, true);
        // Held by reference, so the checks after Recount read the new values through the same two
        // fields.
        const TField& visitors = (*meetings)[QStringLiteral("VISITORS")];
        const TField& total = (*meetings)[QStringLiteral("TOTAL")];
        const bool isNew = state == int(TDataSetState::Insert);
        QVERIFY(TMeetingAttendance::Recount(*meetings));
        // Recount must leave the table in the state it found it: no post or cancel of a change the
        // user has begun.
        QCOMPARE(int(meetings->State()), state);
        // Vic is the one visitor and Ann the one present regular, which gives 1 and 2. The
        // inserted meeting is another record without rows, so both stay 0.
        QCOMPARE(visitors.AsInteger(), isNew ? 0 : 1);
        QCOMPARE(total.AsInteger(), isNew ? 0 : 2);
        // A new meeting has to show a real 0 in its total, not an empty field.
        QVERIFY(!total.IsNull());
        QVERIFY(!TMeetingAttendance::Recount(*meetings));
        // Being changed, the counts are only shown: what is stored is what the rows stored.
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT TOTAL FROM QVMeet WHERE MEETID = ?"), {m.MeetId}), 2);
    }

    // A meetings object that shows no meeting has nothing to recount, and gives new rows no
    // meeting.
    void noMeetingShown() {
        // Two cases run in turn: an open table without a record, then a closed one. Recount
        // returns false in both, and the key of the open, empty table has the meeting id 0.
        auto meetings = opened(m_fx.Meetings().NewMeetingsTable());
        QVERIFY(!TMeetingAttendance::Recount(*meetings));
        QCOMPARE(TMeetingKey::Shown(*meetings).MeetId, 0);
        meetings->Close();
        QVERIFY(!TMeetingAttendance::Recount(*meetings));
    }

    // A new attendance row belongs to the meeting shown when it is made, and is marked present
    // as the setting says at that moment.
    void newRowsTakeTheMeetingShown() {
        const int act = m_fx.AddActivity("Choir", {}), other = m_fx.AddActivity("Youth", {});
        const TMeetingKey first = m_fx.AddMeeting(act, Sunday),
                          second = m_fx.AddMeeting(other, Sunday.addDays(7));
        auto meetings = opened(m_fx.Meetings().NewMeetingsTable());
        auto rows = m_fx.Meetings().NewAttendanceTable();
        TSettings& settings = m_fx.Globals().Settings;
        // Attached once, before the rows are opened. The meeting and the setting are looked up at
        // each Insert, as the loop shows by changing both after this call; meetings and settings
        // must therefore outlive their use by rows.
        TMeetingAttendance::AttachRowDefaults(*rows, *meetings, settings);
        rows->Open();
        // The two meetings differ in id, activity and date, and the setting is switched between
        // them, so a default kept from the first pass would fail in the second.
        for (const TMeetingKey& m : {first, second}) {
            QVERIFY(meetings->Locate(QStringLiteral("MEETID"), {m.MeetId}));
            // True for the first meeting, false for the second.
            settings.DefaultPresent = m.MeetId == first.MeetId;
            rows->Insert();
            QCOMPARE((*rows)[QStringLiteral("MEETID")].AsInteger(), m.MeetId);
            QCOMPARE((*rows)[QStringLiteral("ACTID")].AsInteger(), m.ActId);
            QCOMPARE((*rows)[QStringLiteral("MEETDATE")].AsDate(), m.MeetDate);
            QCOMPARE((*rows)[QStringLiteral("PRESENT")].AsBoolean(), settings.DefaultPresent);
            // Drops the unsaved row so that the next pass can start a new one, and nothing reaches
            // the database.
            rows->Cancel();
        }
        // A new meeting not saved yet: its date and activity, no MEETID.
        meetings->Insert();
        (*meetings)[QStringLiteral("ACTID")].SetValue(act);
        // The meeting is still being inserted, so the row takes id 0 and the activity just set.
        // The test sets no date: today's comes from the new meeting record itself.
        rows->Insert();
        QCOMPARE((*rows)[QStringLiteral("MEETID")].AsInteger(), 0);
        QCOMPARE((*rows)[QStringLiteral("ACTID")].AsInteger(), act);
        QCOMPARE((*rows)[QStringLiteral("MEETDATE")].AsDate(), QDate::currentDate());
        rows->Cancel();
    }

    // The earlier date wins. An empty first visit becomes 10 March, one on 24 March moves back to
    // 10 March, and one on 25 February stays.
    void firstVisit_data() {
        QTest::addColumn<QDate>("before");
        QTest::addColumn<QDate>("after");
        QTest::newRow("none yet") << QDate() << Sunday;
        QTest::newRow("recorded later") << Sunday.addDays(14) << Sunday;
        QTest::newRow("recorded earlier") << Sunday.addDays(-14) << Sunday.addDays(-14);
        QTest::newRow("this very day") << Sunday << Sunday;
    }
    void firstVisit() {
        QFETCH(QDate, before);
        QFETCH(QDate, after);
        // The last argument is the first visit already on record; an invalid QDate stands for
        // none.
        const int v = m_fx.AddPerson("Newman", "Nell", QString(), QString(), before);
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Choir", {}), Sunday);
        auto counting = opened(m_fx.Meetings().NewAttendanceTable());
        auto people = opened(m_fx.People().NewPeopleTable());
        // The people table is passed along because adding a visitor may also change the person's
        // first visit. The returned id is that of the new attendance row.
        const int attId = TMeetingAttendance::AddVisitor(*counting, *people, m, v);
        QVERIFY(attId > 0);
        QCOMPARE(m_fx.Db()
                     .ScalarQuery(QStringLiteral("SELECT FIRSTVISIT FROM QVPeople WHERE MEMBERID = ?"), {v})
                     .toDate(),
                 after);
        // Both marks are checked in one query: the sum is 2 when the row is a visitor and present.
        QCOMPARE(
            m_fx.Scalar(QStringLiteral("SELECT VISITOR + PRESENT FROM QVAttend WHERE ATTID = ?"), {attId}),
            2);
        // Nothing stops the same visitor from being added twice.
        TMeetingAttendance::AddVisitor(*counting, *people, m, v);
        QCOMPARE(TMeetingAttendance::Count(m_fx.Db(), m.MeetId).Visitors, 2);
    }

    // An id without a note reads as an empty string. Setting a note again replaces the text under
    // that id, so three calls for ids 7 and 8 leave two rows. The ids need no attendance row here.
    void notesAreEditedInPlace() {
        auto notes = opened(m_fx.Meetings().NewAttendNotesTable());
        QCOMPARE(TMeetingAttendance::Note(*notes, 7), QString());
        TMeetingAttendance::SetNote(*notes, 7, QStringLiteral("Came with the Bakers"));
        TMeetingAttendance::SetNote(*notes, 7, QStringLiteral("Wants a visit"));
        // 200 characters go in and 128 come back: the note is cut to its field without an error.
        TMeetingAttendance::SetNote(*notes, 8, QString(200, QLatin1Char('x')));
        QCOMPARE(count("QVAttNot"), 2);
        QCOMPARE(TMeetingAttendance::Note(*notes, 7), QStringLiteral("Wants a visit"));
        QCOMPARE(TMeetingAttendance::Note(*notes, 8).size(), 128);
    }

    // Deleting a meeting takes its rows and their notes along, and nothing of other meetings.
    void deletingAMeetingDeletesItsRows() {
        const int a = m_fx.AddPerson("Abbott", "Ann");
        const int act = m_fx.AddActivity("Choir", {a});
        const TMeetingKey gone = m_fx.AddMeeting(act, Sunday), kept = m_fx.AddMeeting(act, Sunday.addDays(7));
        auto notes = opened(m_fx.Meetings().NewAttendNotesTable());
        // Notes are stored under the attendance row's id, which AddRow returns. The same person
        // gets two rows at this meeting, so the delete has to take several rows and several notes.
        TMeetingAttendance::SetNote(*notes, m_fx.AddRow(gone, a, true, true), QStringLiteral("first"));
        TMeetingAttendance::SetNote(*notes, m_fx.AddRow(gone, a, true, false), QStringLiteral("second"));
        TMeetingAttendance::SetNote(*notes, m_fx.AddRow(kept, a, true, true), QStringLiteral("kept"));

        auto meetings = opened(m_fx.Meetings().NewMeetingsTable());
        // The deletion of the rows is hooked to this meetings object, so it must be attached
        // before Delete is called on it.
        TMeetingAttendance::AttachCascadeDelete(*meetings);
        QVERIFY(meetings->Locate(QStringLiteral("MEETID"), {gone.MeetId}));
        meetings->Delete();
        QCOMPARE(count("QVMeet"), 1);
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ?"), {gone.MeetId}),
                 0);
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ?"), {kept.MeetId}),
                 1);
        QCOMPARE(count("QVAttNot"), 1);
        // Only one attendance row is left by now, so the query needs no condition to find the id
        // of the kept one.
        QCOMPARE(TMeetingAttendance::Note(*notes, m_fx.Scalar(QStringLiteral("SELECT ATTID FROM QVAttend"))),
                 QStringLiteral("kept"));
    }

    // The Add Visitor save: the household and the person made together, names found again,
    // texts cut to their fields.
    void addVisitor_data() {
        // The newPeople and newHouseholds columns are the growth expected from the first save, not
        // totals.
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("createHousehold");
        QTest::addColumn<int>("newPeople");
        QTest::addColumn<int>("newHouseholds");
        QTest::addColumn<QStringList>("messages");
        const QString householdThere = QStringLiteral("A household by this name has already been entered!");
        const QString personThere = QStringLiteral("A person by this name has already been entered!");
        QTest::newRow("new person and household") << "Quill"
                                                  << "Quinn" << true << 1 << 1 << QStringList();
        QTest::newRow("new person without household") << "Quill"
                                                      << "Quinn" << false << 1 << 0 << QStringList();
        // Ann Abbott is put in by the test itself, with an address and so with a household. Both
        // searches find something, and the household is reported before the person.
        QTest::newRow("existing person and household")
            << "Abbott"
            << "Ann" << true << 0 << 0 << QStringList{householdThere, personThere};
        // Without the wish for a household, no household is looked up by name and its message
        // stays away.
        QTest::newRow("existing person, no household")
            << "Abbott"
            << "Ann" << false << 0 << 0 << QStringList{personThere};
        // Characters that are special in quoted text must pass through both the storing and the
        // later search unchanged.
        QTest::newRow("quotes and commas") << "O'Brien \"Bud\""
                                           << "Al, Jr." << true << 1 << 1 << QStringList();
        // 40 letters are 10 more than the 30 that are expected to be stored.
        QTest::newRow("too long names are cut")
            << QString(40, QLatin1Char('L')) << QString(40, QLatin1Char('F')) << true << 1 << 1
            << QStringList();
    }
    void addVisitor() {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(bool, createHousehold);
        QFETCH(int, newPeople);
        QFETCH(int, newHouseholds);
        QFETCH(QStringList, messages);
        const int ann = m_fx.AddPerson("Abbott", "Ann", QStringLiteral("1 Elm St"));
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Choir", {}), Sunday);
        auto people = opened(m_fx.People().NewPeopleTable());
        auto households = opened(m_fx.People().NewHouseholdTable());
        auto counting = opened(m_fx.Meetings().NewAttendanceTable());
        auto notes = opened(m_fx.Meetings().NewAttendNotesTable());
        // Taken after Ann is in, so that the comparisons below measure only what the save adds.
        const int people0 = count("QVPeople"), households0 = count("QVHouse");

        TNewVisitor v;
        v.LastName = last;
        v.FirstName = first;
        v.Email = QStringLiteral("q@example.org");
        v.StatusId = m_fx.VisitorCode();
        v.CreateHousehold = createHousehold;
        // The text has 21 characters before the 40 added ones, 61 in all; the stored address keeps
        // the 21 and nine of the x's.
        v.Address1 = QStringLiteral("9 \"Quiet\" Lane, Apt 4") + QString(40, QLatin1Char('x'));
        v.HomePhone = QStringLiteral("555-0100");
        v.VisitNotes = QStringLiteral("Friend of the Abbotts");
        v.MeetingNote = QStringLiteral("Sat in the back");
        // Collects the messages in a list instead of showing them, so their texts and their order
        // can be compared.
        TRecordedMessages told;
        TVisitorEntry entry(*people, *households, *counting, *notes);
        const TVisitorSaved s = entry.Save(v, m, told);
        QCOMPARE(told.Informations, messages);
        QCOMPARE(count("QVPeople"), people0 + newPeople);
        QCOMPARE(count("QVHouse"), households0 + newHouseholds);
        // Ties the returned ids together: the attendance row named in the result must belong to
        // the person named in it.
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT PERSONID FROM QVAttend WHERE ATTID = ?"), {s.AttId}),
                 s.MemberId);
        QCOMPARE(TMeetingAttendance::Note(*notes, s.AttId), v.MeetingNote);
        const QString personSql = QStringLiteral("SELECT %1 FROM QVPeople WHERE MEMBERID = ?");
        if (newPeople == 0) {
            // The person found is used as it is.
            QCOMPARE(s.MemberId, ann);
            // The form carried an e-mail address, but Ann had none and still has none: what is
            // typed does not overwrite a person who was found.
            QVERIFY(
                m_fx.Db().ScalarQuery(personSql.arg(QStringLiteral("EMAIL")), {ann}).toString().isEmpty());
        } else {
            // For the shorter names left(30) changes nothing; for the 40 letters it gives the cut
            // name.
            QCOMPARE(
                m_fx.Db().ScalarQuery(personSql.arg(QStringLiteral("LASTNAME")), {s.MemberId}).toString(),
                last.left(30));
            // Also holds without a household: the person and the result must then agree on the
            // same value for none.
            QCOMPARE(m_fx.Scalar(personSql.arg(QStringLiteral("FAMILYID")), {s.MemberId}), s.FamilyId);
            QCOMPARE(m_fx.Scalar(personSql.arg(QStringLiteral("STATUSID")), {s.MemberId}),
                     m_fx.VisitorCode());
            QCOMPARE(
                m_fx.Db().ScalarQuery(personSql.arg(QStringLiteral("FIRSTVISIT")), {s.MemberId}).toDate(),
                Sunday);
        }
        // With no new household there is no address from this save to look at.
        if (newHouseholds)
            QCOMPARE(m_fx.Db()
                         .ScalarQuery(QStringLiteral("SELECT ADDRESS1 FROM QVHouse WHERE FAMILYID = ?"),
                                      {s.FamilyId})
                         .toString(),
                     v.Address1.left(30));

        // The same names typed again, however long, find what the first save stored.
        told.Informations.clear();
        // The typed names must be cut before the search as they were before storing. Searching
        // with all 40 letters would miss the stored 30 and make a second person.
        const TVisitorSaved again = entry.Save(v, m, told);
        QCOMPARE(again.MemberId, s.MemberId);
        QCOMPARE(count("QVPeople"), people0 + newPeople);
        QCOMPARE(count("QVHouse"), households0 + newHouseholds);
        // Only the person's message is looked for, since the household's may stand beside it when
        // one was asked for.
        QVERIFY(
            told.Informations.contains(QStringLiteral("A person by this name has already been entered!")));
        // The second save reuses the person but still adds an attendance row, so one person counts
        // as two visitors.
        QCOMPARE(TMeetingAttendance::Count(m_fx.Db(), m.MeetId).Visitors, 2);
    }

    // A refused save, or one that fails half-way, leaves no part of the visitor behind.
    void refusedVisitorLeavesNothing_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("countingOpen");
        // A name of blanks counts as no name. In the other case the names are good, but the closed
        // attendance table makes the save fail once the person has been written.
        QTest::newRow("no name") << "  "
                                 << "" << true;
        QTest::newRow("failing after the person") << "Quill"
                                                  << "Quinn" << false;
    }
    void refusedVisitorLeavesNothing() {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(bool, countingOpen);
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Choir", {}), Sunday);
        auto people = opened(m_fx.People().NewPeopleTable());
        auto households = opened(m_fx.People().NewHouseholdTable());
        // Not made with opened(), because one of the cases needs this table closed.
        auto counting = m_fx.Meetings().NewAttendanceTable();
        if (countingOpen)
            counting->Open();
        auto notes = opened(m_fx.Meetings().NewAttendNotesTable());
        TNewVisitor v;
        v.LastName = last;
        v.FirstName = first;
        v.CreateHousehold = true;
        TRecordedMessages told;
        TVisitorEntry entry(*people, *households, *counting, *notes);
        // Both the refusal and the failure must reach the caller as EQvError.
        QVERIFY_THROWS_EXCEPTION(EQvError, entry.Save(v, m, told));
        // The test adds no people of its own, so any row found here was left by the save.
        QCOMPARE(count("QVPeople"), 0);
        QCOMPARE(count("QVHouse"), 0);
        QCOMPARE(count("QVAttend"), 0);
        // The open tables must be in step with the database again: the rows taken back there may
        // not linger in the record sets.
        QCOMPARE(people->RecordCount(), 0);
        QCOMPARE(households->RecordCount(), 0);
        QVERIFY(told.Informations.isEmpty());
    }

    // The letter file is made in two steps: PersonValues reads one person's values in the order of
    // the columns, and Write puts a line of headings and a line of values into the file.
    void letterDataFile() {
        const int p = m_fx.AddPerson("O'Hara \"Red\"", "Kim", QStringLiteral("12 \"Oak\", Lane"));
        const QStringList values = TLetterData::PersonValues(m_fx.Db(), p);
        QCOMPARE(values.value(0), QStringLiteral("Kim"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("hvtemp.txt"));
        QString error;
        QVERIFY(TLetterData::Write(file, values, &error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Every field is quoted, even an empty one, a quote inside a value is doubled, and both
        // lines end with CR and LF. Thus O'Hara "Red" is written with two quotes on each side of
        // Red inside the outer pair.
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral(
                     "\"First Name\",\"Last Name\",\"Address 1\",\"Address 2\",\"City\",\"State\",\"Zip\","
                     "\"Country\"\r\n"
                     "\"Kim\",\"O'Hara \"\"Red\"\"\",\"12 \"\"Oak\"\", Lane\",\"\",\"Springfield\",\"\",\"\","
                     "\"\"\r\n"));
        // An unknown person gives an empty list, which a caller can tell from a person whose
        // fields are empty.
        QVERIFY(TLetterData::PersonValues(m_fx.Db(), 999).isEmpty());
        // The folder does not exist and Write does not make it; the call returns false and fills
        // in the error text.
        QVERIFY(!TLetterData::Write(dir.filePath(QStringLiteral("missing/hvtemp.txt")), values, &error));
        QVERIFY(!error.isEmpty());
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below; without it the
// Q_OBJECT parts are undefined and the program does not link.
QV_TEST_MAIN(TestAttendance)
#include "tst_attendance.moc"
