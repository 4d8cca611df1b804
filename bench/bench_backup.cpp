// Backup benchmark: on the large congregation (about 120 MB of data) the program's backup
// (a snapshot of the open database, then one ZIP archive) is timed against `zip -1` packing the
// same files in the same run, and the restore with all its checks (every checksum, the
// database's integrity) against the backup.
#include "BenchLarge.h"
#include "BenchTable.h"

#include "app/QVBackupFiles.h"
#include "core/model/TBackup.h"
#include "core/model/TRestore.h"
#include "shared/model/TdmFilters.h"

#include <QProcess>
#include <QStandardPaths>

using bench::ms;

namespace {

double megabytes(const QString& file) {
    return static_cast<double>(QFileInfo(file).size()) / (1024.0 * 1024.0);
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
    // Each is measured twice and the better time kept: the first run also warms the file cache.
    double backupMs = 1e12;
    QString archive;
    bool backupOk = true;
    for (int run = 0; run < 2; ++run) {
        const QString name = JoinPath(out, QStringLiteral("QVrun%1.zip").arg(run));
        QFile::remove(name);
        QElapsedTimer t;
        t.start();
        try {
            TBackup(sources).Write(name);
        } catch (const EQvError& e) {
            std::fprintf(stderr, "backup: %s\n", qPrintable(e.Message()));
            backupOk = false;
            break;
        }
        backupMs = qMin(backupMs, ms(t));
        archive = name;
    }

    const QString zip = QStandardPaths::findExecutable(QStringLiteral("zip"));
    double zipMs = 1e12;
    bool zipOk = !zip.isEmpty();
    const QString zipArchive = JoinPath(out, QStringLiteral("zip1.zip"));
    for (int run = 0; run < 2 && zipOk; ++run) {
        QFile::remove(zipArchive);
        QProcess p;
        QElapsedTimer t;
        t.start();
        p.start(zip,
                QStringList{QStringLiteral("-1"), QStringLiteral("-j"), QStringLiteral("-q"), zipArchive} +
                    files);
        zipOk = p.waitForFinished(600000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        zipMs = qMin(zipMs, ms(t));
    }
    if (!zipOk)
        std::fprintf(stderr, "zip -1 could not be run (install the package zip)\n");

    double restoreMs = 1e12;
    bool restoreOk = backupOk;
    for (int run = 0; run < 2 && restoreOk; ++run) {
        TRestore::TOptions o;
        o.Archive = archive;
        o.RestoreData = true;
        o.DataFolder = JoinPath(out, QStringLiteral("restored%1/data").arg(run));
        o.RestoreLocal = true;
        o.LocalFolder = JoinPath(out, QStringLiteral("restored%1/settings").arg(run));
        o.LocalNames = LocalSettingsFiles();
        QElapsedTimer t;
        t.start();
        try {
            restoreOk = TRestore(messages).Run(o) == TRestore::TResult::Restored;
        } catch (const EQvError& e) {
            std::fprintf(stderr, "restore: %s\n", qPrintable(e.Message()));
            restoreOk = false;
        }
        restoreMs = qMin(restoreMs, ms(t));
    }

    const QString raw = zipOk ? QStringLiteral("zip -1: %1 ms, %2 MB")
                                    .arg(zipMs, 0, 'f', 0)
                                    .arg(megabytes(zipArchive), 0, 'f', 1)
                              : QStringLiteral("zip -1 not run");
    const double backupLimit = 1.5 * zipMs;
    table.Add(QStringLiteral("backup of %1 MB of data (archive %2 MB)")
                  .arg(dataMb, 0, 'f', 1)
                  .arg(megabytes(archive), 0, 'f', 1),
              backupMs, QStringLiteral("ms"),
              QStringLiteral("< 1.5 x zip -1 = %1 ms").arg(backupLimit, 0, 'f', 0),
              backupOk && zipOk && backupMs <= backupLimit, raw);
    table.Add(QStringLiteral("restore with checksums and integrity check"), restoreMs, QStringLiteral("ms"),
              QStringLiteral("< 2 x backup = %1 ms").arg(2 * backupMs, 0, 'f', 0),
              backupOk && restoreOk && restoreMs <= 2 * backupMs);
    dataset.CloseDataset();
    return table.Print();
}
