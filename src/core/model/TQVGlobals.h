#pragma once

#include "core/model/TIniFile.h"
#include "core/model/TReportSetup.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSettings.h"

#include <QString>

// The program-wide values: identity, folders, the logged-in user and the settings in memory.
// One object lives from start-up to the end of the process; it is handed to whatever needs it.
class TQVGlobals {
public:
    TQVGlobals();

    // Identity
    QString ProgramTitle = QStringLiteral("Quorvel");
    QString ProductPrefix = QStringLiteral("QV");
    QString RegistryRoot; // "Software\Halvenor\Quorvel\"
    QString ProgramVersion;
    TVersion ProgramVersionParts{0, 0, 0, 0};

    // Folders. ProgramFolder ends with a separator; the others do not.
    QString ProgramFolder;
    QString TempFolder;
    QString AppDataFolder;
    QString DefaultDataFolder;
    QString CurrentDataset;
    QString LastDataset;

    // The logged-in user
    QString LastUser;
    bool CurrentUserIsAdmin = false;
    int CurrentUserId = 0;

    TVersion DatasetVersion{0, 0, 0, 0};

    TSettings Settings;
    TDatasetSettings DatasetSettings;
    // The settings files as this program last read or wrote them: a save changes on disk only
    // what this program changed since, and keeps what another program on the same files saved.
    TIniFile SettingsAsKnown;
    TIniFile DatasetSettingsAsKnown;
    // The e-mail password as read, and its sealed text as stored.
    QString SMTPPasswordAsRead;
    QString SMTPPasswordStored;
    TReportSetup ReportSetup;
    bool DatasetOpen = false;

    // Addresses of the maker's pages (configuration values).
    QString WebSiteUrl = QStringLiteral("https://www.halvenor.example/quorvel");
    QString SupportUrl = QStringLiteral("https://www.halvenor.example/quorvel/support");

    QString SettingsFileName() const;      // "QV.INI" in AppDataFolder
    QString OlderSettingsFileName() const; // "QV.INI" in ProgramFolder
    QString DatasetSettingsFileName() const;
    QString LogFileName() const;

    static constexpr const char* SettingsFile = "QV.INI";
    static constexpr const char* DatasetSettingsFile = "QVDATA.INI";
    static constexpr const char* MakerName = "Halvenor";
};
