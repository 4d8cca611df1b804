/*
 * Tests the equipping data module against a dataset that is opened anew for each test. The upgrade
 * rows describe an old table and what it must look like afterwards, and a shared checker carries
 * them out. The other tests create current tables through the module, then check that money is
 * stored exactly, how fields are labelled, and how lookup fields find names and dates in other
 * tables. Lookup fields are added and connected to their source tables before the table that uses
 * them is opened.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"
#include "QvUpgradeCase.h"

#include "core/model/TCurrency.h"
#include "equipping/model/TdmEquip.h"

// Equipping events, sessions and attendees: upgrades of older tables, exact costs and lookups.
class TestEquipData : public QObject {
    Q_OBJECT

private:
    // init() opens it and cleanup() closes it around each test and data row, so automatic ids
    // begin again and the tests can count on id 1.
    QvModuleFixture m_fx;

    // A data row must be streamed with the exact type of its column. This helper turns a plain
    // list of literals into the QStringList needed there.
    static QStringList names(std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l << QLatin1String(s);
        return l;
    }

private Q_SLOTS:
    void init() { m_fx.Open(); }
    void cleanup() { m_fx.Close(); }

    // Each row gives the table, its old version, its old columns as NAME:Type:Size, the fields and
    // values of one sample record, then the version, columns, sample value and indexes expected
    // afterwards. The streaming order must match the columns that AddColumns() declares.
    void upgrades_data() {
        qvupgrade::AddColumns();
        const QStringList events = {"EQUIPID:AutoInc",    "DATE:Date",          "NAME:String:40",
                                    "LOCATION:String:40", "INSTRUCTID:Integer", "COST:Currency"};
        const QStringList eventsAfter =
            names({"EQUIPID", "EQUIPDATE", "NAME", "LOCATION", "INSTRUCTID", "COST"});
        // Indexes are written as index name, colon, field. The renamed date column must have an
        // index under its new name.
        const QStringList eventIndexes = names({"(primary)", "EQUIPDATE:EQUIPDATE", "NAME:NAME"});
        // The sample value goes in under DATE and must be found under EQUIPDATE, so the rename has
        // to keep the data.
        QTest::newRow("events 1.0") << "QVEquip"
                                    << "1.0" << events << "DATE, NAME" << QVariantList{"2000-10-01", "Alpha"}
                                    << "1.2" << eventsAfter << "EQUIPDATE=2000-10-01" << eventIndexes;
        // Costs are held as whole ten-thousandths, so 125000 stands for 12.50. The upgrade must
        // carry the number over without scaling it again.
        QTest::newRow("events 1.1") << "QVEquip"
                                    << "1.1" << events << "DATE, COST" << QVariantList{"2000-10-01", 125000}
                                    << "1.2" << eventsAfter << "COST=125000" << eventIndexes;
        const QStringList sessions = {"SESSIONID:AutoInc", "EQUIPID:Integer",    "SESSIONNR:Integer",
                                      "TITLE:String:40",   "DATE:Date",          "BEGINTIME:Time",
                                      "ENDTIME:Time",      "INSTRUCTID:Integer", "LOCATION:String:40"};
        QTest::newRow("sessions 1.1")
            << "QVEquSes"
            << "1.1" << sessions << "DATE, TITLE" << QVariantList{"2000-10-08", "Week two"} << "1.2"
            << names({"SESSIONID", "EQUIPID", "SESSIONNR", "TITLE", "SESSIONDATE", "BEGINTIME", "ENDTIME",
                      "INSTRUCTID", "LOCATION"})
            << "SESSIONDATE=2000-10-08"
            << names({"(primary)", "EQUIPID:EQUIPID", "SESSIONDATE:SESSIONDATE", "TITLE:TITLE"});
        // The version stays 1.0, the column is still called DATE and the index list is empty, so
        // the table must come through untouched.
        QTest::newRow("sessions 1.0 left alone")
            << "QVEquSes"
            << "1.0" << sessions << "DATE" << QVariantList{"2000-10-08"} << "1.0"
            << names({"SESSIONID", "EQUIPID", "SESSIONNR", "TITLE", "DATE", "BEGINTIME", "ENDTIME",
                      "INSTRUCTID", "LOCATION"})
            << "DATE=2000-10-08" << QStringList();
    }
    void upgrades() {
        // The module is created over the fixture's database for this row only; the checker reads
        // the row's data itself.
        TdmEquip dm(m_fx.Db());
        qvupgrade::Check(m_fx, dm);
    }

    void costIsExactAndLabelsShown() {
        TdmEquip dm(m_fx.Db());
        dm.CreateTables();
        auto t = dm.NewEquipTable();
        t->Open();
        t->Insert();
        // The amount is given as text, so the test itself brings in no binary rounding.
        t->FieldByName(QStringLiteral("COST"))->SetValue(QStringLiteral("19.99"));
        t->Post();
        // 19.99 is stored as 199900, and three times that is 599700. A floating-point column could
        // miss this by a fraction.
        QCOMPARE(m_fx.Db().ScalarQuery(QStringLiteral("SELECT COST * 3 FROM QVEquip")).toLongLong(), 599700);
        QCOMPARE(t->FieldByName(QStringLiteral("EQUIPDATE"))->DisplayLabel(), QStringLiteral("Date"));
        QVERIFY(!t->FieldByName(QStringLiteral("INSTRUCTID"))->Visible());
        // This table is never opened: its fields, with their labels, exist as soon as the module
        // has made it.
        auto sessions = dm.NewEquipSessionsTable();
        QCOMPARE(sessions->FieldByName(QStringLiteral("SESSIONNR"))->DisplayLabel(),
                 QStringLiteral("Session #"));
        auto attendees = dm.NewEquipAttendeesTable();
        QCOMPARE(attendees->FieldByName(QStringLiteral("ATTEND"))->DisplayLabel(), QStringLiteral("Attend"));
        QVERIFY(!attendees->FieldByName(QStringLiteral("SESSIONID"))->Visible());
        // No defaults of their own: the Equipping Manager fills new sessions and attendees.
        attendees->Open();
        // The record is never posted. The null check concerns only what Insert() fills in.
        attendees->Insert();
        QVERIFY(attendees->FieldByName(QStringLiteral("PAID"))->IsNull());
    }

    void lookups() {
        // The one person made here is expected to get id 1, which the event's INSTRUCTID refers
        // to.
        auto people = m_fx.MakePeople({QStringLiteral("Fay Gold")});
        TdmEquip dm(m_fx.Db());
        dm.CreateTables();
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVEquip (NAME, INSTRUCTID) VALUES ('Basics', 1)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVEquSes (EQUIPID, TITLE, SESSIONDATE, INSTRUCTID) "
                                           "VALUES (1, 'Prayer', '2024-05-06', 9)"));
        // The first attendee points at rows that exist. The second points at person 4, event 3 and
        // session 2, none of which do.
        m_fx.Db().ExecQuery(QStringLiteral(
            "INSERT INTO QVEquPeo (PERSONID, EQUIPID, SESSIONID) VALUES (1, 1, 1), (4, 3, 2)"));

        auto events = dm.NewEquipTable();
        // This lookup is added without a source, so the caller must set LookupDataSet before
        // opening. The session variant below takes the source as an argument.
        TdmEquip::AddInstructorLookup(*events);
        events->FieldByName(QStringLiteral("INSTRUCTOR"))->LookupDataSet = people.get();
        events->Open();
        QCOMPARE(events->FieldByName(QStringLiteral("INSTRUCTOR"))->AsString(), QStringLiteral("Fay Gold"));

        auto sessions = dm.NewEquipSessionsTable();
        TdmEquip::AddSessionInstructorLookup(*sessions, people.get());
        sessions->Open();
        QVERIFY(
            sessions->FieldByName(QStringLiteral("INSTRUCTOR"))->AsString().isEmpty()); // person 9 is gone

        // The attendees are created last, so they are destroyed before the people, events and
        // sessions tables they hold plain pointers to.
        auto attendees = dm.NewEquipAttendeesTable();
        TdmEquip::AddEquipSessionLookups(*attendees);
        attendees->FieldByName(QStringLiteral("EQUIP"))->LookupDataSet = events.get();
        attendees->FieldByName(QStringLiteral("SESSION"))->LookupDataSet = sessions.get();
        TdmEquip::AddSessionDateLookup(*attendees, sessions.get());
        TdmEquip::AddEquipMemberLookup(*attendees, people.get());
        // The lookup field takes the type of a date, which is why the loop below can format its
        // value with toDate().
        QCOMPARE(attendees->FieldByName(QStringLiteral("DATE"))->DataType(), TFieldType::Date);
        attendees->Open();
        QStringList got;
        // Four lookup values are joined per attendee. Where nothing is found each part is empty
        // (an invalid date also formats to an empty string), so the second row is just the three
        // separators.
        for (attendees->First(); !attendees->Eof(); attendees->Next())
            got << QStringList{attendees->FieldByName(QStringLiteral("MEMBER"))->AsString(),
                               attendees->FieldByName(QStringLiteral("EQUIP"))->AsString(),
                               attendees->FieldByName(QStringLiteral("SESSION"))->AsString(),
                               attendees->FieldByName(QStringLiteral("DATE"))
                                   ->Value()
                                   .toDate()
                                   .toString(Qt::ISODate)}
                       .join(QLatin1Char('|'));
        QCOMPARE(got, names({"Fay Gold|Basics|Prayer|2024-05-06", "|||"}));
    }
};

QV_TEST_MAIN(TestEquipData)
#include "tst_equipdata.moc"
