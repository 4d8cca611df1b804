#pragma once

#include "core/model/TBackupContents.h"

#include <QString>
#include <QStringList>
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
    };
    enum class TResult { Restored, NothingRestored };
    using TProgress = std::function<bool(int percent)>; // false stops the restore

    explicit TRestore(TUserMessages& messages) : m_messages(messages) {}

    // Throws EQvError (nothing changed) or EQvCancelled. Asks before overwriting data with an
    // older archive that has no table of contents.
    TResult Run(const TOptions& options, const TProgress& progress = {});

    // Whether the archive carried a table of contents (archives of older versions do not).
    bool HadContents() const { return m_hadContents; }
    const TBackupContents& Contents() const { return m_contents; }

private:
    TUserMessages& m_messages;
    bool m_hadContents = false;
    TBackupContents m_contents;
};
