// Backup benchmark: on the large congregation (about 140 MB of data) the program's backup (a
// snapshot of the open database with its integrity checked, then one ZIP archive) is timed against
// the plain tools doing the same in the same run (the raw library's snapshot and check, `zip -1`
// packing the same files), and the restore with all its checks (every checksum, the database's
// integrity) against `unzip` unpacking the same archive followed by the raw library's integrity
// check of the database unpacked.
#include "BenchLarge.h"
#include "BenchTable.h"

#include "app/QVBackupFiles.h"
#include "core/model/TBackup.h"
#include "core/model/TRestore.h"
#include "shared/model/TdmFilters.h"

#include "core/model/TSqliteEngine.h"
#include <QProcess>
#include <QStandardPaths>

#include <sqlite3.h>

using bench::ms;

namespace {

double megabytes(const QString& file) {
    return static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

// The raw library checking a database file's integrity as the restore does (the same check, the
// same cache); true when it is sound.
bool integrityCheck(const QString& file) {
    sqlite3* h = nullptr;
    bool ok =
        sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK;
    // The program's collation: the indexes cannot be read without it.
    if (ok)
        TSqliteEngine::RegisterTextFunctions(h);
    sqlite3_stmt* st = nullptr;
    ok = ok && sqlite3_exec(h, "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v2(h, "PRAGMA integrity_check(20)", -1, &st, nullptr) == SQLITE_OK &&
         sqlite3_step(st) == SQLITE_ROW &&
         qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(h);
    return ok;
}

// The raw library's copy of the database as of one moment (its backup interface, in one step).
bool snapshot(const QString& source, const QString& target) {
    QFile::remove(target);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    bool ok = sqlite3_open_v2(QFile::encodeName(source).constData(), &from, SQLITE_OPEN_READWRITE, nullptr) ==
                  SQLITE_OK &&
              sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    if (sqlite3_backup* backup = ok ? sqlite3_backup_init(to, "main", from, "main") : nullptr) {
        ok = sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        ok = sqlite3_backup_finish(backup) == SQLITE_OK && ok;
    } else {
        ok = false;
    }
    sqlite3_close(to);
    sqlite3_close(from);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, dir, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    TdmFilters filters(g);
    SaveSettings(g, messages);

    const TBackup::TSources sources = BackupSources(g, folder);
    QStringList files;
    for (const QString& name : sources.DataNames)
        files << JoinPath(sources.DataFolder, name);
    for (const QString& name : sources.LocalNames)
        files << JoinPath(sources.LocalFolder, name);
    const double dataMb = megabytes(TdmDatabase::DatabaseFileName(folder));
    const QString out = dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);

    BenchTable table;
    // Each side is run three times, the program and the plain tool in turn (the one first in one
    // round, the other in the next), so that neither always finds the file cache the other
    // filled; the medians count.
    constexpr int rounds = 3;
    bool backupOk = true;
    const QString archive = JoinPath(out, QStringLiteral("QVbackup.zip"));
    const auto backupRun = [&] {
        QFile::remove(archive);
        QElapsedTimer t;
        t.start();
        try {
            TBackup(sources).Write(archive);
        } catch (const EQvError& e) {
            std::fprintf(stderr, "backup: %s\n", qPrintable(e.Message()));
            backupOk = false;
        }
        return ms(t);
    };
    // The plain tools doing the backup's work: the raw library's snapshot of the database, its
    // integrity check of the snapshot (as the restore's below), then zip -1 packing the snapshot
    // and the other files.
    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    bool zipOk = !zip.isEmpty();
    const QString zipArchive = JoinPath(out, QStringLiteral("zip1.zip"));
    const QString snapshotFolder = JoinPath(out, QStringLiteral("snapshot"));
    QDir().mkpath(snapshotFolder);
    QVector<double> zipOnly;
    const auto zipRun = [&] {
        QFile::remove(zipArchive);
        QElapsedTimer t;
        t.start();
        QStringList packed;
        for (const QString& file : files) {
            if (!TDatabase::IsDatabaseFile(file)) {
                packed << file;
                continue;
            }
            packed << JoinPath(snapshotFolder, QFileInfo(file).fileName());
            zipOk = zipOk && snapshot(file, packed.last()) && integrityCheck(packed.last());
        }
        QElapsedTimer packing;
        packing.start();
        QProcess p;
        p.start(zip,
                QStringList{QStringLiteral("-1"), QStringLiteral("-j"), QStringLiteral("-q"), zipArchive} +
                    packed);
        const bool finished = p.waitForFinished(600000);
        zipOk = zipOk && finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        zipOnly << ms(packing);
        return ms(t);
    };
    const bench::TCompared backup = zipOk ? bench::alternate(rounds, backupRun, zipRun)
                                          : bench::TCompared{bench::medianOf(rounds, backupRun), 0};
    if (!zipOk)
        std::fprintf(stderr, "zip -1 could not be run (install the package zip)\n");

    // The restore unpacks every file with its checksum, checks the database's integrity and puts
    // the files in place. The plain tools doing that work: unzip unpacking the same archive
    // (checking the same checksums), then the raw library running the same integrity check on the
    // database it unpacked.
    bool restoreOk = backupOk;
    int restoreRun = 0;
    const auto restoreOnce = [&] {
        TRestore::TOptions o;
        o.Archive = archive;
        o.RestoreData = true;
        o.DataFolder = JoinPath(out, QStringLiteral("restored%1/data").arg(restoreRun));
        o.RestoreLocal = true;
        o.LocalFolder = JoinPath(out, QStringLiteral("restored%1/settings").arg(restoreRun));
        o.LocalNames = LocalSettingsFiles();
        o.ProgramVersion = g.ProgramVersionParts;
        ++restoreRun;
        QElapsedTimer t;
        t.start();
        try {
            restoreOk = restoreOk && TRestore(messages).Run(o) == TRestore::TResult::Restored &&
                        QFileInfo::exists(TdmDatabase::DatabaseFileName(o.DataFolder));
        } catch (const EQvError& e) {
            std::fprintf(stderr, "restore: %s\n", qPrintable(e.Message()));
            restoreOk = false;
        }
        const double elapsed = ms(t);
        QDir(QFileInfo(o.DataFolder).path()).removeRecursively();
        return elapsed;
    };
    const QString unzip = QStandardPaths::findExecutable(QStringLiteral("unzip"));
    bool unzipOk = !unzip.isEmpty();
    QVector<double> unzipOnly, checkOnly;
    int unzipRun = 0;
    const auto unzipOnce = [&] {
        const QString target = JoinPath(out, QStringLiteral("unzipped%1").arg(unzipRun++));
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(unzip, {QStringLiteral("-q"), QStringLiteral("-o"), archive, QStringLiteral("-d"), target});
        const bool finished = p.waitForFinished(600000);
        unzipOk = unzipOk && finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        unzipOnly << ms(t);
        QElapsedTimer check;
        check.start();
        unzipOk = unzipOk && integrityCheck(TdmDatabase::DatabaseFileName(target));
        checkOnly << ms(check);
        const double elapsed = ms(t);
        QDir(target).removeRecursively();
        return elapsed;
    };
    const bench::TCompared restore =
        restoreOk && unzipOk ? bench::alternate(rounds, restoreOnce, unzipOnce)
                             : bench::TCompared{restoreOk ? bench::medianOf(rounds, restoreOnce) : 0, 0};
    if (!unzipOk)
        std::fprintf(stderr, "unzip could not be run (install the package unzip)\n");

    const QString raw = zipOk ? QStringLiteral("snapshot + check %1 ms, zip -1 %2 ms (%3 MB)")
                                    .arg(backup.Raw - bench::median(zipOnly), 0, 'f', 0)
                                    .arg(bench::median(zipOnly), 0, 'f', 0)
                                    .arg(megabytes(zipArchive), 0, 'f', 1)
                              : QStringLiteral("zip -1 not run");
    const double backupLimit = 1.5 * backup.Raw;
    table.Add(QStringLiteral("backup of %1 MB of data (archive %2 MB)")
                  .arg(dataMb, 0, 'f', 1)
                  .arg(megabytes(archive), 0, 'f', 1),
              backup.Program, QStringLiteral("ms"),
              QStringLiteral("< 1.5 x plain = %1 ms").arg(backupLimit, 0, 'f', 0),
              backupOk && zipOk && backup.Program <= backupLimit, raw);
    // The same margin as the backup's: beyond the plain tools' work the restore writes every file
    // it unpacks through to the disk before it puts it in place (so that a power cut cannot leave
    // half a dataset), which unzip does not.
    const double restoreLimit = 1.5 * restore.Raw;
    table.Add(QStringLiteral("restore with checksums and integrity check"), restore.Program,
              QStringLiteral("ms"), QStringLiteral("< 1.5 x plain = %1 ms").arg(restoreLimit, 0, 'f', 0),
              backupOk && restoreOk && unzipOk && restore.Program <= restoreLimit,
              unzipOk ? QStringLiteral("unzip %1 ms + integrity check %2 ms")
                            .arg(bench::median(unzipOnly), 0, 'f', 0)
                            .arg(bench::median(checkOnly), 0, 'f', 0)
                      : QStringLiteral("unzip not run"));
    dataset.CloseDataset();
    return table.Print();
}
