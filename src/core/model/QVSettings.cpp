/*
 * Moves the program's settings between INI files and the globals object, for the program as a
 * whole and for each dataset. InitProgramValues comes first, then InitFolders, then LoadSettings,
 * since each relies on folders set by the one before. Beside the values in memory a snapshot is
 * kept of what is known to be stored, and a save compares the two, so that programs sharing a file
 * do not undo each other's changes. Loading also takes over settings from older file layouts,
 * deleting an old settings file only after its contents have been saved in the new one.
 */
#include "core/model/QVSettings.h"

#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSLog.h"
#include "core/model/TSecretStore.h"
#include "core/model/TUserMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Reading and writing share these section names; changing one here makes the values stored under
// the former name unreachable.
const QString General = QStringLiteral("General");
const QString Backup = QStringLiteral("Backup");
const QString Reports = QStringLiteral("Reports");
const QString EMail = QStringLiteral("EMail");
const QString MailMerge = QStringLiteral("MailMerge");
const QString Outlook = QStringLiteral("Outlook");
const QString ChurchInfo = QStringLiteral("ChurchInfo");
const QString Managers = QStringLiteral("Managers");
const QString VersionCheck = QStringLiteral("VersionCheck");
const QString SmallGroupList = QStringLiteral("SmallGroupList");

// Pairs a key with a pointer to the TSettings member it fills. readSharedPart and writeMainFile
// both walk this table, so a new entry is read and written without further code.
struct ChurchKey {
    const char* key;
    QString TSettings::*value;
};
const ChurchKey churchKeys[] = {
    {"Name", &TSettings::ChurchName},         {"Address1", &TSettings::ChurchAddress1},
    {"Address2", &TSettings::ChurchAddress2}, {"City", &TSettings::ChurchCity},
    {"State", &TSettings::ChurchState},       {"Zip", &TSettings::ChurchZip},
    {"Phone", &TSettings::ChurchPhone},       {"Fax", &TSettings::ChurchFax},
    {"Email", &TSettings::ChurchEmail},       {"WebPage", &TSettings::ChurchWebPage},
};

// False means that the folder is still absent after the attempt and a warning was shown.
// InitFolders goes on regardless, so the start is not stopped by it.
bool makeFolder(const QString& folder, TUserMessages& messages) {
    if (QDir(folder).exists() || QDir().mkpath(folder))
        return true;
    messages.ShowWarning(QStringLiteral("Unable to create ") + folder);
    return false;
}

// Gives systemFolder/MakerName/ProgramTitle. Qt returns an empty path when it knows no such
// location, and then the program folder itself is used.
QString folderBelow(const TQVGlobals& g, const QString& systemFolder) {
    if (systemFolder.isEmpty())
        return WithoutTrailingSeparator(g.ProgramFolder);
    return JoinPath(JoinPath(WithoutTrailingSeparator(systemFolder), QLatin1String(TQVGlobals::MakerName)),
                    g.ProgramTitle);
}

// The part of the settings that older installations kept in a shared file: mail merge,
// Outlook, the field lists, the church's address and every selection list.
void readSharedPart(const TIniFile& ini, TQVGlobals& g, bool fromOlderSharedFile) {
    TSettings& s = g.Settings;
    s.MailMergeFileName = ini.ReadString(MailMerge, QStringLiteral("FileName"));
    s.MailMergePeopleFilterEnabled = ini.ReadBool(MailMerge, QStringLiteral("PeopleFilterEnabled"), false);
    s.MailMergePeopleFilter = ini.ReadString(MailMerge, QStringLiteral("PeopleFilter"));
    s.MailMergeHouseholdsFilter = ini.ReadString(MailMerge, QStringLiteral("HouseholdsFilter"));
    s.OutlookPeopleFilterEnabled = ini.ReadBool(Outlook, QStringLiteral("PeopleFilterEnabled"), false);
    ReadList(ini, QStringLiteral("MMPeopleFields"), s.MMPeopleFields);
    ReadList(ini, QStringLiteral("MMHouseholdFields"), s.MMHouseholdFields);
    for (const ChurchKey& k : churchKeys)
        s.*k.value = ini.ReadString(ChurchInfo, QLatin1String(k.key));

    for (const TSelectionLists::ListInfo& info : TSelectionLists::All()) {
        QStringList& list = s.Lists.*info.member;
        QString section = QLatin1String(info.section);
        // The older shared file may hold this list under another section name, which is preferred
        // when present. Only the section read changes: the defaults below are still looked up by
        // info.section, and writeMainFile stores the list under that name too.
        if (fromOlderSharedFile && section == QLatin1String("EquippingNames") &&
            ini.SectionExists(QStringLiteral("EquippingTitles")))
            section = QStringLiteral("EquippingTitles");
        ReadList(ini, section, list);
        // An older list of titles that holds a marital state is a mixed-up list; the defaults replace it.
        if (section == QLatin1String("Titles") && list.contains(QStringLiteral("Married"), Qt::CaseSensitive))
            list.clear();
        // Comes after the clearing above, so that a rejected list of titles reaches this step
        // empty.
        if (info.hasDefaults)
            ReadDefaultList(g.ProgramFolder, QLatin1String(info.section), list);
    }
    g.ReportSetup.LoadFromIni(ini);
}

// Fills the settings from the main file, with a default for what is absent. It needs the folders
// from InitFolders, because an empty or invalid dataset location falls back to DefaultDataFolder.
void readMainFile(const TIniFile& ini, TQVGlobals& g, TUserMessages& messages) {
    TSettings& s = g.Settings;
    s.INIFilePath = ini.ReadString(General, QStringLiteral("INIFilePath"), g.ProgramFolder);
    QString dataset = ini.ReadString(General, QStringLiteral("CurrentDataset"));
    if (dataset.isEmpty())
        dataset = g.DefaultDataFolder;
    // Reached with the default folder too when no dataset is stored. The reset is made in memory
    // only; the file keeps the old location until the next save.
    if (!QFileInfo(dataset).isDir()) {
        messages.ShowWarning(
            QStringLiteral("The dataset location ") + dataset + QStringLiteral(" is invalid.\n") +
            QStringLiteral("The dataset location is being reset to the default data folder."));
        dataset = g.DefaultDataFolder;
    }
    g.CurrentDataset = dataset;

    g.LastUser = ini.ReadString(General, QStringLiteral("LastUser"));
    s.ShowChangeButton = ini.ReadBool(General, QStringLiteral("ShowChangeButton"), false);
    s.ShowTextButtons = ini.ReadBool(General, QStringLiteral("ShowTextButtons"), false);
    s.AllowBrowseEdit = ini.ReadBool(General, QStringLiteral("AllowBrowseEdit"), false);
    s.UseMetric = ini.ReadBool(General, QStringLiteral("UseMetric"), false);
    s.PrinterDevice = ini.ReadString(General, QStringLiteral("PrinterDevice"));
    s.PrinterPort = ini.ReadString(General, QStringLiteral("PrinterPort"));
    s.ShowStartChoices = ini.ReadBool(General, QStringLiteral("ShowStartChoices"), true);
    s.PictureFolder = ini.ReadString(General, QStringLiteral("PictureFolder"), g.ProgramFolder);
    s.DefaultPresent = ini.ReadBool(General, QStringLiteral("DefaultPresent"), true);
    s.MailingPrefix = ini.ReadString(General, QStringLiteral("MailingPrefix"), QStringLiteral("Mr. & Mrs."));
    s.ContributeByName = ini.ReadBool(General, QStringLiteral("ContributeByName"), false);
    s.ShowNavigationBar = ini.ReadBool(General, QStringLiteral("ShowNavigationBar"), true);
    s.MediaFolderName = ini.ReadString(General, QStringLiteral("MediaFolderName"));
    s.EnableLogFile = ini.ReadBool(General, QStringLiteral("EnableLogFile"), false);
    s.InitialPassword = ini.ReadString(QStringLiteral("Security"), QStringLiteral("InitialPassword"),
                                       TSettings::DefaultInitialPassword());

    s.BackupDest = ini.ReadString(Backup, QStringLiteral("BackupDest"));
    s.BackupData = ini.ReadBool(Backup, QStringLiteral("BackupData"), true);
    s.BackupLocal = ini.ReadBool(Backup, QStringLiteral("BackupLocal"), false);
    // The key under General is the older place and wins while it exists. SaveSettings deletes it
    // and stores the value under Backup; if it stayed, it would hide each later change.
    if (ini.ValueExists(General, QStringLiteral("RestoreName")))
        s.RestoreName = ini.ReadString(General, QStringLiteral("RestoreName"));
    else
        s.RestoreName = ini.ReadString(Backup, QStringLiteral("RestoreName"));
    s.RestoreData = ini.ReadBool(Backup, QStringLiteral("RestoreData"), true);
    s.RestoreLocal = ini.ReadBool(Backup, QStringLiteral("RestoreLocal"), false);

    // Three steps of precedence for the two addresses: the user's settings file, then defaults.ini
    // beside the program, then an empty text. writeMainFile does not store them, so a new
    // defaults.ini takes effect without a save in between.
    TIniFile defaults(JoinPath(g.ProgramFolder, QStringLiteral("defaults.ini")));
    defaults.Load();
    for (const auto& [key, value] : {std::pair{QStringLiteral("VersionServer"), &TSettings::VersionServer},
                                     std::pair{QStringLiteral("DownloadPage"), &TSettings::DownloadPage}})
        s.*value = ini.ReadString(VersionCheck, key, defaults.ReadString(VersionCheck, key));

    s.AbsentDays = ini.ReadInteger(Reports, QStringLiteral("AbsentDays"), 21);
    s.PDFFontEncoding = ini.ReadInteger(Reports, QStringLiteral("PDFFontEncoding"), -1);
    s.ShowBirthdateYear = ini.ReadBool(Reports, QStringLiteral("ShowBirthdateYear"), true);
    s.PhotoDirectoryStatus = ini.ReadString(QStringLiteral("PhotoDirectory"), QStringLiteral("Status"));
    s.SmallGroupListIndex =
        ini.ReadString(SmallGroupList, QStringLiteral("IndexName"), QStringLiteral("NAME"));
    // The default of ReadString covers an absent key; this covers a key that is there with nothing
    // after it.
    if (s.SmallGroupListIndex.isEmpty())
        s.SmallGroupListIndex = QStringLiteral("NAME");
    s.SmallGroupListMembers = ini.ReadBool(SmallGroupList, QStringLiteral("IncludeMembers"), false);
    s.SmallGroupListInactive = ini.ReadBool(SmallGroupList, QStringLiteral("IncludeInactive"), false);

    s.ManagersActive = ini.ReadInteger(Managers, QStringLiteral("Active"), 0);
    s.ManagersOpen.clear();
    // Only the known kinds of window are looked up, so a key left by another version of the list
    // is not taken into memory.
    for (const QString& key : TSettings::ManagerKeys())
        s.ManagersOpen[key] = ini.ReadBool(Managers, key, false);

    s.SMTPServer = ini.ReadString(EMail, QStringLiteral("SMTPServer"));
    s.SMTPPort = ini.ReadInteger(EMail, QStringLiteral("SMTPPort"), 25);
    s.FromAddress = ini.ReadString(EMail, QStringLiteral("FromAddress"));
    s.CopyEmailToFrom = ini.ReadBool(EMail, QStringLiteral("CopyEmailToFrom"), false);
    s.UseAuthentication = ini.ReadBool(EMail, QStringLiteral("UseAuthentication"), false);
    s.SMTPUsername = ini.ReadString(EMail, QStringLiteral("SMTPUsername"));
    TSecretStore secrets(g.AppDataFolder);
    // The sealed text is kept as read: a password that cannot be opened here (the key file
    // lost) is asked for when it is needed, and stays stored until a new one is typed.
    g.SMTPPasswordStored = ini.ReadString(EMail, QStringLiteral("SMTPPassword"));
    s.SMTPPassword = secrets.Unprotect(g.SMTPPasswordStored);
    // The opened password is remembered beside the stored text. writeMainFile compares with it to
    // tell whether the user typed a new one.
    g.SMTPPasswordAsRead = s.SMTPPassword;
    if (!secrets.ErrorString().isEmpty())
        TLog::Error(QStringLiteral("Reading the SMTP password"), secrets.ErrorString());
    s.SSLRequired = ini.ReadBool(EMail, QStringLiteral("SSLRequired"), false);
    s.SSLPort = ini.ReadInteger(EMail, QStringLiteral("SSLPort"), 25);
    s.SMTPCAFile = ini.ReadString(EMail, QStringLiteral("SMTPCAFile"));
    s.SMTPTimeout = ini.ReadInteger(EMail, QStringLiteral("SMTPTimeout"), 30);
    // A stored 0 or negative number counts as unset: -5 becomes 30, while 1 is kept.
    if (s.SMTPTimeout <= 0)
        s.SMTPTimeout = 30;

    readSharedPart(ini, g, false);
}

// Moves one file and replaces a file of that name in the target folder. An absent source is no
// error, and in that case the target is left alone.
void moveFile(const QString& fromFolder, const QString& toFolder, const QString& name) {
    const QString from = JoinPath(fromFolder, name);
    if (!QFile::exists(from))
        return;
    const QString to = JoinPath(toFolder, name);
    // QFile::rename does not overwrite, so an existing target has to go first. The two folders
    // must therefore differ: with the same folder this line would delete the very file to be
    // moved, which is why the callers test SameFolder.
    QFile::remove(to);
    QFile::rename(from, to); // a failed move is left for the next start
}

// Takes over QVSHARE.INI once, then removes it and moves the filter and user files that lay beside
// it. It must run after readMainFile, which supplies both the folder to look in and the current
// dataset.
void migrateOlderSharedFile(TQVGlobals& g, TUserMessages& messages) {
    QString folder = g.Settings.INIFilePath.isEmpty() ? g.ProgramFolder : g.Settings.INIFilePath;
    // The path may have been stored with Windows separators; with forward slashes Qt finds it on
    // other systems too.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString shareName = JoinPath(folder, QStringLiteral("QVSHARE.INI"));
    if (!QFile::exists(shareName))
        return;
    TIniFile share(shareName);
    // Nothing has been changed at this point. The shared file stays where it is, so the next start
    // tries again.
    if (!share.Load()) {
        messages.ShowError(share.ErrorString());
        return;
    }
    // The values of the shared file replace those readMainFile took from the settings file a
    // moment ago. Saving then stores them, because they differ from the snapshot.
    readSharedPart(share, g, true);
    // The shared file goes only once its contents are safely in the settings file.
    if (!SaveSettings(g, messages))
        return;
    QFile::remove(shareName);
    // Filters belong to the program, so they go to its folder; the users below belong to the data
    // and go to the current dataset.
    if (!SameFolder(folder, g.ProgramFolder)) {
        moveFile(folder, g.ProgramFolder, QStringLiteral("QVFILTERS.DAT"));
        moveFile(folder, g.ProgramFolder, QStringLiteral("QVFILTERS.IDX"));
    }
    if (!SameFolder(folder, g.CurrentDataset)) {
        moveFile(folder, g.CurrentDataset, QStringLiteral("QVUSERS.DAT"));
        moveFile(folder, g.CurrentDataset, QStringLiteral("QVUSERS.IDX"));
    }
}

} // namespace

static void writeMainFile(TQVGlobals& g, TIniFile& ini, TUserMessages* messages);
static void writeDatasetFile(const TQVGlobals& g, TIniFile& ini);

// Gives the folders their fixed form: ProgramFolder ends with a separator, TempFolder does not.
// The two settings that start as the program folder are replaced by stored values, if there are
// some, when readMainFile runs.
void InitProgramValues(TQVGlobals& g, const QString& programFolder, const QString& tempFolder) {
    g.ProgramFolder = WithTrailingSeparator(programFolder);
    g.TempFolder = WithoutTrailingSeparator(tempFolder);
    g.Settings.PictureFolder = g.ProgramFolder;
    g.Settings.INIFilePath = g.ProgramFolder;
}

// Takes the system folders as arguments, so a caller can put the data elsewhere; the overload
// below passes the usual ones. CurrentDataset starts as the default folder and is set again by
// readMainFile.
void InitFolders(TQVGlobals& g, TUserMessages& messages, const QString& systemDataFolder,
                 const QString& systemDocumentsFolder) {
    g.AppDataFolder = folderBelow(g, systemDataFolder);
    makeFolder(g.AppDataFolder, messages);
    g.DefaultDataFolder = folderBelow(g, systemDocumentsFolder);
    makeFolder(g.DefaultDataFolder, messages);
    g.CurrentDataset = g.DefaultDataFolder;
}

void InitFolders(TQVGlobals& g, TUserMessages& messages) {
    InitFolders(g, messages, QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// Reads the settings at the start and brings older layouts up to date. The order matters: the main
// file first, then the snapshot, then the move to the application-data folder, and last the shared
// file, whose own save compares with that snapshot.
void LoadSettings(TQVGlobals& g, TUserMessages& messages) {
    const QString local = JoinPath(g.ProgramFolder, QStringLiteral("QVLOCAL.INI"));
    const QString older = g.OlderSettingsFileName();
    // QVLOCAL.INI takes precedence over a file already under the older name. That one is removed
    // first, since the rename would otherwise fail, and from here on a single older name has to be
    // handled.
    if (QFile::exists(local)) {
        QFile::remove(older);
        QFile::rename(local, older);
    }
    const bool fromOlder = QFile::exists(older);
    TIniFile ini(fromOlder ? older : g.SettingsFileName());
    // A failed read does not end the start: the reads below then yield defaults. The unreadable
    // file is not overwritten by them, because SaveSettings loads it again and gives up if that
    // fails.
    if (!ini.Load())
        messages.ShowError(ini.ErrorString() + QStringLiteral("\nThe program starts with default settings."));
    readMainFile(ini, g, messages);
    // What this program knows of the file: a save writes over it only what changed since. A
    // value read from elsewhere or mended on reading (a dataset location reset to the default)
    // differs from the file and is written by the next save; settings that move from an older
    // file are written whole.
    g.SettingsAsKnown.Clear();
    // With an older file the snapshot stays empty, so each value counts as changed and is written
    // to the new file. Otherwise it is built by the same function a save uses, which makes the two
    // comparable key by key.
    if (!fromOlder) {
        writeMainFile(g, g.SettingsAsKnown, nullptr);
        g.SettingsAsKnown.TakeStoredValues(ini);
    }

    // Settings found in the program folder move to the application-data folder. They are
    // written there before the older file goes, so that nothing is lost on the way.
    if (fromOlder && SaveSettings(g, messages))
        QFile::remove(older);

    // Runs in either case, as a shared file may exist beside a current settings file.
    migrateOlderSharedFile(g, messages);
}

// Every value this program keeps in "QV.INI", as it stands in memory. messages: where a
// password that cannot be sealed is reported (none while only comparing).
static void writeMainFile(TQVGlobals& g, TIniFile& ini, TUserMessages* messages) {
    // Serves two purposes: filling the snapshot in LoadSettings and collecting the values to save
    // in SaveSettings. It writes into the given object only and leaves storing it to the caller. A
    // setting that is read but has no line here, such as InitialPassword, is not part of the
    // comparison.
    const TSettings& s = g.Settings;
    ini.WriteString(General, QStringLiteral("CurrentDataset"), g.CurrentDataset);
    ini.WriteString(General, QStringLiteral("LastUser"), g.LastUser);

    ini.WriteString(Backup, QStringLiteral("BackupDest"), s.BackupDest);
    ini.WriteBool(Backup, QStringLiteral("BackupData"), s.BackupData);
    ini.WriteBool(Backup, QStringLiteral("BackupLocal"), s.BackupLocal);
    ini.WriteString(Backup, QStringLiteral("RestoreName"), s.RestoreName);
    ini.WriteBool(Backup, QStringLiteral("RestoreData"), s.RestoreData);
    ini.WriteBool(Backup, QStringLiteral("RestoreLocal"), s.RestoreLocal);

    ini.WriteBool(General, QStringLiteral("ShowChangeButton"), s.ShowChangeButton);
    ini.WriteBool(General, QStringLiteral("ShowTextButtons"), s.ShowTextButtons);
    ini.WriteBool(General, QStringLiteral("AllowBrowseEdit"), s.AllowBrowseEdit);
    ini.WriteBool(General, QStringLiteral("UseMetric"), s.UseMetric);
    ini.WriteString(General, QStringLiteral("PrinterDevice"), s.PrinterDevice);
    ini.WriteString(General, QStringLiteral("PrinterPort"), s.PrinterPort);
    ini.WriteBool(General, QStringLiteral("ShowStartChoices"), s.ShowStartChoices);
    ini.WriteString(General, QStringLiteral("PictureFolder"), s.PictureFolder);
    ini.WriteBool(General, QStringLiteral("DefaultPresent"), s.DefaultPresent);
    ini.WriteString(General, QStringLiteral("MailingPrefix"), s.MailingPrefix);
    ini.WriteBool(General, QStringLiteral("ContributeByName"), s.ContributeByName);
    ini.WriteString(General, QStringLiteral("MediaFolderName"), s.MediaFolderName);
    ini.WriteBool(General, QStringLiteral("EnableLogFile"), s.EnableLogFile);

    ini.WriteInteger(Reports, QStringLiteral("AbsentDays"), s.AbsentDays);
    ini.WriteInteger(Reports, QStringLiteral("PDFFontEncoding"), s.PDFFontEncoding);
    ini.WriteBool(Reports, QStringLiteral("ShowBirthdateYear"), s.ShowBirthdateYear);
    ini.WriteString(QStringLiteral("PhotoDirectory"), QStringLiteral("Status"), s.PhotoDirectoryStatus);
    ini.WriteString(SmallGroupList, QStringLiteral("IndexName"), s.SmallGroupListIndex);
    ini.WriteBool(SmallGroupList, QStringLiteral("IncludeMembers"), s.SmallGroupListMembers);
    ini.WriteBool(SmallGroupList, QStringLiteral("IncludeInactive"), s.SmallGroupListInactive);

    ini.WriteInteger(Managers, QStringLiteral("Active"), s.ManagersActive);
    // One key is written for each kind of window, open or not, so a window closed since the last
    // save is stored as false. SaveSettings also relies on the full set to recognize keys that no
    // longer belong.
    for (const QString& key : TSettings::ManagerKeys())
        ini.WriteBool(Managers, key, s.ManagersOpen.value(key, false));

    ini.WriteString(EMail, QStringLiteral("SMTPServer"), s.SMTPServer);
    ini.WriteInteger(EMail, QStringLiteral("SMTPPort"), s.SMTPPort);
    ini.WriteString(EMail, QStringLiteral("FromAddress"), s.FromAddress);
    ini.WriteBool(EMail, QStringLiteral("CopyEmailToFrom"), s.CopyEmailToFrom);
    ini.WriteBool(EMail, QStringLiteral("UseAuthentication"), s.UseAuthentication);
    ini.WriteString(EMail, QStringLiteral("SMTPUsername"), s.SMTPUsername);
    // The stored text stays as it is while the password is the one read: sealing again would
    // make every save look like a change of it.
    QString sealed = g.SMTPPasswordStored;
    // Two cases call for sealing: the password differs from the one read, or the file holds a text
    // that is not sealed yet, which is then replaced at the next save even if nobody touched the
    // password. An empty stored text with an unchanged password stays empty.
    if (s.SMTPPassword != g.SMTPPasswordAsRead || (!sealed.isEmpty() && !TSecretStore::IsProtected(sealed))) {
        TSecretStore secrets(g.AppDataFolder);
        // While only comparing, nothing is sealed and no error can be shown. The marker stands for
        // a text that will differ from the stored one; it goes into the snapshot, not into what
        // SaveSettings writes.
        sealed = messages ? secrets.Protect(s.SMTPPassword) : QStringLiteral("(changed)");
        if (messages && !s.SMTPPassword.isEmpty() && sealed.isEmpty()) {
            // Never fall back to the clear text: the password is simply not kept.
            TLog::Error(QStringLiteral("Saving the SMTP password"), secrets.ErrorString());
            messages->ShowError(QStringLiteral("The e-mail password could not be stored safely:\n") +
                                secrets.ErrorString());
        }
    }
    ini.WriteString(EMail, QStringLiteral("SMTPPassword"), sealed);
    ini.WriteBool(EMail, QStringLiteral("SSLRequired"), s.SSLRequired);
    ini.WriteInteger(EMail, QStringLiteral("SSLPort"), s.SSLPort);
    ini.WriteString(EMail, QStringLiteral("SMTPCAFile"), s.SMTPCAFile);
    ini.WriteInteger(EMail, QStringLiteral("SMTPTimeout"), s.SMTPTimeout);

    ini.WriteBool(General, QStringLiteral("ShowNavigationBar"), s.ShowNavigationBar);

    ini.WriteString(MailMerge, QStringLiteral("FileName"), s.MailMergeFileName);
    ini.WriteBool(MailMerge, QStringLiteral("PeopleFilterEnabled"), s.MailMergePeopleFilterEnabled);
    ini.WriteString(MailMerge, QStringLiteral("PeopleFilter"), s.MailMergePeopleFilter);
    ini.WriteString(MailMerge, QStringLiteral("HouseholdsFilter"), s.MailMergeHouseholdsFilter);
    ini.WriteBool(Outlook, QStringLiteral("PeopleFilterEnabled"), s.OutlookPeopleFilterEnabled);
    WriteList(ini, QStringLiteral("MMPeopleFields"), s.MMPeopleFields);
    WriteList(ini, QStringLiteral("MMHouseholdFields"), s.MMHouseholdFields);
    for (const ChurchKey& k : churchKeys)
        ini.WriteString(ChurchInfo, QLatin1String(k.key), s.*k.value);

    for (const TSelectionLists::ListInfo& info : TSelectionLists::All())
        WriteList(ini, QLatin1String(info.section), s.Lists.*info.member);
    g.ReportSetup.SaveToIni(ini);
}

bool SaveSettings(TQVGlobals& g, TUserMessages& messages) {
    // Three versions take part: the snapshot, the values in memory (ours) and the file as it is
    // now (ini). Say AbsentDays was 21 when read and another program has since stored 14: if it is
    // still 21 here, the file keeps 14; if it was set to 30 here, 30 is written.
    TIniFile ours;
    writeMainFile(g, ours, &messages);
    TIniFile ini(g.SettingsFileName());
    if (!ini.Load()) {
        // Writing now would throw away what the unreadable file holds.
        messages.ShowError(ini.ErrorString());
        return false;
    }
    // Keys from former layouts are dropped. RestoreName lives on under Backup, and its old key
    // must go because readMainFile would prefer it.
    ini.DeleteKey(General, QStringLiteral("RestoreName"));
    ini.DeleteKey(General, QStringLiteral("RestoreDest"));
    ini.DeleteKey(Backup, QStringLiteral("BackupArchive"));
    ini.DeleteKey(Backup, QStringLiteral("BackupFormat"));
    // Another program on the same settings may have saved meanwhile: only what this one
    // changed goes over what is stored.
    ini.MergeChanges(g.SettingsAsKnown, ours);
    // The remembered windows hold only the kinds there are.
    for (const QString& key : ini.ReadSection(Managers))
        if (!ours.ValueExists(Managers, key))
            ini.DeleteKey(Managers, key);
    // InitFolders may have failed to create the folder, or it may have been deleted since. The
    // result is not tested here; if the folder is still absent, writing the file reports it.
    QDir().mkpath(g.AppDataFolder);
    if (!ini.UpdateFile()) {
        // The snapshot is left as it was, so changes that did not reach the file still count as
        // changes at the next save.
        messages.ShowError(ini.ErrorString());
        return false;
    }
    // The snapshot becomes what is in memory, not what the merged file holds. Values another
    // program stored are not loaded into g.Settings, and since memory and snapshot agree on them,
    // later saves leave them alone as well.
    g.SettingsAsKnown = ours;
    // Password and sealed text are renewed together, after the write. Otherwise the next save
    // would take the same password for a new one and seal it again.
    g.SMTPPasswordAsRead = g.Settings.SMTPPassword;
    g.SMTPPasswordStored = ours.ReadString(EMail, QStringLiteral("SMTPPassword"));
    return true;
}

// Reads the labels and the version text kept with a dataset. It has to run for each dataset
// opened, as the snapshot must describe the file that SaveDatasetSettings will later merge into.
// An unreadable file leads to a message and default values, not to a failure.
void LoadDatasetSettings(TQVGlobals& g, TUserMessages& messages) {
    TIniFile ini(g.DatasetSettingsFileName());
    if (!ini.Load())
        messages.ShowError(ini.ErrorString() +
                           QStringLiteral("\nThe dataset's own settings take their defaults."));
    TDatasetSettings& d = g.DatasetSettings;
    const QString people = QStringLiteral("PeopleManager");
    // Unlike the default of ReadString, this also replaces a value that is stored but empty, so a
    // label cannot be blank through the file.
    auto readOrDefault = [&](const QString& section, const QString& key, const QString& def) {
        const QString value = ini.ReadString(section, key);
        return value.isEmpty() ? def : value;
    };
    for (int i = 0; i < 4; ++i) {
        // Keys count from 1 and the arrays from 0: UserDate1 fills UserDate[0] and UserDate4 fills
        // UserDate[3]. writeDatasetFile must number them the same way.
        d.UserDate[i] = readOrDefault(people, QStringLiteral("UserDate%1").arg(i + 1),
                                      TDatasetSettings::DefaultUserDate(i));
        d.PeopleUser[i] = readOrDefault(people, QStringLiteral("PeopleUser%1").arg(i + 1),
                                        TDatasetSettings::DefaultPeopleUser(i));
    }
    d.InstructorLabel = readOrDefault(QStringLiteral("EquippingManager"), QStringLiteral("InstructorLabel"),
                                      QStringLiteral("Instructor"));
    d.ProgramVer = ini.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer"));
    // Emptied first, so that nothing from a dataset opened earlier remains in the comparison.
    g.DatasetSettingsAsKnown.Clear();
    writeDatasetFile(g, g.DatasetSettingsAsKnown);
    g.DatasetSettingsAsKnown.TakeStoredValues(ini);
}

static void writeDatasetFile(const TQVGlobals& g, TIniFile& ini) {
    const TDatasetSettings& d = g.DatasetSettings;
    const QString people = QStringLiteral("PeopleManager");
    for (int i = 0; i < 4; ++i) {
        ini.WriteString(people, QStringLiteral("UserDate%1").arg(i + 1), d.UserDate[i]);
        ini.WriteString(people, QStringLiteral("PeopleUser%1").arg(i + 1), d.PeopleUser[i]);
    }
    ini.WriteString(QStringLiteral("EquippingManager"), QStringLiteral("InstructorLabel"), d.InstructorLabel);
    // No version text leaves the key out altogether, instead of storing an empty one.
    if (!d.ProgramVer.isEmpty())
        ini.WriteString(QStringLiteral("Data"), QStringLiteral("ProgramVer"), d.ProgramVer);
}

bool SaveDatasetSettings(TQVGlobals& g, TUserMessages& messages) {
    // Without an open dataset there is nothing to save, and that counts as success, so a caller
    // need not check first.
    if (!g.DatasetOpen)
        return true;
    TIniFile ini(g.DatasetSettingsFileName());
    if (!ini.Load()) {
        // As in SaveSettings, a file that cannot be read is not written over.
        messages.ShowError(ini.ErrorString());
        return false;
    }
    TIniFile ours;
    // The same three-way merge as for the main file: a label changed here is written, and one
    // changed only by another program stays as stored.
    writeDatasetFile(g, ours);
    ini.MergeChanges(g.DatasetSettingsAsKnown, ours);
    if (!ini.UpdateFile()) {
        messages.ShowError(ini.ErrorString());
        return false;
    }
    // Reached only after a successful write; an earlier return keeps the old snapshot and with it
    // the changes still to be saved.
    g.DatasetSettingsAsKnown = ours;
    return true;
}
