/*
 * Fills three datasets in initTestCase and then questions them, mostly in SQL: runs 0 and 1 share
 * a seed, run 2 has another, and all use the same fixed day. The helpers take a run number, so one
 * query can be put to different datasets. The first four tests only read. The last two try to
 * generate into run 0 again and make a separate sample dataset, and check that what was there
 * stays as it was.
 */
#include "QvTest.h"

#include "app/QVDataModules.h"
#include "app/QVSampleDataset.h"
#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <memory>

// The sample congregation: made twice from the same seed (and day) into two datasets, and once
// from another seed, then checked for sameness, for rows in every table, for references that
// hold and for exact money.
class TestGenerator : public QObject {
    Q_OBJECT

private:
    // The run number is the index into each of the arrays below, so the globals, database, dataset
    // and result of one run belong together.
    static constexpr int Runs = 3; // seed A, seed A again, seed B
    QTemporaryDir m_dir;
    TRecordedMessages m_messages;
    TQVGlobals m_g[Runs];
    std::unique_ptr<TdmDatabase> m_db[Runs];
    std::unique_ptr<TQVDataset> m_dataset[Runs];
    TCongregationGenerator::TResult m_result[Runs];

    // The name keeps the folders of the runs apart, as in run0-share and run1-share, while the
    // program folder is the same for all.
    void initGlobals(TQVGlobals& g, const QString& name) {
        g.ProgramVersion = QStringLiteral("1.5.3.1");
        g.ProgramVersionParts = ParseVersion(g.ProgramVersion);
        InitProgramValues(g, QStringLiteral(QV_SOURCE_DIR "/resources/"), QDir::tempPath());
        InitFolders(g, m_messages, m_dir.filePath(name + QStringLiteral("-share")),
                    m_dir.filePath(name + QStringLiteral("-docs")));
    }
    TDatabase& db(int run = 0) { return *m_db[run]; }
    // A null result reads as 0, so a sum over an empty table is 0 as well. A zero therefore means
    // something only where the table is known to have rows.
    qint64 scalar(const QString& sql, int run = 0) { return db(run).ScalarQuery(sql).toLongLong(); }
    // Gives the first column in the order the query returns it, with null as an empty string.
    // Lists that are to be compared need an ORDER BY in the query.
    QStringList column(const QString& sql, int run) {
        QStringList values;
        auto q = db(run).OpenQuery(sql);
        while (q->next())
            values << q->value(0).toString();
        return values;
    }

private Q_SLOTS:
    void initTestCase() {
        const quint32 seeds[Runs] = {TCongregationGenerator::DefaultSeed, TCongregationGenerator::DefaultSeed,
                                     7};
        for (int run = 0; run < Runs; ++run) {
            const QString name = QStringLiteral("run%1").arg(run);
            initGlobals(m_g[run], name);
            // All three databases stay open side by side until the cleanup, each under its own
            // name.
            m_db[run] = std::make_unique<TdmDatabase>(name);
            m_dataset[run] = std::make_unique<TQVDataset>(m_g[run], m_messages, *m_db[run]);
            InstallDataModules(*m_dataset[run]);
            const QString folder = m_dir.filePath(name);
            QDir().mkpath(folder);
            m_g[run].CurrentDataset = folder;
            // A failure here leaves initTestCase, and Qt Test then runs none of the tests, so they
            // can count on three opened datasets.
            QVERIFY2(m_dataset[run]->OpenDataset(), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
            TCongregationGenerator generator(*m_dataset[run], m_g[run]);
            TCongregationGenerator::TOptions options;
            options.Seed = seeds[run];
            // A fixed day takes the calendar out of the result: with the current date, runs on
            // either side of midnight could differ.
            options.Today = QDate(2026, 12, 16);
            m_result[run] = generator.Generate(options);
        }
    }
    void cleanupTestCase() {
        for (int run = 0; run < Runs; ++run) {
            // Within a run the dataset goes before the database it refers to.
            m_dataset[run].reset();
            m_db[run].reset();
        }
    }

    void sampleHasItsSize() {
        // These sizes come from the generator's own tally; the tables themselves are asked further
        // down.
        QCOMPARE(m_result[0].Rows.value(QStringLiteral("QVHouse")), qint64(150));
        QCOMPARE(m_result[0].Rows.value(QStringLiteral("QVPeople")), qint64(400));
        QCOMPARE(m_result[0].PostedGifts, qint64(9000));
        // Posted gifts are the rows of QVCOP, so the two tallies must both come to 9000.
        QCOMPARE(m_result[0].Rows.value(QStringLiteral("QVCOP")), qint64(9000));
        // Collects the names instead of stopping at the first, so one failure lists every empty
        // table.
        QStringList empty;
        for (const QString& table : db().TableNames())
            if (scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)) == 0)
                empty << table;
        QVERIFY2(empty.isEmpty(), qPrintable(empty.join(QLatin1Char(' '))));
        // Without this count the loop above would also pass on a database with no tables at all.
        QCOMPARE(db().TableNames().size(), 21);
    }

    // The same seed gives the same congregation; another seed another one.
    void sameSeedSameCongregation() {
        QCOMPARE(m_result[1].Rows, m_result[0].Rows);
        QCOMPARE(m_result[1].PostedTotal.Units(), m_result[0].PostedTotal.Units());
        QCOMPARE(m_result[1].UnpostedTotal.Units(), m_result[0].UnpostedTotal.Units());
        // In SQLite a null operand makes the whole || result null, so without ifnull a person with
        // no e-mail would become an empty string and a difference in the name would go unseen.
        const QString names =
            QStringLiteral("SELECT FULLNAME || '|' || ifnull(EMAIL, '') || '|' || BIRTHDATE "
                           "FROM QVPeople ORDER BY MEMBERID");
        const QStringList first = column(names, 0);
        QCOMPARE(first.size(), 400);
        QCOMPARE(column(names, 1), first);
        // Folds the first 500 posted gifts into one string. A gift of 25.00 in envelope 12 appears
        // as 12:250000, the amount being in ten-thousandths.
        const QString gifts = QStringLiteral("SELECT group_concat(ENVELOPE || ':' || AMOUNT) FROM "
                                             "(SELECT * FROM QVCOP ORDER BY COID LIMIT 500)");
        QCOMPARE(column(gifts, 1), column(gifts, 0));
        // A generator that ignored its seed would pass the comparisons above; these two lines
        // catch it.
        QVERIFY(column(names, 2) != first);
        QVERIFY(m_result[2].PostedTotal != m_result[0].PostedTotal);
    }

    // Each query counts rows whose reference or derived value does not hold.
    void referencesHold_data() {
        // A new rule needs only one more row with a query that finds offenders. NOT EXISTS counts
        // a null reference too, since nothing equals null.
        QTest::addColumn<QString>("sql");
        QTest::newRow("person's household") << "SELECT count(*) FROM QVPeople P WHERE NOT EXISTS "
                                               "(SELECT 1 FROM QVHouse H WHERE H.FAMILYID = P.FAMILYID)";
        QTest::newRow("person's status") << "SELECT count(*) FROM QVPeople P WHERE NOT EXISTS "
                                            "(SELECT 1 FROM QVCodes C WHERE C.CODEID = P.STATUSID)";
        // The other direction of the first rule: a household that nobody belongs to is an
        // offender.
        QTest::newRow("household without members")
            << "SELECT count(*) FROM QVHouse H WHERE NOT EXISTS "
               "(SELECT 1 FROM QVPeople P WHERE P.FAMILYID = H.FAMILYID)";
        // IS NOT also counts a null FULLNAME, where <> would yield null and pass over it. The
        // joined name is cut to 50 characters: a last name of 30 and a first name of 25 make 57
        // with the comma and space, and the first 50 are expected.
        QTest::newRow("person's full name") << "SELECT count(*) FROM QVPeople WHERE FULLNAME IS NOT "
                                               "substr(LASTNAME || ', ' || FIRSTNAME, 1, 50)";
        // Unlike a person's name, the joined name is not cut here.
        QTest::newRow("household's full name") << "SELECT count(*) FROM QVHouse WHERE FULLNAME IS NOT "
                                                  "LASTNAME || ', ' || FIRSTNAME OR MAILNAME IS NULL";
        QTest::newRow("people stamped")
            << "SELECT count(*) FROM QVPeople WHERE ADDED IS NULL OR CHANGEDBY IS NULL "
               "OR ADDEDBY NOT IN (SELECT USERID FROM QVUsers)";
        QTest::newRow("gift's member") << "SELECT count(*) FROM QVCOP C WHERE NOT EXISTS "
                                          "(SELECT 1 FROM QVPeople P WHERE P.MEMBERID = C.MEMBERID)";
        // People can share an envelope, and the gift must then name the one with the lowest
        // MEMBERID. If members 12 and 13 both have envelope 40, a gift in that envelope under 13
        // is counted, because the inner min gives 12.
        QTest::newRow("gift's envelope is its member's")
            << "SELECT count(*) FROM QVCOP C WHERE NOT EXISTS (SELECT 1 FROM QVPeople P WHERE P.MEMBERID = "
               "C.MEMBERID AND P.ENVELOPE = C.ENVELOPE AND P.MEMBERID = (SELECT min(MEMBERID) FROM QVPeople "
               "Q "
               "WHERE Q.ENVELOPE = C.ENVELOPE))";
        QTest::newRow("gift's fund") << "SELECT count(*) FROM QVCOP C WHERE NOT EXISTS "
                                        "(SELECT 1 FROM QVCOF F WHERE F.FUNDID = C.FUNDID)";
        QTest::newRow("posted gifts carry no stamps") << "SELECT count(*) FROM QVCOP WHERE ADDED IS NOT NULL";
        // The stamp rule is the reverse of the one for posted gifts: ADDED must be set. The
        // envelope must be the member's own, but the member need not be the lowest numbered one
        // sharing it.
        QTest::newRow("unposted gift's member and stamp")
            << "SELECT count(*) FROM QVCON C WHERE ADDED IS NULL OR NOT EXISTS "
               "(SELECT 1 FROM QVPeople P WHERE P.MEMBERID = C.MEMBERID AND P.ENVELOPE = C.ENVELOPE)";
        // The comparison is strict: an unposted gift dated the same day as the latest posted one
        // is an offender.
        QTest::newRow("unposted batch is newer than every posted gift")
            << "SELECT count(*) FROM QVCON WHERE CONDATE <= (SELECT max(CONDATE) FROM QVCOP)";
        QTest::newRow("small-group member's group")
            << "SELECT count(*) FROM QVCelMem M WHERE NOT EXISTS (SELECT 1 FROM QVCells C WHERE C.CELLID = "
               "M.CELLID) OR NOT EXISTS (SELECT 1 FROM QVPeople P WHERE P.MEMBERID = M.MEMBERID)";
        // Attendance repeats the group and date of its meeting, so all three columns must agree; a
        // right MEETID with another MEETDATE is counted.
        QTest::newRow("small-group attendance's meeting")
            << "SELECT count(*) FROM QVCelAtt A WHERE NOT EXISTS (SELECT 1 FROM QVCelMet M WHERE M.MEETID = "
               "A.MEETID AND M.CELLID = A.CELLID AND M.MEETDATE = A.MEETDATE)";
        QTest::newRow("small-group attendance by members only")
            << "SELECT count(*) FROM QVCelAtt A WHERE NOT EXISTS (SELECT 1 FROM QVCelMem M WHERE M.CELLID = "
               "A.CELLID AND M.MEMBERID = A.MEMBERID)";
        QTest::newRow("small-group leader") << "SELECT count(*) FROM QVCells C WHERE NOT EXISTS "
                                               "(SELECT 1 FROM QVPeople P WHERE P.MEMBERID = C.LEADERID)";
        QTest::newRow("activity member's activity")
            << "SELECT count(*) FROM QVGrpMem M WHERE NOT EXISTS (SELECT 1 FROM QVGroups G WHERE G.ACTID = "
               "M.ACTID) OR NOT EXISTS (SELECT 1 FROM QVPeople P WHERE P.MEMBERID = M.MEMBERID)";
        QTest::newRow("attendance's meeting")
            << "SELECT count(*) FROM QVAttend A WHERE NOT EXISTS (SELECT 1 FROM "
               "QVMeet M WHERE M.MEETID = A.MEETID AND M.ACTID = A.ACTID)";
        QTest::newRow("attendance's person") << "SELECT count(*) FROM QVAttend A WHERE NOT EXISTS "
                                                "(SELECT 1 FROM QVPeople P WHERE P.MEMBERID = A.PERSONID)";
        // TOTAL takes a row once even when it is marked both visitor and present. Three members
        // present and two visitors give VISITORS 2 and TOTAL 5.
        QTest::newRow("meeting's counts")
            << "SELECT count(*) FROM QVMeet M WHERE VISITORS <> (SELECT count(*) FROM QVAttend A WHERE "
               "A.MEETID "
               "= M.MEETID AND A.VISITOR = 1) OR TOTAL <> (SELECT count(*) FROM QVAttend A WHERE A.MEETID = "
               "M.MEETID AND (A.VISITOR = 1 OR A.PRESENT = 1))";
        QTest::newRow("attendance note's row") << "SELECT count(*) FROM QVAttNot N WHERE NOT EXISTS "
                                                  "(SELECT 1 FROM QVAttend A WHERE A.ATTID = N.ATTID)";
        QTest::newRow("visit's contact and pastor")
            << "SELECT count(*) FROM QVVisits V WHERE NOT EXISTS (SELECT 1 FROM QVPeople P WHERE P.MEMBERID "
               "= "
               "V.PERSONID) OR NOT EXISTS (SELECT 1 FROM QVPeople P WHERE P.MEMBERID = V.PASTORID)";
        QTest::newRow("session's event") << "SELECT count(*) FROM QVEquSes S WHERE NOT EXISTS "
                                            "(SELECT 1 FROM QVEquip E WHERE E.EQUIPID = S.EQUIPID)";
        // The attendee row carries the event as well as the session, so a session that belongs to
        // another event is counted.
        QTest::newRow("attendee's session") << "SELECT count(*) FROM QVEquPeo A WHERE NOT EXISTS (SELECT 1 "
                                               "FROM QVEquSes S WHERE S.SESSIONID = "
                                               "A.SESSIONID AND S.EQUIPID = A.EQUIPID) OR NOT EXISTS (SELECT "
                                               "1 FROM QVPeople P WHERE P.MEMBERID "
                                               "= A.PERSONID)";
        // The highest number less the distinct ones gives the gaps, and all rows less the distinct
        // ones give the repeats. Numbers 1, 2, 4 give 4 - 3 + 3 - 3 = 1, numbers 1, 2, 2 give 2 -
        // 2 + 3 - 2 = 1, and 1, 2, 3 give 0.
        QTest::newRow("library numbered 1 to n")
            << "SELECT (SELECT max(ITEMID) FROM QVLibrry) - count(DISTINCT "
               "ITEMID) + count(*) - count(DISTINCT ITEMID) FROM QVLibrry";
        QTest::newRow("library loans")
            << "SELECT count(*) FROM QVLibrry WHERE RETURNED < BORROWED OR (BORROWED IS "
               "NOT NULL AND BORROWER IS NULL) OR (BORROWER IS NOT NULL AND (BORROWED IS NULL OR "
               "RETURNED IS NULL OR BORROWED > date('now'))) OR CREATED IS NULL";
    }
    void referencesHold() {
        QFETCH(QString, sql);
        QCOMPARE(scalar(sql), qint64(0));
    }

    // Money is kept in whole ten-thousandths: SQL sums, the generator's own sum and a walk of
    // a table object agree to the unit.
    void moneyIsExact() {
        // 5000 units are 0.50, so amounts must be positive multiples of that: 12.50 is stored as
        // 125000 and passes, while 12.25 would be 122500 and leave a remainder of 2500. The typeof
        // test finds amounts stored as real or text.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVCOP WHERE typeof(AMOUNT) <> 'integer' OR "
                                       "AMOUNT % 5000 <> 0 OR AMOUNT <= 0")),
                 qint64(0));
        QCOMPARE(scalar(QStringLiteral("SELECT sum(AMOUNT) FROM QVCOP")), m_result[0].PostedTotal.Units());
        QCOMPARE(scalar(QStringLiteral("SELECT sum(AMOUNT) FROM QVCON")), m_result[0].UnpostedTotal.Units());
        // Adding subtotals by fund gives the same figure to the unit because whole numbers do not
        // round on the way.
        QCOMPARE(
            scalar(QStringLiteral("SELECT sum(T) FROM (SELECT sum(AMOUNT) AS T FROM QVCOP GROUP BY FUNDID)")),
            m_result[0].PostedTotal.Units());
        // Reads the rows through the table object, so the conversion of the field to TCurrency is
        // tested too, not just the stored numbers.
        TTable posted(db(), QStringLiteral("QVCOP"));
        posted.Open();
        TCurrency sum;
        for (posted.First(); !posted.Eof(); posted.Next())
            sum += posted[QStringLiteral("AMOUNT")].AsCurrency();
        QCOMPARE(sum.Units(), m_result[0].PostedTotal.Units());
    }

    // A dataset that holds people is refused and left as it was.
    void refusesDatasetWithPeople() {
        const qint64 before = scalar(QStringLiteral("SELECT count(*) FROM QVPeople"));
        QVERIFY(TCongregationGenerator::FolderHoldsPeople(m_g[0].CurrentDataset));
        // Stays empty when nothing is thrown, so a generator that does not refuse fails at the
        // check of the text.
        QString message;
        try {
            TCongregationGenerator(*m_dataset[0], m_g[0]).Generate({});
        } catch (const EQvError& e) {
            message = e.Message();
        }
        QVERIFY(message.contains(QStringLiteral("already holds people")));
        // The refusal has to come before anything is added: the number of people must be the one
        // counted at the start.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")), before);
    }

    // The Sample dataset is made once, in the default data folder, beside whatever is open.
    void sampleDatasetMadeOnce() {
        // Separate globals with folders of their own keep this test away from the three runs.
        TQVGlobals g;
        initGlobals(g, QStringLiteral("sample"));
        const QString folder = SampleDatasetFolder(g);
        const QString current = g.CurrentDataset;
        QVERIFY(!TCongregationGenerator::FolderHoldsPeople(folder));
        QVERIFY2(EnsureSampleDataset(g, m_messages), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
        QVERIFY(TCongregationGenerator::FolderHoldsPeople(folder));
        // Making the sample must not switch the caller to it: the current dataset is the one noted
        // before the call.
        QCOMPARE(g.CurrentDataset, current);
        const QDateTime written = QFileInfo(TdmDatabase::DatabaseFileName(folder)).lastModified();
        // The second call must report success without writing, which the unchanged modification
        // time of the database file shows.
        QVERIFY(EnsureSampleDataset(g, m_messages));
        QCOMPARE(QFileInfo(TdmDatabase::DatabaseFileName(folder)).lastModified(), written);
        QVERIFY(db().IsOpen()); // the datasets open here were not touched
    }
};

QV_TEST_MAIN(TestGenerator)
#include "tst_generator.moc"
