/*
 * Triggers the acBackup and acRestore actions of a test main window and checks what they leave
 * behind: row counts, settings, recorded messages and open managers. Before a test function,
 * init() builds a fresh window and seeds three households of two people. The tests then go through
 * run(), which triggers an action and hands its dialog to a step that types and clicks. Steps
 * capture the test's locals by reference, and results are mostly checked once run() has returned.
 * The expected counts, such as 2 households after deleteAFamily() and 3 after a restore, all rest
 * on that seed.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "app/TBackupCommands.h"
#include "core/model/TIniFile.h"
#include "core/ui/TBackupForm.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TManagerWindow.h"
#include "core/ui/TRestoreForm.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

// File > Backup and File > Restore as a user works them from the main window: the manager
// windows are recorded and closed, the dialogs are filled in by keyboard and mouse, a restore
// brings a deleted family back and reopens the dataset.
class TestBackupWindows : public QObject {
    Q_OBJECT

private:
    // Declared before m_commands so that the window outlives the commands built on it, even if
    // only the destructors run.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    std::unique_ptr<TBackupCommands> m_commands;
    // Not owned: it points into m_w, so it and the helpers g(), db(), households() and people()
    // are usable only between init() and cleanup().
    qvtest::TTestProgram* m_p = nullptr;

    TQVGlobals& g() { return m_p->Globals; }
    TDatabase& db() { return *m_p->Database; }
    int households() { return db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVHouse")).toInt(); }
    int people() { return db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt(); }

    // Goes through key events rather than setText(), so the edit reacts as it does to a user.
    // Whatever the dialog filled in beforehand is selected and deleted first; with an empty text
    // no keys follow, which leaves the field blank.
    static void typeInto(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Runs the command; each time its dialog is up (and only once per showing) the step given
    // is done in it.
    template <class TForm> void run(const char* action, std::function<void(TForm*)> step) {
        // The watcher has to exist before the action is triggered and live until trigger()
        // returns, because the step runs from its callback in between.
        qvtest::TModalWatcher watcher;
        QDialog* handled = nullptr;
        watcher.OnDialog = [&](QDialog* d) {
            auto* form = qobject_cast<TForm*>(d);
            // Other dialogs, such as a message box on top of the form, fail the cast and are left
            // alone.
            if (!form || d == handled)
                return;
            // Set before the step runs: clicks in the step can bring the watcher back here for the
            // same dialog, and the step must not start a second time inside itself.
            handled = d;
            step(form);
            // A dialog still visible after its step is forgotten, so the step may run on it again;
            // one that has closed stays marked and is skipped.
            handled = d->isVisible() ? nullptr : d;
        };
        // A disabled action does nothing here and the step never runs, without any error from
        // run() itself. Tests therefore need a check after the call that fails if nothing
        // happened.
        m_w->Main->Action(QLatin1String(action))->trigger();
    }
    // Returns the archive's path, or an empty string unless the folder holds exactly one QV*.zip
    // afterwards. A second backup into the same folder would thus count as a failure if it added
    // another archive, so give each call a folder without one.
    QString backupFromTheMenu(const QString& folder) {
        run<TBackupForm>("acBackup", [&](TBackupForm* form) {
            typeInto(qvtest::Part<TFolderEdit>(form, "edDestination")->Edit(), folder);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnBackup"), Qt::LeftButton);
        });
        const QStringList made = QDir(folder).entryList({QStringLiteral("QV*.zip")}, QDir::Files);
        return made.size() == 1 ? JoinPath(folder, made.first()) : QString();
    }
    // Removes the household with the lowest FAMILYID and its people, taking the seed from 3
    // households and 6 people to 2 and 4. The people go first, so no person is left pointing at a
    // missing household.
    void deleteAFamily() {
        const qint64 family =
            db().ScalarQuery(QStringLiteral("SELECT MIN(FAMILYID) FROM QVHouse")).toLongLong();
        db().ExecQuery(QStringLiteral("DELETE FROM QVPeople WHERE FAMILYID = ?"), {family});
        db().ExecQuery(QStringLiteral("DELETE FROM QVHouse WHERE FAMILYID = ?"), {family});
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no test sees another's
    // rows, settings or messages.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        g().CurrentUserIsAdmin = true;
        // The enabled state of the two actions follows the administrator flag only after this
        // call.
        m_w->Main->UpdateMainMenus();
        m_commands = std::make_unique<TBackupCommands>(*m_w->Main, m_w->Filters);
        m_commands->Install();
        for (int f = 0; f < 3; ++f) {
            db().ExecQuery(QStringLiteral("INSERT INTO QVHouse (LASTNAME, FULLNAME) VALUES (?, ?)"),
                           {QStringLiteral("Family%1").arg(f), QStringLiteral("Family%1").arg(f)});
            // The highest id is taken as that of the household just inserted, which links the two
            // people below to it.
            const qint64 id =
                db().ScalarQuery(QStringLiteral("SELECT MAX(FAMILYID) FROM QVHouse")).toLongLong();
            for (int p = 0; p < 2; ++p)
                db().ExecQuery(
                    QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID) VALUES (?, ?, ?)"),
                    {QStringLiteral("Family%1").arg(f), QStringLiteral("P%1").arg(p), id});
        }
    }
    void cleanup() {
        // The commands were built on the main window and its filters, so they go before the window
        // does.
        m_commands.reset();
        m_w.reset();
    }

    void backupAndRestoreBringBackADeletedFamily() {
        // Gives the backup an open manager to record and close; the checks below look for it in
        // ManagersOpen.
        QVERIFY(m_w->Main->OpenManager(TManagerCode::People));
        const QString folder = m_p->Dir.filePath(QStringLiteral("usb stick"));
        QDir().mkpath(folder);
        const QString archive = backupFromTheMenu(folder);
        QVERIFY2(!archive.isEmpty(), qPrintable(m_p->Messages.Errors.join(QLatin1Char('|'))));
        // The managers were recorded and closed, and stay closed.
        QVERIFY(m_w->Main->OpenManagers().isEmpty());
        QVERIFY(g().Settings.ManagersOpen.value(QStringLiteral("People")));
        QCOMPARE(g().Settings.BackupDest, folder);
        // Read back from the file, which shows that the destination was written to disk and not
        // just kept in memory.
        TIniFile ini(g().SettingsFileName());
        ini.Load();
        QCOMPARE(ini.ReadString(QStringLiteral("Backup"), QStringLiteral("BackupDest")), folder);

        // Done after the backup, so the archive still holds the family and only a real restore can
        // bring the counts back to 3 and 6.
        deleteAFamily();
        QCOMPARE(households(), 2);
        QCOMPARE(people(), 4);
        // The backup left no manager open, so one is opened here for the restore to close and
        // reopen.
        QVERIFY(m_w->Main->OpenManager(TManagerCode::Library));

        run<TRestoreForm>("acRestore", [&](TRestoreForm* form) {
            // A failed check inside a step returns from the lambda only: the failure is recorded,
            // but the rest of the step, including the click that closes the dialog, is skipped.
            QVERIFY(!g().DatasetOpen); // the dataset is closed while the dialog is up
            QCOMPARE(qvtest::Part<TFolderEdit>(form, "edDataFolder")->Text(), g().LastDataset);
            QVERIFY(qvtest::Part<QCheckBox>(form, "cbRestoreData")->isChecked());
            QVERIFY(!qvtest::Part<QCheckBox>(form, "cbRestoreLocal")->isChecked());
            typeInto(qvtest::Part<QLineEdit>(form, "edFileName"), archive);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        });
        QVERIFY2(m_p->Messages.Errors.isEmpty(), qPrintable(m_p->Messages.Errors.join(QLatin1Char('|'))));
        QVERIFY(g().DatasetOpen);
        QCOMPARE(households(), 3);
        QCOMPARE(people(), 6);
        QCOMPARE(g().Settings.RestoreName, archive);
        QVERIFY(m_w->Filters); // the saved filters are open again
        // The managers open when the dataset closed for the restore are open again.
        QVERIFY(m_w->Main->Manager(TManagerCode::Library));
    }

    // On a new computer: the settings come from an office whose dataset folder is not here, and
    // the data is restored to a folder of this computer. That folder is the one opened, and
    // nothing warns about the other computer's folder.
    void settingsFromAnotherComputerOpenTheRestoredData() {
        const QString folder = m_p->Dir.filePath(QStringLiteral("usb stick"));
        QDir().mkpath(folder);
        const QString archive = backupFromTheMenu(folder);
        QVERIFY(!archive.isEmpty());
        const QString here = m_p->Dir.filePath(QStringLiteral("new computer data"));
        QDir().mkpath(here);
        // The rename waits until the dialog is up, when the dataset is already closed. LastDataset
        // keeps the old path, which now leads nowhere.
        run<TRestoreForm>("acRestore", [&](TRestoreForm* form) {
            // The office's folder is not on this computer.
            QVERIFY(QDir().rename(g().LastDataset, g().LastDataset + QStringLiteral(" elsewhere")));
            typeInto(qvtest::Part<QLineEdit>(form, "edFileName"), archive);
            typeInto(qvtest::Part<TFolderEdit>(form, "edDataFolder")->Edit(), here);
            // Clicks near the left edge, on the box itself. The default position is the widget's
            // centre, which in a wide check box can lie beyond the label, where a click does not
            // toggle it.
            QTest::mouseClick(qvtest::Part<QCheckBox>(form, "cbRestoreLocal"), Qt::LeftButton, {},
                              QPoint(qvtest::Part<QCheckBox>(form, "cbRestoreLocal")->height() / 2,
                                     qvtest::Part<QCheckBox>(form, "cbRestoreLocal")->height() / 2));
            QVERIFY(qvtest::Part<QCheckBox>(form, "cbRestoreData")->isChecked() &&
                    qvtest::Part<QCheckBox>(form, "cbRestoreLocal")->isChecked());
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnRestore"), Qt::LeftButton);
        });
        QVERIFY2(m_p->Messages.Errors.isEmpty(), qPrintable(m_p->Messages.Errors.join(QLatin1Char('|'))));
        QVERIFY2(m_p->Messages.Warnings.isEmpty(), qPrintable(m_p->Messages.Warnings.join(QLatin1Char('|'))));
        QVERIFY(g().DatasetOpen);
        QCOMPARE(g().CurrentDataset, here);
        // The target folder was created empty, so the three households can only have come from the
        // archive.
        QCOMPARE(households(), 3);
    }

    void backupNeedsADestination() {
        // The step can be run again while the dialog stays visible; the counter keeps the
        // empty-destination attempt to the first run, and later runs just cancel.
        int shown = 0;
        run<TBackupForm>("acBackup", [&](TBackupForm* form) {
            if (++shown == 1) {
                typeInto(qvtest::Part<TFolderEdit>(form, "edDestination")->Edit(), QString());
                QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnBackup"), Qt::LeftButton);
                QVERIFY(form->isVisible());
                QCOMPARE(m_p->Messages.Errors, QStringList{"You must specify a backup destination"});
            }
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        });
        QVERIFY(g().Settings.BackupDest.isEmpty());
    }

    // The family is deleted without a backup, so a count of 2 shows that cancelling neither
    // brought rows back nor lost more.
    void cancelledRestoreReopensTheDatasetUnchanged() {
        deleteAFamily();
        run<TRestoreForm>("acRestore", [](TRestoreForm* form) {
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        });
        QVERIFY(g().DatasetOpen);
        QCOMPARE(households(), 2);
        QVERIFY(m_w->Filters);
    }

    // A backup holds every visit and gift, a restore replaces everyone's data: both are the
    // administrators'.
    void backupAndRestoreAreForAdministrators() {
        g().CurrentUserIsAdmin = false;
        m_w->Main->UpdateMainMenus();
        for (const char* name : {"acBackup", "acRestore"}) {
            QAction* a = m_w->Main->Action(QLatin1String(name));
            QVERIFY(!a->isEnabled());
            qvtest::TModalWatcher watcher;
            // Triggering a disabled QAction has no effect, so the watcher, new for each action,
            // must have recorded nothing.
            a->trigger();
            QVERIFY(watcher.Texts.isEmpty());
        }
        QVERIFY(g().DatasetOpen); // nothing was closed for a restore
        g().CurrentUserIsAdmin = true;
        m_w->Main->UpdateMainMenus();
        QVERIFY(m_w->Main->Action(QStringLiteral("acBackup"))->isEnabled());
    }

    // A folder that is not there yet is made; a backup that fails keeps the window open.
    void backupMakesItsFolderAndStaysOpenAfterAnError() {
        // Two levels are missing here, "new" and "nightly" below it, so the whole path has to be
        // created.
        const QString folder = m_p->Dir.filePath(QStringLiteral("new/nightly"));
        QVERIFY(!backupFromTheMenu(folder).isEmpty());
        // An ordinary file stands where a parent folder is needed, so "a file/below" cannot be
        // created and the backup has to fail.
        const QString blocked = m_p->Dir.filePath(QStringLiteral("a file"));
        QFile f(blocked);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        bool stayed = false;
        run<TBackupForm>("acBackup", [&](TBackupForm* form) {
            typeInto(qvtest::Part<TFolderEdit>(form, "edDestination")->Edit(),
                     blocked + QStringLiteral("/below"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnBackup"), Qt::LeftButton);
            // Noted before Cancel closes the form and checked after run(); as it starts out false,
            // the test also fails if the dialog never appeared.
            stayed = form->isVisible();
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        });
        QVERIFY(stayed);
        // Must come before first() is used below: on an empty list this check ends the test.
        QCOMPARE(m_p->Messages.Errors.size(), 1);
        QVERIFY2(
            m_p->Messages.Errors.first().startsWith(QStringLiteral("Unable to create the backup folder")),
            qPrintable(m_p->Messages.Errors.first()));
    }

    // Qt Test pairs this with the function of the same name without _data and runs that once per
    // row.
    void restoreNeedsAnExistingFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << "You must specify a backup file name";
        QTest::newRow("missing") << "/no/such/QV000000000000.zip"
                                 << "The backup file specified does not exist";
    }
    void restoreNeedsAnExistingFile() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        run<TRestoreForm>("acRestore", [&](TRestoreForm* form) {
            typeInto(qvtest::Part<QLineEdit>(form, "edFileName"), name);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnRestore"), Qt::LeftButton);
            QVERIFY(form->isVisible());
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        });
        // Comparing the whole list also proves that the message came exactly once and that no
        // other error joined it.
        QCOMPARE(m_p->Messages.Errors, QStringList{message});
        QVERIFY(g().DatasetOpen);
    }
};

QV_TEST_MAIN(TestBackupWindows)
#include "tst_backupwindows.moc"
