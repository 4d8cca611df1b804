/*
 * Keeps the two lists of file names in a backup and converts them to and from INI text. Existing
 * builds the lists from the disk, ToIni writes them for the archive, and FromIni checks the counts
 * before it reads them back. Both conversions work on a TIniFile in memory and use the same
 * section names, so the text of one can be read by the other.
 */
#include "core/model/TBackupContents.h"

#include "core/model/EQvError.h"
#include "core/model/TIniFile.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSelectionLists.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

const QString DataSection = QStringLiteral("Data");
const QString LocalSection = QStringLiteral("Local");
const QString SharedSection = QStringLiteral("Shared");

// Missing names and folders are dropped without an error.
QStringList existing(const QString& folder, const QStringList& names) {
    QStringList found;
    for (const QString& name : names)
        if (QFileInfo(JoinPath(folder, name)).isFile())
            found << name;
    return found;
}

} // namespace

TBackupContents TBackupContents::Existing(const QString& dataFolder, const QStringList& dataNames,
                                          const QString& localFolder, const QStringList& localNames) {
    TBackupContents contents;
    contents.Data = existing(dataFolder, dataNames);
    contents.Local = existing(localFolder, localNames);
    return contents;
}

// Only two sections are written; DataSection and LocalSection must keep their values, or existing
// archives would read as empty.
QByteArray TBackupContents::ToIni() const {
    TIniFile ini;
    WriteList(ini, DataSection, Data);
    WriteList(ini, LocalSection, Local);
    return ini.ToText().toUtf8();
}

TBackupContents TBackupContents::FromIni(const QByteArray& text) {
    TIniFile ini;
    ini.FromText(QString::fromUtf8(text));
    // An archive holds a handful of files; a count beyond reason is a damaged file.
    for (const QString& section : {DataSection, LocalSection, SharedSection})
        if (ini.ReadInteger(section, QStringLiteral("Count"), 0) > 10000 ||
            ini.ReadInteger(section, QStringLiteral("Count"), 0) < 0)
            throw EQvError(QCoreApplication::translate(
                "TBackupContents", "The table of contents of the backup file is damaged."));
    // Each count is now between 0 and 10000. A missing section counts as 0 and passes.
    TBackupContents contents;
    ReadList(ini, DataSection, contents.Data);
    ReadList(ini, LocalSection, contents.Local);
    QStringList shared;
    ReadList(ini, SharedSection, shared);
    contents.Local << shared;
    return contents;
}
