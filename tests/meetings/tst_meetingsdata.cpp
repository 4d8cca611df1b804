/*
 * Exercises the meetings data module against a database that is opened before and closed after
 * every test function or data row. The upgrade rows describe an old table, one record in it and
 * the layout wanted afterwards, and a shared checker carries them out. The other tests let
 * CreateTables build or upgrade the tables and then examine the result: a column size, the audit
 * stamps, what a freshly inserted meeting contains and how lookup fields resolve. The database
 * fixture, the globals and the module are shared members, set up in that order and taken down in
 * reverse.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"
#include "QvUpgradeCase.h"

#include "core/model/TQVGlobals.h"
#include "meetings/model/TdmMeetings.h"

// Meetings, attendance and attendance notes: upgrades of older tables, the new-meeting date,
// audit stamps and lookups.
class TestMeetingsData : public QObject {
    Q_OBJECT

private:
    QvModuleFixture m_fx;
    TQVGlobals m_g;
    std::unique_ptr<TdmMeetings> m_dm;

    // Builds a QStringList from plain literals to keep the long column and index lists below
    // readable. The text goes through QLatin1String, so it has to stay within Latin-1.
    static QStringList names(std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l << QLatin1String(s);
        return l;
    }

private Q_SLOTS:
    void init() {
        m_fx.Open();
        // The user number is set before the module is built from these globals; stamps() passes
        // the same field on as the user it expects in the stamps.
        m_g.CurrentUserId = 5;
        m_dm = std::make_unique<TdmMeetings>(m_fx.Db(), m_g);
    }
    void cleanup() {
        // The module was built on the fixture's database, so it has to go before that database is
        // closed.
        m_dm.reset();
        m_fx.Close();
    }

    // A row holds, in order: table, old version, old columns as NAME:Type or NAME:Type:Size, the
    // fields filled and their values, the version and columns after the upgrade, one FIELD=value
    // to find in the record, and the indexes. An index is written NAME:FIELD;FIELD. The order has
    // to match the columns that AddColumns declares.
    void upgrades_data() {
        qvupgrade::AddColumns();
        const QStringList meet12 = {"MEETID:AutoInc",   "DATE:Date",     "DESC:String:30", "ACTID:Integer",
                                    "VISITORS:Integer", "TOTAL:Integer", "NOTES:Memo"};
        const QStringList meetAfter = names({"MEETID", "MEETDATE", "DESCR", "ACTID", "VISITORS", "TOTAL",
                                             "NOTES", "CHANGED", "CHANGEDBY", "ADDED", "ADDEDBY"});
        const QStringList meetIndexes =
            names({"(primary)", "MEETDATE:MEETDATE", "ACTID:ACTID;MEETDATE", "DESCR:DESCR;MEETDATE"});
        // DESC is an SQL keyword and is therefore quoted in the field list. A row can check just
        // one field, so this one follows the description into DESCR and the next follows the date
        // into MEETDATE, with everything else equal.
        QTest::newRow("meetings 1.2 through both steps")
            << "QVMeet"
            << "1.2" << meet12 << "DATE, \"DESC\"" << QVariantList{"1999-04-04", "Easter"} << "1.5"
            << meetAfter << "DESCR=Easter" << meetIndexes;
        QTest::newRow("meetings 1.2 keeps dates")
            << "QVMeet"
            << "1.2" << meet12 << "DATE, \"DESC\"" << QVariantList{"1999-04-04", "Easter"} << "1.5"
            << meetAfter << "MEETDATE=1999-04-04" << meetIndexes;
        QStringList meet14 = meetAfter;
        // Position 1 is MEETDATE in the new layout. The 1.4 layout differs from it in that name
        // alone, so the old list is the new one with DATE put back.
        meet14[1] = QStringLiteral("DATE");
        QStringList meet14Typed;
        // Runs parallel to meet14: both need the same 11 entries in the same order. For i = 2 the
        // loop below joins DESCR and String:30 into DESCR:String:30.
        const char* types[] = {"AutoInc", "Date",     "String:30", "Integer",  "Integer", "Integer",
                               "Memo",    "DateTime", "Integer",   "DateTime", "Integer"};
        for (int i = 0; i < meet14.size(); ++i)
            meet14Typed << meet14[i] + QLatin1Char(':') + QLatin1String(types[i]);
        QTest::newRow("meetings 1.4 renames the date only")
            << "QVMeet"
            << "1.4" << meet14Typed << "DATE, CHANGEDBY" << QVariantList{"2001-01-07", 2} << "1.5"
            << meetAfter << "CHANGEDBY=2" << meetIndexes;

        const QStringList attend = {"ATTID:AutoInc",    "MEETID:Integer",  "DATE:Date",      "ACTID:Integer",
                                    "PERSONID:Integer", "PRESENT:Boolean", "VISITOR:Boolean"};
        QTest::newRow("attendance 1.3 through both steps")
            << "QVAttend"
            << "1.3" << attend << "MEETID, DATE, PERSONID" << QVariantList{3, "1999-04-04", 8} << "1.5"
            << names({"ATTID", "MEETID", "MEETDATE", "ACTID", "PERSONID", "PRESENT", "VISITOR", "CHANGED",
                      "CHANGEDBY", "ADDED", "ADDEDBY"})
            << "MEETDATE=1999-04-04"
            << names({"(primary)", "MEETID:MEETID", "PERSONID:PERSONID", "PERACTID:PERSONID;ACTID",
                      "VISITOR:VISITOR;MEETID"});

        const QStringList notesAfter =
            names({"ATTNOTEID", "ATTID", "ATTNOTE", "CHANGED", "CHANGEDBY", "ADDED", "ADDEDBY"});
        QTest::newRow("notes 1.2 with NOTE")
            << "QVAttNot"
            << "1.2" << names({"ATTNOTEID:AutoInc", "ATTID:Integer", "NOTE:String:60"}) << "ATTID, NOTE"
            << QVariantList{4, "Came with her sister"} << "1.5" << notesAfter
            << "ATTNOTE=Came with her sister" << names({"(primary)", "ATTID:ATTID"});
        // The version is 1.5 both before and after, so the number gives no sign of work to do. The
        // rename to ATTNOTE has to follow from the column actually found in the table.
        QTest::newRow("notes 1.5 still with NOTE")
            << "QVAttNot"
            << "1.5"
            << names({"ATTNOTEID:AutoInc", "ATTID:Integer", "NOTE:String:60", "CHANGED:DateTime",
                      "CHANGEDBY:Integer", "ADDED:DateTime", "ADDEDBY:Integer"})
            << "ATTID, NOTE" << QVariantList{4, "First visit"} << "1.5" << notesAfter << "ATTNOTE=First visit"
            << names({"(primary)", "ATTID:ATTID"});
    }
    void upgrades() { qvupgrade::Check(m_fx, *m_dm); }

    // The old NOTE column has size 60, yet ATTNOTE must report 128 after CreateTables. The rename
    // therefore has to bring the current size with it as well as the new name.
    void noteKeepsItsSize() {
        m_fx.MakeOlder(OlderLayout(QStringLiteral("QVAttNot"), 1, 5,
                                   {QStringLiteral("ATTNOTEID:AutoInc"), QStringLiteral("ATTID:Integer"),
                                    QStringLiteral("NOTE:String:60")},
                                   QStringLiteral("ATTNOTEID")),
                       QStringLiteral("ATTID"), {{1}});
        m_dm->CreateTables();
        QCOMPARE(m_fx.Db().ReadTableDef(QStringLiteral("QVAttNot")).Find(QStringLiteral("ATTNOTE"))->Size,
                 128);
    }

    // Each table stamps a new row with both stamps and a later change with the changed ones.
    void stamps_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("field");
        QTest::newRow("meetings") << 0 << "DESCR";
        QTest::newRow("attendance") << 1 << "PERSONID";
        QTest::newRow("notes") << 2 << "ATTNOTE";
    }
    void stamps() {
        QFETCH(int, which);
        QFETCH(QString, field);
        m_dm->CreateTables();
        auto t = which == 0   ? m_dm->NewMeetingsTable()
                 : which == 1 ? m_dm->NewAttendanceTable()
                              : m_dm->NewAttendNotesTable();
        t->Open();
        // The values are all digits so that one list suits the text fields and the integer
        // PERSONID alike.
        CheckAuditStamps(*t, m_g.CurrentUserId, field,
                         {QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")});
    }

    // The row is inserted but never posted, so the date must come from the insert itself, while
    // the description stays null for the user to fill in.
    void newMeetingIsToday() {
        m_dm->CreateTables();
        auto t = m_dm->NewMeetingsTable();
        t->Open();
        t->Insert();
        QCOMPARE(t->FieldByName(QStringLiteral("MEETDATE"))->AsDate(), QDate::currentDate());
        QVERIFY(t->FieldByName(QStringLiteral("DESCR"))->IsNull());
        QVERIFY(!t->FieldByName(QStringLiteral("NOTES"))->Visible());
        QCOMPARE(t->FieldByName(QStringLiteral("VISITORS"))->DisplayLabel(), QStringLiteral("Visitors"));
    }

    void lookups() {
        auto people = m_fx.MakePeople({QStringLiteral("Cy Ward")});
        m_dm->CreateTables();
        m_fx.Db().ExecQuery(QStringLiteral("CREATE TABLE QVGroups (ACTID INTEGER PRIMARY KEY, DESCR TEXT)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVMeet (DESCR, ACTID) VALUES ('Prayer', 1)"));
        // In the new table these rows get ATTID 1, 2 and 3. Person 77 and meeting 2 do not exist
        // and the last person is NULL, which gives the lookups something to miss.
        m_fx.Db().ExecQuery(
            QStringLiteral("INSERT INTO QVAttend (MEETID, PERSONID) VALUES (1, 1), (1, 77), (2, NULL)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVAttNot (ATTID, ATTNOTE) VALUES (2, 'Visitor')"));

        auto meetings = m_dm->NewMeetingsTable();
        auto notes = m_dm->NewAttendNotesTable();
        // Created after the datasets its lookup fields point to, so at the end of the test it is
        // destroyed before them.
        auto attend = m_dm->NewAttendanceTable();
        TdmMeetings::AddAttendanceLookups(*attend);
        attend->FieldByName(QStringLiteral("PERSON"))->LookupDataSet = people.get();
        attend->FieldByName(QStringLiteral("NOTES"))->LookupDataSet = notes.get();
        TdmMeetings::AddMeetingDescLookup(*attend, meetings.get());
        QCOMPARE(attend->FieldByName(QStringLiteral("NOTES"))->Size(), 128);
        attend->Open();
        QStringList got;
        for (attend->First(); !attend->Eof(); attend->Next())
            got << QStringList{attend->FieldByName(QStringLiteral("PERSON"))->AsString(),
                               attend->FieldByName(QStringLiteral("NOTES"))->AsString(),
                               attend->FieldByName(QStringLiteral("MEETDESC"))->AsString()}
                       .join(QLatin1Char('|'));
        // Row 1 finds its person and meeting but has no note; row 2 has an unknown person, the
        // note for ATTID 2 and the meeting; row 3 finds nothing. A failed lookup gives empty text
        // and does not drop the row.
        QCOMPARE(got, names({"Cy Ward||Prayer", "|Visitor|Prayer", "||"}));

        auto withActivity = m_dm->NewMeetingsTable();
        TdmMeetings::AddActivityLookup(*withActivity);
        QCOMPARE(withActivity->FieldByName(QStringLiteral("ACTIVITY"))->DisplayLabel(),
                 QStringLiteral("Activity"));
        withActivity->Open();
        QVERIFY(withActivity->FieldByName(QStringLiteral("ACTIVITY"))->AsString().isEmpty()); // not bound yet
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated moc code has to be
// included after it.
QV_TEST_MAIN(TestMeetingsData)
#include "tst_meetingsdata.moc"
