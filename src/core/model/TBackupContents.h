#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a backup archive holds: the dataset's files (section "Data") and the program's own
// settings files (section "Local"), each stored under its bare name, listed in the archive's
// table of contents "backup.ini".
class TBackupContents {
public:
    QStringList Data;
    QStringList Local;

    // The named files that exist in the two folders, in the order given.
    static TBackupContents Existing(const QString& dataFolder, const QStringList& dataNames,
                                    const QString& localFolder, const QStringList& localNames);

    QByteArray ToIni() const;
    // Reads a table of contents; the section "Shared" of older archives counts as local.
    // Throws EQvError when the text cannot be one.
    static TBackupContents FromIni(const QByteArray& text);

    static constexpr const char* FileName = "backup.ini";
};
