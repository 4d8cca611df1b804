/*
 * Checks datasets whose tables live on a PostgreSQL server, through the same classes the program
 * uses. Before a test, init builds a run folder with its own globals, recorded messages, database
 * and dataset object. Most of the dataset tests then fill a dataset in a file, ask the test server
 * for a database named after the run, copy between the two and compare row counts and table sums.
 * The dataset object works on the shared m_db and moves m_g.CurrentDataset, so the tests read both
 * to see where the data now is. The last tests leave those two aside and use whole main windows or
 * bare connections to play several workstations.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvTest.h"
#include "QvTestServer.h"

#include "app/QVBackupFiles.h"
#include "core/model/QVSettings.h"
#include "core/model/TZipArchive.h"
#include "core/ui/TCopyDatasetForm.h"
#include "core/ui/TOpenDataSetForm.h"

#include "core/model/TIniFile.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

namespace {

// The people table stands for the subsystem modules: what makes a folder hold data.
class TdmSample : public TDataModule {
public:
    using TDataModule::TDataModule;
    QString ModuleName() const override { return QStringLiteral("TdmSample"); }
    // Between them the two tables hold a counter, text, money, a date, binary data, a memo and a
    // floating-point number, so a copy has to carry all of these over unchanged.
    QVector<TTableSpec> TableSpecs() const override {
        TTableDef people;
        people.TableName = QStringLiteral("QVPeople");
        people.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 30)
            .Add(QStringLiteral("GIFT"), TFieldType::Currency)
            .Add(QStringLiteral("BORN"), TFieldType::Date)
            .Add(QStringLiteral("PHOTO"), TFieldType::Blob);
        people.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
            .AddIndex(QStringLiteral("LASTNAME"), QStringLiteral("LASTNAME"), ixCaseInsensitive);
        // With no counter field and no index, this table makes the copy deal with rows that have
        // no key of their own in the definition.
        TTableDef notes; // numbered by the engine alone
        notes.TableName = QStringLiteral("QVNotes");
        notes.Add(QStringLiteral("NOTE"), TFieldType::Memo).Add(QStringLiteral("SCORE"), TFieldType::Float);
        return {TTableSpec{people, {}}, TTableSpec{notes, {}}};
    }
};

} // namespace

// Datasets whose tables are on a database server: named in the folder's settings with the
// password sealed, made and opened there, copied there and back whole and compared, and a
// connection that goes handled without losing or doubling anything.
class TestServerDatasets : public QObject {
    Q_OBJECT

private:
    // One temporary folder serves the whole class; the tests are kept apart inside it by their run
    // number.
    QTemporaryDir m_dir;
    // Raised by init, which runs for each data row too. In a full run the five rows of
    // locationConnectionText take 1 to 5 and locationKeptSealed takes 6, so newDatasetOnServer
    // works in /run7 with the database qv_server_ds_7.
    int m_run = 0;
    QString m_root;
    TQVGlobals m_g;
    TRecordedMessages m_messages;
    // Declared before m_dataset, which works on it: members are destroyed in reverse order, so the
    // dataset goes first.
    std::unique_ptr<TdmDatabase> m_db;
    std::unique_ptr<TQVDataset> m_dataset;

    QString folder(const QString& name) const { return m_root + QLatin1Char('/') + name; }
    QString database() const { return QStringLiteral("qv_server_ds_%1").arg(m_run); }
    // Gives the whole text of the folder's QVDATA.INI, in which the callers look for "[Server]" or
    // a "Database=" line. A file that cannot be opened gives an empty text.
    static QString serverSection(const QString& folder) {
        QFile f(folder + QStringLiteral("/QVDATA.INI"));
        f.open(QIODevice::ReadOnly);
        return QString::fromUtf8(f.readAll());
    }
    QString errors() const { return m_messages.Errors.join(QLatin1Char('|')); }
    // The table's name is put into the text of the statement because SQL takes bound parameters
    // for values only, not for names.
    qint64 count(const QString& table) {
        return m_db->ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    }
    // A dataset in a file with people (the last one deleted, so its number stays used) and notes.
    void openFileDataset() {
        QDir().mkpath(folder(QStringLiteral("file")));
        QVERIFY2(m_dataset->OpenDatasetFolder(folder(QStringLiteral("file"))), qPrintable(errors()));
        // The length is given because there is a zero byte inside: without the 7 the array would
        // end after the fourth byte and the copy would not be tried with such data.
        const QByteArray photo("\x89PNG\0\x01\xff", 7);
        // The day is i % 28 + 1, so it stays within 1 to 28 and suits any month: row 1 gets 02,
        // row 27 gets 28, row 28 gets 01. Every third row has a photo and the others a null, so
        // both cases are copied.
        for (int i = 1; i <= 30; ++i)
            m_db->ExecQuery(
                QStringLiteral("INSERT INTO QVPeople (LASTNAME, GIFT, BORN, PHOTO) VALUES (?, ?, ?, ?)"),
                {QStringLiteral("Zoë O'Brien %1").arg(i), qint64(i) * 12345,
                 QStringLiteral("1970-01-%1").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 i % 3 ? QVariant() : QVariant(photo)});
        // Leaves 29 rows while the counter stands at 30. The next person must therefore get 31,
        // which copiedToTheServerAndBack relies on.
        m_db->ExecQuery(QStringLiteral("DELETE FROM QVPeople WHERE MEMBERID = 30"));
        // Values that a careless copy would change: letters outside Latin-1, a line break, a sum
        // that is not exactly 0.3, a null memo and a number near the end of the floating-point
        // range.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVNotes (NOTE, SCORE) VALUES (?, ?), (?, ?)"),
                        {QStringLiteral("李 ß\nline two"), 0.1 + 0.2, QVariant(), -1e300});
    }

private Q_SLOTS:
    void init() {
        // Tests whose names begin with "location" only build or store the description of a server,
        // so they run without one. The others are skipped here, before any folder or object is
        // made for them.
        if (!QString::fromUtf8(QTest::currentTestFunction()).startsWith(QLatin1String("location")) &&
            !qvtest::TTestServer::Available())
            QSKIP(qvtest::TTestServer::Missing);
        m_root = m_dir.path() + QStringLiteral("/run%1").arg(++m_run);
        QDir().mkpath(m_root + QStringLiteral("/program/SQL"));
        for (const char* script : {"UpgradeTables.sql", "QV150Update.sql"})
            QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/SQL/") + QLatin1String(script),
                        m_root + QStringLiteral("/program/SQL/") + QLatin1String(script));
        // Starts again from default globals, so that the current dataset of the test before does
        // not carry over. The version's parts are derived from its text, so the two are set
        // together.
        m_g = TQVGlobals();
        m_g.ProgramVersion = QStringLiteral("1.5.3.1");
        m_g.ProgramVersionParts = ParseVersion(m_g.ProgramVersion);
        InitProgramValues(m_g, m_root + QStringLiteral("/program"), QDir::tempPath());
        InitFolders(m_g, m_messages, m_root + QStringLiteral("/share"), m_root + QStringLiteral("/docs"));
        // Drops whatever was recorded while the folders were set up, because tests count the
        // errors and read the first one. A reply set with SetConfirmReply by an earlier test goes
        // with it.
        m_messages = TRecordedMessages();
        m_db = std::make_unique<TdmDatabase>();
        m_dataset = std::make_unique<TQVDataset>(m_g, m_messages, *m_db);
        // The sample module is the only one given, which is why CopiedTables later returns exactly
        // two entries. It has to be set before a dataset is made or opened.
        m_dataset->ModuleFactories = {
            [](TdmDatabase& db, TQVGlobals&) { return std::make_unique<TdmSample>(db); }};
    }
    void cleanup() {
        // The dataset is closed while its database object still exists, and is then destroyed
        // before it. The check covers a run that init left early, when there is no dataset.
        if (m_dataset)
            m_dataset->CloseDataset();
        m_dataset.reset();
        m_db.reset();
    }

    // How the program reaches a server: TLS with the certificate checked unless it is on this
    // computer; what was typed stays one value, whatever quotes or blanks it holds.
    void locationConnectionText_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("expected");
        // A host that begins with a slash is the folder of a Unix socket, so the connection stays
        // on this computer and needs no certificate.
        QTest::newRow("socket folder") << "/run/postgresql"
                                       << "sslmode='prefer'";
        QTest::newRow("loopback") << "127.0.0.1"
                                  << "sslmode='prefer'";
        // The mixed case shows that the name is compared without regard to case.
        QTest::newRow("this computer by name") << "LocalHost"
                                               << "sslmode='prefer'";
        QTest::newRow("another computer") << "db.church.example"
                                          << "sslmode='verify-full' sslrootcert='/etc/ssl/church.pem'";
        // A private network address is still another computer: it gets the same certificate check
        // as a name, and only loopback is let off.
        QTest::newRow("an address") << "192.168.1.20"
                                    << "sslmode='verify-full'";
    }
    void locationConnectionText() {
        QFETCH(QString, host);
        QFETCH(QString, expected);
        TServerLocation l;
        l.Host = host;
        l.Database = QStringLiteral("church");
        l.User = QStringLiteral("office");
        // Holds a quote, a backslash, blanks and something that reads like a setting of its own.
        // If it were not quoted, the last word could switch TLS off.
        l.Password = QStringLiteral("it's a \\ secret sslmode=disable");
        l.CaCertificate = QStringLiteral("/etc/ssl/church.pem");
        const QString text = l.ConnectionText();
        QVERIFY2(text.contains(expected), qPrintable(text));
        // Within a quoted value of a connection text, a quote and a backslash each need a
        // backslash before them, so it's becomes it\'s and the single backslash becomes two.
        QVERIFY(text.contains(QStringLiteral("password='it\\'s a \\\\ secret sslmode=disable'")));
        QCOMPARE(text.count(QStringLiteral("sslmode=")), 2); // the typed one is inside the password
    }

    // The password is sealed in the dataset's settings, never there in the clear; one written
    // there in the clear by hand is not used.
    void locationKeptSealed() {
        InitFolders(m_g, m_messages, m_root + QStringLiteral("/share"), m_root + QStringLiteral("/docs"));
        const QString ini = m_root + QStringLiteral("/QVDATA.INI");
        TIniFile record(ini);
        TServerLocation l;
        l.Host = QStringLiteral("db.church.example");
        l.Port = 6543;
        l.Database = QStringLiteral("church");
        l.User = QStringLiteral("office");
        l.Password = QStringLiteral("Hymn-42-secret");
        // Write puts the location into the record, and UpdateFile then puts the record on disk.
        // Read must be given the same AppDataFolder to open the password again.
        QVERIFY(l.Write(record, m_g.AppDataFolder));
        QVERIFY(record.UpdateFile());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray stored = f.readAll();
        // The database name is looked for first: it proves that the location reached the file, so
        // the missing password means sealed and not simply unwritten.
        QVERIFY(stored.contains("Database=church"));
        QVERIFY(!stored.contains("Hymn-42-secret"));
        TIniFile again(ini);
        QVERIFY(again.Load());
        const TServerLocation read = TServerLocation::Read(again, m_g.AppDataFolder);
        QCOMPARE(read.Password, l.Password);
        QCOMPARE(read.Port, 6543);
        // Changed in memory only, which is enough because Read works on the record. The clear text
        // is turned down with an empty password, and the reason comes back through the optional
        // last argument.
        again.WriteString(QStringLiteral("Server"), QStringLiteral("Password"), QStringLiteral("clear"));
        QString error;
        QCOMPARE(TServerLocation::Read(again, m_g.AppDataFolder, &error).Password, QString());
        QVERIFY(error.contains(QStringLiteral("not sealed")));
    }

    // A new dataset on the server: nothing written until the server lets the program in; then
    // the folder names the server and opens it again from its settings alone. A folder keeping
    // a dataset in a file is not pointed at a server.
    void newDatasetOnServer() {
        // A user the server does not know makes the login fail. That must leave exactly one error
        // and no folder, so the same dataset name can be used again below.
        TServerLocation wrong = qvtest::TTestServer::Location(database());
        wrong.User = QStringLiteral("nobody_at_all");
        QDir().mkpath(m_root);
        QVERIFY(!m_dataset->NewDataset(m_root, QStringLiteral("srv"), wrong));
        QCOMPARE(m_messages.Errors.size(), 1);
        QVERIFY(!QFileInfo::exists(folder(QStringLiteral("srv"))));

        qvtest::TTestServer::NewDatabase(database());
        const TServerLocation server = qvtest::TTestServer::Location(database());
        QVERIFY2(m_dataset->NewDataset(m_root, QStringLiteral("srv"), server), qPrintable(errors()));
        QVERIFY(m_db->OnServer());
        QVERIFY(!QFileInfo::exists(TdmDatabase::DatabaseFileName(folder(QStringLiteral("srv")))));
        // One row marks this database; counting it after the reopening shows that the same tables
        // were found and not a new empty set.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Adams')"));
        QVERIFY(m_dataset->CloseDataset());
        QVERIFY(
            serverSection(folder(QStringLiteral("srv"))).contains(QStringLiteral("Database=") + database()));

        // No location is passed this time: the opening goes by CurrentDataset and by what that
        // folder's settings say.
        m_g.CurrentDataset = folder(QStringLiteral("srv"));
        QVERIFY(m_dataset->OpenDataset());
        QVERIFY(m_db->OnServer());
        QCOMPARE(count(QStringLiteral("QVPeople")), 1);
        QVERIFY(m_dataset->CloseDataset());

        openFileDataset();
        QVERIFY(m_dataset->CloseDataset());
        // Cleared so that the first error read below belongs to the refused opening.
        m_messages.Errors.clear();
        QVERIFY(!m_dataset->OpenDatasetFolder(folder(QStringLiteral("file")), server));
        QVERIFY(m_messages.Errors.value(0).contains(QStringLiteral("keeps a dataset of its own")));
        // A refusal must not leave a [Server] section either, as that would send the folder's next
        // opening to the server and away from its own file.
        QVERIFY(!serverSection(folder(QStringLiteral("file"))).contains(QStringLiteral("[Server]")));
    }

    // A congregation moved to the server and back: every table and value the same (counted and
    // summed on both sides), numbering going on after the numbers already used, the dataset
    // copied from left as it was.
    void copiedToTheServerAndBack() {
        openFileDataset();
        // This is 29: thirty people added and the last one deleted.
        const qint64 people = count(QStringLiteral("QVPeople"));
        qvtest::TTestServer::NewDatabase(database());
        const TServerLocation server = qvtest::TTestServer::Location(database());
        QVector<int> seen;
        // The callback gets the percentage done and returns true to go on. More than two calls
        // ending with 100 show that progress is reported along the way and not just at the end.
        QCOMPARE(m_dataset->CopyDataset(folder(QStringLiteral("srv")), server,
                                        [&seen](int percent) {
                                            seen << percent;
                                            return true;
                                        }),
                 TQVDataset::TSaveAsResult::Saved);
        QVERIFY2(m_messages.Errors.isEmpty(), qPrintable(m_messages.Errors.join(QLatin1Char('|'))));
        QVERIFY(seen.size() > 2 && seen.last() == 100);
        // Kept as the yardstick for the copy back: the list holds a sum for each table copied and
        // is compared as a whole further down.
        const QVector<TTableSum> there = m_dataset->CopiedTables();
        QCOMPARE(there.size(), 2);
        // After a copy the program goes on with the copy: the same database object is now on the
        // server and the current dataset is the new folder.
        QVERIFY(m_db->OnServer());
        QCOMPARE(m_g.CurrentDataset, folder(QStringLiteral("srv")));
        QCOMPARE(count(QStringLiteral("QVPeople")), people);
        // The counter has to travel with the rows. The highest number present is 29, so a counter
        // worked out from the rows would give 30, which the source had already used; the right
        // answer is 31.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('New')"));
        QCOMPARE(
            m_db->ScalarQuery(QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE LASTNAME = 'New'")).toInt(),
            31);
        // Taken out again so that the tables match the sums kept above. The number 31 stays used,
        // as the copy back has to show.
        m_db->ExecQuery(QStringLiteral("DELETE FROM QVPeople WHERE LASTNAME = 'New'"));

        // An empty location asks for a dataset in a file.
        QVERIFY2(m_dataset->CopyDataset(folder(QStringLiteral("back")), {}) ==
                     TQVDataset::TSaveAsResult::Saved,
                 qPrintable(errors()));
        QVERIFY(!m_db->OnServer());
        QCOMPARE(m_dataset->CopiedTables(), there);
        QVERIFY(!serverSection(folder(QStringLiteral("back"))).contains(QStringLiteral("[Server]")));
        // Number 31 was given out and deleted on the server, so the file's counter must go on with
        // 32.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Newer')"));
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE LASTNAME = 'Newer'"))
                     .toInt(),
                 32);
        // The condition picks the note with the score 0.1 + 0.2; the other one is far below zero.
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT NOTE FROM QVNotes WHERE SCORE > 0")).toString(),
                 QStringLiteral("李 ß\nline two"));
        // The copy back is the dataset now open, so the original has to be opened by its folder
        // before it can be counted.
        QVERIFY(m_dataset->CloseDataset());
        m_g.CurrentDataset = folder(QStringLiteral("file"));
        QVERIFY(m_dataset->OpenDataset());
        QCOMPARE(count(QStringLiteral("QVPeople")), people); // the original as it was
    }

    // A copy stopped half way, or onto a database the user would not have replaced, leaves the
    // target as it was and the dataset open where it was.
    void stoppedOrRefusedCopyChangesNothing() {
        openFileDataset();
        const QString connection = qvtest::TTestServer::NewDatabase(database());
        const TServerLocation server = qvtest::TTestServer::Location(database());
        // Returning false stops the copy, here at the first call with 40 or more, when part of the
        // work is behind it. The result is Failed, but the user is told by an information and not
        // by an error.
        QCOMPARE(m_dataset->CopyDataset(folder(QStringLiteral("srv")), server,
                                        [](int percent) { return percent < 40; }),
                 TQVDataset::TSaveAsResult::Failed);
        QCOMPARE(m_messages.Informations.value(0),
                 QStringLiteral("The copy was stopped; nothing was copied."));
        QCOMPARE(m_g.CurrentDataset, folder(QStringLiteral("file")));
        {
            // Looks into the target through a connection of its own, which the block ends before
            // the next copy begins.
            TDatabase target(QStringLiteral("look"));
            target.OpenServer(connection);
            QVERIFY(!target.TableExists(QStringLiteral("QVPeople")));
        }
        // The stopped copy must not stand in the way of a complete one to the same target. This
        // copy also fills the database, which the refusal below needs.
        QCOMPARE(m_dataset->CopyDataset(folder(QStringLiteral("srv")), server),
                 TQVDataset::TSaveAsResult::Saved);
        // The saved copy is the open dataset now, so the file is opened again; otherwise the next
        // copy would have the same database as source and target.
        QVERIFY(m_dataset->CloseDataset());
        m_g.CurrentDataset = folder(QStringLiteral("file"));
        QVERIFY(m_dataset->OpenDataset());
        m_messages.SetConfirmReply(false);
        // The folder is new but the database is not, so the question is about the database. The
        // reply is no, and Refused tells that apart from a copy that failed.
        QCOMPARE(m_dataset->CopyDataset(folder(QStringLiteral("srv2")), server),
                 TQVDataset::TSaveAsResult::Refused);
        QVERIFY(m_messages.Questions.value(0).contains(QStringLiteral("holds a dataset already")));
        QCOMPARE(m_g.CurrentDataset, folder(QStringLiteral("file")));
    }

    // A backup of a dataset on the server is like any other (its tables as a data file, its
    // settings without the server's name); restored into the dataset's folder it goes back onto
    // the server, whose name the folder keeps.
    void backedUpAndRestoredOntoTheServer() {
        openFileDataset();
        qvtest::TTestServer::NewDatabase(database());
        const TServerLocation server = qvtest::TTestServer::Location(database());
        QCOMPARE(m_dataset->CopyDataset(folder(QStringLiteral("srv")), server),
                 TQVDataset::TSaveAsResult::Saved);
        // Taken before the people are deleted, so these sums describe what the backup must bring
        // back.
        const QVector<TTableSum> original = m_dataset->CopiedTables();
        QDir().mkpath(folder(QStringLiteral("backups")));
        // The open database is handed over because the folder of a server dataset has no data file
        // to pack; the dataset is therefore closed only after the archive is written.
        TBackup backup(BackupSources(m_g, m_g.CurrentDataset, m_db.get()));
        const QString archive =
            backup.Write(TBackup::ArchiveName(folder(QStringLiteral("backups")), QStringLiteral("QV")));
        QVERIFY(backup.Damage().isEmpty());
        TZipArchive zip;
        zip.Open(archive);
        QVERIFY(zip.EntryNames().contains(QStringLiteral("QVData.db")));
        const QByteArray settings = zip.ReadEntry(zip.IndexOf(QStringLiteral("QVDATA.INI")), 1 << 20);
        // Finding ProgramVer shows that the entry was really read, so the missing [Server] section
        // means it was left out.
        QVERIFY(settings.contains("ProgramVer"));
        QVERIFY(!settings.contains("[Server]"));

        // Restored: the archive's files in the folder, then onto the server.
        m_db->ExecQuery(QStringLiteral("DELETE FROM QVPeople"));
        // The people are gone from the server at this point, so the sums at the end can match only
        // if the rows come from the archive.
        QVERIFY(m_dataset->CloseDataset());
        const QString ds = folder(QStringLiteral("srv"));
        // The settings in the archive name no server and replace those in the folder, which is why
        // the location is passed to PutRestoredOnServer.
        zip.ExtractEntry(zip.IndexOf(QStringLiteral("QVData.db")), TdmDatabase::DatabaseFileName(ds));
        zip.ExtractEntry(zip.IndexOf(QStringLiteral("QVDATA.INI")), ds + QStringLiteral("/QVDATA.INI"));
        m_dataset->PutRestoredOnServer(ds, server);
        // The unpacked data file is kept under another name, so the folder no longer has a data
        // file of its own and opens on the server.
        QVERIFY(QFileInfo::exists(TdmDatabase::DatabaseFileName(ds) + QStringLiteral(".restored")));
        m_g.CurrentDataset = ds;
        QVERIFY(m_dataset->OpenDataset());
        QVERIFY(m_db->OnServer());
        // SumTable works the sums out afresh from the tables on the server and does not reuse
        // those of the copy.
        for (const TTableSum& table : original)
            QCOMPARE(SumTable(*m_db, table.Table), table);
    }

    // From the File menu, typed as a user types: the open dataset copied to the server, and a
    // second workstation opening it there with Open Dataset, seeing what the first one saves.
    void copiedAndOpenedFromTheFileMenu() {
        qvtest::TTestMainWindow first;
        QVERIFY(first.Open());
        TdmDatabase& firstDb = *first.Program->Database;
        firstDb.ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES ('Adams', 'Zoë')"));
        qvtest::TTestServer::NewDatabase(database());
        const TServerLocation server = qvtest::TTestServer::Location(database());
        const QString target = folder(QStringLiteral("office"));
        // Both dialogs name their server fields alike, so one helper fills either of them. It ends
        // with the connection test and compares the answer shown, which differs between an empty
        // database and one with a dataset.
        auto typeServer = [&server](QDialog* d, const QString& found) {
            QTest::keyClicks(qvtest::Part<QLineEdit>(d, "edServerHost"), server.Host);
            QSpinBox* port = qvtest::Part<QSpinBox>(d, "edServerPort");
            // The port box already shows a number; unless it is selected, the typed digits would
            // be added to it.
            port->selectAll();
            QTest::keyClicks(port, QString::number(server.Port));
            QTest::keyClicks(qvtest::Part<QLineEdit>(d, "edServerDatabase"), server.Database);
            QTest::keyClicks(qvtest::Part<QLineEdit>(d, "edServerUser"), server.User);
            QTest::mouseClick(qvtest::Part<QPushButton>(d, "btnTestConnection"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QLabel>(d, "lbConnection")->text(), found);
        };
        {
            // The script is set up before the action is triggered, because the dialog is answered
            // while trigger() is still running.
            qvtest::TDialogScript script;
            script.On<TCopyDatasetForm>([&](TCopyDatasetForm* d) {
                QLineEdit* f = qvtest::Part<QLineEdit>(d, "edFolder");
                f->selectAll();
                QTest::keyClicks(f, target);
                typeServer(d, QStringLiteral("Connected. The database holds no dataset yet."));
                QTest::keyClick(d, Qt::Key_Return);
            });
            // Triggering a disabled action does nothing in Qt, so this is checked first to make
            // such a failure plain.
            QVERIFY(first.Main->Action(QStringLiteral("acCopyToServer"))->isEnabled());
            first.Main->Action(QStringLiteral("acCopyToServer"))->trigger();
            QVERIFY2(first.Program->Messages.Errors.isEmpty(),
                     qPrintable(first.Program->Messages.Errors.join(QLatin1Char('|'))));
            QVERIFY(script.Texts().value(0).startsWith(QStringLiteral("The dataset was copied:")));
        }
        // The reference taken at the start is still good: the database object stays the same and
        // only the place it works on has changed.
        QVERIFY(firstDb.OnServer());
        QCOMPARE(first.Program->Globals.CurrentDataset, target);
        QVERIFY(first.Main->Action(QStringLiteral("acCopyFromServer"))->isEnabled());
        QVERIFY(!first.Main->Action(QStringLiteral("acCopyToServer"))->isEnabled());

        // The second workstation: a folder of its own, the same database.
        qvtest::TTestMainWindow second;
        QVERIFY(second.Open());
        // An empty folder is enough for the second workstation: the opening ties it to the
        // database typed into the dialog.
        const QString own = folder(QStringLiteral("second"));
        QDir().mkpath(own);
        {
            qvtest::TDialogScript script;
            script.On<TOpenDataSetForm>([&](TOpenDataSetForm* d) {
                QLineEdit* f = qvtest::Part<QLineEdit>(d, "edFolder");
                f->selectAll();
                QTest::keyClicks(f, own);
                // The fields in an unchecked group box are disabled and would ignore the typing,
                // so the group is checked first.
                qvtest::Part<QGroupBox>(d, "gbServer")->setChecked(true);
                typeServer(d, QStringLiteral("Connected. The database holds a dataset."));
                QTest::keyClick(d, Qt::Key_Return);
            });
            second.Main->Action(QStringLiteral("acOpenDataset"))->trigger();
        }
        QVERIFY2(second.Program->Database->OnServer(),
                 qPrintable(second.Program->Messages.Errors.join(QLatin1Char('|'))));
        QCOMPARE(second.Program->Database
                     ->ScalarQuery(QStringLiteral("SELECT FIRSTNAME FROM QVPeople WHERE LASTNAME = 'Adams'"))
                     .toString(),
                 QStringLiteral("Zoë"));
        // The second workstation learns of the change a moment later, while events are processed;
        // QTRY_VERIFY keeps the event loop going until the count rises or its time is up.
        firstDb.ExecQuery(QStringLiteral("UPDATE QVPeople SET FIRSTNAME = 'Zoe' WHERE LASTNAME = 'Adams'"));
        QTRY_VERIFY(second.Program->Database->ExternalChangeCount() > 0);
    }

    // Two workstations' transactions that write take turns: the second waits for the first.
    void writersTakeTurns() {
        const QString connection = qvtest::TTestServer::NewDatabase(database());
        TDatabase first(QStringLiteral("first")), second(QStringLiteral("second"));
        first.OpenServer(connection);
        second.OpenServer(connection);
        // Limits the wait. The first transaction is ended further down by this same thread, so
        // waiting for it without a limit would never finish.
        second.SetBusyTimeout(300);
        first.BeginTransaction();
        try {
            second.BeginTransaction();
            QFAIL("the second workstation began while the first one wrote");
        } catch (const EQvDbError& e) {
            // The kind of failure matters: Locked means that trying again later can help, unlike
            // Lost in the test below.
            QCOMPARE(e.Kind(), TDbFailure::Locked);
        }
        // Ends the first one's turn. The second must then get through, which also shows that its
        // failed attempt left it usable.
        first.Commit();
        second.BeginTransaction();
        second.Commit();
    }

    // A connection the server drops: while idle it is made again before the next statement
    // (an edit on screen is then saved as usual); inside a transaction the rest of it is
    // refused until it is rolled back, and nothing of it stays.
    void lostConnection() {
        const QString connection = qvtest::TTestServer::NewDatabase(database());
        TDatabase db(QStringLiteral("workstation"));
        db.OpenServer(connection);
        // No dataset object takes part here, so the tables are made straight from the sample
        // module.
        TdmSample(db).CreateTables();
        TTable t(db, QStringLiteral("QVPeople"));
        t.Open();
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Adams"));
        t.Post();
        // Ends all other sessions on this run's database from a connection of its own. The
        // condition on pg_backend_pid() keeps it from ending itself.
        auto dropConnections = [&]() {
            TPgEngine admin(qvtest::TTestServer::Connection());
            auto kill = admin.Prepare(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                     "WHERE datname = ? AND pid <> pg_backend_pid()"));
            kill->Bind(1, database());
            // The function is called once for each row, so the query is stepped to its end.
            while (kill->Step()) {
            }
            // pg_terminate_backend only sends a signal and the session disappears a little later.
            // Counting again until none is left makes sure that the next statement meets a dead
            // connection.
            auto left = admin.Prepare(QStringLiteral(
                "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = ? AND pid <> pg_backend_pid()"));
            left->Bind(1, database());
            QTRY_VERIFY((left->Reset(), left->Step() && left->Int64(0) == 0));
        };
        // The edit begins before the connection is dropped and is posted after it, so Post has to
        // reconnect and still save the new value.
        t.Edit();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Adams-Baker"));
        dropConnections();
        t.Post();
        QCOMPARE(db.ScalarQuery(QStringLiteral("SELECT LASTNAME FROM QVPeople")).toString(),
                 QStringLiteral("Adams-Baker"));

        db.BeginTransaction();
        db.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Lost')"));
        dropConnections();
        // Tried twice on purpose: the first failure must not bring back a connection on which the
        // second insert would run, and stay, outside the transaction.
        for (int i = 0; i < 2; ++i) {
            try {
                db.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Lost too')"));
                QFAIL("a statement ran outside the transaction it belonged to");
            } catch (const EQvDbError& e) {
                QCOMPARE(e.Kind(), TDbFailure::Lost);
            }
        }
        // The rollback ends the refusal, and the query after it runs on a new connection. The one
        // row left is Adams-Baker; neither of the inserts stayed.
        db.Rollback();
        QCOMPARE(db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt(), 1);
    }
};

QTEST_MAIN(TestServerDatasets)
#include "tst_serverdatasets.moc"
