/*
 * Opens one empty folder with the installed data modules and compares the resulting schema, table
 * by table, with a list of versions, field counts and index counts. The tests share one database
 * and run in the order they are declared: first the tables, then the modules and the number of
 * tables, and last a close and second opening that must leave the schema text as it was.
 */
#include "QvTest.h"

#include "app/QVDataModules.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

// Opening an empty folder with the program's own list of data modules: every table is
// created at its version with its fields, and the modules come and go in the program's order.
class TestDatasetTables : public QObject {
    Q_OBJECT

private:
    // Holds the share, docs and dataset folders; as the first member it is destroyed after the
    // database and the dataset.
    QTemporaryDir m_dir;
    TQVGlobals m_g;
    TRecordedMessages m_messages;
    std::unique_ptr<TdmDatabase> m_db;
    std::unique_ptr<TQVDataset> m_dataset;

private Q_SLOTS:
    void initTestCase() {
        // The program's own folder of upgrade scripts.
        const QString program = QStringLiteral(QV_SOURCE_DIR "/resources/");
        m_g.ProgramVersion = QStringLiteral("1.5.3.1");
        m_g.ProgramVersionParts = ParseVersion(m_g.ProgramVersion);
        InitProgramValues(m_g, program, QDir::tempPath());
        InitFolders(m_g, m_messages, m_dir.filePath(QStringLiteral("share")),
                    m_dir.filePath(QStringLiteral("docs")));
        m_db = std::make_unique<TdmDatabase>();
        m_dataset = std::make_unique<TQVDataset>(m_g, m_messages, *m_db);
        InstallDataModules(*m_dataset);
        const QString folder = m_dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(folder);
        // The globals carry the folder to OpenDataset, so this has to be set before the call.
        m_g.CurrentDataset = folder;
        QVERIFY2(m_dataset->OpenDataset(), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
    }
    void cleanupTestCase() {
        // The dataset refers to the database, so it is released before it.
        m_dataset.reset();
        m_db.reset();
    }

    // Each row becomes one run of the test below: QVUsers must come out at version 1.2 with 4
    // fields and 2 indexes. A change to a table's definition needs its row changed too.
    void tableCreatedAtItsVersion_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("indexes");
        QTest::newRow("QVUsers") << "QVUsers"
                                 << "1.2" << 4 << 2;
        QTest::newRow("QVCodes") << "QVCodes"
                                 << "1.3" << 7 << 2;
        QTest::newRow("QVPeople") << "QVPeople"
                                  << "1.7" << 46 << 8;
        QTest::newRow("QVHouse") << "QVHouse"
                                 << "1.4" << 14 << 4;
        QTest::newRow("QVCON") << "QVCON"
                               << "1.3" << 12 << 4;
        QTest::newRow("QVCOP") << "QVCOP"
                               << "1.3" << 12 << 4;
        QTest::newRow("QVCOF") << "QVCOF"
                               << "1.1" << 15 << 3;
        QTest::newRow("QVCells") << "QVCells"
                                 << "1.2" << 13 << 4;
        QTest::newRow("QVCelMem") << "QVCelMem"
                                  << "1.0" << 6 << 3;
        QTest::newRow("QVCelMet") << "QVCelMet"
                                  << "1.1" << 5 << 3;
        QTest::newRow("QVCelAtt") << "QVCelAtt"
                                  << "1.1" << 6 << 4;
        QTest::newRow("QVGroups") << "QVGroups"
                                  << "1.2" << 9 << 2;
        QTest::newRow("QVGrpMem") << "QVGrpMem"
                                  << "1.2" << 11 << 3;
        QTest::newRow("QVMeet") << "QVMeet"
                                << "1.5" << 11 << 4;
        QTest::newRow("QVAttend") << "QVAttend"
                                  << "1.5" << 11 << 5;
        QTest::newRow("QVAttNot") << "QVAttNot"
                                  << "1.5" << 7 << 2;
        QTest::newRow("QVVisits") << "QVVisits"
                                  << "1.2" << 11 << 4;
        QTest::newRow("QVEquip") << "QVEquip"
                                 << "1.2" << 6 << 3;
        QTest::newRow("QVEquSes") << "QVEquSes"
                                  << "1.2" << 9 << 4;
        QTest::newRow("QVEquPeo") << "QVEquPeo"
                                  << "1.2" << 7 << 4;
        QTest::newRow("QVLibrry") << "QVLibrry"
                                  << "1.4" << 18 << 6;
    }
    void tableCreatedAtItsVersion() {
        QFETCH(QString, table);
        QFETCH(QString, version);
        QFETCH(int, fields);
        QFETCH(int, indexes);
        int major = 0, minor = 0;
        QVERIFY(m_db->ReadVersion(table, major, minor));
        // Joined to text such as "1.7", so that one comparison covers both numbers and a failure
        // shows the whole version.
        QCOMPARE(QStringLiteral("%1.%2").arg(major).arg(minor), version);
        const TTableDef def = m_db->ReadTableDef(table);
        QCOMPARE(def.Fields.size(), fields);
        QCOMPARE(def.Indexes.size(), indexes);
        // Field numbers start at 1 and follow the list without gaps: in QVUsers the entries at 0
        // to 3 must be numbered 1 to 4.
        for (int i = 0; i < def.Fields.size(); ++i)
            QCOMPARE(def.Fields[i].FieldNo, i + 1);
        // Taking the first index needs a list that is not empty. The comparison of counts above
        // leaves the function when it fails, and each row expects at least 2.
        QVERIFY(def.Indexes.first().IsPrimary());
    }

    // The users module first, then the subsystem modules in the program's order; 21 tables in all.
    void modulesInProgramOrder() {
        QStringList made;
        for (const auto& m : m_dataset->Modules())
            made << m->ModuleName();
        // The whole list is compared, so a new module fails this test until it is entered here at
        // its place.
        QCOMPARE(made,
                 QStringList({"TdmUsers", "TdmCodes", "TdmPeople", "TdmCells", "TdmVisits", "TdmActivities",
                              "TdmMeetings", "TdmContributions", "TdmLibrary", "TdmEquip"}));
        // Equal to the number of rows in the table list above, so a table created without a row
        // there shows up here.
        QCOMPARE(m_db->TableNames().size(), 21);
    }

    // A second opening finds every table current and changes none.
    void reopeningChangesNothing() {
        // Joins the SQL of the whole schema into one string, so a changed table, column or index
        // changes it. It says nothing about the rows. Automatic indexes have a null sql, which
        // group_concat skips.
        const QString before =
            m_db->ScalarQuery(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_schema")).toString();
        m_dataset->CloseDataset();
        // Named again, so the reopening does not depend on what CloseDataset leaves in the
        // globals.
        m_g.CurrentDataset = m_dir.filePath(QStringLiteral("empty"));
        QVERIFY(m_dataset->OpenDataset());
        QCOMPARE(
            m_db->ScalarQuery(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_schema")).toString(),
            before);
    }
};

QV_TEST_MAIN(TestDatasetTables)
#include "tst_datasettables.moc"
