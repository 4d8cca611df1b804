/*
 * Opens an empty folder as a dataset once, then checks what that opening left behind. initTestCase
 * sets the globals, installs the data modules and opens the dataset. The two tests only read the
 * shared database and module list, so neither depends on the other having run.
 */
#include "QvTest.h"

#include "app/QVDataModules.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

// The program's data modules on a dataset: an empty folder gets every table at its version,
// the modules are made in their order.
class TestDataModules : public QObject {
    Q_OBJECT

private:
    // Declared first and so destroyed last: the folders outlive the objects that work in them.
    QTemporaryDir m_dir;
    TQVGlobals m_g;
    TRecordedMessages m_messages;
    std::unique_ptr<TdmDatabase> m_db;
    std::unique_ptr<TQVDataset> m_dataset;

private Q_SLOTS:
    void initTestCase() {
        const QString program = m_dir.filePath(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/SQL"));
        for (const char* script : {"UpgradeTables.sql", "QV150Update.sql"})
            QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/SQL/") + QLatin1String(script),
                        program + QStringLiteral("/SQL/") + QLatin1String(script));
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
        // OpenDataset takes no path, so the folder must exist and be named in the globals before
        // the call.
        m_g.CurrentDataset = folder;
        QVERIFY2(m_dataset->OpenDataset(), qPrintable(m_messages.Errors.join(QLatin1Char('\n'))));
    }
    void cleanupTestCase() {
        // The dataset was built on a reference to the database, so it has to go first.
        m_dataset.reset();
        m_db.reset();
    }

    void tablesAtTheirVersions_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("fields");
        QTest::newRow("QVUsers") << "QVUsers" << 2 << 4;
        QTest::newRow("QVCodes") << "QVCodes" << 3 << 7;
        QTest::newRow("QVPeople") << "QVPeople" << 7 << 46;
        QTest::newRow("QVHouse") << "QVHouse" << 4 << 14;
        QTest::newRow("QVCON") << "QVCON" << 2 << 12;
        QTest::newRow("QVCOP") << "QVCOP" << 2 << 12;
        QTest::newRow("QVCOF") << "QVCOF" << 1 << 15;
    }
    void tablesAtTheirVersions() {
        QFETCH(QString, table);
        QFETCH(int, minor);
        QFETCH(int, fields);
        int major = 0, stored = 0;
        // ReadVersion fills both numbers by reference. The major one is 1 for each table here, so
        // the data rows carry only the minor one: 2 for QVUsers means version 1.2.
        QVERIFY(m_db->ReadVersion(table, major, stored));
        QCOMPARE(major, 1);
        QCOMPARE(stored, minor);
        QCOMPARE(m_db->ReadTableDef(table).Fields.size(), fields);
    }

    void modulesInTheirOrder() {
        QStringList names;
        for (const auto& m : m_dataset->Modules())
            names << m->ModuleName();
        const QStringList expected{QStringLiteral("TdmUsers"), QStringLiteral("TdmCodes"),
                                   QStringLiteral("TdmPeople"), QStringLiteral("TdmContributions")};
        // Other subsystems' modules take their places between these.
        QStringList ours;
        // Keeps the order of Modules() and drops the other names, so an extra module between
        // TdmCodes and TdmPeople passes, while a swapped, missing or repeated one of these four
        // fails.
        for (const QString& n : names)
            if (expected.contains(n))
                ours << n;
        QCOMPARE(ours, expected);
    }
};

QV_TEST_MAIN(TestDataModules)
#include "tst_datamodules.moc"
