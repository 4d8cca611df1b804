/*
 * Restores a backup archive in stages, so that the files in use are touched only at the end. Run
 * decides which archive entry goes to which folder, unpacks into a work folder beside each target,
 * checks the databases there, and then swaps the files in through one TFileSwap. The plan, from
 * entry index to target folder, drives each stage after it is built. Work folders that a stopped
 * restore left behind can be searched for usable copies with LeftOverCopies, and PutBack returns
 * one to its place.
 */
#include "core/model/TRestore.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TDatasetSession.h"
#include "core/model/TFileModes.h"
#include "core/model/TFileSwap.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRebuildDataFiles.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/model/TZipArchive.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <algorithm>

#include <memory>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TRestore", text);
}

// Unpacking is most of the work; the databases' checks take the rest.
constexpr int UnpackShare = 70;

// A table of contents is a few lines; anything larger is not one.
constexpr qint64 MaxContentsSize = 64 * 1024;

// The work folder of a restore, beside its target.
const QLatin1String StagingPrefix(".qvrestore-");

// Files a database leaves beside itself while in use; they belong to the old data.
const char* const DatabaseCompanions[] = {"-wal", "-shm", "-journal"};

// Either sign is enough: a file named .db whose content is no longer recognisable still gets the
// integrity check, and so does a database under another name.
bool looksLikeDatabase(const QString& name, const QString& path) {
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || TDatabase::IsDatabaseFile(path);
}

// A file of a dataset: its database, its record, or a table file of the older versions
// (QVPeople.DAT and the like).
bool isDatasetFileName(const QString& name) {
    // The name up to its first dot, so "QVPeople.DAT" is compared as "QVPeople" and the extension
    // plays no part.
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    if (base.compare(QLatin1String("QVData"), Qt::CaseInsensitive) == 0)
        return true;
    const QVector<TRebuildDataFiles::Entry>& tables = TRebuildDataFiles::Entries();
    return std::any_of(tables.cbegin(), tables.cend(), [&base](const TRebuildDataFiles::Entry& e) {
        return e.Table.compare(base, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

// Matters only when data is restored; a settings-only restore goes ahead while the dataset is
// open. Run calls it twice: at the start, to spare the user a useless unpacking, and just before
// the swap.
void TRestore::refuseWhileOpenElsewhere(const TOptions& o) {
    if (!o.RestoreData)
        return;
    const QStringList others = TDatasetSession::OthersOpen(o.DataFolder);
    if (!others.isEmpty())
        throw EQvError(tr("The dataset in %1 is open in another program:\n%2\nIt must be closed there before "
                          "it can be restored. Nothing was restored.")
                           .arg(o.DataFolder, others.join(QLatin1Char('\n'))));
}

// Works on the unpacked copies, before anything is replaced. An empty path means that the archive
// brings no such file to the data folder, and its check is left out.
void TRestore::checkIsDataset(const QString& databaseFile, const QString& recordFile, const TOptions& o) {
    if (!recordFile.isEmpty()) {
        TIniFile record(recordFile);
        record.Load();
        const TVersion version =
            ParseVersion(record.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer")));
        // Checked before the tables, so data from a later program is refused with a message naming
        // both versions.
        if (IsLaterDataset(version, o.ProgramVersion))
            throw EQvError(
                tr("The backup file holds data of a later version of the program (%1); this program "
                   "(version %2) cannot open it. Nothing was restored.")
                    .arg(FormatVersion(version), FormatVersion(o.ProgramVersion)));
    }
    if (databaseFile.isEmpty())
        return;
    bool ours = false;
    try {
        for (const TDatabase::TTableVersion& t : TDatabase::ReadFileTableVersions(databaseFile))
            ours = ours || t.Name.compare(QLatin1String(TdmDatabase::PeopleTable), Qt::CaseInsensitive) == 0;
    } catch (const EQvError&) {
        // A file whose tables cannot be read counts as foreign and gets the same refusal below.
        ours = false;
    }
    if (!ours)
        throw EQvError(tr("The database %1 in the backup file is not a dataset of this program. Nothing was "
                          "restored.")
                           .arg(QLatin1String(TdmDatabase::DatabaseFile)));
}

// The order of the stages matters: refusals and questions come before the swap, so throwing or
// returning early leaves the target files alone. The user may be asked twice, about overwriting
// files and about a rebuilt database; declining either gives NothingRestored.
TRestore::TResult TRestore::Run(const TOptions& o, const TProgress& progress) {
    refuseWhileOpenElsewhere(o);
    // Cleared first, so that HadContents and Contents never describe an earlier run of the same
    // object.
    m_hadContents = false;
    m_contents = TBackupContents();
    TZipArchive zip;
    zip.Open(o.Archive);
    // Entry names are joined to folder paths further down, so a name with a path in it could land
    // outside the target folder.
    for (const QString& name : zip.EntryNames())
        if (!TZipArchive::IsPlainName(name))
            throw EQvError(tr("The backup file holds the entry \"%1\", which is not a plain file name. "
                              "Nothing was restored.")
                               .arg(name));

    // Which entry goes to which folder.
    QHash<int, QString> plan;
    const int toc = zip.IndexOf(QLatin1String(TBackupContents::FileName));
    if (toc >= 0) {
        m_hadContents = true;
        m_contents = TBackupContents::FromIni(zip.ReadEntry(toc, MaxContentsSize));
        // Plans the listed names for one folder. An empty allowed list means no filter, which is
        // how the data files are passed.
        auto add = [&](const QStringList& names, const QString& folder, const QStringList& allowed) {
            for (const QString& name : names) {
                if (!TZipArchive::IsPlainName(name))
                    throw EQvError(tr("The table of contents of the backup file lists \"%1\", which is not a "
                                      "plain file name. Nothing was restored.")
                                       .arg(name));
                const int index = zip.IndexOf(name);
                if (index < 0)
                    throw EQvError(
                        tr("The backup file is incomplete: %1 is missing. Nothing was restored.").arg(name));
                // Comes after the search for the entry, so a listed settings file that is missing
                // stops the restore even if it would have been skipped here.
                if (!allowed.isEmpty() && !allowed.contains(name, Qt::CaseInsensitive)) {
                    TLog::Message(QStringLiteral("Not restoring unknown settings file ") + name);
                    continue;
                }
                // Inserting again replaces the folder, so an entry listed as both data and
                // settings goes to the settings folder when both are restored.
                plan.insert(index, folder);
            }
        };
        if (o.RestoreData)
            add(m_contents.Data, o.DataFolder, {});
        if (o.RestoreLocal)
            add(m_contents.Local, o.LocalFolder, o.LocalNames);
    } else if (o.RestoreData && !zip.EntryNames().isEmpty()) {
        // An archive of an older version: every file belongs to the dataset, and the files of
        // a dataset are among them. Any other zip file (of documents, photos) is not a backup.
        const QStringList names = zip.EntryNames();
        if (std::none_of(names.cbegin(), names.cend(), isDatasetFileName))
            throw EQvError(
                tr("The file %1 is not a backup of a dataset: it holds neither a table of contents "
                   "nor a data file. Nothing was restored.")
                    .arg(QFileInfo(o.Archive).fileName()));
        const QString first = JoinPath(o.DataFolder, zip.EntryNames().first());
        if (QFileInfo::exists(first) &&
            !m_messages.Confirm(tr("There appears to be data files in the folder to which you are restoring. "
                                   "Restoring will overwrite the data files that are there. Are you sure you "
                                   "want to do this?")))
            return TResult::NothingRestored;
        // With no table of contents to sort them, all entries go to the data folder; settings are
        // not restored from such an archive.
        for (int i = 0; i < zip.EntryNames().size(); ++i)
            plan.insert(i, o.DataFolder);
    }
    if (plan.isEmpty()) {
        m_messages.ShowInformation(tr("No files were restored"));
        return TResult::NothingRestored;
    }

    // Unpack beside each target, so that putting a file in place is a rename.
    QHash<QString, std::shared_ptr<QTemporaryDir>> staging;
    // The loop runs over the plan's values, where a folder appears once per entry; one work folder
    // serves them all.
    for (const QString& folder : plan) {
        if (staging.contains(folder))
            continue;
        if (!QDir().mkpath(folder))
            throw EQvError(tr("Unable to create %1").arg(folder));
        // QTemporaryDir deletes itself when its last owner goes, so every return or throw below
        // also clears the unpacked files. Only a process that dies midway leaves the folder
        // behind. The shared pointer is there because QHash needs values it can copy.
        auto dir =
            std::make_shared<QTemporaryDir>(JoinPath(folder, StagingPrefix + QStringLiteral("XXXXXX")));
        if (!dir->isValid())
            throw EQvError(tr("Unable to unpack into %1:\n%2").arg(folder, dir->errorString()));
        // Takes the files that the swap displaces, apart from the new ones of the same name.
        QDir(dir->path()).mkdir(QStringLiteral("old"));
        staging.insert(folder, dir);
    }
    // Counts entries outside the plan too, since they are read for verification. A negative size
    // counts as nothing.
    qint64 total = 0;
    for (int i = 0; i < zip.EntryNames().size(); ++i)
        total += qMax<qint64>(0, zip.EntrySize(i));
    qint64 before = 0;
    // Returns false once the caller asks to stop. With 1000 bytes in total, 400 done before and
    // 100 of this entry, it reports 500 * 70 / 1000 = 35 percent.
    auto step = [&](qint64 bytes) {
        return !progress ||
               progress(total > 0 ? static_cast<int>((before + bytes) * UnpackShare / total) : 0);
    };
    // Every entry is read, those not restored too: a damaged archive is not trusted at all.
    for (int i = 0; i < zip.EntryNames().size(); ++i) {
        if (plan.contains(i))
            zip.ExtractEntry(i, JoinPath(staging.value(plan.value(i))->path(), zip.EntryNames()[i]), step);
        else
            zip.VerifyEntry(i, step);
        before += qMax<qint64>(0, zip.EntrySize(i));
    }

    // Has to wait for the unpacking, because a database may be recognised by its content alone.
    QVector<int> databases;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const QString name = zip.EntryNames()[it.key()];
        if (looksLikeDatabase(name, JoinPath(staging.value(it.value())->path(), name)))
            databases << it.key();
    }
    for (int n = 0; n < databases.size(); ++n) {
        const QString name = zip.EntryNames()[databases[n]];
        const QString staged = JoinPath(staging.value(plan.value(databases[n]))->path(), name);
        const QString problems = TDatabase::CheckFileIntegrity(staged);
        if (!problems.isEmpty()) {
            // Damage that took no row with it (an index) is mended by rebuilding the unpacked
            // copy; a database that lost rows is not restored over the data there now.
            QStringList lost;
            // The order of the tests counts: the repair runs only on a recognised database, and
            // the list of lost rows is looked at only after the repair has filled it.
            if (!TDatabase::IsDatabaseFile(staged) || !TDatabase::RepairFile(staged, &lost).isEmpty() ||
                !lost.isEmpty())
                throw EQvError(tr("The database %1 in the backup file is damaged. Nothing was restored.\n%2")
                                   .arg(name, problems));
            if (!m_messages.Confirm(
                    tr("The database %1 in the backup file is damaged:\n%2\nEvery row could be "
                       "read, and it was rebuilt from them. Restore the rebuilt data?")
                        .arg(name, problems)))
                return TResult::NothingRestored;
        }
        // Two databases bring the progress to 70 + 1 * 30 / 2 = 85 and then to 100 percent.
        if (progress &&
            !progress(UnpackShare + (n + 1) * (100 - UnpackShare) / static_cast<int>(databases.size())))
            throw EQvCancelled();
    }

    if (o.RestoreData) {
        // Gives the unpacked path of an entry only if it is planned for the data folder; otherwise
        // an empty string, which checkIsDataset passes over.
        auto staged = [&](const char* name) {
            const int index = zip.IndexOf(QLatin1String(name));
            return index >= 0 && plan.value(index) == o.DataFolder
                       ? JoinPath(staging.value(o.DataFolder)->path(), zip.EntryNames()[index])
                       : QString();
        };
        checkIsDataset(staged(TdmDatabase::DatabaseFile), staged(TQVGlobals::DatasetSettingsFile), o);
    }
    // Asked again at the last moment: another program may have opened it meanwhile.
    refuseWhileOpenElsewhere(o);
    TFileSwap swap;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const QString name = zip.EntryNames()[it.key()];
        const QString stage = staging.value(it.value())->path();
        // The old file goes to a folder below its own, so setting it aside is a rename too, and
        // LeftOverCopies can find it there after a stop.
        const QString aside = JoinPath(JoinPath(stage, QStringLiteral("old")), name);
        swap.Replace(JoinPath(stage, name), JoinPath(it.value(), name), aside);
        // A journal left from the old database could otherwise be played into the new one that
        // takes its name.
        if (databases.contains(it.key()))
            for (const char* companion : DatabaseCompanions)
                swap.Remove(JoinPath(it.value(), name) + QLatin1String(companion),
                            aside + QLatin1String(companion));
    }
    if (plan.values().contains(o.DataFolder) && o.RestoreData)
        TLog::Message(QStringLiteral("Restoring data file to ") + o.DataFolder);
    if (plan.values().contains(o.LocalFolder) && o.RestoreLocal)
        TLog::Message(QStringLiteral("Restoring settings to ") + o.LocalFolder);
    swap.Commit();
    // What earlier restores that were stopped left behind is of no use now.
    for (const QString& folder : staging.keys())
        removeLeftOvers(folder);
    if (progress)
        progress(100);
    return TResult::Restored;
}

QStringList TRestore::StagingFolders(const QString& folder) {
    const QDir dir(folder);
    QStringList folders;
    // The prefix starts with a dot, so without QDir::Hidden these folders would not be listed on
    // Linux.
    for (const QString& name : dir.entryList({StagingPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden))
        folders << dir.filePath(name);
    return folders;
}

// Looks in each work folder for the unpacked file and, under "old", for the one it was replacing.
// The newest copy comes first.
QVector<TRestore::TLeftOver> TRestore::LeftOverCopies(const QString& folder, const QString& fileName) {
    QVector<TLeftOver> copies;
    for (const QString& stage : StagingFolders(folder)) {
        for (const bool before : {false, true}) {
            const QString file =
                JoinPath(JoinPath(stage, before ? QStringLiteral("old") : QString()), fileName);
            // An empty file holds nothing to recover, so it is not offered.
            if (QFileInfo(file).isFile() && QFileInfo(file).size() > 0)
                copies.append({file, before, QFileInfo(file).lastModified()});
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const TLeftOver& a, const TLeftOver& b) { return a.Modified > b.Modified; });
    return copies;
}

// Never overwrites: the target must be missing. A copy that is a database must also pass the
// integrity check before anything is moved.
void TRestore::PutBack(const TLeftOver& copy, const QString& folder, const QString& fileName) {
    const QString target = JoinPath(folder, fileName);
    if (QFileInfo::exists(target))
        throw EQvError(tr("%1 is there already; nothing was put back.").arg(target));
    if (TDatabase::IsDatabaseFile(copy.File) && !TDatabase::CheckFileIntegrity(copy.File).isEmpty())
        throw EQvError(tr("The copy %1 is damaged; nothing was put back.").arg(copy.File));
    // The files the copy's database kept beside itself go with it.
    for (const char* companion : DatabaseCompanions)
        if (QFileInfo::exists(copy.File + QLatin1String(companion)) &&
            !QFile::rename(copy.File + QLatin1String(companion), target + QLatin1String(companion)))
            throw EQvError(tr("Unable to put back %1").arg(copy.File + QLatin1String(companion)));
    // Renamed after its companions, so that once the database stands under its own name they are
    // already beside it.
    if (!QFile::rename(copy.File, target))
        throw EQvError(tr("Unable to put back %1").arg(copy.File));
    TFileModes::MakePrivate(target);
    // The record of the version beside it, when the folder lost it too.
    const QString record =
        JoinPath(QFileInfo(copy.File).absolutePath(), QLatin1String(TQVGlobals::DatasetSettingsFile));
    const QString recordTarget = JoinPath(folder, QLatin1String(TQVGlobals::DatasetSettingsFile));
    // Taken from the same folder as the copy, so the record matches it: the backup's for an
    // unpacked copy, the earlier one for a copy under "old". A record already in the target folder
    // is kept.
    if (QFileInfo::exists(record) && !QFileInfo::exists(recordTarget))
        QFile::copy(record, recordTarget);
    TLog::Message(QStringLiteral("Put back the left-over copy ") + copy.File);
}

void TRestore::removeLeftOvers(const QString& folder) {
    // Not those of a restore running now in another program.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    // A folder changed within the last hour may belong to a running restore and is left for a
    // later one to clear.
    for (const QString& stage : StagingFolders(folder))
        if (QFileInfo(stage).lastModified() < old)
            QDir(stage).removeRecursively();
}
