/*
 * Drives the equipping logic directly on tables, with no window in between. init() builds a
 * complete test program with a people table and an events table, and hands both to one
 * TEquipEvents object that manages the sessions of the current event and the attendees of the
 * current session. The helpers put people, events and sessions in place and keep those ranges in
 * step with the current rows. The tests then add, copy or delete through that object or the events
 * table, and count the stored rows with SQL. The last test feeds the same data to the attendee
 * report.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "equipping/model/TClassListReport.h"
#include "equipping/model/TEquipEvents.h"
#include "equipping/model/TdmEquip.h"
#include "people/model/TdmPeople.h"
#include "shared/model/ReportDocument.h"

// Equipping events without windows: the defaults of a new session, enrolling people, the
// deletes that take along what hangs on a row (all or nothing), Copy of an event, and the
// attendee list.
class TestEquipEvents : public QObject {
    Q_OBJECT

private:
    // Each member below depends on the ones above it: the tables on the program's dataset, and m_e
    // on the tables. cleanup() releases them in the opposite order.
    std::unique_ptr<qvtest::TTestProgram> m_p;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TTable> m_events;
    std::unique_ptr<TEquipEvents> m_e;

    // The module is looked up in the dataset on each call, so this works only after init() has
    // opened the program.
    const TdmEquip& equip() { return m_p->Dataset->Require<TdmEquip>(); }
    TDatabase& db() { return equip().Database(); }
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().ScalarQuery(sql, params).toInt();
    }
    // Returns the new person's id. With household set to false, FAMILYID stays 0 and no household
    // row is made, which is what the attendee report test needs.
    int addPerson(const QString& fullName, bool household = true) {
        int family = 0;
        if (household) {
            // The phone number ends in the number of households present before this insert, so the
            // first is 555-010 and the next 555-011.
            db().ExecQuery(
                QStringLiteral("INSERT INTO QVHouse (FULLNAME, CITY, HOMEPHONE) VALUES (?, 'Salem', ?)"),
                {fullName,
                 QStringLiteral("555-01%1").arg(count(QStringLiteral("SELECT count(*) FROM QVHouse")))});
            // The row just added has the highest id, since ids rise and nothing else writes to
            // this database.
            family = count(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse"));
        }
        // The last name is the part before the comma: "Ames, Al" gives "Ames".
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (FULLNAME, LASTNAME, FAMILYID) VALUES (?, ?, ?)"),
                       {fullName, fullName.section(QLatin1Char(','), 0, 0), family});
        return count(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople"));
    }
    // A saved event with the given number of saved sessions; the first session is current.
    int addEvent(const QString& name, int sessions, int instructor = 0) {
        m_events->Insert();
        (*m_events)[QStringLiteral("EQUIPDATE")].SetValue(QDate(2026, 9, 6));
        (*m_events)[QStringLiteral("NAME")].SetValue(name);
        (*m_events)[QStringLiteral("LOCATION")].SetValue(QStringLiteral("Fellowship Hall"));
        // 0 means no instructor, and the field is then left as Insert() made it.
        if (instructor)
            (*m_events)[QStringLiteral("INSTRUCTID")].SetValue(instructor);
        // The event has to be saved first: its id is what the session range and the new sessions
        // refer to.
        m_events->Post();
        m_e->ApplySessionRange();
        for (int i = 1; i <= sessions; ++i) {
            m_e->AppendSession();
            // AppendSession() has already saved the new row, so a second edit is needed to give it
            // a number and a title.
            m_e->Sessions().Edit();
            m_e->Sessions()[QStringLiteral("SESSIONNR")].SetValue(i);
            m_e->Sessions()[QStringLiteral("TITLE")].SetValue(QStringLiteral("Week %1").arg(i));
            m_e->Sessions().Post();
        }
        // The last session added is current at this point. Going back to the first one means the
        // attendee range must be set again, or it would still belong to another session.
        m_e->Sessions().First();
        m_e->ApplyAttendeeRange();
        return (*m_events)[QStringLiteral("EQUIPID")].AsInteger();
    }
    // Moving in the sessions table is followed by setting the attendee range, so that what is
    // added or deleted next concerns this session.
    void gotoSession(int nr) {
        QVERIFY(m_e->Sessions().Locate(QStringLiteral("SESSIONNR"), {nr}));
        m_e->ApplyAttendeeRange();
    }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The modules must be installed before the dataset is opened; the tables below are then
        // made by those modules.
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        m_people = m_p->Dataset->Require<TdmPeople>().NewPeopleTable();
        // Sets the order by name, which is chosen before the table is opened.
        m_people->SetIndexName(QStringLiteral("NAME"));
        m_people->Open();
        m_events = equip().NewEquipTable();
        TdmEquip::AddInstructorLookup(*m_events);
        m_events->SetIndexName(QStringLiteral("EQUIPDATE"));
        m_events->Open();
        // m_e works on these same table objects, so moving or editing m_events in a test also
        // changes what m_e sees as the current event.
        m_e = std::make_unique<TEquipEvents>(equip(), *m_events, m_people.get());
        m_e->Open();
    }
    void cleanup() {
        // m_e goes first because it refers to both tables, and the program with its database goes
        // last.
        m_e.reset();
        m_events.reset();
        m_people.reset();
        m_p.reset();
    }

    // A new session takes the event's date, place and instructor and no times while none was
    // saved; the next one takes the date and times of the one saved just before.
    void newSessionDefaults() {
        // The teacher's id is not 0, so finding it in the new session shows that the value was
        // copied from the event.
        const int teacher = addPerson(QStringLiteral("Hale, Iris"));
        // The event is still being entered: adding a session saves it first.
        m_events->Insert();
        (*m_events)[QStringLiteral("EQUIPDATE")].SetValue(QDate(2026, 10, 4));
        (*m_events)[QStringLiteral("LOCATION")].SetValue(QStringLiteral("Room 4"));
        (*m_events)[QStringLiteral("INSTRUCTID")].SetValue(teacher);
        // The event was still in Insert. Adding the session posts it, which gives it an id, and
        // then puts it back into Edit so that entry can go on.
        m_e->AppendSession();
        QCOMPARE(m_events->State(), TDataSetState::Edit);
        const int event = (*m_events)[QStringLiteral("EQUIPID")].AsInteger();
        QVERIFY(event > 0);
        // This is a reference to the live sessions table, so after the second AppendSession() it
        // shows the new row.
        TTable& s = m_e->Sessions();
        QCOMPARE(s.State(), TDataSetState::Browse); // saved at once
        QVERIFY(s[QStringLiteral("SESSIONID")].AsInteger() > 0);
        QCOMPARE(s[QStringLiteral("EQUIPID")].AsInteger(), event);
        QCOMPARE(s[QStringLiteral("SESSIONDATE")].AsDate(), QDate(2026, 10, 4));
        QCOMPARE(s[QStringLiteral("LOCATION")].AsString(), QStringLiteral("Room 4"));
        QCOMPARE(s[QStringLiteral("INSTRUCTID")].AsInteger(), teacher);
        QVERIFY(s[QStringLiteral("BEGINTIME")].IsNull());
        QVERIFY(s[QStringLiteral("ENDTIME")].IsNull());
        s.Edit();
        // The date and times are made to differ from the event's, so the next session shows which
        // source it took them from.
        s[QStringLiteral("SESSIONDATE")].SetValue(QDate(2026, 10, 11));
        s[QStringLiteral("BEGINTIME")].SetValue(QTime(19, 0));
        s[QStringLiteral("ENDTIME")].SetValue(QTime(20, 30));
        s.Post();
        m_e->AppendSession();
        // October 11 comes from the session saved before; the event itself still says October 4.
        QCOMPARE(s[QStringLiteral("SESSIONDATE")].AsDate(), QDate(2026, 10, 11));
        QCOMPARE(s[QStringLiteral("BEGINTIME")].Value().toTime(), QTime(19, 0));
        QCOMPARE(s[QStringLiteral("ENDTIME")].Value().toTime(), QTime(20, 30));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 2);
        // The range of the table agrees with the SQL count, so the new row appears without
        // reopening the table.
        QCOMPARE(s.RecordCount(), 2);
    }

    void enrolling() {
        const int a = addPerson(QStringLiteral("Ames, Al"));
        const int b = addPerson(QStringLiteral("Bell, Bo"));
        const int event = addEvent(QStringLiteral("Foundations"), 4);
        gotoSession(2);
        // AddPerson() returns how many attendee rows it added. With false it looks at the current
        // session only.
        QCOMPARE(m_e->AddPerson(a, false), 1);
        gotoSession(3);
        QCOMPARE(m_e->AddPerson(a, false), 1);
        QCOMPARE(m_e->AddPerson(a, false), 0); // not twice in one session
        // In two of four sessions already: "All sessions" adds exactly the two others.
        QCOMPARE(m_e->AddPerson(a, true), 2);
        // One row in each of the four sessions: sessions 2 and 3 came from the single adds, 1 and
        // 4 from the last call. A duplicate would make the number higher.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE PERSONID = ? AND EQUIPID = ?"),
                       {a, event}),
                 4);
        gotoSession(1);
        QCOMPARE(m_e->AddPerson(b, false), 1);
        gotoSession(4);
        // AddAll() fills the current session with the people found in the event's other sessions.
        // Bo is known from session 1, so one row is added.
        QCOMPARE(m_e->AddAll(), 1); // Bo joins session 4; Al is there already
        QCOMPARE(m_e->AddAll(), 0); // everyone of the event is there
        QCOMPARE(m_e->Attendees().RecordCount(), 2);
        // A new attendee starts as not attending. A null would pass as well, since toBool() turns
        // it into false.
        const QVariant att = m_e->Attendees()[QStringLiteral("ATTEND")].Value();
        QCOMPARE(att.toBool(), false);
    }

    // Al starts in three sessions. Removing him from one leaves 2, removing him from all leaves 0.
    void deletingAnAttendee_data() {
        QTest::addColumn<bool>("allSessions");
        QTest::addColumn<int>("leftForPerson");
        QTest::newRow("this session only") << false << 2;
        QTest::newRow("all sessions") << true << 0;
    }
    void deletingAnAttendee() {
        QFETCH(bool, allSessions);
        QFETCH(int, leftForPerson);
        const int a = addPerson(QStringLiteral("Ames, Al"));
        const int b = addPerson(QStringLiteral("Bell, Bo"));
        // Al is also enrolled in a second event, so the test can tell "all sessions of this event"
        // from "everywhere".
        const int other = addEvent(QStringLiteral("Other class"), 1);
        QCOMPARE(m_e->AddPerson(a, true), 1);
        const int event = addEvent(QStringLiteral("Foundations"), 3);
        m_e->AddPerson(a, true);
        m_e->AddPerson(b, true);
        // DeleteAttendee() acts on the current attendee row, so both the session and Al's row in
        // it are selected first.
        gotoSession(2);
        QVERIFY(m_e->Attendees().Locate(QStringLiteral("PERSONID"), {a}));
        m_e->DeleteAttendee(allSessions);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE PERSONID = ? AND EQUIPID = ?"),
                       {a, event}),
                 leftForPerson);
        // Bo keeps all three of his rows, whichever way Al was removed.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE PERSONID = ? AND EQUIPID = ?"),
                       {b, event}),
                 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {other}), 1);
        // The open attendee range of session 2 must follow the delete: only Bo is left in it.
        QCOMPARE(m_e->Attendees().RecordCount(), 1);
    }

    // Deleting a session takes its attendees; deleting an event its sessions and all their
    // attendees; other events keep theirs.
    void deleteCascades() {
        const int a = addPerson(QStringLiteral("Ames, Al"));
        // This event is the control. Its two sessions and two attendee rows must still be there at
        // the end.
        const int keep = addEvent(QStringLiteral("Kept"), 2);
        m_e->AddPerson(a, true);
        const int event = addEvent(QStringLiteral("Doomed"), 3);
        m_e->AddPerson(a, true);
        gotoSession(2);
        // The id is read before the delete, because afterwards another session is current.
        const int session = m_e->CurrentSession();
        m_e->DeleteSession();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE SESSIONID = ?"), {session}), 0);
        // Al had one row in each of three sessions, and one went with session 2.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 2);
        QCOMPARE(m_e->Sessions().RecordCount(), 2);
        // Delete() works on the current row, so the event is located first to be sure that the
        // right one goes.
        QVERIFY(m_events->Locate(QStringLiteral("EQUIPID"), {event}));
        // Delete() is called on the table itself and not through m_e, and the sessions and
        // attendees must go all the same.
        m_events->Delete();
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {keep}), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {keep}), 2);
    }

    // A delete that fails after its sessions and attendees were taken leaves all of them.
    void failedDeleteKeepsEverything() {
        const int a = addPerson(QStringLiteral("Ames, Al"));
        const int event = addEvent(QStringLiteral("Kept whole"), 2);
        m_e->AddPerson(a, true);
        // The handler is appended, so it comes after those already in the list. That places the
        // failure at a point where the related rows have been taken.
        m_events->BeforeDelete.append([](TTable&) { throw EQvError(QStringLiteral("The disk is full")); });
        QVERIFY_THROWS_EXCEPTION(EQvError, m_events->Delete());
        // All three counts are back at their starting values, so the related deletes were undone
        // together with the event's.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquip WHERE EQUIPID = ?"), {event}), 1);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 2);
    }

    void copyOfAnEvent_data() {
        QTest::addColumn<bool>("withAttendees");
        QTest::newRow("without attendees") << false;
        QTest::newRow("with attendees") << true;
    }
    void copyOfAnEvent() {
        QFETCH(bool, withAttendees);
        const int teacher = addPerson(QStringLiteral("Hale, Iris"));
        const int a = addPerson(QStringLiteral("Ames, Al"));
        const int b = addPerson(QStringLiteral("Bell, Bo"));
        // Adding this event makes it current with its first session selected, which the two
        // enrolments below rely on.
        const int old = addEvent(QStringLiteral("Foundations"), 3, teacher);
        m_e->AddPerson(a, true);
        // Bo joins the current session only. Three rows for Al and one for Bo make the four that a
        // full copy must reproduce.
        m_e->AddPerson(b, false);
        TTable& att = m_e->Attendees();
        // Exactly one of Al's rows gets the marks below, so the copy must contain exactly one row
        // with all of them.
        QVERIFY(att.Locate(QStringLiteral("PERSONID"), {a}));
        att.Edit();
        att[QStringLiteral("ATTEND")].SetValue(true);
        att[QStringLiteral("PAID")].SetValue(true);
        att[QStringLiteral("ROLE")].SetValue(QStringLiteral("Host"));
        att.Post();

        // CopyEvent() works from the current event, makes the copy current and returns its id.
        const int made = m_e->CopyEvent(withAttendees);
        QVERIFY(made > old);
        QCOMPARE(m_e->CurrentEvent(), made);
        // The copy is left open for editing, so it is posted here before its values are compared.
        QCOMPARE(m_events->State(), TDataSetState::Edit);
        m_events->Post();
        QCOMPARE((*m_events)[QStringLiteral("NAME")].AsString(), QStringLiteral("Foundations"));
        QCOMPARE((*m_events)[QStringLiteral("INSTRUCTID")].AsInteger(), teacher);
        QCOMPARE(m_e->Sessions().RecordCount(), 3);
        // The titles are checked too, since a matching number of blank sessions would not be a
        // copy.
        QCOMPARE(
            count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ? AND TITLE LIKE 'Week %'"),
                  {made}),
            3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {made}),
                 withAttendees ? 4 : 0);
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ? AND ATTEND = 1 AND PAID = 1 "
                           "AND ROLE = 'Host'"),
                       {made}),
                 withAttendees ? 1 : 0);
        // Every copied attendee hangs on a session of the new event.
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM QVEquPeo P JOIN QVEquSes S ON (P.SESSIONID = S.SESSIONID) "
                           "WHERE P.EQUIPID = ? AND S.EQUIPID <> ?"),
                       {made, made}),
                 0);
        // The source event still has its own four attendees: they were copied, not moved.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {old}), 4);
    }

    // The list of the whole event names each person once, in full-name order; people
    // without a household are not on it.
    void attendeeListOfAnEvent() {
        const int teacher = addPerson(QStringLiteral("Hale, Iris"));
        // Cole is added and enrolled before Ames, so id order and name order differ and the
        // sorting is really tested.
        const int c = addPerson(QStringLiteral("Cole, Cy"));
        const int a = addPerson(QStringLiteral("Ames, Al"));
        // Dee is enrolled like the others but has no household, so her absence from the list comes
        // from that alone.
        const int nobody = addPerson(QStringLiteral("Drift, Dee"), false);
        const int event = addEvent(QStringLiteral("Foundations"), 2, teacher);
        for (int p : {c, a, nobody})
            m_e->AddPerson(p, true);
        TClassListReport report(m_p->Globals.ReportSetup, false, db());
        // The mode, the event and the format tell the report what to collect, so they are set
        // before Generate().
        report.Mode = TClassListReport::EventMode;
        report.EquipId = event;
        report.Format = TClassListReport::AttendanceFormat;
        // The name is taken from the current event, which is still the one made above.
        report.InstructorName = m_e->EventInstructorName();
        report.InstructorLabel = QStringLiteral("Teacher");
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        // The people are checked on the report's rows. Al and Cy attend two sessions each but may
        // appear only once.
        QStringList names;
        for (const QVariantMap& row : report.Rows())
            names << row.value(QStringLiteral("FULLNAME")).toString();
        QCOMPARE(names, QStringList({"Ames, Al", "Cole, Cy"}));
        // The text of all pages is gathered, so the checks do not depend on where an item is
        // printed.
        QStringList texts;
        for (const ReportPage& page : doc.Pages)
            for (const ReportItem& item : page.Items)
                texts << item.text;
        QVERIFY(texts.contains(QStringLiteral("Hale, Iris")));
        QVERIFY(texts.contains(QStringLiteral("     Teacher: ")));
        QVERIFY(texts.contains(QStringLiteral("_____")));
        // The report sets this title itself; the test supplies only the mode.
        QCOMPARE(report.Title2, QStringLiteral("Event Attendee List"));
        // No state is given here, and the text still keeps the comma after the city and the space
        // at the end.
        QCOMPARE(TClassListReport::AddressText({{"ADDRESS1", "1 Elm"}, {"CITY", "Salem"}, {"ZIP", "97301"}}),
                 QStringLiteral("1 Elm Salem, 97301 "));
    }
};

QV_TEST_MAIN(TestEquipEvents)
#include "tst_equipevents.moc"
