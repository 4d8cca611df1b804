#pragma once

#include "core/model/TBackupContents.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TDatabase;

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
        // A dataset whose tables are on a server: they go into the archive copied table by
        // table into a data file of this name (read as of one moment), and the dataset's
        // settings without the server's name, so that the archive is like any other and can be
        // restored into a file or, from there, onto a server.
        TDatabase* Server = nullptr;
        QString ServerFileName;
        QString SettingsFileName; // the dataset's settings among DataNames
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
