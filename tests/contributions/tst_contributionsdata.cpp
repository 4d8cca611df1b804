/*
 * Checks the contributions data module against a real database, on the embedded engine or the
 * server as the run is set. init gives every case a new dataset with a TdmContributions on it but
 * creates no tables: the cases call CreateTables themselves, so the upgrade cases can put an older
 * layout in place first. Results are read back through the module's tables, by plain SQL or from
 * the stored table definition. m_g stays connected to the module, so a case changes the user or a
 * setting there and the module follows.
 */
#include "QvTest.h"
#include "QvTestServer.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TdmPeople.h"

// Gifts and funds: entry rules, lookups of fund and member, exact amounts and upgrades.
class TestContributionsData : public QObject {
    Q_OBJECT

private:
    // Holds one subfolder for each run of init and goes away with the test object.
    QTemporaryDir m_dir;
    // Counts runs of init, which Qt Test calls for each data row too, so folders and database
    // names (set1, set2 and so on) do not repeat.
    int m_run = 0;
    TQVGlobals m_g;
    // Declared before m_con, which is built on it, so that even without cleanup the module would
    // be destroyed first.
    std::unique_ptr<TdmDatabase> m_db;
    std::unique_ptr<TdmContributions> m_con;

    QVariant scalar(const QString& sql) { return m_db->ScalarQuery(sql); }

private Q_SLOTS:
    // With the server asked for but none available, this ends the process with status 77 before a
    // case has run.
    void initTestCase() { qvtest::TTestServer::SkipRunWithoutServer(); }
    void init() {
        ++m_run;
        // Assigned afresh so that a user or setting changed by the last case, such as
        // ContributeByName, does not leak into this one.
        m_g = TQVGlobals();
        m_g.CurrentUserId = 3;
        const QString folder = m_dir.filePath(QStringLiteral("set%1").arg(m_run));
        QDir().mkpath(folder);
        m_db = std::make_unique<TdmDatabase>();
        qvtest::TTestServer::OpenDataset(*m_db, folder, QStringLiteral("set%1").arg(m_run));
        m_con = std::make_unique<TdmContributions>(*m_db, m_g);
    }
    // The module refers to the database object, so it has to go first.
    void cleanup() {
        m_con.reset();
        m_db.reset();
    }

    void stamping_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("stamped");
        QTest::newRow("unposted") << "QVCON" << true;
        QTest::newRow("posted") << "QVCOP" << false;
        QTest::newRow("funds") << "QVCOF" << true;
    }
    // Posts a new record as user 3, then edits it as user 4. In the stamped tables ADDEDBY and
    // ADDED must keep their first values while CHANGEDBY moves on; in QVCOP the stamps must stay
    // null.
    void stamping() {
        QFETCH(QString, table);
        QFETCH(bool, stamped);
        m_con->CreateTables();
        auto t = table == QLatin1String("QVCON")   ? m_con->NewUnpostedTable()
                 : table == QLatin1String("QVCOP") ? m_con->NewPostedTable()
                                                   : m_con->NewFundsTable();
        t->Open();
        t->Append();
        // Gifts get an amount and funds do not. Units are ten-thousandths, so 100000 units are
        // 10.00.
        if (table != QLatin1String("QVCOF"))
            (*t)[QStringLiteral("AMOUNT")].SetValue(QVariant::fromValue(TCurrency::FromUnits(100000)));
        t->Post();
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].IsNull(), !stamped);
        QCOMPARE((*t)[QStringLiteral("CHANGEDBY")].IsNull(), !stamped);
        // Without stamps from the first Post there is nothing for the second half to compare.
        if (!stamped)
            return;
        const QDateTime added = (*t)[QStringLiteral("ADDED")].AsDateTime();
        // Another user between the two posts is what tells the stamps apart: with the same one,
        // ADDEDBY and CHANGEDBY would both read 3.
        m_g.CurrentUserId = 4;
        t->Edit();
        t->Post();
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].AsInteger(), 3);
        QCOMPARE((*t)[QStringLiteral("ADDED")].AsDateTime(), added);
        QCOMPARE((*t)[QStringLiteral("CHANGEDBY")].AsInteger(), 4);
    }

    // The records are appended but not posted, so the values seen are those given to a new record,
    // not ones read back from the database.
    void newRecordDefaults() {
        m_con->CreateTables();
        auto u = m_con->NewUnpostedTable();
        u->Open();
        u->Append();
        QCOMPARE((*u)[QStringLiteral("CASH")].Value(), QVariant(false));
        auto f = m_con->NewFundsTable();
        f->Open();
        f->Append();
        QCOMPARE((*f)[QStringLiteral("ACTIVE")].Value(), QVariant(true));
        QCOMPARE((*f)[QStringLiteral("TAXDEDUCT")].Value(), QVariant(true));
        QCOMPARE((*f)[QStringLiteral("FUNDNO")].DisplayLabel(), QStringLiteral("Fund #"));
        QVERIFY(!(*f)[QStringLiteral("PCT")].Visible());
        QCOMPARE((*u)[QStringLiteral("ENVELOPE")].DisplayLabel(), QStringLiteral("Envelope #"));
        QVERIFY(!(*u)[QStringLiteral("NEWCHECK")].Visible());
    }

    // Each "0.10" must be stored as 1000 units, and ten of them sum to exactly 10000. The sum is
    // taken by SQL over the stored numbers, so rounding in the display cannot hide a difference.
    void amountsAreExact() {
        m_con->CreateTables();
        auto u = m_con->NewUnpostedTable();
        u->Open();
        for (int i = 0; i < 10; ++i) {
            u->Append();
            (*u)[QStringLiteral("AMOUNT")].SetValue(QStringLiteral("0.10"));
            u->Post();
        }
        // Ten dimes are a dollar in ten-thousandths, not 0.9999999.
        QCOMPARE(scalar(QStringLiteral("SELECT sum(AMOUNT) FROM QVCON")).toLongLong(), 10000LL);
        QCOMPARE((*u)[QStringLiteral("AMOUNT")].AsCurrency().ToString(),
                 TCurrency::FromString(QStringLiteral("0.10")).ToString());
    }

    void memberLookup_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("by envelope") << false;
        QTest::newRow("by name") << true;
    }
    // Finds the giver's name through the key that the setting selects: the row by name stores only
    // MEMBERID, the row by envelope only ENVELOPE. Both must give the same name.
    void memberLookup() {
        QFETCH(bool, byName);
        m_g.Settings.ContributeByName = byName;
        // The names come from the people table, so its module works on the same database and
        // creates its tables too.
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        m_con->CreateTables();
        auto p = people.NewPeopleTable();
        p->Open();
        p->Append();
        (*p)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Adams"));
        (*p)[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Ann"));
        (*p)[QStringLiteral("ENVELOPE")].SetValue(42);
        p->Post();
        const int member = (*p)[QStringLiteral("MEMBERID")].AsInteger();
        auto f = m_con->NewFundsTable();
        f->Open();
        f->Append();
        (*f)[QStringLiteral("DESCR")].SetValue(QStringLiteral("Building"));
        f->Post();
        auto u = m_con->NewUnpostedTable();
        m_con->AddContributionLookups(*u);
        // The table is given raw pointers to f and p. It is declared after them, so it is
        // destroyed before its sources.
        TdmContributions::SetContributionLookupSources(*u, f.get(), p.get());
        u->Open();
        u->Append();
        (*u)[QStringLiteral("FUNDID")].SetValue((*f)[QStringLiteral("FUNDID")].AsInteger());
        (*u)[QStringLiteral("AMOUNT")].SetValue(QVariant::fromValue(TCurrency::FromUnits(100000)));
        if (byName)
            (*u)[QStringLiteral("MEMBERID")].SetValue(member);
        else
            (*u)[QStringLiteral("ENVELOPE")].SetValue(42);
        u->Post();
        QCOMPARE((*u)[QStringLiteral("MEMBERNAME")].AsString(), QStringLiteral("Adams, Ann"));
        QCOMPARE((*u)[QStringLiteral("MEMBERNAME")].DisplayLabel(), QStringLiteral("Member"));
        QCOMPARE((*u)[QStringLiteral("FUNDNAME")].AsString(), QStringLiteral("Building"));
        // Posting finds the first person with the number; envelope 0 belongs to nobody.
        for (int envelope : {42, 0}) {
            // Adds a second person with number 42 and one with 0, both to be passed over by the
            // lookups that follow.
            p->Append();
            (*p)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Baker"));
            (*p)[QStringLiteral("ENVELOPE")].SetValue(envelope);
            p->Post();
        }
        // Ann and the first Baker both have 42, and Ann, entered earlier, must win. A number
        // nobody has gives 0, and so does 0 itself although a Baker now carries it.
        QCOMPARE(m_con->MemberIdForEnvelope(42), member);
        QCOMPARE(m_con->MemberIdForEnvelope(43), 0);
        QCOMPARE(m_con->MemberIdForEnvelope(0), 0);
    }

    void contributionUpgrade_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("minor");
        QTest::newRow("QVCON 1.0") << "QVCON" << 0;
        QTest::newRow("QVCOP 1.0") << "QVCOP" << 0;
        QTest::newRow("QVCON 1.1") << "QVCON" << 1;
    }
    // Builds an older gift table by hand with one row in it, lets CreateTables upgrade it, and
    // checks both layout and values. Version 1.0 has 8 fields; 1.1 has the 4 stamp fields as well.
    void contributionUpgrade() {
        QFETCH(QString, table);
        QFETCH(int, minor);
        TTableDef old;
        old.TableName = table;
        old.Add(QStringLiteral("COID"), TFieldType::AutoInc)
            .Add(QStringLiteral("ENVELOPE"), TFieldType::Integer)
            .Add(QStringLiteral("FUNDID"), TFieldType::Integer)
            .Add(QStringLiteral("MEMBERID"), TFieldType::Integer)
            .Add(QStringLiteral("DATE"), TFieldType::Date)
            .Add(QStringLiteral("AMOUNT"), TFieldType::Float)
            .Add(QStringLiteral("CASH"), TFieldType::Boolean)
            .Add(QStringLiteral("NEWCHECK"), TFieldType::String, 1);
        if (minor == 1)
            old.Add(QStringLiteral("CHANGED"), TFieldType::DateTime)
                .Add(QStringLiteral("CHANGEDBY"), TFieldType::Integer)
                .Add(QStringLiteral("ADDED"), TFieldType::DateTime)
                .Add(QStringLiteral("ADDEDBY"), TFieldType::Integer);
        old.AddIndex(QString(), QStringLiteral("COID"), ixPrimary);
        old.Minor = minor;
        m_db->CreateTable(old);
        // DATE is quoted because it is also the name of an SQL type. The amount goes in as the
        // floating 25.3 that the older layout held.
        m_db->ExecQuery(
            QStringLiteral("INSERT INTO %1 (ENVELOPE, \"DATE\", AMOUNT) VALUES (12, '2019-03-10', 25.3)")
                .arg(table));
        m_con->CreateTables();
        const TTableDef now = m_db->ReadTableDef(table);
        // Both older versions must arrive at the same layout: 8 fields and 4 stamps make 12.
        QCOMPARE(now.Minor, 3);
        QCOMPARE(now.Fields.size(), 12);
        // The renamed date keeps its place as the fifth field, and ADDEDBY closes the list, so a
        // 1.0 table gains its stamps at the end.
        QCOMPARE(now.Find(QStringLiteral("CONDATE"))->FieldNo, 5);
        QCOMPARE(now.Find(QStringLiteral("ADDEDBY"))->FieldNo, 12);
        QCOMPARE(now.Find(QStringLiteral("AMOUNT"))->Type, TFieldType::Currency);
        // Primary, envelope, date, and the person's gifts (statements by name, merging people).
        QCOMPARE(now.Indexes.size(), 4);
        QVERIFY(std::any_of(now.Indexes.begin(), now.Indexes.end(),
                            [](const TIndexDef& i) { return i.Fields == QLatin1String("MEMBERID"); }));
        auto t = table == QLatin1String("QVCON") ? m_con->NewUnpostedTable() : m_con->NewPostedTable();
        t->Open();
        QCOMPARE(t->RecordCount(), 1);
        QCOMPARE((*t)[QStringLiteral("CONDATE")].AsDate(), QDate(2019, 3, 10));
        // The floating 25.3 must become exactly 25.30 in the currency field, not a nearby value.
        QCOMPARE((*t)[QStringLiteral("AMOUNT")].AsCurrency().ToString(),
                 TCurrency::FromString(QStringLiteral("25.30")).ToString());
        QCOMPARE((*t)[QStringLiteral("ENVELOPE")].AsInteger(), 12);
    }

    // The older fund table has 11 fields and gains 4 stamps, which makes 15. DESC becomes DESCR in
    // the same third place, and its text must survive the renaming.
    void fundsUpgrade() {
        TTableDef old;
        old.TableName = QStringLiteral("QVCOF");
        old.Add(QStringLiteral("FUNDID"), TFieldType::AutoInc)
            .Add(QStringLiteral("FUNDNO"), TFieldType::String, 8)
            .Add(QStringLiteral("DESC"), TFieldType::String, 30)
            .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean)
            .Add(QStringLiteral("TAXDEDUCT"), TFieldType::Boolean)
            .Add(QStringLiteral("NOTES"), TFieldType::Memo)
            .Add(QStringLiteral("DEBIT"), TFieldType::String, 9)
            .Add(QStringLiteral("CREDIT"), TFieldType::String, 9)
            .Add(QStringLiteral("AMOUNT"), TFieldType::Float)
            .Add(QStringLiteral("PCT"), TFieldType::Float)
            .Add(QStringLiteral("FROMFUND"), TFieldType::Integer);
        old.AddIndex(QString(), QStringLiteral("FUNDID"), ixPrimary);
        old.Minor = 0;
        m_db->CreateTable(old);
        // DESC is a reserved word of SQL, so the older column name has to be quoted.
        m_db->ExecQuery(
            QStringLiteral("INSERT INTO QVCOF (FUNDNO, \"DESC\", ACTIVE) VALUES ('100', 'General', 1)"));
        m_con->CreateTables();
        const TTableDef now = m_db->ReadTableDef(QStringLiteral("QVCOF"));
        QCOMPARE(now.Minor, 1);
        QCOMPARE(now.Fields.size(), 15);
        QCOMPARE(now.Find(QStringLiteral("DESCR"))->FieldNo, 3);
        QCOMPARE(now.Find(QStringLiteral("ADDEDBY"))->FieldNo, 15);
        QCOMPARE(now.Indexes.size(), 3);
        QCOMPARE(scalar(QStringLiteral("SELECT DESCR FROM QVCOF")).toString(), QStringLiteral("General"));
    }
};

// A class with Q_OBJECT declared in a source file needs its generated moc code included there,
// hence the include after the macro.
QV_TEST_MAIN(TestContributionsData)
#include "tst_contributionsdata.moc"
