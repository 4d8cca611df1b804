/*
 * Packs a dataset and the local settings into one zip archive. Write first lists the files that
 * exist, then replaces the path of each database, and of the settings of a server dataset, by a
 * copy in a temporary folder, and only then fills the zip from those paths. Integrity problems
 * found on the way are gathered in m_damage, which decides the archive's name. The finished zip
 * gets that name last, by a rename.
 */
#include "core/model/TBackup.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TDatasetCopy.h"
#include "core/model/TIniFile.h"
#include "core/model/TSGlobal.h"
#include "core/model/TServerLocation.h"
#include "core/model/TZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QVector>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TBackup", text);
}

// How the work is shared out on the progress bar: copying the databases is quick beside
// compressing everything.
constexpr int SnapshotShare = 20;

} // namespace

QString TBackup::ArchiveName(const QString& folder, const QString& productPrefix, const QDateTime& at) {
    return JoinPath(folder, BackupStamp(productPrefix, at) + QStringLiteral(".zip"));
}

QString TBackup::Write(const QString& archive, const TProgress& progress) {
    const TSources& s = m_sources;
    m_damage.clear();
    m_contents = TBackupContents::Existing(s.DataFolder, s.DataNames, s.LocalFolder, s.LocalNames);
    if (!QFileInfo(QFileInfo(archive).absolutePath()).isDir())
        throw EQvError(tr("The backup folder %1 does not exist.").arg(QFileInfo(archive).absolutePath()));

    // The folder and the copies in it are removed when work goes out of scope, also when an
    // exception leaves the method.
    QTemporaryDir work(JoinPath(s.TempFolder.isEmpty() ? QDir::tempPath() : s.TempFolder,
                                QStringLiteral("qvbackup-XXXXXX")));
    if (!work.isValid())
        throw EQvError(tr("Unable to create a temporary folder:\n%1").arg(work.errorString()));

    struct TEntry {
        QString name;
        QString path;
    };
    // The name is what the archive and its table of contents show; the path is where the bytes
    // come from and may be redirected to a copy below.
    QVector<TEntry> entries;
    auto collect = [&](const QString& folder, const QStringList& names) {
        for (const QString& name : names)
            entries.append({name, JoinPath(folder, name)});
    };
    collect(s.DataFolder, m_contents.Data);
    collect(s.LocalFolder, m_contents.Local);
    if (s.Server) {
        for (TEntry& entry : entries)
            if (entry.name == s.SettingsFileName) {
                TIniFile settings(entry.path);
                if (!settings.Load())
                    throw EQvError(settings.ErrorString());
                // The erasing happens in memory, and the file name is switched before UpdateFile,
                // so the dataset's own settings file keeps its server entries.
                TServerLocation::Erase(settings);
                entry.path = work.filePath(entry.name);
                settings.SetFileName(entry.path);
                if (!settings.UpdateFile())
                    throw EQvError(settings.ErrorString());
            }
    }

    // Databases first, each copied as of one moment.
    QVector<int> databases;
    for (int i = 0; i < entries.size(); ++i)
        if (TDatabase::IsDatabaseFile(entries[i].path))
            databases << i;
    for (int n = 0; n < databases.size(); ++n) {
        TEntry& entry = entries[databases[n]];
        const QString copy = work.filePath(entry.name);
        // The databases share the first 20 percent equally: with two of them, the second one half
        // done gives (100 + 50) * 20 / 200 = 15.
        TDatabase::SnapshotFile(entry.path, copy, [&](int percent) {
            return !progress ||
                   progress((n * 100 + percent) * SnapshotShare / (100 * static_cast<int>(databases.size())));
        });
        entry.path = copy;
        const QString problems = TDatabase::CheckFileIntegrity(copy);
        if (!problems.isEmpty())
            m_damage += QStringLiteral("%1: %2\n").arg(entry.name, problems);
    }

    if (s.Server) {
        const QString copy = work.filePath(s.ServerFileName);
        {
            // The inner block ends the life of this TDatabase before the copy is checked and
            // packed.
            TDatabase file(QStringLiteral("qv_backup_copy"));
            file.OpenFile(copy);
            TDatasetCopy::Copy(*s.Server, file, [&](int percent) {
                return !progress || progress(percent * SnapshotShare / 100);
            });
        }
        const QString problems = TDatabase::CheckFileIntegrity(copy);
        if (!problems.isEmpty())
            m_damage += QStringLiteral("%1: %2\n").arg(s.ServerFileName, problems);
        // Prepending shifts the positions held in databases, so it has to come after the loop that
        // uses them. The table of contents gets the same name in the same place.
        entries.prepend({s.ServerFileName, copy});
        m_contents.Data.prepend(s.ServerFileName);
    }

    // Written under a name of its own beside the archive, then given the archive's name, which
    // is never taken from another archive: a rename that does not replace decides it.
    QFileInfo target(archive);
    if (!m_damage.isEmpty())
        target.setFile(target.absoluteDir(), target.completeBaseName() + QStringLiteral("-damaged.zip"));
    // For "a.zip" and process 42 this is ".a.zip.part-42".
    const QString part = JoinPath(
        target.absolutePath(),
        QStringLiteral(".%1.part-%2").arg(target.fileName()).arg(QCoreApplication::applicationPid()));
    TZipArchive zip;
    zip.Create(part);
    for (const TEntry& entry : std::as_const(entries))
        zip.AddFile(entry.name, entry.path);
    zip.AddData(QLatin1String(TBackupContents::FileName), m_contents.ToIni());
    // Packing takes the remaining 80 percent: half packed shows as 20 + 50 * 80 / 100 = 60.
    zip.Commit([&](int percent) {
        return !progress || progress(SnapshotShare + percent * (100 - SnapshotShare) / 100);
    });
    QFile::setPermissions(part, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString base = JoinPath(target.absolutePath(), target.completeBaseName());
    const QString suffix = target.suffix().isEmpty() ? QString() : QLatin1Char('.') + target.suffix();
    // The first round tries the plain name, the later ones "-2" to "-999" before the suffix. A
    // failed rename for whatever reason also moves on to the next number.
    for (int n = 1; n < 1000; ++n) {
        const QString name =
            n == 1 ? target.absoluteFilePath() : QStringLiteral("%1-%2%3").arg(base).arg(n).arg(suffix);
        if (QFile::exists(name))
            continue;
        if (QFile::rename(part, name))
            return name;
    }
    // No name worked, so the finished part file is removed before the error is thrown.
    QFile::remove(part);
    throw EQvError(tr("The backup could not be given a name of its own in %1.").arg(target.absolutePath()));
}
