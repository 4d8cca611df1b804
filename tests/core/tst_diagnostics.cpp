/*
 * Drives the support diagnostics through a real main window: first the list of lines built from
 * the globals, then the table versions of one folder, then the dialog with simulated clicks and
 * keys, and last the question whether the desktop has a program for a kind of file. The window
 * made before a test holds the program, its folders and its recorded messages, and the tests reach
 * all of these through it. The dialog test ends outside the dialog, comparing the clipboard, the
 * messages and the settings file with what was done inside it.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "app/TSupportCommands.h"
#include "core/model/TDiagnostics.h"
#include "core/model/TIniFile.h"
#include "core/model/TWebBrowser.h"
#include "core/ui/TDiagnosticsForm.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>

// Help > Diagnostics: the lines for support, the table versions of the program's database
// files only, the clipboard, and the log-file switch that reaches the settings file.
class TestDiagnostics : public QObject {
    Q_OBJECT

private:
    // Made new by init and released by cleanup, so this pointer and the reference from g() hold
    // good only while a test function runs.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;

    TQVGlobals& g() { return m_w->Program->Globals; }
    // A failed QVERIFY returns from this helper alone: the test is marked as failed, but its
    // caller runs on without the file.
    static void writeFile(const QString& path, const QByteArray& data) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
    }
    void cleanup() { m_w.reset(); }

    void linesNameTheProgramFoldersAndTables() {
        // Written before the lines are built, because the two dataset lines checked below repeat
        // the ProgramVer and Version found here.
        writeFile(g().DatasetSettingsFileName(), "[Data]\nProgramVer=0.1.0.1\nVersion=Spring\n");
        const QStringList lines = TDiagnostics::Lines(g());
        // The heading lines are checked by position, so a line added among them shifts the numbers
        // that follow.
        QCOMPARE(lines.first(), QStringLiteral("Program Name: Quorvel"));
        QCOMPARE(lines[1], QStringLiteral("Program Version: ") + g().ProgramVersion);
        QCOMPARE(lines[2], QStringLiteral("Program Path: ") + g().ProgramFolder);
        QCOMPARE(lines[3], QStringLiteral("App Data Path: ") + g().AppDataFolder);
        QCOMPARE(lines[5], QStringLiteral("Dataset Path: ") + g().CurrentDataset);
        QVERIFY(lines[6].startsWith(QStringLiteral("Operating System: ")));
        const int app = lines.indexOf(QStringLiteral("App Data Folder"));
        QCOMPARE(lines[app + 1], QStringLiteral("==============="));
        QCOMPARE(lines[app + 2], QStringLiteral("INI File Name: ") + g().SettingsFileName());
        QCOMPARE(lines[app + 3], QStringLiteral("QVFilters.db: QVFilters 1.2"));
        const int data = lines.indexOf(QStringLiteral("Dataset Folder"));
        QCOMPARE(lines[data + 1], QStringLiteral("=============="));
        QCOMPARE(lines[data + 2], g().DatasetSettingsFileName() + QStringLiteral(" - ProgramVer: 0.1.0.1"));
        QCOMPARE(lines[data + 3], g().DatasetSettingsFileName() + QStringLiteral(" - Version: Spring"));
        // The pattern is anchored at both ends and leaves the numbers open, so a new table version
        // does not break the test but a second QVPeople line does.
        QCOMPARE(
            lines.filter(QRegularExpression(QStringLiteral("^QVData\\.db: QVPeople \\d+\\.\\d+$"))).size(),
            1);
        // Ties the count to the open database: one line for each table, however many tables the
        // program gains.
        QCOMPARE(lines.filter(QStringLiteral("QVData.db: ")).size(),
                 m_w->Program->Database->TableNames().size());
        QVERIFY(lines.last().isEmpty());
    }

    void onlyTheProgramsDatabaseFilesAreListed() {
        const QString folder = m_w->Program->Dir.filePath(QStringLiteral("mixed"));
        QDir().mkpath(folder);
        // Copies of the saved-filters database, one under a name of the program, one not.
        TDatabase::SnapshotFile(TdmFilters::FiltersFile(g().AppDataFolder),
                                folder + QStringLiteral("/Other.db"));
        TDatabase::SnapshotFile(TdmFilters::FiltersFile(g().AppDataFolder),
                                folder + QStringLiteral("/qvcopy.db"));
        // A file with a fitting name that cannot be read as a database must still give a line, not
        // vanish or stop the listing.
        writeFile(folder + QStringLiteral("/QVJunk.db"), "not a database");
        // The prefix QV also takes in qvcopy.db, so case does not count in the match. Nor does it
        // in the order: c comes before J here, while a plain comparison of characters would put
        // QVJunk.db first.
        QCOMPARE(TDiagnostics::TableLines(folder, QStringLiteral("QV")),
                 (QStringList{"qvcopy.db: QVFilters 1.2", "QVJunk.db: Unable to access"}));
    }

    void dialogCopiesItsTextAndSwitchesTheLogFile() {
        TSupportCommands commands(*m_w->Main);
        commands.Install();
        // The box must start switched off, since the space key below only toggles it.
        QVERIFY(!g().Settings.EnableLogFile);
        qvtest::TModalWatcher watcher;
        QString shown;
        // Set before the action is triggered, because the checks after trigger() rely on what this
        // handler did while the dialog was open.
        watcher.OnDialog = [&](QDialog* d) {
            auto* form = qobject_cast<TDiagnosticsForm*>(d);
            // Other dialogs are passed over, and a filled text marks the work as done: a second
            // pass would press space again and switch the log file back off.
            if (!form || !shown.isEmpty())
                return;
            shown = qvtest::Part<QPlainTextEdit>(form, "memDiagnostics")->toPlainText();
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnClipboard"), Qt::LeftButton);
            // Replaced before the button is clicked, so no file manager starts and the refusal
            // leads to the error message expected below.
            form->OpenFolder = [](const QString&) { return false; };
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnOpenAppData"), Qt::LeftButton);
            qvtest::Part<QCheckBox>(form, "cbEnableLogFile")->setFocus();
            QTest::keyClick(qvtest::Part<QCheckBox>(form, "cbEnableLogFile"), Qt::Key_Space);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnClose"), Qt::LeftButton);
        };
        m_w->Main->Action(QStringLiteral("acDiagnostics"))->trigger();
        QVERIFY(shown.startsWith(QStringLiteral("Program Name: Quorvel\n")));
        QCOMPARE(QApplication::clipboard()->text(), shown);
        QCOMPARE(m_w->Program->Messages.Errors, QStringList{"Unable to open App Data folder!"});
        // The switch survives the settings being read again after the dialog.
        QVERIFY(g().Settings.EnableLogFile);
        // Read by a separate object from the file itself; the default of false makes a missing key
        // fail the test.
        TIniFile ini(g().SettingsFileName());
        ini.Load();
        QVERIFY(ini.ReadBool(QStringLiteral("General"), QStringLiteral("EnableLogFile"), false));
        QVERIFY(g().DatasetOpen);
    }

    // A file or folder goes to the desktop only when the desktop names a program for its kind:
    // otherwise the hand-over would "succeed" and nothing would ever open.
    void filesGoOnlyToAProgramTheDesktopNames() {
        if (QStandardPaths::findExecutable(QStringLiteral("xdg-mime")).isEmpty())
            QSKIP("xdg-mime is not installed");
        QVERIFY(!TWebBrowser::HasHandler(QStringLiteral("application/x-qvtest-nothing")));
        // Needs XDG_DATA_HOME and XDG_CONFIG_HOME to be set: an unset variable reads as empty, and
        // the path would become /applications.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
        QDir().mkpath(data);
        writeFile(data + QStringLiteral("/qvtest-viewer.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=text/x-qvtest;\n");
        // The desktop entry says which type the viewer can open; this list makes it the default
        // for that type.
        writeFile(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/mimeapps.list"),
                  "[Default Applications]\ntext/x-qvtest=qvtest-viewer.desktop\n");
        QVERIFY(TWebBrowser::HasHandler(QStringLiteral("text/x-qvtest")));
        QVERIFY(!TWebBrowser::OpenFile(m_w->Program->Dir.filePath(QStringLiteral("not-there.txt"))));
    }
};

QV_TEST_MAIN(TestDiagnostics)
#include "tst_diagnostics.moc"
