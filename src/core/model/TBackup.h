#pragma once

#include "core/model/TBackupContents.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

// Writes a backup archive of a dataset together with the program's own settings files. The
// dataset may stay open: database files go into the archive as a copy of one moment, taken
// through the database while others may write, never as the bytes of a file in use.
class TBackup {
public:
    struct TSources {
        QString DataFolder;    // the dataset folder
        QStringList DataNames; // its files, in archive order
        QString LocalFolder;   // the application-data folder
        QStringList LocalNames;
        QString TempFolder; // where the database copies wait until they are packed
    };
    using TProgress = std::function<bool(int percent)>; // false stops the backup

    explicit TBackup(const TSources& sources) : m_sources(sources) {}

    // The archive's name in the folder: the backup stamp of the moment and ".zip".
    static QString ArchiveName(const QString& folder, const QString& productPrefix,
                               const QDateTime& at = QDateTime::currentDateTime());

    // Writes the archive and returns its name. An archive already there is never replaced
    // (two backups in the same second): the new one takes the next free name, "…-2.zip" and
    // so on. Throws EQvError, or EQvCancelled when progress said stop; either way no archive
    // is left behind. The archive is readable by its owner only: it holds the congregation's
    // personal data.
    QString Write(const QString& archive, const TProgress& progress = {});

    // What the archive holds, as written by the last Write.
    const TBackupContents& Contents() const { return m_contents; }
    // What the check of the databases found wrong in the last Write, empty when they are sound.
    // A damaged database is still backed up (it may be all there is), in an archive named
    // "…-damaged.zip".
    const QString& Damage() const { return m_damage; }

private:
    TSources m_sources;
    TBackupContents m_contents;
    QString m_damage;
};
