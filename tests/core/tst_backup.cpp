/*
 * Exercises the backup and restore code against real files, with a copy of one sample dataset put
 * in a temporary program folder before each test. The usual path is to write an archive, change or
 * close the dataset, run TRestore on the closed files, then open it again and compare. Two
 * comparisons carry most of the weight: dump() looks at rows through the open database,
 * fingerprint() at file contents on disk, so the first needs an open dataset and the second a
 * closed one. The remaining tests cover the file swap, the silent backup, a damaged or missing
 * data file, file permissions and the qvbackup tool run as a separate process.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVBackupFiles.h"
#include "app/QVDataModules.h"
#include "app/QVSampleDataset.h"
#include "core/model/EQvCancelled.h"
#include "core/model/EQvDamagedData.h"
#include "core/model/TBackup.h"
#include "core/model/TFileSwap.h"
#include "core/model/TIniFile.h"
#include "core/model/TRestore.h"
#include "core/model/TSLog.h"
#include "core/model/TZipArchive.h"
#include "shared/model/ReportDocument.h"
#include "shared/model/ReportTextExporter.h"
#include "shared/model/TdmFilters.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sys/stat.h>

// Backup archives of the sample congregation and their restore: every row comes back, a
// damaged or hostile archive is refused with the data left as it was, older archives ask
// before overwriting, and the silent backup is made before an older dataset is upgraded.
class TestBackup : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so the template in it serves all the tests; QTemporaryDir
    // deletes the folder at the end.
    QTemporaryDir m_dir;
    QString m_template; // the sample dataset, made once
    // Made anew in init() and dropped in cleanup(), so no test sees another's changes. m_filters
    // is built on its Globals and is therefore let go before it.
    std::unique_ptr<qvtest::TTestProgram> m_p;
    std::unique_ptr<TdmFilters> m_filters;

    // g() and db() go straight through m_p, so they may be used just between init() and cleanup();
    // db() also needs an open dataset to query, which closeAll() takes away.
    TQVGlobals& g() { return m_p->Globals; }
    TDatabase& db() { return *m_p->Database; }
    QString dataFolder() { return m_p->Dir.filePath(QStringLiteral("data")); }
    // Makes the folder if it is not there yet; a further call changes nothing, so tests may ask
    // for the path as often as they like.
    QString backupFolder() {
        const QString folder = m_p->Dir.filePath(QStringLiteral("backups"));
        QDir().mkpath(folder);
        return folder;
    }

    // Copies one level: subfolders and hidden files are passed over. QFile::copy does not
    // overwrite, so a file of the same name in the target fails the test. QVERIFY in a helper like
    // this one leaves the helper, not the test that called it; the failure is still recorded.
    static void copyFolder(const QString& from, const QString& to) {
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QVERIFY(QFile::copy(JoinPath(from, name), JoinPath(to, name)));
    }
    // A file that cannot be opened gives the word "missing", which no real digest can equal, as
    // SHA-256 yields 32 bytes.
    static QByteArray hash(const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray("missing");
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    // What the restore must not touch when it refuses: every file of both folders.
    QMap<QString, QByteArray> fingerprint() {
        // Full path to content hash. Two maps are equal when the same paths exist with the same
        // contents, so a file added, removed or altered shows up; times and permissions do not.
        QMap<QString, QByteArray> files;
        for (const QString& folder : {dataFolder(), g().AppDataFolder}) {
            // Hidden is needed to see names that begin with a dot, such as the restore's
            // .qvrestore folders, and Dirs to notice a folder left behind empty.
            QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                files.insert(path, QFileInfo(path).isDir() ? QByteArray("dir") : hash(path));
            }
        }
        return files;
    }

    // Every table of the dataset, each row as text, rows sorted.
    QMap<QString, QStringList> dump() {
        // Must run on an open dataset. The values of a row are joined with a bar, so a null and an
        // empty string look alike here.
        QMap<QString, QStringList> tables;
        for (const QString& table : db().TableNames()) {
            QStringList rows;
            auto q = db().OpenQuery(QStringLiteral("SELECT * FROM %1").arg(TDatabase::QuoteName(table)));
            while (q->next()) {
                QStringList values;
                for (int c = 0; c < q->record().count(); ++c)
                    values << q->value(c).toString();
                rows << values.join(QLatin1Char('|'));
            }
            // The SELECT has no ORDER BY, so SQLite may hand the rows back in another order after
            // a restore or a rebuild; sorting makes the comparison depend on content alone.
            rows.sort();
            tables.insert(table, rows);
        }
        return tables;
    }

    // Returns the path that Write reports, not the name asked for: Write may add a suffix when the
    // name is taken or the data is damaged.
    QString backup() {
        const QString archive = TBackup::ArchiveName(backupFolder(), g().ProductPrefix);
        return TBackup(BackupSources(g(), g().CurrentDataset)).Write(archive);
    }

    // Comes before each in-place restore and before the test touches the data files directly,
    // since a restore is refused while the dataset is in use and an open database may still change
    // its files. After it db() cannot be queried until reopen().
    void closeAll() {
        QVERIFY(m_p->Dataset->CloseDataset());
        m_filters.reset();
    }
    // OpenDataset takes no path, so the folder goes into Globals first. If opening fails, the
    // errors gathered in Messages become the text of the test failure.
    void reopen() {
        g().CurrentDataset = dataFolder();
        QVERIFY2(m_p->Dataset->OpenDataset(), qPrintable(m_p->Messages.Errors.join(QLatin1Char('|'))));
        m_filters = std::make_unique<TdmFilters>(g());
    }
    // Points both halves of the restore at the live folders; data and local switch them on
    // separately. A test that wants another target changes the result before running it.
    // ProgramVersion is what the version recorded in the archive is measured against.
    TRestore::TOptions options(const QString& archive, bool data, bool local) {
        TRestore::TOptions o;
        o.Archive = archive;
        o.RestoreData = data;
        o.DataFolder = dataFolder();
        o.RestoreLocal = local;
        o.LocalFolder = g().AppDataFolder;
        o.LocalNames = LocalSettingsFiles();
        o.ProgramVersion = g().ProgramVersionParts;
        return o;
    }
    // Changes the setting in memory and saves it at once, so that a backup or a restore that works
    // on files meets the new name.
    void setChurchName(const QString& name) {
        g().Settings.ChurchName = name;
        QVERIFY(SaveSettings(g(), m_p->Messages));
    }
    // Reads the file afresh instead of asking Globals, which could still hold the value from
    // before a restore.
    QString churchNameOnDisk() {
        TIniFile ini(g().SettingsFileName());
        ini.Load();
        return ini.ReadString(QStringLiteral("ChurchInfo"), QStringLiteral("Name"));
    }
    // A household that has members, and removes it with its people as the office would.
    qint64 deleteAFamily() {
        // Takes the lowest positive FAMILYID, leaving out people whose FAMILYID is zero or null.
        // The id is returned so that a test can look for the QVHouse row afterwards: one if the
        // data came back, none if it did not.
        const qint64 family =
            db().ScalarQuery(QStringLiteral("SELECT MIN(FAMILYID) FROM QVPeople WHERE FAMILYID > 0"))
                .toLongLong();
        db().ExecQuery(QStringLiteral("DELETE FROM QVPeople WHERE FAMILYID = ?"), {family});
        db().ExecQuery(QStringLiteral("DELETE FROM QVHouse WHERE FAMILYID = ?"), {family});
        return family;
    }

    // An archive written entry by entry, as a damaged or hostile one could be.
    static void writeArchive(const QString& path, const QVector<QPair<QString, QByteArray>>& entries) {
        // Names go in just as given, "../" included, and in the order given; no table of contents
        // is added unless the caller passes one as an entry.
        TZipArchive zip;
        zip.Create(path);
        for (const auto& e : entries)
            zip.AddData(e.first, e.second);
        zip.Commit();
    }
    // A missing file and an empty one both give an empty array; the test of older archives uses
    // this to say that a file was not restored.
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Replaces what the file held. The folder must exist already, since opening a file for writing
    // does not create it.
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    // Builds the table of contents with the program's own class, so a test archive differs from a
    // real one just where the test wants it to. The names are not checked against the entries,
    // which lets a test list a file that is not there.
    static QByteArray contentsIni(const QStringList& data, const QStringList& local) {
        TBackupContents c;
        c.Data = data;
        c.Local = local;
        return c.ToIni();
    }

private Q_SLOTS:
    // The sample is copied into m_dir because maker goes out of scope at the end of this function,
    // while the tests need the files for the whole run.
    void initTestCase() {
        qvtest::TTestProgram maker(QStringLiteral(QV_SOURCE_DIR));
        QVERIFY2(EnsureSampleDataset(maker.Globals, maker.Messages),
                 qPrintable(maker.Messages.Errors.join(QLatin1Char('|'))));
        m_template = m_dir.filePath(QStringLiteral("template"));
        copyFolder(SampleDatasetFolder(maker.Globals), m_template);
    }
    // The order matters: the modules must be installed and the files in place before the dataset
    // is opened, and the filter and church name are set on the open program. Those two values are
    // the "before" state that the settings tests look for after a restore.
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        InstallDataModules(*m_p->Dataset);
        copyFolder(m_template, dataFolder());
        QVERIFY(m_p->Open(QStringLiteral("data")));
        m_filters = std::make_unique<TdmFilters>(g());
        m_filters->SaveFilter(QStringLiteral("PeopleManager"), "as backed up");
        setChurchName(QStringLiteral("Grace Chapel"));
    }
    // Qt Test calls this after a failed test too, so a test that stops halfway with the dataset
    // closed leaves nothing for the next one.
    void cleanup() {
        m_filters.reset();
        m_p.reset();
    }

    void roundTripBringsBackEveryRow() {
        const QMap<QString, QStringList> before = dump();
        // Guards the comparison at the end: two empty dumps would be equal and prove nothing.
        QVERIFY(before.value(QStringLiteral("QVPeople")).size() > 100);
        const QString archive = backup();

        // One change of each kind follows, an update, a delete and an insert, so the restore has
        // to undo altered, lost and added rows alike.
        db().ExecQuery(QStringLiteral("UPDATE QVPeople SET FIRSTNAME = 'Changed' WHERE MEMBERID < 20"));
        const qint64 family = deleteAFamily();
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES ('New', 'Comer')"));
        QVERIFY(dump() != before);
        // Settings changed after the backup stay: only the data is restored.
        setChurchName(QStringLiteral("Changed Name"));
        m_filters->SaveFilter(QStringLiteral("PeopleManager"), "changed later");

        // The restore replaces the data files themselves, so the program must let go of them
        // first.
        closeAll();
        TRestore restore(m_p->Messages);
        QCOMPARE(restore.Run(options(archive, true, false)), TRestore::TResult::Restored);
        QVERIFY(restore.HadContents());
        reopen();
        QCOMPARE(dump(), before);
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVHouse WHERE FAMILYID = ?"), {family})
                     .toInt(),
                 1);
        QCOMPARE(churchNameOnDisk(), QStringLiteral("Changed Name"));
        QCOMPARE(m_filters->LoadFilter(QStringLiteral("PeopleManager")), QByteArray("changed later"));
        // The working folder of the restore begins with a dot, so Hidden is needed for this check
        // to see one left behind.
        QVERIFY(QDir(dataFolder())
                    .entryList({QStringLiteral(".qvrestore*")}, QDir::AllEntries | QDir::Hidden)
                    .isEmpty());
    }

    // The mirror image of the round trip: the local files are restored and the data is not, so the
    // settings go back while the deleted household stays away.
    void restoringSettingsBringsBackTheSettingsFileAndFilters() {
        const QString archive = backup();
        setChurchName(QStringLiteral("Changed Name"));
        m_filters->SaveFilter(QStringLiteral("PeopleManager"), "changed later");
        const qint64 family = deleteAFamily();

        closeAll();
        TRestore restore(m_p->Messages);
        QCOMPARE(restore.Run(options(archive, false, true)), TRestore::TResult::Restored);
        reopen();
        QCOMPARE(churchNameOnDisk(), QStringLiteral("Grace Chapel"));
        QCOMPARE(m_filters->LoadFilter(QStringLiteral("PeopleManager")), QByteArray("as backed up"));
        // The data box was clear: the family stays deleted.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVHouse WHERE FAMILYID = ?"), {family})
                     .toInt(),
                 0);
    }

    void restoreIntoAnotherFolderLeavesTheDatasetAlone() {
        const QString archive = backup();
        closeAll();
        const QMap<QString, QByteArray> before = fingerprint();
        TRestore::TOptions o = options(archive, true, false);
        // Neither "elsewhere" nor "copy" exists yet, so the restore has to create the whole path.
        o.DataFolder = m_p->Dir.filePath(QStringLiteral("elsewhere/copy"));
        QCOMPARE(TRestore(m_p->Messages).Run(o), TRestore::TResult::Restored);
        QCOMPARE(fingerprint(), before);
        QVERIFY(TDatabase::CheckFileIntegrity(JoinPath(o.DataFolder, QStringLiteral("QVData.db"))).isEmpty());
        QVERIFY(QFileInfo::exists(JoinPath(o.DataFolder, QStringLiteral("QVDATA.INI"))));
        reopen();
    }

    void archiveIsAPlainZipReadableByItsOwnerOnly() {
        const QString archive = backup();
        // The pattern is anchored at both ends, so a name with an added "-2" or "-damaged" would
        // not pass: a first backup of sound data carries the plain name.
        QVERIFY(
            QFileInfo(archive).fileName().contains(QRegularExpression(QStringLiteral("^QV\\d{12}\\.zip$"))));
        QCOMPARE(QFileInfo(archive).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        TZipArchive zip;
        zip.Open(archive);
        // The comparison is exact in order too: the dataset's files, then the program's own, then
        // the table of contents last.
        QCOMPARE(zip.EntryNames(),
                 (QStringList{"QVDATA.INI", "QVData.db", "QV.INI", "QVFilters.db", "backup.ini"}));
        TIniFile contents;
        contents.FromText(QString::fromUtf8(zip.ReadEntry(zip.IndexOf(QStringLiteral("backup.ini")), 4096)));
        // Files are numbered from 0 within each section, so with a Count of 2 the keys are 0 and
        // 1, and key 1 is the second data file, QVData.db.
        QCOMPARE(contents.ReadInteger(QStringLiteral("Data"), QStringLiteral("Count")), 2);
        QCOMPARE(contents.ReadString(QStringLiteral("Data"), QStringLiteral("1")),
                 QStringLiteral("QVData.db"));
        QCOMPARE(contents.ReadString(QStringLiteral("Local"), QStringLiteral("0")), QStringLiteral("QV.INI"));
        QCOMPARE(contents.ReadString(QStringLiteral("Local"), QStringLiteral("1")),
                 QStringLiteral("QVFilters.db"));
        // No table of contents is left where the program's settings live.
        QVERIFY(!QFileInfo::exists(JoinPath(g().AppDataFolder, QStringLiteral("backup.ini"))));
        // An outside tool confirms that the archive is not merely readable by the class that wrote
        // it. Where unzip is absent the test is reported as skipped, though the checks above have
        // run by then.
        const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
        if (unzip.isEmpty())
            QSKIP("unzip is not installed");
        QProcess test;
        test.start(unzip, {QStringLiteral("-t"), archive});
        QVERIFY(test.waitForFinished(60000));
        QCOMPARE(test.exitCode(), 0);
    }

    void backupListsOnlyFilesThatExist() {
        // The filters are closed before their file is removed, so that the file is not in use and
        // the backup finds no such file to list.
        m_filters.reset();
        QVERIFY(QFile::remove(TdmFilters::FiltersFile(g().AppDataFolder)));
        const QString archive = backup();
        TZipArchive zip;
        zip.Open(archive);
        QCOMPARE(zip.EntryNames(), (QStringList{"QVDATA.INI", "QVData.db", "QV.INI", "backup.ini"}));
        const TBackupContents contents =
            TBackupContents::FromIni(zip.ReadEntry(zip.IndexOf(QStringLiteral("backup.ini")), 4096));
        QCOMPARE(contents.Local, QStringList{QStringLiteral("QV.INI")});
    }

    void snapshotHoldsOnlyCommittedData() {
        // A write in progress on the open dataset is not in the archive, and the copy is sound.
        const int people = db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt();
        // The insert stays inside an open transaction while the archive is made, and is rolled
        // back afterwards. The copy must therefore hold the count taken before the insert, not one
        // more.
        db().BeginTransaction();
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Uncommitted')"));
        const QString archive = backup();
        db().Rollback();
        TZipArchive zip;
        zip.Open(archive);
        const QString copy = m_p->Dir.filePath(QStringLiteral("copy.db"));
        zip.ExtractEntry(zip.IndexOf(QStringLiteral("QVData.db")), copy);
        QCOMPARE(TDatabase::CheckFileIntegrity(copy), QString());
        // The extracted copy is opened under a name of its own, beside the program's database,
        // which stays open.
        TDatabase check(QStringLiteral("check"));
        check.OpenFile(copy);
        QCOMPARE(check.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt(), people);
    }

    // Two backups in the same second (two programs, or qvbackup twice): the second archive
    // takes a name of its own, and both can be restored.
    void backupsInTheSameSecondKeepBothArchives() {
        // A fixed time gives all three calls the same name. With the real clock they might fall in
        // different seconds, and the clash would not be tested.
        const QDateTime at(QDate(2026, 12, 17), QTime(4, 13, 11));
        const QString name = TBackup::ArchiveName(backupFolder(), g().ProductPrefix, at);
        const QString first = TBackup(BackupSources(g(), g().CurrentDataset)).Write(name);
        const QString second = TBackup(BackupSources(g(), g().CurrentDataset)).Write(name);
        const QString third = TBackup(BackupSources(g(), g().CurrentDataset)).Write(name);
        QCOMPARE(first, QFileInfo(name).absoluteFilePath());
        // The first archive keeps the plain name and the numbering goes on from 2, so the third is
        // "-3". completeBaseName drops just the ".zip", and the suffix goes between the two.
        QCOMPARE(QFileInfo(second).fileName(), QFileInfo(name).completeBaseName() + QStringLiteral("-2.zip"));
        QCOMPARE(QFileInfo(third).fileName(), QFileInfo(name).completeBaseName() + QStringLiteral("-3.zip"));
        QCOMPARE(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3); // nothing left over
        for (const QString& archive : {first, second, third}) {
            TZipArchive zip;
            zip.Open(archive);
            QVERIFY(zip.IndexOf(QLatin1String(TBackupContents::FileName)) >= 0);
        }
    }

    void cancelledBackupLeavesNoArchive() {
        const QString archive = TBackup::ArchiveName(backupFolder(), g().ProductPrefix);
        // The callback answers whether to go on: true below 50 percent, false from there, which
        // makes Write throw. By then part of the work is done, so there is something to clear
        // away; hidden files are listed below to catch a partial archive under a dotted name.
        QVERIFY_THROWS_EXCEPTION(
            EQvCancelled, TBackup(BackupSources(g(), g().CurrentDataset)).Write(archive, [](int percent) {
                return percent < 50;
            }));
        QVERIFY(QDir(backupFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    // "damage" picks the branch that builds the archive, and "message" is a part of the error text
    // that must come back. Checking the text as well shows that the archive was refused for the
    // intended reason and not for some other one.
    void damagedArchiveIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("truncated") << "truncate"
                                   << "not a readable backup file";
        QTest::newRow("not a zip") << "text"
                                   << "not a readable backup file";
        QTest::newRow("flipped byte") << "flip"
                                      << "damaged";
        QTest::newRow("database that is none") << "nodb"
                                               << "The database QVData.db in the backup file is damaged";
        QTest::newRow("damaged database pages") << "pages"
                                                << "The database QVData.db in the backup file is damaged";
        QTest::newRow("entry outside the folder") << "slip"
                                                  << "not a plain file name";
        QTest::newRow("absolute entry") << "absolute"
                                        << "not a plain file name";
        QTest::newRow("listed outside the folder") << "listedslip"
                                                   << "not a plain file name";
        QTest::newRow("listed file missing") << "missing"
                                             << "QVData.db is missing";
        QTest::newRow("endless table of contents") << "count"
                                                   << "table of contents of the backup file is damaged";
        QTest::newRow("data of a later version") << "later"
                                                 << "later version of the program (9.0.0.0)";
        QTest::newRow("another program's database") << "foreign"
                                                    << "is not a dataset of this program";
        QTest::newRow("documents, no table of contents") << "documents"
                                                         << "is not a backup of a dataset";
    }
    void damagedArchiveIsRefused() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        // A sound backup supplies real parts. Apart from the whole-file cases, the branches below
        // put these into a new archive with one thing wrong, so that the refusal can be laid to
        // that one thing.
        const QString good = backup();
        TZipArchive zip;
        zip.Open(good);
        const QByteArray database = zip.ReadEntry(zip.IndexOf(QStringLiteral("QVData.db")), 1 << 30);
        const QByteArray settings = zip.ReadEntry(zip.IndexOf(QStringLiteral("QVDATA.INI")), 1 << 20);
        zip.Close();
        const QByteArray toc = contentsIni({"QVDATA.INI", "QVData.db"}, {"QV.INI"});
        // A settings file with another church name; had any part of a refused archive been
        // applied, the fingerprint of the program's folder would show it.
        const QByteArray qvini = "[ChurchInfo]\nName=Intruder\n";
        const QString archive = m_p->Dir.filePath(QStringLiteral("damaged.zip"));
        if (damage == QLatin1String("truncate")) {
            // A zip file keeps its directory at the end, so the first half alone has none and
            // cannot be opened as an archive.
            const QByteArray bytes = readFile(good);
            writeFile(archive, bytes.left(bytes.size() / 2));
        } else if (damage == QLatin1String("text")) {
            writeFile(archive, "This is a letter, not a backup.\n");
        } else if (damage == QLatin1String("flip")) {
            QByteArray bytes = readFile(good);
            // XOR with a value other than zero changes each of the sixteen bytes while the length
            // stays the same. The directory at the end is untouched, so the archive still opens
            // and the damage has to be found in the content of an entry.
            for (int i = 0; i < 16; ++i)
                bytes[bytes.size() / 2 + i] = static_cast<char>(bytes[bytes.size() / 2 + i] ^ 0x5A);
            writeFile(archive, bytes);
        } else if (damage == QLatin1String("nodb")) {
            writeArchive(archive, {{"QVDATA.INI", settings},
                                   {"QVData.db", "just text"},
                                   {"QV.INI", qvini},
                                   {"backup.ini", toc}});
        } else if (damage == QLatin1String("pages")) {
            QByteArray bad = database;
            // Bytes 16 and 17 of an SQLite file hold the page size, high byte first: 0x10 and 0x00
            // give 4096.
            const int pageSize = (static_cast<uchar>(bad[16]) << 8) | static_cast<uchar>(bad[17]);
            // Page 1 is spared because it holds the file header and the schema, so the file still
            // looks like a database. Page n starts at (n - 1) * pageSize, page 2 of a 4096 file at
            // 4096. With ten such pages the loop marks 2 to 9, as 10 * 4096 is not below the file
            // size.
            for (int page = 2; page * pageSize < bad.size() && page < 200; ++page)
                bad[(page - 1) * pageSize] = static_cast<char>(0x77); // no page type
            writeArchive(
                archive,
                {{"QVDATA.INI", settings}, {"QVData.db", bad}, {"QV.INI", qvini}, {"backup.ini", toc}});
        } else if (damage == QLatin1String("slip")) {
            // The stray entry is also in the table of contents, so it is the name that must be
            // refused, not an entry nobody listed.
            writeArchive(archive,
                         {{"QVDATA.INI", settings},
                          {"QVData.db", database},
                          {"../escape.txt", "out"},
                          {"backup.ini", contentsIni({"QVDATA.INI", "QVData.db", "../escape.txt"}, {})}});
        } else if (damage == QLatin1String("absolute")) {
            // Here the entry is not listed, and the archive must be refused all the same: the
            // names of the entries are held to the rule as well as the names in the list.
            writeArchive(archive, {{"QVData.db", database},
                                   {"/tmp/escape.txt", "out"},
                                   {"backup.ini", contentsIni({"QVData.db"}, {})}});
        } else if (damage == QLatin1String("listedslip")) {
            // The reverse case: the entries are in order and just the list holds a name that leads
            // out of the folder.
            writeArchive(archive, {{"QVData.db", database},
                                   {"backup.ini", contentsIni({"QVData.db"}, {"../QV.INI"})}});
        } else if (damage == QLatin1String("missing")) {
            // The table of contents names QVData.db, but no such entry is in the archive. QV.INI
            // is absent as well; the message expected is the one about the database.
            writeArchive(archive, {{"QVDATA.INI", settings}, {"backup.ini", toc}});
        } else if (damage == QLatin1String("count")) {
            // Two billion files are announced and none is named. The count has to be refused as it
            // stands, since reading that many entries would keep the program busy almost without
            // end.
            writeArchive(archive, {{"QVData.db", database}, {"backup.ini", "[Data]\nCount=2000000000\n"}});
        } else if (damage == QLatin1String("later")) {
            writeArchive(archive, {{"QVDATA.INI", "[Data]\nProgramVer=9.0.0.0\n"},
                                   {"QVData.db", database},
                                   {"backup.ini", contentsIni({"QVDATA.INI", "QVData.db"}, {})}});
        } else if (damage == QLatin1String("foreign")) {
            // A sound SQLite file with a table this program does not know, so the integrity check
            // alone would let it pass. The inner block closes the database before the file is read
            // into the archive.
            const QString file = m_p->Dir.filePath(QStringLiteral("foreign.db"));
            {
                TDatabase foreign(QStringLiteral("foreign"));
                foreign.OpenFile(file, false);
                foreign.ExecQuery(QStringLiteral("CREATE TABLE Recipes (Title TEXT, Steps TEXT)"));
            }
            writeArchive(archive, {{"QVDATA.INI", settings},
                                   {"QVData.db", readFile(file)},
                                   {"backup.ini", contentsIni({"QVDATA.INI", "QVData.db"}, {})}});
        } else if (damage == QLatin1String("documents")) {
            // An archive without a table of contents may still be an older backup, as
            // olderArchiveAsksBeforeOverwriting shows, so this one has to be refused by what its
            // entries are.
            writeArchive(archive, {{"Letter to the council.txt", "Dear all"}, {"photo.jpg", "\xff\xd8\xff"}});
        }
        // The fingerprint is taken after closing, so that what the program writes while closing is
        // not mistaken for the work of the restore.
        closeAll();
        const QMap<QString, QByteArray> before = fingerprint();
        TRestore restore(m_p->Messages);
        try {
            restore.Run(options(archive, true, true));
            QFAIL("the archive was accepted");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(message), qPrintable(e.Message()));
        }
        QCOMPARE(fingerprint(), before);
        // Seen from the data folder, "../escape.txt" would land here, one level up, where the
        // fingerprint does not look; the absolute name has its own check below.
        QVERIFY(!QFileInfo::exists(m_p->Dir.filePath(QStringLiteral("escape.txt"))));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/escape.txt")));
        reopen();
    }

    void cancelledRestoreChangesNothing() {
        const QString archive = backup();
        // The data must differ from the archive, or a restore that had already replaced the
        // database could go unnoticed.
        deleteAFamily();
        closeAll();
        const QMap<QString, QByteArray> before = fingerprint();
        // The callback turns false at 40 percent, after work has begun; both parts are being
        // restored, so neither folder may show a trace of it.
        QVERIFY_THROWS_EXCEPTION(EQvCancelled,
                                 TRestore(m_p->Messages).Run(options(archive, true, true), [](int percent) {
                                     return percent < 40;
                                 }));
        QCOMPARE(fingerprint(), before);
        reopen();
    }

    // "answer" is what the user replies if asked, "asked" whether the question should come at all.
    // An older archive has data but no list of local files, so with the data box clear nothing is
    // left to restore and a message says so.
    void olderArchiveAsksBeforeOverwriting_data() {
        QTest::addColumn<bool>("firstExists");
        QTest::addColumn<bool>("restoreData");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("restored");
        QTest::addColumn<QString>("information");
        QTest::newRow("into an empty place") << false << true << true << false << true << QString();
        QTest::newRow("over data, yes") << true << true << true << true << true << QString();
        QTest::newRow("over data, no") << true << true << false << true << false << QString();
        QTest::newRow("data box clear")
            << true << false << true << false << false << "No files were restored";
    }
    void olderArchiveAsksBeforeOverwriting() {
        QFETCH(bool, firstExists);
        QFETCH(bool, restoreData);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, restored);
        QFETCH(QString, information);
        const QString archive = m_p->Dir.filePath(QStringLiteral("old.zip"));
        writeArchive(archive, {{"QVPeople.DAT", "people of old"}, {"QVPeople.IDX", "index of old"}});
        closeAll();
        // The question depends on files with the archived names being there. The folder holds the
        // present dataset in every row, yet without this file no question is expected.
        if (firstExists)
            writeFile(JoinPath(dataFolder(), QStringLiteral("QVPeople.DAT")), "people of now");
        TRecordedMessages messages(answer);
        TRestore restore(messages);
        const TRestore::TResult result = restore.Run(options(archive, restoreData, true));
        QVERIFY(!restore.HadContents());
        QCOMPARE(messages.Questions.size(), asked ? 1 : 0);
        if (asked)
            QVERIFY(messages.Questions.first().startsWith(QStringLiteral("There appears to be data files")));
        QCOMPARE(result == TRestore::TResult::Restored, restored);
        // Just QVPeople.DAT was put in the folder beforehand, so the .IDX file can be there only
        // if the archive was unpacked; otherwise readFile gives an empty array.
        QCOMPARE(readFile(JoinPath(dataFolder(), QStringLiteral("QVPeople.IDX"))),
                 restored ? QByteArray("index of old") : QByteArray());
        QCOMPARE(messages.Informations, information.isEmpty() ? QStringList() : QStringList{information});
        reopen();
    }

    // Three replacements are queued and the last cannot succeed. The ones before it must be
    // undone, so that targets and new files are all back where they were, not a mixture of old and
    // new.
    void failedSwapPutsEveryFileBack() {
        const QString work = m_p->Dir.filePath(QStringLiteral("swap"));
        for (const char* sub : {"/new", "/old", "/target"})
            QDir().mkpath(work + QLatin1String(sub));
        TFileSwap swap;
        for (const char* name : {"a", "b", "c"}) {
            writeFile(work + QStringLiteral("/new/") + QLatin1String(name), QByteArray("new ") + name);
            writeFile(work + QStringLiteral("/target/") + QLatin1String(name), QByteArray("old ") + name);
            // The old "c" cannot be moved aside: its place is in a folder that does not exist.
            const QString aside =
                work + (qstrcmp(name, "c") == 0 ? QStringLiteral("/gone/") : QStringLiteral("/old/"));
            // Takes the new file, the place it goes to and the place the old file is kept
            // meanwhile. Replace accepts the impossible path for "c"; the failure comes from
            // Commit.
            swap.Replace(work + QStringLiteral("/new/") + QLatin1String(name),
                         work + QStringLiteral("/target/") + QLatin1String(name),
                         aside + QLatin1String(name));
        }
        QVERIFY_THROWS_EXCEPTION(EQvError, swap.Commit());
        for (const char* name : {"a", "b", "c"}) {
            QCOMPARE(readFile(work + QStringLiteral("/target/") + QLatin1String(name)),
                     QByteArray("old ") + name);
            QCOMPARE(readFile(work + QStringLiteral("/new/") + QLatin1String(name)),
                     QByteArray("new ") + name);
        }
        QVERIFY(QDir(work + QStringLiteral("/old")).isEmpty());
    }

    void silentBackupPrecedesTheUpgrade() {
        // A dataset of an older program: the archive must exist, with the older record in it,
        // before the first module touches a table.
        closeAll();
        g().ProgramVersion = QStringLiteral("1.5.3.1");
        g().ProgramVersionParts = ParseVersion(g().ProgramVersion);
        writeFile(JoinPath(dataFolder(), QStringLiteral("QVDATA.INI")), "[Data]\nProgramVer=1.4.2.0\n");
        // Must be installed before reopen(), as the backup is made in the course of opening.
        InstallSilentBackup(*m_p->Dataset, g());
        QStringList seenByFirstModule;
        // A module without tables of its own; its CreateTables just reports that the moment has
        // come when modules may start on the database.
        class TProbe : public TDataModule {
        public:
            TProbe(TDatabase& db, std::function<void()> seen) : TDataModule(db), m_seen(std::move(seen)) {}
            QString ModuleName() const override { return QStringLiteral("Probe"); }
            QVector<TTableSpec> TableSpecs() const override { return {}; }
            void CreateTables() override { m_seen(); }

        private:
            std::function<void()> m_seen;
        };
        const QString backups = JoinPath(dataFolder(), QStringLiteral("Backups"));
        // Put in front so that the probe's turn comes before that of the real modules. The lambdas
        // hold this method's variables by reference, so the dataset must not be opened again once
        // the method has ended.
        m_p->Dataset->ModuleFactories.prepend([&](TdmDatabase& database, TQVGlobals&) {
            return std::make_unique<TProbe>(database, [&]() {
                // The folder is listed at this moment and not after opening, which would not tell
                // whether the backup came first.
                seenByFirstModule = QDir(backups).entryList({QStringLiteral("QV*.zip")}, QDir::Files);
            });
        });
        reopen();
        QCOMPARE(seenByFirstModule.size(), 1);
        TZipArchive zip;
        zip.Open(JoinPath(backups, seenByFirstModule.first()));
        TIniFile record;
        record.FromText(QString::fromUtf8(zip.ReadEntry(zip.IndexOf(QStringLiteral("QVDATA.INI")), 4096)));
        QCOMPARE(record.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer")),
                 QStringLiteral("1.4.2.0"));
        QVERIFY(zip.IndexOf(QStringLiteral("QVData.db")) >= 0);
    }

    void failedSilentBackupIsLoggedAndTheDatasetOpens() {
        closeAll();
        g().ProgramVersion = QStringLiteral("1.5.3.1");
        g().ProgramVersionParts = ParseVersion(g().ProgramVersion);
        writeFile(JoinPath(dataFolder(), QStringLiteral("QVDATA.INI")), "[Data]\nProgramVer=1.4.2.0\n");
        // A plain file takes the name of the backup folder, so the folder cannot be made and the
        // silent backup has to fail.
        writeFile(JoinPath(dataFolder(), QStringLiteral("Backups")), "a file where the folder should be");
        InstallSilentBackup(*m_p->Dataset, g());
        const QString log = m_p->Dir.filePath(QStringLiteral("QV.csl"));
        // The log is opened before the dataset so that it catches the failure, and closed before
        // it is read so that the text is on disk.
        TLog::Open(log, true);
        reopen();
        TLog::Close();
        // A failed silent backup must not reach the user as an error or keep the dataset shut; the
        // log is where it is told.
        QVERIFY(m_p->Messages.Errors.isEmpty());
        QVERIFY2(QString::fromUtf8(readFile(log)).contains(QStringLiteral("\tSilent backup failed: ")),
                 readFile(log).constData());
    }

    // The arguments are names inside the test's folder. "nightly/new" does not exist, so the tool
    // has to make both levels; "backups" exists but is empty, which separates "holds no dataset"
    // from "does not exist".
    void commandLineBackup_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        QTest::newRow("dataset and folder") << QStringList{"data", "nightly/new"} << 0 << "nightly/new/QV";
        QTest::newRow("no such dataset") << QStringList{"nothing", "nightly"} << 1 << "does not exist";
        QTest::newRow("folder without data") << QStringList{"backups", "nightly"} << 1 << "holds no dataset";
        QTest::newRow("one argument") << QStringList{"data"} << 1 << "give a dataset folder";
    }
    void commandLineBackup() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/qvbackup");
        if (!QFileInfo(tool).isExecutable())
            QSKIP("qvbackup is not built beside the tests");
        // Called just to create the empty folder that the "folder without data" row points at.
        backupFolder();
        QStringList full;
        for (const QString& a : args)
            full << m_p->Dir.filePath(a);
        QProcess run;
        run.start(tool, full);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), exitCode);
        // The tool prints the archive's path to standard output and its complaints to standard
        // error, so the stream to read follows from the exit code expected.
        const QString said =
            QString::fromUtf8(exitCode == 0 ? run.readAllStandardOutput() : run.readAllStandardError());
        QVERIFY2(said.contains(output), qPrintable(said));
        if (exitCode == 0) {
            TZipArchive zip;
            // Standard output must hold the path and nothing else, since all of it, less the line
            // end, is opened as a file name. A script can use it in the same way.
            zip.Open(said.trimmed());
            QVERIFY(zip.IndexOf(QStringLiteral("QVData.db")) >= 0);
            QVERIFY(zip.IndexOf(QStringLiteral("backup.ini")) >= 0);
        }
    }

    // An index page damaged: the dataset still opens and every row can be read. The backup finds
    // it, says so and marks the archive; restoring that archive brings back every row; Rebuild
    // makes the file anew with every row and keeps the damaged one.
    void aDamagedIndexIsFoundAtBackupAndRebuiltWithEveryRow() {
        const QMap<QString, QStringList> before = dump();
        // The page of an index of the people, as the open file has it now.
        auto indexPage = [this]() {
            return db()
                .ScalarQuery(QStringLiteral("SELECT MAX(rootpage) FROM sqlite_master WHERE "
                                            "type = 'index' AND tbl_name = 'QVPeople'"))
                .toInt();
        };
        int page = indexPage();
        closeAll();
        const QString file = JoinPath(dataFolder(), QStringLiteral("QVData.db"));
        // Needs the dataset closed. Pages count from 1, so page 5 of 4096 bytes begins at 16384.
        // The 64 bytes cover the start of the page, where its type is kept. "page" is held by
        // reference, so a later call uses the number it has then.
        auto damageIndex = [&]() {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray header = f.read(18);
            const int pageSize = (static_cast<uchar>(header[16]) << 8) | static_cast<uchar>(header[17]);
            QVERIFY(f.seek(qint64(page - 1) * pageSize));
            QVERIFY(f.write(QByteArray(64, '\x77')) == 64);
        };
        damageIndex();
        QVERIFY(!TDatabase::CheckFileIntegrity(file).isEmpty());

        // Kept in a variable, unlike in the other tests, because Damage() is asked after Write has
        // run.
        TBackup backup(BackupSources(g(), dataFolder()));
        const QString archive = backup.Write(TBackup::ArchiveName(backupFolder(), g().ProductPrefix));
        QVERIFY(!backup.Damage().isEmpty());
        QVERIFY2(archive.endsWith(QLatin1String("-damaged.zip")), qPrintable(archive));
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/qvbackup");
        if (QFileInfo(tool).isExecutable()) {
            QProcess run;
            run.start(tool, {dataFolder(), backupFolder()});
            QVERIFY(run.waitForFinished(60000));
            // An exit code of 3 sets an archive of damaged data apart from both success, 0, and
            // failure, 1; the archive is still written and its path printed.
            QCOMPARE(run.exitCode(), 3);
            QVERIFY(QString::fromUtf8(run.readAllStandardOutput()).contains(QLatin1String("-damaged")));
        }

        // Restoring an archive of damaged data asks once, and this object answers yes. The file
        // must then pass the integrity check, so the restore has to mend the index and not just
        // unpack the copy.
        TRecordedMessages yes(true);
        QCOMPARE(TRestore(yes).Run(options(archive, true, false)), TRestore::TResult::Restored);
        QCOMPARE(yes.Questions.size(), 1);
        QVERIFY(TDatabase::CheckFileIntegrity(file).isEmpty());
        reopen();
        QCOMPARE(dump(), before);
        // The restored file may be laid out differently, so the page number is asked again before
        // the second round of damage.
        page = indexPage();
        closeAll();

        damageIndex();
        QStringList lost;
        // An empty result means the repair succeeded; rows that could not be saved would be listed
        // in "lost", and with just an index damaged there must be none.
        QCOMPARE(TDatabase::RepairFile(file, &lost), QString());
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u'|')));
        QVERIFY(TDatabase::CheckFileIntegrity(file).isEmpty());
        // The damaged file is kept beside the new one, under a name with ".damaged-" added, and
        // there must be exactly one.
        QCOMPARE(QDir(dataFolder()).entryList({QStringLiteral("QVData.db.damaged-*")}, QDir::Files).size(),
                 1);
        // Qt gives each class of user one hexadecimal digit, so 0x0077 covers group and others. A
        // file of mode 0600 gives 0x6600 and passes; 0644 gives 0x6644, which leaves 0x0044.
        QCOMPARE(QFileInfo(file).permissions().toInt() & 0x0077, 0);
        reopen();
        QCOMPARE(dump(), before);
    }

    // The data file gone, deleted or moved aside by a restore stopped in its swap: the dataset
    // is not opened as a new, empty one; the missing file is named, and a copy the restore left
    // can be put back.
    void aMissingDataFileIsNamed_data() {
        QTest::addColumn<bool>("leftByARestore");
        QTest::newRow("deleted") << false;
        QTest::newRow("restore stopped in the swap") << true;
    }
    void aMissingDataFileIsNamed() {
        QFETCH(bool, leftByARestore);
        const int people = db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt();
        closeAll();
        const QString file = JoinPath(dataFolder(), QStringLiteral("QVData.db"));
        // The "old" folder inside a .qvrestore folder is where a restore keeps the files it moved
        // aside. In the "deleted" row it is made too but stays empty, and an empty one must not
        // count as a copy.
        const QString aside = JoinPath(dataFolder(), QStringLiteral(".qvrestore-Ab12Cd/old"));
        QDir().mkpath(aside);
        if (leftByARestore)
            QVERIFY(QFile::rename(file, JoinPath(aside, QStringLiteral("QVData.db"))));
        else
            QVERIFY(QFile::remove(file));
        QString said;
        // Takes the place of the dialog a user would see. It keeps the message in a local
        // variable, so it is taken off again before the dataset is reopened.
        m_p->Dataset->DamagedData = [&](const QString&, const EQvDamagedData& damage) {
            QVERIFY(damage.IsMissing());
            said = damage.Message();
        };
        g().CurrentDataset = dataFolder();
        // Opening must fail here: SQLite by default creates a database file that is not there, and
        // the user would be shown an empty dataset.
        QVERIFY(!m_p->Dataset->OpenDataset());
        QCOMPARE(said, QStringLiteral("The data file %1 is missing.").arg(file));
        QVERIFY(!QFileInfo::exists(file)); // no empty congregation made in its place
        const QVector<TRestore::TLeftOver> copies =
            TRestore::LeftOverCopies(dataFolder(), QStringLiteral("QVData.db"));
        QCOMPARE(copies.size(), leftByARestore ? 1 : 0);
        if (!leftByARestore)
            return;
        // Copies found in an "old" folder are marked as the data from before the restore, as
        // against the data it was bringing in.
        QVERIFY(copies.first().DataBefore);
        TRestore::PutBack(copies.first(), dataFolder(), QStringLiteral("QVData.db"));
        m_p->Dataset->DamagedData = nullptr;
        reopen();
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt(), people);
    }

    // Another program has the dataset open: the restore is refused, naming who, and nothing
    // changes. Once it has closed (or left only the mark of a program that stopped) the restore
    // goes ahead.
    void aRestoreIsRefusedWhileAnotherProgramHasTheDatasetOpen() {
        const QString archive = backup();
        closeAll();
        // A second database object in the same process plays the other program; opening the
        // dataset gives it a session, which the restore has to notice.
        auto other = std::make_unique<TdmDatabase>(QStringLiteral("other"));
        other->OpenDataset(dataFolder());
        QVERIFY(other->Session());
        other->Session()->SetUser(QStringLiteral("KEITH"));
        // Taken after the other session and its user are set up, so that the files these leave in
        // the data folder are in both maps.
        const QMap<QString, QByteArray> before = fingerprint();
        try {
            TRestore(m_p->Messages).Run(options(archive, true, false));
            QFAIL("restored under another program");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("open in another program")) &&
                         e.Message().contains(QStringLiteral("KEITH on ")),
                     qPrintable(e.Message()));
        }
        QCOMPARE(fingerprint(), before);
        other.reset();
        // A session mark written by hand with no program behind it. The restore must not be held
        // up by it, and must clear it away.
        const QString stale = JoinPath(dataFolder(), QStringLiteral(".qvsession-gone-1-1"));
        writeFile(stale, "ADMIN\ngone\n1\n");
        QCOMPARE(TRestore(m_p->Messages).Run(options(archive, true, false)), TRestore::TResult::Restored);
        QVERIFY(!QFileInfo::exists(stale));
        reopen();
    }

    // Under the common umask 022, every file the program writes is its owner's alone.
    void everyFileWrittenIsPrivate() {
        // Under this mask a file made without further care would be 0644, readable by everyone.
        // The mask belongs to the whole process, so it is put back before the files are looked at.
        const mode_t old = ::umask(022);
        const QString archive = backup();
        closeAll();
        QCOMPARE(TRestore(m_p->Messages).Run(options(archive, true, true)), TRestore::TResult::Restored);
        // Opened again before the folder is listed, so that the files SQLite keeps beside an open
        // database are checked as well.
        reopen();
        const QString report = m_p->Dir.filePath(QStringLiteral("report.txt"));
        QString error;
        QVERIFY(ReportTextExporter::Write(ReportDocument(), report, &error));
        const QString log = m_p->Dir.filePath(QStringLiteral("QV.csl"));
        TLog::Open(log, true);
        TLog::Message(QStringLiteral("a line"));
        TLog::Close();
        ::umask(old);
        QStringList files{archive, report, log, g().SettingsFileName()};
        for (const QString& name : QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden))
            files << JoinPath(dataFolder(), name);
        // Makes sure that the side files are in the list; without this the loop would pass even if
        // there were none to check.
        QVERIFY(files.contains(JoinPath(dataFolder(), QStringLiteral("QVData.db-shm"))));
        for (const QString& f : std::as_const(files))
            QVERIFY2((QFileInfo(f).permissions().toInt() & 0x0077) == 0,
                     qPrintable(QStringLiteral("%1 %2").arg(f).arg(int(QFileInfo(f).permissions()), 0, 16)));
    }

    // qvbackup twice at once into one folder: two archives, each named as printed.
    void commandLineBackupsAtOnceKeepBoth() {
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/qvbackup");
        if (!QFileInfo(tool).isExecutable())
            QSKIP("qvbackup is not built beside the tests");
        const QString into = m_p->Dir.filePath(QStringLiteral("nightly"));
        QDir().mkpath(into);
        // Both are started before either is waited for, so they run side by side and may well ask
        // for the same name in the same second.
        QProcess a, b;
        a.start(tool, {m_p->Dir.filePath(QStringLiteral("data")), into});
        b.start(tool, {m_p->Dir.filePath(QStringLiteral("data")), into});
        QVERIFY(a.waitForFinished(60000) && b.waitForFinished(60000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const QString first = QString::fromUtf8(a.readAllStandardOutput()).trimmed();
        const QString second = QString::fromUtf8(b.readAllStandardOutput()).trimmed();
        // The names come from the tools' own output, so this also shows that a tool which had to
        // take another name prints the one it really used.
        QVERIFY2(first != second, qPrintable(first));
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(second));
        QCOMPARE(QDir(into).entryList({QStringLiteral("*.zip")}, QDir::Files).size(), 2);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the moc output is included at the end,
// where the class is already known.
QV_TEST_MAIN(TestBackup)
#include "tst_backup.moc"
