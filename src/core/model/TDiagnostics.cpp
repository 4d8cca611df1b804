/*
 * Builds the support report line by line in a fixed order: the program's paths, the table versions
 * in the application data folder, then the settings and table versions of the open dataset. Lines
 * calls TableLines once for each of the two folders, and a database file that cannot be read costs
 * one line rather than the whole report.
 */
#include "core/model/TDiagnostics.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"

#include <QDir>
#include <QSysInfo>

QString TDiagnostics::OperatingSystem() {
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
           QSysInfo::kernelVersion() + QLatin1Char(')');
}

QStringList TDiagnostics::TableLines(const QString& folder, const QString& productPrefix) {
    QStringList lines;
    // Hidden files are listed too, and the order ignores case.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Hidden,
                                                     QDir::Name | QDir::IgnoreCase);
    for (const QString& file : files) {
        // Compared without case: the prefix "QV" also takes "qvmain.db". An empty prefix takes
        // every database file.
        if (!file.startsWith(productPrefix, Qt::CaseInsensitive))
            continue;
        // The try stands inside the loop so that the files after a failing one are still listed.
        // All versions of a file are read before its first line is added, so a failed read leaves
        // just the "Unable to access" line.
        try {
            const auto tables = TDatabase::ReadFileTableVersions(JoinPath(folder, file));
            for (const TDatabase::TTableVersion& t : tables)
                lines << QStringLiteral("%1: %2 %3.%4").arg(file, t.Name).arg(t.Major).arg(t.Minor);
        } catch (const EQvError&) {
            lines << file + QStringLiteral(": Unable to access");
        }
    }
    return lines;
}

QStringList TDiagnostics::Lines(const TQVGlobals& g) {
    QStringList lines{
        QStringLiteral("Program Name: ") + g.ProgramTitle,
        QStringLiteral("Program Version: ") + g.ProgramVersion,
        QStringLiteral("Program Path: ") + g.ProgramFolder,
        QStringLiteral("App Data Path: ") + g.AppDataFolder,
        QStringLiteral("User Data Path: ") + g.DefaultDataFolder,
        QStringLiteral("Dataset Path: ") + g.CurrentDataset,
        QStringLiteral("Operating System: ") + OperatingSystem(),
        QStringLiteral("Temp Path: ") + g.TempFolder,
        QString(),
        QStringLiteral("App Data Folder"),
        QStringLiteral("==============="),
        QStringLiteral("INI File Name: ") + g.SettingsFileName(),
    };
    lines << TableLines(g.AppDataFolder, g.ProductPrefix);
    lines << QString() << QStringLiteral("Dataset Folder") << QStringLiteral("==============");
    // With no dataset open the heading stays, with nothing under it.
    if (!g.CurrentDataset.isEmpty()) {
        const QString record = g.DatasetSettingsFileName();
        TIniFile ini(record);
        ini.Load();
        lines << record + QStringLiteral(" - ProgramVer: ") +
                     ini.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer"));
        const QString version = ini.ReadString(QStringLiteral("Data"), QStringLiteral("Version"));
        // Version gets a line only when it has a text, while the ProgramVer line above is written
        // even when empty.
        if (!version.isEmpty())
            lines << record + QStringLiteral(" - Version: ") + version;
        lines << TableLines(g.CurrentDataset, g.ProductPrefix);
    }
    lines << QString();
    return lines;
}
