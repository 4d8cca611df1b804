#pragma once

#include "core/model/TSelectionLists.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Every value of "QV.INI" held in memory while the program runs. Defaults are those a
// missing key gives (the program folder defaults are filled in by LoadSettings).
struct TSettings {
    // General
    QString INIFilePath; // folder of the older shared file; read, never written
    bool ShowChangeButton = false;
    bool ShowTextButtons = false;
    bool AllowBrowseEdit = false;
    bool UseMetric = false;
    QString PrinterDevice;
    QString PrinterPort;
    bool ShowStartChoices = true;
    QString PictureFolder;
    bool DefaultPresent = true;
    QString MailingPrefix = QStringLiteral("Mr. & Mrs.");
    bool ContributeByName = false;
    bool ShowNavigationBar = true;
    QString MediaFolderName;
    bool EnableLogFile = false;
    // The password the first program user "ADMIN" of a new dataset gets. Read from the
    // settings file when present, never written back.
    QString InitialPassword = DefaultInitialPassword();
    static QString DefaultInitialPassword() { return QStringLiteral("tovik"); }

    // Backup
    QString BackupDest;
    bool BackupData = true;
    bool BackupLocal = false;
    QString RestoreName;
    bool RestoreData = true;
    bool RestoreLocal = false;

    // VersionCheck: where the latest version is published. Read from the settings file when
    // present, else from "defaults.ini" beside the program; never written back, so that a new
    // program's defaults reach every installation.
    QString VersionServer; // the version file is VersionServer + "versions/" + prefix + "Ver.txt"
    QString DownloadPage;

    // Reports
    int AbsentDays = 21;
    int PDFFontEncoding = -1;
    bool ShowBirthdateYear = true;

    // PhotoDirectory
    QString PhotoDirectoryStatus;

    // SmallGroupList: the Small Group List's last order and choices.
    QString SmallGroupListIndex = QStringLiteral("NAME");
    bool SmallGroupListMembers = false;
    bool SmallGroupListInactive = false;

    // Managers: which manager windows were open at the last close, and the active one.
    int ManagersActive = 0;
    QMap<QString, bool> ManagersOpen;
    static const QStringList& ManagerKeys();

    // EMail
    QString SMTPServer;
    int SMTPPort = 25;
    QString FromAddress;
    bool CopyEmailToFrom = false;
    bool UseAuthentication = false;
    QString SMTPUsername;
    QString SMTPPassword; // the clear password; sealed on disk
    bool SSLRequired = false;
    int SSLPort = 25;
    QString SMTPCAFile;   // a certificate authority trusted beside the system's (empty: none)
    int SMTPTimeout = 30; // seconds to wait for the server to connect or answer

    // MailMerge
    QString MailMergeFileName;
    bool MailMergePeopleFilterEnabled = false;
    QString MailMergePeopleFilter;
    QString MailMergeHouseholdsFilter;

    // Outlook
    bool OutlookPeopleFilterEnabled = false;

    // Mail-merge field lists
    QStringList MMPeopleFields;
    QStringList MMHouseholdFields;

    // ChurchInfo
    QString ChurchName;
    QString ChurchAddress1;
    QString ChurchAddress2;
    QString ChurchCity;
    QString ChurchState;
    QString ChurchZip;
    QString ChurchPhone;
    QString ChurchFax;
    QString ChurchEmail;
    QString ChurchWebPage;

    TSelectionLists Lists;
};

// The settings of one dataset ("QVDATA.INI" in the dataset folder).
struct TDatasetSettings {
    QString UserDate[4];
    QString PeopleUser[4];
    QString InstructorLabel;
    QString ProgramVer;

    TDatasetSettings();
    static QString DefaultUserDate(int i) { return QStringLiteral("User Date %1").arg(i + 1); }
    static QString DefaultPeopleUser(int i) { return QStringLiteral("User Defined %1").arg(i + 1); }
};
