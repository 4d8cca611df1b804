/*
 * Drives TQVDataset through opening, version checks, upgrade scripts, closing, creating and saving
 * as, and runs TRebuildDataFiles on a deliberately damaged index. Each test gets its own folder
 * tree, globals, message recorder, database and dataset object from init, with one sample module
 * in place of the real ones. A typical test builds a dataset folder with makeDataset, puts its
 * path in m_g.CurrentDataset and calls OpenDataset, then inspects the globals, the recorded
 * messages and the files on disk. The dataset object works on the same m_g and m_messages as the
 * tests, so both sides see each other's changes. Backups, login and window handling are replaced
 * by callbacks.
 */
#include "QvOwnMounts.h"
#include "QvTest.h"

#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRebuildDataFiles.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

namespace {

// A small module standing in for the subsystem modules: it owns the people table, which
// is what makes a folder "hold data".
class TdmSample : public TDataModule {
public:
    using TDataModule::TDataModule;
    QString ModuleName() const override { return QStringLiteral("TdmSample"); }
    // Used twice: makeDataset creates the table from this definition, and the dataset under test
    // gets the same module through ModuleFactories, so a prepared folder matches what the opening
    // expects.
    QVector<TTableSpec> TableSpecs() const override {
        TTableDef people;
        people.TableName = QStringLiteral("QVPeople");
        people.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 30);
        people.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
            .AddIndex(QStringLiteral("LASTNAME"), QStringLiteral("LASTNAME"), ixCaseInsensitive);
        people.Minor = 7;
        return {TTableSpec{people, {}}};
    }
};

} // namespace

// Opening, checking, creating, saving as and closing datasets, and rebuilding their tables.
class TestDataset : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Counts the calls of init, so that each test, and each data row of a test, works in a folder
    // of its own (run1, run2 and so on) inside the shared temporary directory.
    int m_run = 0;
    QString m_root;
    // The dataset object is constructed with this object and m_messages, so tests change them by
    // assigning to them in place; the dataset then works with the new contents.
    TQVGlobals m_g;
    TRecordedMessages m_messages;
    std::unique_ptr<TdmDatabase> m_db;
    // Constructed with *m_db, so it has to go before m_db does; cleanup resets the two in that
    // order.
    std::unique_ptr<TQVDataset> m_dataset;
    QStringList m_backups;

    // Missing parents are created too, so m_root itself need not exist beforehand. The path comes
    // back without a closing slash, which is why callers add "/" before a file name.
    QString makeFolder(const QString& name) {
        const QString f = m_root + QLatin1Char('/') + name;
        QDir().mkpath(f);
        return f;
    }
    // Returns void because QVERIFY leaves the function with a plain return when it fails; the
    // failure is recorded for the running test.
    static void writeText(const QString& path, const QString& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A folder holding a dataset made by the given program version ("" for no record file).
    QString makeDataset(const QString& name, bool withData, const QString& record) {
        const QString folder = makeFolder(name);
        if (withData) {
            // A separate connection that lives only in this block, so the test later opens the
            // file through its own m_db.
            TDatabase db(QStringLiteral("maker"));
            db.OpenFile(TdmDatabase::DatabaseFileName(folder));
            TdmSample(db).CreateTables();
            db.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Adams')"));
        }
        if (record == QLatin1String("-"))
            writeText(folder + QStringLiteral("/QVDATA.INI"),
                      QStringLiteral("[PeopleManager]\nUserDate1=Baptism\n"));
        else if (!record.isEmpty())
            writeText(folder + QStringLiteral("/QVDATA.INI"),
                      QStringLiteral("[Data]\nProgramVer=%1\n").arg(record));
        return folder;
    }
    QString readRecord(const QString& folder) {
        // Read through a new TIniFile, so the answer is what is on disk and not what the dataset
        // still holds in memory.
        TIniFile ini(folder + QStringLiteral("/QVDATA.INI"));
        ini.Load();
        return ini.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer"));
    }

private Q_SLOTS:
    void init() {
        m_root = m_dir.path() + QStringLiteral("/run%1").arg(++m_run);
        const QString program = makeFolder(QStringLiteral("program"));
        QDir().mkpath(program + QStringLiteral("/SQL"));
        // The two scripts only leave a trace: each adds its own mark to the table "ran", which
        // scriptsRunForOlderDatasets reads back. Either may be the first to run, hence IF NOT
        // EXISTS.
        writeText(
            program + QStringLiteral("/SQL/UpgradeTables.sql"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ran (script TEXT); INSERT INTO ran VALUES ('old');"));
        writeText(
            program + QStringLiteral("/SQL/QV150Update.sql"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ran (script TEXT); INSERT INTO ran VALUES ('150');"));
        // Assigning a new object drops whatever the previous test left, such as an open dataset or
        // another program version. The program version comes next, as text and as parsed parts,
        // which have to agree.
        m_g = TQVGlobals();
        m_g.ProgramVersion = QStringLiteral("1.5.3.1");
        m_g.ProgramVersionParts = ParseVersion(m_g.ProgramVersion);
        InitProgramValues(m_g, program, QDir::tempPath());
        InitFolders(m_g, m_messages, m_root + QStringLiteral("/share"), m_root + QStringLiteral("/docs"));
        // InitFolders was given the recorder, so it is emptied here; the tests count only messages
        // from their own steps.
        m_messages = TRecordedMessages();
        m_backups.clear();
        m_db = std::make_unique<TdmDatabase>();
        m_dataset = std::make_unique<TQVDataset>(m_g, m_messages, *m_db);
        m_dataset->ModuleFactories = {
            [](TdmDatabase& db, TQVGlobals&) { return std::make_unique<TdmSample>(db); }};
        // Only notes the archive name and reports success; no archive is written. The size of
        // m_backups thus tells how many backups were asked for.
        m_dataset->SilentBackup = [this](const QString& archive) {
            m_backups << archive;
            return true;
        };
    }
    void cleanup() {
        m_dataset.reset();
        m_db.reset();
    }

    void versionCheck_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<bool>("hasData");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("backedUp");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty folder") << QString() << false << true << false << QString();
        // Relies on the recorder answering yes when no reply has been set;
        // dataWithoutRecordRefusedStaysAsItWas covers the answer no.
        QTest::newRow("data without record, opened after the question")
            << QString() << true << true << false << QString();
        QTest::newRow("record without version") << QStringLiteral("-") << true << true << false << QString();
        QTest::newRow("older minor") << QStringLiteral("1.4.2.0") << true << true << true << QString();
        QTest::newRow("older build") << QStringLiteral("1.5.3.0") << true << true << true << QString();
        QTest::newRow("same") << QStringLiteral("1.5.3.1") << true << true << false << QString();
        QTest::newRow("later release") << QStringLiteral("1.5.9.9") << true << true << false << QString();
        QTest::newRow("later minor") << QStringLiteral("1.6.0.0") << true << false << false
                                     << QStringLiteral(
                                            "It appears this dataset was opened by a later version");
        QTest::newRow("later major") << QStringLiteral("2.0.0.0") << true << false << false
                                     << QStringLiteral("Dataset version: 2.0.0.0");
        // The record says a program opened it, but its data file is gone: not a new dataset.
        QTest::newRow("record without its data file")
            << QStringLiteral("1.4.2.0") << false << false << false << QStringLiteral("QVData.db is missing");
    }
    void versionCheck() {
        QFETCH(QString, record);
        QFETCH(bool, hasData);
        QFETCH(bool, accepted);
        QFETCH(bool, backedUp);
        QFETCH(QString, message);
        const QString folder = makeDataset(QStringLiteral("ds"), hasData, record);
        m_g.CurrentDataset = folder;
        QCOMPARE(m_dataset->OpenDataset(), accepted);
        QCOMPARE(m_g.DatasetOpen, accepted);
        QCOMPARE(m_backups.size(), backedUp ? 1 : 0);
        // The backup belongs inside the dataset's own folder, under Backups, with a name that
        // begins with QV.
        if (backedUp)
            QVERIFY(m_backups.first().startsWith(folder + QStringLiteral("/Backups/QV")));
        if (message.isEmpty()) {
            QVERIFY2(m_messages.Errors.isEmpty(), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
        } else {
            QCOMPARE(m_messages.Errors.size(), 1);
            // Two openings are possible: a version refusal names the folder, while a missing data
            // file is named by its path, which also begins with the folder.
            QVERIFY2(
                m_messages.Errors.first().startsWith(QStringLiteral("Unable to open dataset in ") + folder) ||
                    m_messages.Errors.first().startsWith(QStringLiteral("The data file ") + folder),
                qPrintable(m_messages.Errors.first()));
            QVERIFY(m_messages.Errors.first().contains(message));
            // A refusal must leave nothing half open: no current folder and no open database.
            QVERIFY(m_g.CurrentDataset.isEmpty());
            QVERIFY(!m_db->IsOpen());
        }
        if (accepted)
            QCOMPARE(readRecord(folder), QStringLiteral("1.5.3.1"));
        else if (!record.isEmpty())
            QCOMPARE(readRecord(folder), record); // a refused dataset is left as it was
        // SQLite creates a missing file when it opens one, so this makes sure the check for the
        // data file came before the database was opened.
        if (!hasData && !accepted)
            QVERIFY(!QFileInfo::exists(TdmDatabase::DatabaseFileName(folder)));
    }

    void dataWithoutRecordRefusedStaysAsItWas() {
        m_messages.SetConfirmReply(false);
        const QString folder = makeDataset(QStringLiteral("ds"), true, QString());
        m_g.CurrentDataset = folder;
        // Saying no is the user's own choice, so the opening fails with one question and no error
        // message, and no record file is written.
        QVERIFY(!m_dataset->OpenDataset());
        QCOMPARE(m_messages.Questions.size(), 1);
        QVERIFY(m_messages.Questions.first().contains(QStringLiteral("QVDATA.INI")));
        QVERIFY(m_messages.Errors.isEmpty());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/QVDATA.INI")));
    }

    // The guard against datasets of later versions, with the version this program is built with.
    void theGuardWorksWithTheBuiltInVersion() {
        // A default-constructed object carries the version compiled into the program, where init
        // sets the fixed 1.5.3.1. Both forms of the version are copied to m_g below.
        const TQVGlobals built;
        QVERIFY2(built.ProgramVersionParts[0] >= 1, qPrintable(built.ProgramVersion));
        m_g.ProgramVersion = built.ProgramVersion;
        m_g.ProgramVersionParts = built.ProgramVersionParts;
        const TVersion v = built.ProgramVersionParts;
        const QString later = FormatVersion({v[0] + 1, 0, 0, 0});
        m_g.CurrentDataset = makeDataset(QStringLiteral("later"), true, later);
        QVERIFY(!m_dataset->OpenDataset());
        QCOMPARE(m_messages.Errors.size(), 1);
        QVERIFY(m_messages.Errors.first().contains(QStringLiteral("Dataset version: ") + later));
        if (v[3] == 0)
            QSKIP("built without a build number: there is no older version of the same release");
        const QString folder =
            makeDataset(QStringLiteral("older"), true, FormatVersion({v[0], v[1], v[2], v[3] - 1}));
        m_g.CurrentDataset = folder;
        QVERIFY(m_dataset->OpenDataset());
        QCOMPARE(m_backups.size(), 1); // an older dataset is backed up before it changes
        QCOMPARE(readRecord(folder), built.ProgramVersion);
    }

    // A data file that is empty or not a database is named, left as it was, and handed to the
    // window that offers to rebuild or restore it; it never becomes a new, empty dataset.
    void damagedDataFilesAreNamedAndKept_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("repairable");
        QTest::newRow("empty") << QByteArray() << "the file is empty" << false;
        QTest::newRow("another kind")
            << QByteArray("PK\x03\x04 not a database at all") << "it is not a data file" << false;
    }
    void damagedDataFilesAreNamedAndKept() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        QFETCH(bool, repairable);
        // The record carries the program's own version, so neither the version refusal nor a
        // backup gets in the way and the opening reaches the data file written below.
        const QString folder = makeDataset(QStringLiteral("ds"), false, QStringLiteral("1.5.3.1"));
        const QString file = TdmDatabase::DatabaseFileName(folder);
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(contents);
        }
        QString told;
        // Starts as the opposite of what the rows expect, so the comparison fails if the callback
        // is not called.
        bool canRepair = true;
        // The test's locals are captured by reference, which holds because the callback is called
        // during OpenDataset below. The folder and the damage arrive separately; the message
        // already names the file.
        m_dataset->DamagedData = [&](const QString& where, const EQvDamagedData& damage) {
            QCOMPARE(where, folder);
            told = damage.Message();
            canRepair = damage.Repairable();
        };
        m_g.CurrentDataset = folder;
        QVERIFY(!m_dataset->OpenDataset());
        QCOMPARE(told, QStringLiteral("The data file %1 is damaged (%2).").arg(file, reason));
        QCOMPARE(canRepair, repairable);
        // Compared byte for byte: SQLite would take the empty file for a new database and could
        // fill it, so even the empty row proves something.
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), contents);
        QVERIFY(!m_g.DatasetOpen);
    }

    // A dataset on a file system that cannot be written opens for looking, with a notice, and a
    // save says why it cannot be made.
    void aReadOnlyDatasetOpensForLooking() {
        QV_WITH_OWN_MOUNTS();
        const QString mount = makeFolder(QStringLiteral("ro"));
        qvtest::TOwnMount own(mount, "8m");
        QVERIFY2(own.Mounted(), qPrintable(own.Error()));
        const QString folder = mount + QStringLiteral("/ds");
        QDir().mkpath(folder);
        // The first opening happens while the mount can still be written. It creates the dataset
        // and its table, and one person is added for the read-only opening to find.
        m_g.CurrentDataset = folder;
        QVERIFY(m_dataset->OpenDataset());
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Adams')"));
        // The dataset is closed before the mount changes, since closing writes settings into the
        // dataset's folder.
        QVERIFY(m_dataset->CloseDataset());
        QVERIFY2(own.MakeReadOnly(), qPrintable(own.Error()));
        // Emptied so that the single notice counted below comes from the second opening.
        m_messages = TRecordedMessages();
        // Closing cleared the current folder, so it has to be set again.
        m_g.CurrentDataset = folder;
        QVERIFY2(m_dataset->OpenDataset(), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
        QVERIFY(m_db->IsReadOnly());
        QCOMPARE(m_messages.Informations.size(), 1);
        QVERIFY(m_messages.Informations.first().contains(QStringLiteral("is read-only")));
        TTable people(*m_db, QStringLiteral("QVPeople"));
        people.Open();
        QCOMPARE(people.RecordCount(), 1);
        people.Edit();
        people[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Baker"));
        // Written out as try and catch because the wording matters too: the error must say that
        // the dataset is read-only. Opening, reading and Edit are expected to work; Post is where
        // the change is refused.
        try {
            people.Post();
            QFAIL("a read-only dataset took a change");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("read-only")), qPrintable(e.Message()));
        }
        // The table is closed after the failed Post and before the dataset, and neither closing
        // may report an error.
        people.Close();
        QVERIFY(m_dataset->CloseDataset());
        QVERIFY(m_messages.Errors.isEmpty());
    }

    // The expected lists are in running order. A 1.3 dataset needs both scripts, one from 1.4.2
    // only the second, and one from 1.5.0 none. A new folder has no version and still gets the
    // second script.
    void scriptsRunForOlderDatasets_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QStringList>("scripts");
        QTest::newRow("1.3") << QStringLiteral("1.3.0.0")
                             << QStringList{QStringLiteral("old"), QStringLiteral("150")};
        QTest::newRow("1.4.2") << QStringLiteral("1.4.2.0") << QStringList{QStringLiteral("150")};
        QTest::newRow("1.5.0") << QStringLiteral("1.5.0.0") << QStringList();
        QTest::newRow("new folder") << QString() << QStringList{QStringLiteral("150")};
    }
    void scriptsRunForOlderDatasets() {
        QFETCH(QString, record);
        QFETCH(QStringList, scripts);
        // A row without a version gets no data file either, which makes it a new dataset and
        // avoids the question about a missing record.
        m_g.CurrentDataset = makeDataset(QStringLiteral("ds"), !record.isEmpty(), record);
        QVERIFY(m_dataset->OpenDataset());
        QStringList ran;
        // The table "ran" exists only if a script made it. Looking in sqlite_schema first keeps
        // the 1.5.0 row, where no script runs, from failing on a missing table.
        if (m_db->ScalarQuery(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'ran'"))
                .toInt()) {
            auto q = m_db->OpenQuery(QStringLiteral("SELECT script FROM ran"));
            while (q->next())
                ran << q->value(0).toString();
        }
        QCOMPARE(ran, scripts);
        // Whatever version the folder came from, after opening it counts as being at the program's
        // version.
        QCOMPARE(m_g.DatasetVersion, m_g.ProgramVersionParts);
    }

    void missingScriptLeavesNoDatasetOpen() {
        QFile::remove(m_g.ProgramFolder + QStringLiteral("SQL/QV150Update.sql"));
        m_g.CurrentDataset = makeDataset(QStringLiteral("ds"), true, QStringLiteral("1.4.0.0"));
        QVERIFY(!m_dataset->OpenDataset());
        QCOMPARE(m_messages.Errors.size(), 1);
        QVERIFY(m_messages.Errors.first().contains(QStringLiteral("QV150Update.sql")));
        // The failure comes partway through opening, so the modules must be gone again along with
        // the current folder.
        QVERIFY(m_dataset->Modules().empty());
        QVERIFY(m_g.CurrentDataset.isEmpty());
    }

    void loginRefusedOpensNothing() {
        // A refused login is not an error: OpenDataset returns false without a message and leaves
        // the database closed.
        m_dataset->Login = [] { return false; };
        m_g.CurrentDataset = makeDataset(QStringLiteral("ds"), false, QString());
        QVERIFY(!m_dataset->OpenDataset());
        QVERIFY(m_messages.Errors.isEmpty());
        QVERIFY(!m_db->IsOpen());
    }

    void closingRemembersTheDatasetAndSavesSettings() {
        const QString folder = makeDataset(QStringLiteral("ds"), false, QString());
        m_g.CurrentDataset = folder;
        QVERIFY(m_dataset->OpenDataset());
        // Changed in memory only; closing the dataset is what has to write it to the record file.
        m_g.DatasetSettings.InstructorLabel = QStringLiteral("Teacher");
        m_dataset->CloseDataset();
        QVERIFY(m_g.CurrentDataset.isEmpty());
        QCOMPARE(m_g.LastDataset, folder);
        // Closing writes two files: the program's settings get the folder and program version, and
        // the dataset's own QVDATA.INI gets the dataset settings.
        TIniFile ini(m_g.SettingsFileName());
        QVERIFY(ini.Load());
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("CurrentDataset")), folder);
        QCOMPARE(ini.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer")),
                 QStringLiteral("1.5.3.1"));
        TIniFile record(folder + QStringLiteral("/QVDATA.INI"));
        QVERIFY(record.Load());
        QCOMPARE(record.ReadString(QStringLiteral("EquippingManager"), QStringLiteral("InstructorLabel")),
                 QStringLiteral("Teacher"));
    }

    // File > Close Dataset, then File > Open Dataset: the windows open at the closing come back
    // (opening closes the dataset first, and with none open that records nothing).
    void closedThenOpenedReopensTheWindows() {
        const QString folder = makeDataset(QStringLiteral("ds"), false, QString());
        m_g.CurrentDataset = folder;
        QStringList open = {QStringLiteral("People")}, reopened;
        // Plays the part of the windows. The first loop adds a key for each open window, the
        // second sets every known key to whether its window is open now, and then the windows
        // count as closed.
        m_dataset->RememberAndCloseManagers = [&]() {
            for (const QString& key : std::as_const(open))
                m_g.Settings.ManagersOpen[key] = true;
            for (auto it = m_g.Settings.ManagersOpen.begin(); it != m_g.Settings.ManagersOpen.end(); ++it)
                it.value() = open.contains(it.key());
            open.clear();
            return true;
        };
        m_dataset->ReopenManagers = [&]() {
            for (auto it = m_g.Settings.ManagersOpen.cbegin(); it != m_g.Settings.ManagersOpen.cend(); ++it)
                if (it.value())
                    reopened << it.key();
        };
        QVERIFY(m_dataset->OpenDataset());
        QVERIFY(m_dataset->CloseDataset());
        QVERIFY(!m_g.DatasetOpen);
        QVERIFY(m_dataset->OpenDatasetFolder(folder));
        // Shows that the callback did not run a second time. Had it run with "open" already empty,
        // People would have been set to false and nothing would be reopened.
        QCOMPARE(reopened, QStringList{QStringLiteral("People")});
        QCOMPARE(m_g.LastDataset, folder);
    }

    void newDatasetFolders() {
        // The closing slash is cut only from longer paths: "/ab/" has four characters and loses
        // it, while "/" and the three-character "/a/" stay as they are.
        QCOMPARE(TQVDataset::TrimFolderText(QStringLiteral("/")), QStringLiteral("/"));
        QCOMPARE(TQVDataset::TrimFolderText(QStringLiteral("/ab/")), QStringLiteral("/ab"));
        QCOMPARE(TQVDataset::TrimFolderText(QStringLiteral("/a/")), QStringLiteral("/a/"));
        // The check functions return the message to show instead of a plain yes or no.
        QCOMPARE(TQVDataset::CheckNewDatasetRoot(m_root + QStringLiteral("/nowhere")),
                 QStringLiteral("Root folder does not exist"));
        const QString root = makeFolder(QStringLiteral("datasets"));
        // The root is given with a closing slash, and the resulting path must still have just one
        // slash before the name.
        QVERIFY(m_dataset->NewDataset(root + QLatin1Char('/'), QStringLiteral("Grace")));
        QCOMPARE(m_g.CurrentDataset, root + QStringLiteral("/Grace"));
        QVERIFY(m_db->TableExists(QStringLiteral("QVPeople")));
        // An empty name opens the root itself.
        QVERIFY(m_dataset->NewDataset(root, QString()));
        QCOMPARE(m_g.CurrentDataset, root);
        QCOMPARE(TQVDataset::CheckOpenDatasetFolder(m_root + QStringLiteral("/nowhere")),
                 QStringLiteral("Folder does not exist"));
    }

    void saveAsRefusesAndCopies() {
        const QString folder = makeDataset(QStringLiteral("ds"), true, QStringLiteral("1.5.3.1"));
        m_g.CurrentDataset = folder;
        QVERIFY(m_dataset->OpenDataset());
        // Refused outright with an error, without asking, since source and target would be the
        // same files.
        QCOMPARE(m_dataset->SaveDatasetAs(folder), TQVDataset::TSaveAsResult::Refused);
        QCOMPARE(m_messages.Errors.last(),
                 QStringLiteral("You cannot save the dataset to the same folder as the current dataset"));

        // This folder already holds a data file, so saving there needs a confirmation. With the
        // answer no, the original dataset stays the current one.
        const QString occupied = makeDataset(QStringLiteral("occupied"), true, QString());
        m_messages.SetConfirmReply(false);
        QCOMPARE(m_dataset->SaveDatasetAs(occupied), TQVDataset::TSaveAsResult::Refused);
        QCOMPARE(m_messages.Questions.size(), 1);
        QCOMPARE(m_g.CurrentDataset, folder);

        m_messages.SetConfirmReply(true);
        // The target folder does not exist yet; saving has to create it.
        const QString target = m_root + QStringLiteral("/copy");
        QCOMPARE(m_dataset->SaveDatasetAs(target), TQVDataset::TSaveAsResult::Saved);
        // After saving, the copy is the current dataset, and m_db answers from it. The record file
        // must have come along with the data.
        QCOMPARE(m_g.CurrentDataset, target);
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT LASTNAME FROM QVPeople")).toString(),
                 QStringLiteral("Adams"));
        QCOMPARE(readRecord(target), QStringLiteral("1.5.3.1"));
    }

    void rebuildRepairsADamagedIndex() {
        TDatabase db(QStringLiteral("rebuild"));
        const QString file = m_root + QStringLiteral("/rebuild.db");
        db.OpenFile(file);
        TDatabase filters(QStringLiteral("filters"));
        filters.OpenFile(m_root + QStringLiteral("/filters.db"));
        // Every table in the rebuild list is created in the database it belongs to: QVFilters in
        // the filters database, the rest in db. A missing one would stop the run, as the end of
        // this test shows.
        for (const TRebuildDataFiles::Entry& e : TRebuildDataFiles::Entries()) {
            TTableDef d;
            d.TableName = e.Table;
            d.Add(QStringLiteral("ID"), TFieldType::AutoInc)
                .Add(QStringLiteral("NAME"), TFieldType::String, 20);
            d.Add(QStringLiteral("OTHER"), TFieldType::String, 20);
            d.AddIndex(QString(), QStringLiteral("ID"), ixPrimary)
                .AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"));
            (e.Table == QLatin1String("QVFilters") ? filters : db).CreateTable(d);
        }
        // OTHER runs against NAME: the first row holds n0 and o49, the last n49 and o0. Entries
        // sorted by NAME are therefore wrong both in value and in order for an index over OTHER.
        for (int i = 0; i < 50; ++i)
            db.ExecQuery(QStringLiteral("INSERT INTO QVPeople (NAME, OTHER) VALUES (?, ?)"),
                         {QStringLiteral("n%1").arg(i), QStringLiteral("o%1").arg(49 - i)});
        // Damage: the stored index no longer matches what its definition says it holds.
        db.ExecQuery(QStringLiteral("PRAGMA writable_schema = ON"));
        // Only the definition text changes, from NAME to OTHER as the indexed column; the stored
        // entries stay sorted by NAME. The pattern includes the quote and the closing bracket, so
        // the index's own name in the statement is left alone.
        db.ExecQuery(QStringLiteral("UPDATE sqlite_schema SET sql = replace(sql, '\"NAME\")', '\"OTHER\")') "
                                    "WHERE name = 'QVPeople$NAME'"));
        db.ExecQuery(QStringLiteral("PRAGMA writable_schema = OFF"));
        // A connection keeps the schema it has read, so the file is reopened to make SQLite parse
        // the altered definition.
        db.Close();
        db.OpenFile(file);
        // Confirms that the damage took hold; without it the "ok" after the rebuild would prove
        // nothing.
        QVERIFY(db.ScalarQuery(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok"));

        QStringList texts;
        // Progress is reported repeatedly for one step. Taking only reports at 0 percent, and
        // dropping a text equal to the last one, leaves one entry per step.
        TRebuildDataFiles(db, filters).Run([&](const QString& text, int percent) {
            if (percent == 0 && (texts.isEmpty() || texts.last() != text))
                texts << text;
        });
        // The texts alternate between rebuilding and optimizing, so two steps for each of 21
        // tables give 42, with the last optimizing text at index 41.
        QCOMPARE(texts.size(), 42);
        QCOMPARE(texts[0], QStringLiteral("Rebuilding Users..."));
        QCOMPARE(texts[1], QStringLiteral("Optimizing QVUsers..."));
        QCOMPARE(texts[41], QStringLiteral("Optimizing QVEquPeo..."));
        QCOMPARE(db.ScalarQuery(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));

        // A missing table stops the list there, with the database's message.
        db.DropTable(QStringLiteral("QVCells"));
        texts.clear();
        QVERIFY_THROWS_EXCEPTION(EQvError,
                                 TRebuildDataFiles(db, filters).Run([&](const QString& text, int percent) {
                                     if (percent == 0 && (texts.isEmpty() || texts.last() != text))
                                         texts << text;
                                 }));
        // The step is announced before its table is touched, so the last text names the table that
        // failed, and no later table was started.
        QCOMPARE(texts.last(), QStringLiteral("Rebuilding Small Groups..."));
    }
};

QV_TEST_MAIN(TestDataset)
#include "tst_dataset.moc"
