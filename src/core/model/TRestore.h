#pragma once

#include "core/model/TBackupContents.h"
#include "core/model/TSGlobal.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class TUserMessages;

// Restores a backup archive: the dataset's files into a data folder, the program's settings
// files into the settings folder. The archive is checked first (every entry's checksum, every
// database's integrity, after unpacking into a temporary folder beside its target); only then
// are the files moved into place, all of them or none, so a damaged archive, an error or a
// stop leaves the old data as it was.
class TRestore {
public:
    struct TOptions {
        QString Archive;
        bool RestoreData = true;
        QString DataFolder;
        bool RestoreLocal = false;
        QString LocalFolder;
        // The program's own settings files: the only ones an archive may put into the
        // settings folder.
        QStringList LocalNames;
        // Data that a later version of the program last opened is not restored over data this
        // program can open.
        TVersion ProgramVersion{0, 0, 0, 0};
    };
    enum class TResult { Restored, NothingRestored };
    using TProgress = std::function<bool(int percent)>; // false stops the restore

    explicit TRestore(TUserMessages& messages) : m_messages(messages) {}

    // Throws EQvError (nothing changed) or EQvCancelled. Asks before overwriting data with an
    // older archive that has no table of contents.
    TResult Run(const TOptions& options, const TProgress& progress = {});

    // The copies of a database that restores stopped midway left in the folder (in their
    // ".qvrestore-…" folders): the backup being put in place, or the data it was replacing.
    struct TLeftOver {
        QString File;
        bool DataBefore = false; // the data the restore was replacing, not the backup's
        QDateTime Modified;
    };
    // The work folders of restores into the folder (".qvrestore-…"), this one's and those that
    // stopped midway.
    static QStringList StagingFolders(const QString& folder);
    static QVector<TLeftOver> LeftOverCopies(const QString& folder, const QString& fileName);
    // Puts a left-over copy back as the folder's file of that name (which must be missing).
    static void PutBack(const TLeftOver& copy, const QString& folder, const QString& fileName);

    // Whether the archive carried a table of contents (archives of older versions do not).
    bool HadContents() const { return m_hadContents; }
    const TBackupContents& Contents() const { return m_contents; }

private:
    static void refuseWhileOpenElsewhere(const TOptions& o);
    static void removeLeftOvers(const QString& folder);
    // The unpacked data must be a dataset this program can open: its database one of ours with
    // the people table, its record of the version not later than this program's.
    static void checkIsDataset(const QString& databaseFile, const QString& recordFile, const TOptions& o);

    TUserMessages& m_messages;
    bool m_hadContents = false;
    TBackupContents m_contents;
};
