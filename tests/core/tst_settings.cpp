/*
 * Checks how settings are read, kept and written, from single INI lines up to two program
 * instances sharing one file. The folders used by the tests lie inside a temporary folder, so the
 * user's own settings are not touched. The usual path is to write a settings file by hand or fill
 * a TQVGlobals, load or save it, and then read the result into a second object and compare.
 * LoadSettings and SaveSettings need the folders that initGlobals sets, since these decide which
 * file is used. Failures are not thrown: they arrive as recorded messages and, for a save, also as
 * its result.
 */
#include "QvOwnMounts.h"
#include "QvTest.h"

#include "core/model/QVSettings.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSecretStore.h"
#include "core/model/TSelectionLists.h"
#include "core/model/TUserMessages.h"

#include <QFileInfo>
#include <QTextStream>

// Settings files: the INI rules, the lists, every key of the program's settings, the older
// files and their migration, the protected password and the dataset's own settings.
class TestSettings : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Set by init and handed on by initGlobals, so all globals made within one test share the same
    // files.
    QString m_programFolder, m_systemData, m_documents;

    // Replaces the file's whole content. The folder has to exist, which initGlobals sees to for
    // the settings file. A failing QVERIFY marks the test as failed but leaves only this helper,
    // so the calling test runs on.
    static void writeFile(const QString& path, const QString& text) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    // A file that cannot be opened gives a null text, so callers that look for something in it
    // find nothing.
    static QString readFile(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
    // A program with its folders inside the test's own temporary folder.
    void initGlobals(TQVGlobals& g, TUserMessages& messages) {
        // Called for a second TQVGlobals, this gives it the same folders as the first. That is how
        // the tests play a restart of the program or another instance of it.
        InitProgramValues(g, m_programFolder, QDir::tempPath());
        InitFolders(g, messages, m_systemData, m_documents);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        const QString root =
            m_dir.path() + QStringLiteral("/") + QString::number(QDateTime::currentMSecsSinceEpoch());
        m_programFolder = root + QStringLiteral("/program");
        m_systemData = root + QStringLiteral("/share");
        m_documents = root + QStringLiteral("/documents");
        QDir().mkpath(m_programFolder);
        // The default lists are read from this file in the program folder, so the tests see the
        // entries the program comes with.
        QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/defaults.ini"),
                    m_programFolder + QStringLiteral("/defaults.ini"));
    }

    void iniNamesIgnoreCase() {
        TIniFile ini;
        // The last two lines are the same key in different case with different values, to show
        // which one counts.
        ini.FromText(
            QStringLiteral("[EMail]\nSMTPServer = mail.example.org\n[General]\nUseMetric=1\nusemetric=0\n"));
        QCOMPARE(ini.ReadString(QStringLiteral("Email"), QStringLiteral("smtpserver")),
                 QStringLiteral("mail.example.org"));
        // The first of the two wins, so the result is true from the 1 and not false from the 0.
        QVERIFY(ini.ReadBool(QStringLiteral("GENERAL"), QStringLiteral("UseMetric")));
        // Writing under another spelling must replace the value that is there. Section and key
        // keep the spelling they had in the file, and no second entry appears beside them.
        ini.WriteString(QStringLiteral("email"), QStringLiteral("SMTPSERVER"), QStringLiteral("other"));
        QCOMPARE(ini.Sections(), QStringList({QStringLiteral("EMail"), QStringLiteral("General")}));
        QCOMPARE(ini.ReadSection(QStringLiteral("EMail")), QStringList{QStringLiteral("SMTPServer")});
        QCOMPARE(ini.ReadString(QStringLiteral("EMail"), QStringLiteral("SMTPServer")),
                 QStringLiteral("other"));
    }

    void iniValueDefaults_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("integer");
        QTest::addColumn<bool>("boolean");
        // The first three rows expect the fallbacks passed in the test below, 21 and true: a
        // missing key, an empty value and letters all count as no number. Only a stored 0 turns
        // the boolean to false here.
        QTest::newRow("missing") << QString() << 21 << true;
        QTest::newRow("empty") << QStringLiteral("Key=") << 21 << true;
        QTest::newRow("letters") << QStringLiteral("Key=abc") << 21 << true;
        QTest::newRow("zero") << QStringLiteral("Key=0") << 0 << false;
        QTest::newRow("number") << QStringLiteral("Key=7") << 7 << true;
    }
    void iniValueDefaults() {
        QFETCH(QString, stored);
        QFETCH(int, integer);
        QFETCH(bool, boolean);
        TIniFile ini;
        ini.FromText(QStringLiteral("[S]\n") + stored + QStringLiteral("\n"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Key"), 21), integer);
        QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Key"), true), boolean);
    }

    void iniWritesWholeAndKeepsValuesOnOneLine() {
        const QString name = m_programFolder + QStringLiteral("/t.ini");
        TIniFile ini(name);
        // A line break kept in the value would start a new line in the file, and "two=three" would
        // come back as a key of its own. It is turned into a blank; the equals sign can stay,
        // because the first one on a line ends the key.
        ini.WriteString(QStringLiteral("A"), QStringLiteral("Text"), QStringLiteral("one\ntwo=three"));
        ini.WriteBool(QStringLiteral("A"), QStringLiteral("Flag"), true);
        QVERIFY(ini.UpdateFile());
        TIniFile back(name);
        QVERIFY(back.Load());
        QCOMPARE(back.ReadString(QStringLiteral("A"), QStringLiteral("Text")),
                 QStringLiteral("one two=three"));
        QCOMPARE(back.ReadString(QStringLiteral("A"), QStringLiteral("Flag")), QStringLiteral("1"));
        // Exactly Text and Flag: nothing of the broken value became a third key.
        QCOMPARE(back.ReadSection(QStringLiteral("A")).size(), 2);
    }

    // A hand-edited list keeps every numbered entry in the order of its number, whatever its
    // "Count" says.
    void listsKeepEveryEntry_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        const QStringList four{QStringLiteral("Leeds"), QStringLiteral("York"), QStringLiteral("Hull"),
                               QStringLiteral("Bath")};
        // Entry 1 is empty and is left out, and the gaps up to 5, 99 and 100 are closed, which
        // leaves the four cities in the order of their numbers.
        const QString entries = QStringLiteral("0=Leeds\n1=\n5=York\n99=Hull\n100=Bath\n");
        QTest::newRow("no count") << QStringLiteral("[Cities]\n") + entries << four;
        QTest::newRow("count too small") << QStringLiteral("[Cities]\nCount=1\n") + entries << four;
        QTest::newRow("negative count") << QStringLiteral("[Cities]\nCount=-5\n") + entries << four;
        // The largest 32-bit number: a loop or a reservation that trusted it would take far too
        // long or run out of memory.
        QTest::newRow("huge count") << QStringLiteral("[Cities]\nCount=2147483647\n") + entries << four;
        QTest::newRow("count in letters") << QStringLiteral("[Cities]\nCount=many\n") + entries << four;
        // The lines are sorted by number, 0, 1, 2, and not taken as they stand. The key x is no
        // number and is skipped.
        QTest::newRow("out of order")
            << QStringLiteral("[Cities]\n2=Hull\n0=Leeds\nx=no\n1=York\n")
            << QStringList{QStringLiteral("Leeds"), QStringLiteral("York"), QStringLiteral("Hull")};
    }
    void listsKeepEveryEntry() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        TIniFile ini;
        ini.FromText(text);
        // The entry already there shows that reading replaces the list and does not add to it.
        QStringList list{QStringLiteral("old")};
        ReadList(ini, QStringLiteral("Cities"), list);
        QCOMPARE(list, expected);
        // Writing a shorter list has to clear the section first. Otherwise old entries such as 5
        // or 99 would stay, and since every numbered entry is read whatever the count says, they
        // would come back.
        WriteList(ini, QStringLiteral("Cities"), {QStringLiteral("Ely")});
        QCOMPARE(ini.ReadSection(QStringLiteral("Cities")),
                 QStringList({QStringLiteral("Count"), QStringLiteral("0")}));
    }

    void oneBadByteSpoilsOnlyItsLine() {
        TIniFile ini;
        // The byte FC is ü in Latin-1 but is not valid UTF-8. Only its line may be read in the
        // older way; if the whole file were, the accented letters in the lines before and after it
        // would be spoiled.
        ini.FromBytes(QByteArray("[ChurchInfo]\nName=") + QStringLiteral("Église Zoë").toUtf8() +
                      QByteArray("\nCity=M\xFCnchen\nFax=") + QStringLiteral("Ålesund").toUtf8() + "\n");
        QCOMPARE(ini.ReadString(QStringLiteral("ChurchInfo"), QStringLiteral("Name")),
                 QStringLiteral("Église Zoë"));
        QCOMPARE(ini.ReadString(QStringLiteral("ChurchInfo"), QStringLiteral("City")),
                 QStringLiteral("München"));
        QCOMPARE(ini.ReadString(QStringLiteral("ChurchInfo"), QStringLiteral("Fax")),
                 QStringLiteral("Ålesund"));
    }

    void aLargeSectionLoadsWhole() {
        QByteArray text("[Cities]\n");
        // Numbers 0 to 99999. A reader that searched the section from the start for each entry
        // would need some five thousand million steps, so this also guards the time that loading
        // takes.
        for (int i = 0; i < 100000; ++i)
            text += QByteArray::number(i) + "=City " + QByteArray::number(i) + "\n";
        TIniFile ini;
        ini.FromBytes(text);
        QStringList list;
        ReadList(ini, QStringLiteral("Cities"), list);
        QCOMPARE(list.size(), 100000);
        QCOMPARE(list.last(), QStringLiteral("City 99999"));
    }

    void defaultListsFillOnlyEmptyLists() {
        // The two calls differ only in what the list holds beforehand: a single entry is enough to
        // mark it as the user's own.
        QStringList filled{QStringLiteral("Own")};
        ReadDefaultList(m_programFolder, QStringLiteral("Titles"), filled);
        QCOMPARE(filled, QStringList{QStringLiteral("Own")});
        QStringList empty;
        ReadDefaultList(m_programFolder, QStringLiteral("Titles"), empty);
        QVERIFY(empty.contains(QStringLiteral("Mrs.")));
    }

    void titlesHoldingMarriedAreReplacedByDefaults_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("replaced");
        // The comparison is exact: "Married" has the list replaced, while the same word in small
        // letters leaves it alone.
        QTest::newRow("Married") << QStringLiteral("Married") << true;
        QTest::newRow("married (other case)") << QStringLiteral("married") << false;
    }
    void titlesHoldingMarriedAreReplacedByDefaults() {
        QFETCH(QString, entry);
        QFETCH(bool, replaced);
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        writeFile(g.SettingsFileName(), QStringLiteral("[Titles]\nCount=2\n0=Sir\n1=%1\n").arg(entry));
        LoadSettings(g, messages);
        if (replaced) {
            // The whole list is exchanged and not just the one entry, so the harmless Sir
            // disappears as well.
            QVERIFY(!g.Settings.Lists.Titles.contains(QStringLiteral("Sir")));
            QVERIFY(g.Settings.Lists.Titles.contains(QStringLiteral("Dr.")));
        } else {
            QCOMPARE(g.Settings.Lists.Titles, QStringList({QStringLiteral("Sir"), entry}));
        }
    }

    void missingFileGivesDefaults() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        LoadSettings(g, messages);
        // A first start has no settings file yet, so its absence must not bring up a message.
        QVERIFY(messages.Errors.isEmpty() && messages.Warnings.isEmpty());
        QCOMPARE(g.CurrentDataset, g.DefaultDataFolder);
        QCOMPARE(g.Settings.MailingPrefix, QStringLiteral("Mr. & Mrs."));
        QCOMPARE(g.Settings.PictureFolder, g.ProgramFolder);
        QVERIFY(g.Settings.ShowStartChoices && g.Settings.ShowNavigationBar && g.Settings.DefaultPresent);
        QCOMPARE(g.Settings.AbsentDays, 21);
        QCOMPARE(g.Settings.PDFFontEncoding, -1);
        QCOMPARE(g.Settings.SSLPort, 25);
        QCOMPARE(g.ReportSetup.Title1.Size, 14);
        QVERIFY(g.ReportSetup.Title1.Bold);
        QCOMPARE(g.ReportSetup.Footer.Size, 8);
        QVERIFY(!g.ReportSetup.Item.Bold);
        QCOMPARE(g.ReportSetup.LeftMargin, 0.5);
        QVERIFY(g.Settings.Lists.LibraryMedia.contains(QStringLiteral("Book")));
        QVERIFY(g.Settings.Lists.Cities.isEmpty()); // no defaults for this one
    }

    void unreadableFileIsReportedAndDefaultsStay() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        // A folder in the file's place cannot be read even with administrator rights, so the
        // failure does not depend on who runs the tests.
        QVERIFY(QDir().mkpath(g.SettingsFileName())); // a folder where the file should be
        LoadSettings(g, messages);
        QCOMPARE(messages.Errors.size(), 1);
        QVERIFY(messages.Errors.first().contains(QStringLiteral("QV.INI")));
        QCOMPARE(g.Settings.AbsentDays, 21);
        // Saving fails for the same reason and says so through its result; the defaults loaded
        // above stay usable in memory.
        QVERIFY(!SaveSettings(g, messages));
    }

    void invalidDatasetFolderFallsBackWithWarning() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        writeFile(g.SettingsFileName(), QStringLiteral("[General]\nCurrentDataset=/no/such/folder\n"));
        LoadSettings(g, messages);
        // The whole list is compared, so a second warning would fail the test too. The message
        // names the folder that was refused, since the setting itself is replaced.
        QCOMPARE(messages.Warnings, QStringList(QStringLiteral(
                                        "The dataset location /no/such/folder is invalid.\n"
                                        "The dataset location is being reset to the default data folder.")));
        QCOMPARE(g.CurrentDataset, g.DefaultDataFolder);
    }

    void everyKeySurvivesSaveAndLoad() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        LoadSettings(g, messages);
        // A reference into g, so the assignments below change the very settings that SaveSettings
        // writes.
        TSettings& s = g.Settings;
        g.LastUser = QStringLiteral("Mary");
        // The values are chosen away from the defaults, such as 30 in place of 21 absent days and
        // 465 in place of SSL port 25. A value equal to its default would come back even if its
        // key were never written. Whoever adds a setting should set it here and compare it below.
        s.ShowChangeButton = s.ShowTextButtons = s.AllowBrowseEdit = s.UseMetric = true;
        s.PrinterDevice = QStringLiteral("Office");
        s.ShowStartChoices = s.DefaultPresent = s.ShowNavigationBar = false;
        s.PictureFolder = QStringLiteral("/photos");
        s.MailingPrefix = QStringLiteral("The");
        s.ContributeByName = s.EnableLogFile = true;
        s.MediaFolderName = QStringLiteral("/media");
        s.BackupDest = QStringLiteral("/backups");
        s.BackupData = false;
        s.BackupLocal = true;
        s.RestoreName = QStringLiteral("QV261216.zip");
        s.RestoreData = false;
        s.RestoreLocal = true;
        s.AbsentDays = 30;
        s.PDFFontEncoding = 2;
        s.ShowBirthdateYear = false;
        s.PhotoDirectoryStatus = QStringLiteral("1,2");
        s.ManagersActive = 4;
        s.ManagersOpen[QStringLiteral("Library")] = true;
        s.SMTPServer = QStringLiteral("smtp.example.org");
        s.SMTPPort = 587;
        s.FromAddress = QStringLiteral("office@example.org");
        s.CopyEmailToFrom = s.UseAuthentication = s.SSLRequired = true;
        s.SMTPUsername = QStringLiteral("office");
        // An equals sign, a semicolon and brackets have a meaning of their own in INI files; the
        // password has to come back with all of them.
        s.SMTPPassword = QStringLiteral("s3cret=;[x]");
        s.SSLPort = 465;
        s.MailMergeFileName = QStringLiteral("/letters/a.odt");
        s.MailMergePeopleFilterEnabled = s.OutlookPeopleFilterEnabled = true;
        s.MailMergePeopleFilter = QStringLiteral("Members");
        s.MailMergeHouseholdsFilter = QStringLiteral("Homes");
        s.MMPeopleFields = {QStringLiteral("FIRSTNAME"), QStringLiteral("LASTNAME")};
        s.MMHouseholdFields = {QStringLiteral("MAILNAME")};
        s.ChurchName = QStringLiteral("St. Luke's");
        s.ChurchWebPage = QStringLiteral("https://example.org");
        s.Lists.Cities = {QStringLiteral("Leeds"), QStringLiteral("York")};
        s.Lists.ActivityRoles = {QStringLiteral("Leader")};
        g.ReportSetup.LeftMargin = 1.25;
        g.ReportSetup.Caption.Name = QStringLiteral("DejaVu Sans");
        g.ReportSetup.Caption.Italic = true;
        g.ReportSetup.Title1.Size = 24;
        QVERIFY(SaveSettings(g, messages));

        // A new object holds nothing of the first one, so whatever matches below has come through
        // the file.
        TQVGlobals back;
        initGlobals(back, messages);
        LoadSettings(back, messages);
        const TSettings& b = back.Settings;
        QCOMPARE(back.LastUser, g.LastUser);
        QVERIFY(b.ShowChangeButton && b.ShowTextButtons && b.AllowBrowseEdit && b.UseMetric);
        QCOMPARE(b.PrinterDevice, s.PrinterDevice);
        QVERIFY(!b.ShowStartChoices && !b.DefaultPresent && !b.ShowNavigationBar);
        QCOMPARE(b.PictureFolder, s.PictureFolder);
        QCOMPARE(b.MailingPrefix, s.MailingPrefix);
        QVERIFY(b.ContributeByName && b.EnableLogFile);
        QCOMPARE(b.MediaFolderName, s.MediaFolderName);
        QCOMPARE(b.BackupDest, s.BackupDest);
        QVERIFY(!b.BackupData && b.BackupLocal && !b.RestoreData && b.RestoreLocal);
        QCOMPARE(b.RestoreName, s.RestoreName);
        QCOMPARE(b.AbsentDays, 30);
        QCOMPARE(b.PDFFontEncoding, 2);
        QVERIFY(!b.ShowBirthdateYear);
        QCOMPARE(b.PhotoDirectoryStatus, s.PhotoDirectoryStatus);
        QCOMPARE(b.ManagersActive, 4);
        QCOMPARE(b.ManagersOpen, s.ManagersOpen);
        QCOMPARE(b.SMTPServer, s.SMTPServer);
        QCOMPARE(b.SMTPPort, 587);
        QCOMPARE(b.FromAddress, s.FromAddress);
        QVERIFY(b.CopyEmailToFrom && b.UseAuthentication && b.SSLRequired);
        QCOMPARE(b.SMTPUsername, s.SMTPUsername);
        QCOMPARE(b.SMTPPassword, s.SMTPPassword);
        QCOMPARE(b.SSLPort, 465);
        QCOMPARE(b.MailMergeFileName, s.MailMergeFileName);
        QVERIFY(b.MailMergePeopleFilterEnabled && b.OutlookPeopleFilterEnabled);
        QCOMPARE(b.MailMergePeopleFilter, s.MailMergePeopleFilter);
        QCOMPARE(b.MailMergeHouseholdsFilter, s.MailMergeHouseholdsFilter);
        QCOMPARE(b.MMPeopleFields, s.MMPeopleFields);
        QCOMPARE(b.MMHouseholdFields, s.MMHouseholdFields);
        QCOMPARE(b.ChurchName, s.ChurchName);
        QCOMPARE(b.ChurchWebPage, s.ChurchWebPage);
        // Goes through the table of lists with pointers to members, so a list added to that table
        // is compared without a change here. Only two lists are set above; the others have to
        // return as they were loaded.
        for (const TSelectionLists::ListInfo& info : TSelectionLists::All())
            QCOMPARE(b.Lists.*info.member, s.Lists.*info.member);
        QVERIFY(back.ReportSetup == g.ReportSetup);
    }

    void saveKeepsOtherSectionsAndDropsOlderKeys() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        // Mixes keys that the program has given up with others that must survive, and has
        // RestoreName in two sections to show which one counts.
        writeFile(g.SettingsFileName(),
                  QStringLiteral("[General]\nINIFilePath=/somewhere\nRestoreName=old.zip\nRestoreDest=x\n"
                                 "[Backup]\nRestoreName=new.zip\nBackupArchive=1\nBackupFormat=2\n"
                                 "[SmallGroupList]\nShowPhones=1\n[Managers]\nPeople=1\nStale=1\n"));
        LoadSettings(g, messages);
        QCOMPARE(g.Settings.RestoreName, QStringLiteral("old.zip")); // the General key wins while it exists
        // The save moves the value that won into the Backup section and removes the key in
        // General. If that key stayed, its old value would win again at each later start, over
        // anything saved since.
        QVERIFY(SaveSettings(g, messages));
        TIniFile ini(g.SettingsFileName());
        QVERIFY(ini.Load());
        QCOMPARE(ini.ReadString(QStringLiteral("Backup"), QStringLiteral("RestoreName")),
                 QStringLiteral("old.zip"));
        // A key that has to go is looked up by section and name, and the message of a failure
        // names the key.
        for (const auto& [section, key] : {std::pair{"General", "RestoreName"},
                                           {"General", "RestoreDest"},
                                           {"Backup", "BackupArchive"},
                                           {"Backup", "BackupFormat"},
                                           {"Managers", "Stale"}})
            QVERIFY2(!ini.ValueExists(QLatin1String(section), QLatin1String(key)), key);
        // Saving changes the file that is there and does not write a new one from memory, so
        // entries outside what it sets or removes stay as they were.
        QCOMPARE(ini.ReadString(QStringLiteral("General"), QStringLiteral("INIFilePath")),
                 QStringLiteral("/somewhere"));
        QVERIFY(ini.ReadBool(QStringLiteral("SmallGroupList"), QStringLiteral("ShowPhones")));
        QVERIFY(ini.ReadBool(QStringLiteral("Managers"), QStringLiteral("People")));
    }

    void localFileWinsAndOlderFilesGo() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        // Three files each give the same setting a different value, so the one that is loaded
        // tells which file was used.
        writeFile(g.ProgramFolder + QStringLiteral("QV.INI"),
                  QStringLiteral("[General]\nMailingPrefix=From QV\n"));
        writeFile(g.ProgramFolder + QStringLiteral("QVLOCAL.INI"),
                  QStringLiteral("[General]\nMailingPrefix=From local\n"));
        writeFile(g.SettingsFileName(), QStringLiteral("[General]\nMailingPrefix=From app data\n"));
        LoadSettings(g, messages);
        QCOMPARE(g.Settings.MailingPrefix, QStringLiteral("From local"));
        // Once saved, the value stands in the settings file and both older files have to be gone:
        // a QVLOCAL.INI left behind would win again at the next start and hide later changes.
        QVERIFY(SaveSettings(g, messages));
        QVERIFY(!QFile::exists(g.ProgramFolder + QStringLiteral("QV.INI")));
        QVERIFY(!QFile::exists(g.ProgramFolder + QStringLiteral("QVLOCAL.INI")));
        QVERIFY(readFile(g.SettingsFileName()).contains(QStringLiteral("MailingPrefix=From local")));
    }

    void olderSharedFileIsMigratedOnce() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        const QString shared = m_programFolder + QStringLiteral("/../shared");
        QDir().mkpath(shared);
        // The settings file below names no dataset, so the default data folder is the one in use
        // and the one that receives the users file.
        const QString dataset = g.DefaultDataFolder;
        // INIFilePath leads to the folder with the shared file. The church name stands in both
        // files with different values, to show that the shared one wins.
        writeFile(g.SettingsFileName(),
                  QStringLiteral("[General]\nINIFilePath=%1\n[ChurchInfo]\nName=Local name\n").arg(shared));
        writeFile(
            shared + QStringLiteral("/QVSHARE.INI"),
            QStringLiteral("[ChurchInfo]\nName=Grace Chapel\n[EquippingTitles]\nCount=1\n0=Alpha Course\n"
                           "[VisitTypes]\nCount=1\n0=Pastoral\n[DefaultReport]\nLeftMargin=0.75\n"));
        writeFile(shared + QStringLiteral("/QVUSERS.DAT"), QStringLiteral("users"));
        LoadSettings(g, messages);
        QCOMPARE(g.Settings.ChurchName, QStringLiteral("Grace Chapel"));
        // The older section EquippingTitles ends up in the list EquippingNames.
        QCOMPARE(g.Settings.Lists.EquippingNames, QStringList{QStringLiteral("Alpha Course")});
        QCOMPARE(g.Settings.Lists.VisitTypes, QStringList{QStringLiteral("Pastoral")});
        QCOMPARE(g.ReportSetup.LeftMargin, 0.75);
        // LoadSettings does the whole move without a call to SaveSettings: the shared file is gone
        // and the users file lies in the dataset's folder. The values must therefore be in the
        // settings file already, or the second start would lose them.
        QVERIFY(!QFile::exists(shared + QStringLiteral("/QVSHARE.INI")));
        QVERIFY(QFile::exists(dataset + QStringLiteral("/QVUSERS.DAT")));
        // Already in the settings file: a second start reads the same from there.
        TQVGlobals again;
        initGlobals(again, messages);
        LoadSettings(again, messages);
        QCOMPARE(again.Settings.ChurchName, QStringLiteral("Grace Chapel"));
        QCOMPARE(again.Settings.Lists.EquippingNames, QStringList{QStringLiteral("Alpha Course")});
    }

    void passwordIsNeverStoredInTheClear() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        // An older file with the password in the clear is accepted ...
        writeFile(g.SettingsFileName(), QStringLiteral("[EMail]\nSMTPPassword=PlainOldPass\n"));
        LoadSettings(g, messages);
        QCOMPARE(g.Settings.SMTPPassword, QStringLiteral("PlainOldPass"));
        // ... and sealed at the next save.
        QVERIFY(SaveSettings(g, messages));
        const QString text = readFile(g.SettingsFileName());
        QVERIFY(!text.contains(QStringLiteral("PlainOldPass")));
        // The mark before the sealed text is what tells it from a password in the clear when the
        // file is loaded again.
        QVERIFY(text.contains(QStringLiteral("SMTPPassword=QVSEALED1:")));
        TSecretStore store(g.AppDataFolder);
        // Whoever can read the key can open the password, so neither the group nor others may have
        // the right to read it; the masked permissions must come out empty.
        QCOMPARE(QFileInfo(store.KeyFile()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
        // A second program start with the key still in place gets the same password back, so
        // sealing loses nothing.
        TQVGlobals back;
        initGlobals(back, messages);
        LoadSettings(back, messages);
        QCOMPARE(back.Settings.SMTPPassword, QStringLiteral("PlainOldPass"));

        // A sealed value that cannot be opened gives no password rather than garbage.
        QFile::remove(store.KeyFile());
        // This start has the same settings file but no longer the key that belongs to it.
        TQVGlobals lost;
        initGlobals(lost, messages);
        LoadSettings(lost, messages);
        QVERIFY(lost.Settings.SMTPPassword.isEmpty());
    }

    // Two program instances on one settings file: each save writes what that instance changed
    // and keeps what the other saved meanwhile.
    void twoProgramsKeepEachOthersChanges() {
        TRecordedMessages messages;
        TQVGlobals a, b;
        initGlobals(a, messages);
        initGlobals(b, messages);
        // Makes the file first, so that both instances load the same state and start from equal
        // values.
        QVERIFY(SaveSettings(a, messages));
        LoadSettings(a, messages);
        LoadSettings(b, messages);
        // Instance a has loaded before this save, so it goes on holding the earlier church name
        // and list of cities.
        b.Settings.ChurchName = QStringLiteral("Grace Chapel");
        b.Settings.Lists.Cities = {QStringLiteral("Ely"), QStringLiteral("York")};
        QVERIFY(SaveSettings(b, messages));
        // Instance a changes one number and still holds old values for the rest. Writing all of
        // them would undo the save of b, so only what differs from a's last known state may go
        // into the file.
        a.Settings.AbsentDays = 14;
        QVERIFY(SaveSettings(a, messages));
        // After its first save a compares with a new starting point. This second save checks that
        // the church name and cities from b, which a has not loaded, are not taken for changes of
        // its own.
        a.Settings.MailingPrefix = QStringLiteral("The");
        QVERIFY(SaveSettings(a, messages)); // a second save of the same instance too
        TQVGlobals c;
        initGlobals(c, messages);
        LoadSettings(c, messages);
        QCOMPARE(c.Settings.ChurchName, QStringLiteral("Grace Chapel"));
        QCOMPARE(c.Settings.Lists.Cities, (QStringList{QStringLiteral("Ely"), QStringLiteral("York")}));
        QCOMPARE(c.Settings.AbsentDays, 14);
        QCOMPARE(c.Settings.MailingPrefix, QStringLiteral("The"));
        QVERIFY(messages.Errors.isEmpty());
    }

    void aLostKeyKeepsTheSealedPassword() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        g.Settings.SMTPPassword = QStringLiteral("s3cret");
        QVERIFY(SaveSettings(g, messages));
        TIniFile before(g.SettingsFileName());
        QVERIFY(before.Load());
        // The sealed text itself is kept, because without the key it can be compared but not
        // opened.
        const QString stored = before.ReadString(QStringLiteral("EMail"), QStringLiteral("SMTPPassword"));
        QVERIFY(stored.startsWith(QLatin1String("QVSEALED1:")));
        QFile::remove(TSecretStore(g.AppDataFolder).KeyFile());
        TQVGlobals lost;
        initGlobals(lost, messages);
        LoadSettings(lost, messages);
        QVERIFY(lost.Settings.SMTPPassword.isEmpty()); // asked for when it is used
        // Another setting is changed so that the save has something to write. The password was
        // empty when loaded and is still empty, so it counts as unchanged.
        lost.Settings.ChurchName = QStringLiteral("Other");
        QVERIFY(SaveSettings(lost, messages));
        TIniFile after(g.SettingsFileName());
        QVERIFY(after.Load());
        // The sealed text must be the same to the letter: writing the empty password from memory
        // would destroy the only copy of it.
        QCOMPARE(after.ReadString(QStringLiteral("EMail"), QStringLiteral("SMTPPassword")), stored);
    }

    // A full disk while the settings are written: the old file stays whole and the message says
    // why. On a small file system of the test's own.
    void aFullDiskKeepsTheOldSettings() {
        QV_WITH_OWN_MOUNTS();
        const QString mount = m_dir.filePath(QStringLiteral("small"));
        QDir().mkpath(mount);
        // Small enough to be filled in a moment, and its own file system, so that filling it does
        // not touch the disk the other tests use.
        const qvtest::TOwnMount small(mount, "64k");
        QVERIFY2(small.Mounted(), qPrintable(small.Error()));
        TRecordedMessages messages;
        TQVGlobals g;
        // initGlobals is not used here because the settings have to lie on the small file system:
        // InitFolders gets the mount in place of m_systemData, while the program folder stays
        // outside it.
        InitProgramValues(g, m_programFolder, QDir::tempPath());
        InitFolders(g, messages, mount, m_documents);
        g.Settings.ChurchName = QStringLiteral("Grace Chapel");
        QVERIFY(SaveSettings(g, messages));
        // Taken while there is still room, to be compared after the failed save.
        const QString before = readFile(g.SettingsFileName());
        QVERIFY(before.contains(QLatin1String("Grace Chapel")));
        // Fill the disk to the last block.
        {
            // The file is closed at the end of the block but stays on the disk, so the space
            // remains taken while the settings are saved.
            QFile filler(mount + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly));
            const QByteArray block(4096, 'x');
            // Writes blocks of 4096 bytes until one no longer fits. The flush is needed because
            // QFile buffers: write alone can report success before the system has been asked for
            // the space.
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
        g.Settings.ChurchName = QStringLiteral("Changed");
        QVERIFY(!SaveSettings(g, messages));
        QCOMPARE(messages.Errors.size(), 1);
        QVERIFY2(messages.Errors.first().startsWith(QStringLiteral("Unable to save settings to ")),
                 qPrintable(messages.Errors.first()));
        // The ending is the system's own text for a full disk, so the message passes on the real
        // cause and not just that the save failed.
        QVERIFY(messages.Errors.first().endsWith(QStringLiteral("No space left on device")));
        // The new content must not be written over the old file directly, as that would cut it
        // short before the lack of space is noticed.
        QCOMPARE(readFile(g.SettingsFileName()), before);
        // A half-written helper file left in the folder would show up in this list.
        QCOMPARE(QDir(g.AppDataFolder).entryList(QDir::Files), QStringList{QStringLiteral("QV.INI")});
    }

    void datasetSettingsEmptyValuesTakeDefaults() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages);
        // Covers the three cases for a label: a key with no value, keys with a value and, for the
        // instructor's label, no key at all.
        writeFile(g.DatasetSettingsFileName(),
                  QStringLiteral("[PeopleManager]\nUserDate1=\nUserDate2=Baptism\nPeopleUser4=Shoe size\n"));
        LoadDatasetSettings(g, messages);
        // The names in the file count from 1 and the arrays from 0, so UserDate1 is UserDate[0]
        // and PeopleUser4 is PeopleUser[3]. An empty value gives the default label, which keeps a
        // field from having none.
        QCOMPARE(g.DatasetSettings.UserDate[0], QStringLiteral("User Date 1"));
        QCOMPARE(g.DatasetSettings.UserDate[1], QStringLiteral("Baptism"));
        QCOMPARE(g.DatasetSettings.PeopleUser[3], QStringLiteral("Shoe size"));
        QCOMPARE(g.DatasetSettings.InstructorLabel, QStringLiteral("Instructor"));

        g.DatasetSettings.InstructorLabel = QStringLiteral("Teacher");
        // Having nothing to do counts as success, so the result is true all the same.
        QVERIFY(SaveDatasetSettings(g, messages)); // no dataset open: nothing is written
        QVERIFY(!readFile(g.DatasetSettingsFileName()).contains(QStringLiteral("Teacher")));
        // Set by hand because no dataset is really opened here; the flag alone decides whether the
        // save writes.
        g.DatasetOpen = true;
        QVERIFY(SaveDatasetSettings(g, messages));
        TQVGlobals back;
        // The dataset's folder is all that is needed to find its settings, so this object does
        // without initGlobals.
        back.CurrentDataset = g.CurrentDataset;
        LoadDatasetSettings(back, messages);
        QCOMPARE(back.DatasetSettings.InstructorLabel, QStringLiteral("Teacher"));
        // The label that was read from the file and not changed has to survive the save beside the
        // new one.
        QCOMPARE(back.DatasetSettings.UserDate[1], QStringLiteral("Baptism"));
    }
};

QV_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
