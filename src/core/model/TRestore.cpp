#include "core/model/TRestore.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TFileSwap.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/model/TZipArchive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>

#include <memory>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TRestore", text);
}

// Unpacking is most of the work; the databases' checks take the rest.
constexpr int UnpackShare = 70;

// A table of contents is a few lines; anything larger is not one.
constexpr qint64 MaxContentsSize = 64 * 1024;

// Files a database leaves beside itself while in use; they belong to the old data.
const char* const DatabaseCompanions[] = {"-wal", "-shm", "-journal"};

bool looksLikeDatabase(const QString& name, const QString& path) {
    return name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) || TDatabase::IsDatabaseFile(path);
}

} // namespace

TRestore::TResult TRestore::Run(const TOptions& o, const TProgress& progress) {
    m_hadContents = false;
    m_contents = TBackupContents();
    TZipArchive zip;
    zip.Open(o.Archive);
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
                if (!allowed.isEmpty() && !allowed.contains(name, Qt::CaseInsensitive)) {
                    TLog::Message(QStringLiteral("Not restoring unknown settings file ") + name);
                    continue;
                }
                plan.insert(index, folder);
            }
        };
        if (o.RestoreData)
            add(m_contents.Data, o.DataFolder, {});
        if (o.RestoreLocal)
            add(m_contents.Local, o.LocalFolder, o.LocalNames);
    } else if (o.RestoreData && !zip.EntryNames().isEmpty()) {
        // An archive of an older version: every file belongs to the dataset.
        const QString first = JoinPath(o.DataFolder, zip.EntryNames().first());
        if (QFileInfo::exists(first) &&
            !m_messages.Confirm(tr("There appears to be data files in the folder to which you are restoring. "
                                   "Restoring will overwrite the data files that are there. Are you sure you "
                                   "want to do this?")))
            return TResult::NothingRestored;
        for (int i = 0; i < zip.EntryNames().size(); ++i)
            plan.insert(i, o.DataFolder);
    }
    if (plan.isEmpty()) {
        m_messages.ShowInformation(tr("No files were restored"));
        return TResult::NothingRestored;
    }

    // Unpack beside each target, so that putting a file in place is a rename.
    QHash<QString, std::shared_ptr<QTemporaryDir>> staging;
    for (const QString& folder : plan) {
        if (staging.contains(folder))
            continue;
        if (!QDir().mkpath(folder))
            throw EQvError(tr("Unable to create %1").arg(folder));
        auto dir = std::make_shared<QTemporaryDir>(JoinPath(folder, QStringLiteral(".qvrestore-XXXXXX")));
        if (!dir->isValid())
            throw EQvError(tr("Unable to unpack into %1:\n%2").arg(folder, dir->errorString()));
        QDir(dir->path()).mkdir(QStringLiteral("old"));
        staging.insert(folder, dir);
    }
    qint64 total = 0;
    for (int i = 0; i < zip.EntryNames().size(); ++i)
        total += qMax<qint64>(0, zip.EntrySize(i));
    qint64 before = 0;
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

    QVector<int> databases;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const QString name = zip.EntryNames()[it.key()];
        if (looksLikeDatabase(name, JoinPath(staging.value(it.value())->path(), name)))
            databases << it.key();
    }
    for (int n = 0; n < databases.size(); ++n) {
        const QString name = zip.EntryNames()[databases[n]];
        const QString problems =
            TDatabase::CheckFileIntegrity(JoinPath(staging.value(plan.value(databases[n]))->path(), name));
        if (!problems.isEmpty())
            throw EQvError(tr("The database %1 in the backup file is damaged. Nothing was restored.\n%2")
                               .arg(name, problems));
        if (progress &&
            !progress(UnpackShare + (n + 1) * (100 - UnpackShare) / static_cast<int>(databases.size())))
            throw EQvCancelled();
    }

    TFileSwap swap;
    for (auto it = plan.cbegin(); it != plan.cend(); ++it) {
        const QString name = zip.EntryNames()[it.key()];
        const QString stage = staging.value(it.value())->path();
        const QString aside = JoinPath(JoinPath(stage, QStringLiteral("old")), name);
        swap.Replace(JoinPath(stage, name), JoinPath(it.value(), name), aside);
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
    if (progress)
        progress(100);
    return TResult::Restored;
}
