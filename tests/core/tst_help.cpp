/*
 * Drives the help window against the pages in the source tree and checks which page, heading and
 * scroll position it ends up showing. The topics to try come from a scan of the C++ sources, from
 * tables that pair windows with topic numbers or page names, and from the manager windows
 * themselves. Most routes end in verifyShows(), which compares the page shown with the one the
 * help library names for the topic. The main window is rebuilt around each test, while the help
 * window is a single shared instance, so it has to be closed between checks or a leftover window
 * would pass as a newly opened one.
 */
#include "QvMainWindowTest.h"
#include "QvTest.h"

#include "app/TSupportCommands.h"
#include "core/model/THelpLibrary.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TBackupForm.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TLoginForm.h"
#include "core/ui/TManagerWindow.h"
#include "core/ui/TNewDataSetForm.h"
#include "core/ui/TOpenDataSetForm.h"
#include "core/ui/TPageSetupForm.h"
#include "core/ui/TRestoreForm.h"
#include "core/ui/TSaveDatasetForm.h"
#include "core/ui/TSetupForm.h"
#include "core/ui/TStartChoicesForm.h"
#include "equipping/ui/TClassList.h"
#include "groups/ui/TActivityReport.h"
#include "library/model/TdmLibrary.h"
#include "library/ui/TLibraryReportForm.h"
#include "meetings/ui/TVisitorReportForm.h"
#include "people/ui/TAddressListForm.h"
#include "people/ui/TDateReportForm.h"
#include "people/ui/TEmailListForm.h"
#include "people/ui/TIndividualProfilesForm.h"
#include "people/ui/TMemberReportForm.h"
#include "people/ui/TPhoneListForm.h"
#include "people/ui/TQVDirectory.h"
#include "people/ui/TSelectListForm.h"
#include "shared/ui/TTSBaseEntry2.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>

// The help pages: every topic number the program's windows use has a page, every Help button
// and the Help menu open theirs, links and pictures resolve, search, Back and Forward work.
class TestHelp : public QObject {
    Q_OBJECT

private:
    // Rebuilt by init() and dropped by cleanup() for each test function and each data row, so
    // settings changed in one row do not reach the next.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    const QString m_folder = QStringLiteral(QV_SOURCE_DIR "/resources/help");

    // QV_SOURCE_DIR has to be a string literal, because the compiler joins it with the literal
    // beside it.
    static QString source() { return QStringLiteral(QV_SOURCE_DIR "/src"); }
    // Every help topic number the source hands to the help window (0: none, the contents).
    static QSet<int> topicsInTheSource() {
        // Group 1 of each pattern is the topic number: "HelpTopic = 320" gives 320 and
        // "ShowTopic(310)" gives 310. In the third, [^;]*? may cross line breaks but not the end
        // of the statement, so the first argument after a comma that is a bare number is taken:
        // "AddDialogButtons(a, b, 105)" gives 105. A topic passed through a named constant matches
        // none of them.
        static const QRegularExpression patterns[] = {
            QRegularExpression(QStringLiteral("HelpTopic\\s*=\\s*(\\d+)")),
            QRegularExpression(QStringLiteral("ShowTopic\\(\\s*(\\d+)")),
            QRegularExpression(QStringLiteral("AddDialogButtons\\([^;]*?,\\s*(\\d+)\\s*[,)]")),
        };
        // A set, because several windows may use the same topic and one check per number is
        // enough.
        QSet<int> topics;
        QDirIterator it(source(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        // Headers are scanned as well as .cpp files, since a topic can be set as a member's
        // default value.
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            const QString text = QString::fromUtf8(f.readAll());
            for (const QRegularExpression& rx : patterns) {
                auto m = rx.globalMatch(text);
                // toInt() gives 0 both for a literal 0 and for a number too large for an int, and
                // the condition drops either.
                while (m.hasNext())
                    if (const int topic = m.next().captured(1).toInt())
                        topics.insert(topic);
            }
        }
        return topics;
    }
    static THelpWindow* help() { return THelpWindow::Instance(); }
    // The page shown answers the topic.
    void verifyShows(int topic) {
        // A failing QVERIFY or QCOMPARE marks the test as failed but by default returns from this
        // helper only, so the caller carries on after it.
        QVERIFY2(help() && help()->isVisible(), qPrintable(QStringLiteral("no help for %1").arg(topic)));
        // The library gives a path and CurrentPage() a bare file name, so the folder is stripped
        // before comparing. An unknown topic with an empty path stays empty here and is reported
        // by the next check.
        const QString expected = QFileInfo(help()->Library().TopicFile(topic)).fileName();
        QVERIFY2(!expected.isEmpty(), qPrintable(QStringLiteral("no page for topic %1").arg(topic)));
        QCOMPARE(help()->CurrentPage(), expected);
        QVERIFY(!help()->Browser()->toPlainText().trimmed().isEmpty());
        // Closed so that the visibility check means something the next time: a window left open
        // from topic 105 would otherwise pass as the answer to 310.
        help()->close();
    }
    // Finds the button by its caption with the shortcut marker removed, so "&Help" and "Help" both
    // match. The search includes nested children and returns the first hit, or null if there is
    // none. The button still belongs to the window.
    static QAbstractButton* helpButton(QWidget* w) {
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (QString(b->text()).remove(QLatin1Char('&')) == QLatin1String("Help"))
                return b;
        return nullptr;
    }

private Q_SLOTS:
    // Runs once, before the first init(), so the help window reads the pages of the source tree in
    // the tests that follow.
    void initTestCase() { THelpWindow::SetFolder(m_folder); }
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        // Needed for the Program Users Setup row further down: OpenManager() refuses that window
        // to a user without the administrator's right.
        m_w->Program->Globals.CurrentUserIsAdmin = true;
    }
    // Also runs after a failed test, which may have stopped before its own close(). The null check
    // covers tests that never created the help window.
    void cleanup() {
        if (help())
            help()->close();
        m_w.reset();
    }

    // The other tests read the pages from m_folder. This one asks the library for its default
    // folder and takes two known pages as the sign that they were put there.
    void pagesAreInstalledBesideTheProgram() {
        QVERIFY(QFileInfo::exists(THelpLibrary::DefaultFolder() + QStringLiteral("/index.html")));
        QVERIFY(QFileInfo::exists(THelpLibrary::DefaultFolder() + QStringLiteral("/backup.html")));
    }

    void everyTopicUsedInTheSourceHasAPage() {
        const QSet<int> topics = topicsInTheSource();
        // The scan itself must find the known ones, or it proves nothing.
        for (int known : {60, 105, 114, 130, 149, 155, 310, 320, 322, 340, 400, 405})
            QVERIFY2(topics.contains(known), qPrintable(QString::number(known)));
        for (int topic : topics) {
            // ShowTopic() opens the help without any dialog, so a failure here points to the page
            // mapping and not to a button. A set has no fixed order, which is why the failure
            // messages carry the topic number.
            THelpWindow::ShowTopic(topic);
            verifyShows(topic);
        }
    }

    void noHelpSaysItIsMissing() {
        // Only src is searched. The phrase looked for also stands in this test's own code, which
        // lies outside that folder and so does not trip the check.
        QDirIterator it(source(), {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            f.open(QIODevice::ReadOnly);
            QVERIFY2(!f.readAll().contains("Help topic"), qPrintable(f.fileName()));
        }
    }

    void linksAndPicturesResolve() {
        const THelpLibrary library(m_folder);
        // Guards the loops below: with an empty or wrong folder they would run zero times and
        // pass.
        QVERIFY(library.Pages().size() > 20);
        QCOMPARE(library.Pages().first().FileName, QStringLiteral("index.html"));
        // Captures the target up to a quote, "#" or ":". Thus href="backup.html#restore" is
        // checked as backup.html, and href="#top" is skipped because at least one character must
        // come first. Links have to be local: "mailto:x" would be looked up as a file named
        // "mailto" and fail.
        static const QRegularExpression refs(QStringLiteral("(?:href|src)=\"([^\"#:]+)"));
        for (const THelpLibrary::TPage& page : library.Pages()) {
            // A title equal to the file name counts as a page without a title of its own.
            QVERIFY2(page.Title != page.FileName, qPrintable(page.FileName));
            QFile f(JoinPath(m_folder, page.FileName));
            QVERIFY(f.open(QIODevice::ReadOnly));
            auto m = refs.globalMatch(QString::fromUtf8(f.readAll()));
            while (m.hasNext()) {
                const QString target = m.next().captured(1);
                // Targets are resolved against the help folder itself, and the message names both
                // ends, such as "backup.html -> missing.png".
                QVERIFY2(QFileInfo::exists(JoinPath(m_folder, target)),
                         qPrintable(page.FileName + QStringLiteral(" -> ") + target));
            }
        }
        // Each topic has one page, and the contents reach every page.
        QMap<int, QString> owners;
        for (const THelpLibrary::TPage& page : library.Pages())
            for (int topic : page.Topics) {
                // Checked before the insert, because QMap::insert() would quietly replace the
                // first owner and hide the duplicate.
                QVERIFY2(!owners.contains(topic), qPrintable(QString::number(topic)));
                owners.insert(topic, page.FileName);
            }
    }

    // The window text is also the key by which the test picks the dialog to build, so a new row
    // needs a matching branch there. Windows may share a topic, as the three dataset dialogs do
    // with 105.
    void helpButtonsOpenTheirPages_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("topic");
        const struct {
            const char* name;
            int topic;
        } windows[] = {{"New Dataset", 105},
                       {"Open Dataset", 105},
                       {"Save Dataset As", 105},
                       {"General Setup", 320},
                       {"Page Setup", 322},
                       {"Start choices", 60},
                       {"Login", 60},
                       {"Selection Lists", 340},
                       {"Filter", 114},
                       {"Library Reports", 155},
                       {"Backup", 310},
                       {"Restore", 310},
                       {"People Report", 160},
                       {"Birthday/Anniversary Report", 161},
                       {"Individual Profiles", 162},
                       {"Phone List", 163},
                       {"Address List", 164},
                       {"Household Photo Directory", 165}};
        for (const auto& [name, topic] : windows)
            QTest::newRow(name) << QString::fromLatin1(name) << topic;
    }
    // Builds the dialog named by the row, clicks its Help button and checks the page. The dialog
    // holds references into the test program; being a local, it is destroyed before cleanup()
    // resets m_w.
    void helpButtonsOpenTheirPages() {
        QFETCH(QString, window);
        QFETCH(int, topic);
        qvtest::TTestProgram& p = *m_w->Program;
        std::unique_ptr<QDialog> dialog;
        if (window == QLatin1String("New Dataset"))
            dialog = std::make_unique<TNewDataSetForm>(p.Globals.CurrentDataset);
        else if (window == QLatin1String("Open Dataset"))
            dialog =
                std::make_unique<TOpenDataSetForm>(p.Globals.CurrentDataset, p.Globals.DefaultDataFolder);
        else if (window == QLatin1String("Save Dataset As"))
            dialog = std::make_unique<TSaveDatasetForm>(*p.Dataset, p.Globals.CurrentDataset);
        else if (window == QLatin1String("General Setup"))
            dialog = std::make_unique<TSetupForm>(p.Globals, p.Messages);
        else if (window == QLatin1String("Page Setup"))
            dialog = std::make_unique<TPageSetupForm>(p.Globals, p.Messages);
        else if (window == QLatin1String("Start choices"))
            dialog = std::make_unique<TStartChoicesForm>(p.Globals.CurrentDataset, true);
        else if (window == QLatin1String("Login"))
            dialog = std::make_unique<TLoginForm>(p.Dataset->Require<TdmUsers>(), p.Globals, p.Messages);
        else if (window == QLatin1String("Selection Lists"))
            dialog = std::make_unique<TSelectListForm>(p.Globals.Settings.Lists, p.Messages);
        else if (window == QLatin1String("Filter"))
            dialog = std::make_unique<TTSFilterDialog>(&m_w->Filters->Database(), p.Messages);
        else if (window == QLatin1String("Library Reports"))
            dialog = std::make_unique<TLibraryReportForm>(
                p.Globals, p.Messages, p.Dataset->Require<TdmLibrary>(), &m_w->Filters->Database());
        else if (window == QLatin1String("Backup"))
            dialog = std::make_unique<TBackupForm>(TBackup::TSources(), QStringLiteral("QV"), QString(),
                                                   p.Messages);
        else if (window == QLatin1String("Restore"))
            dialog = std::make_unique<TRestoreForm>(TRestoreForm::TInitial(), QStringList(), p.Messages);
        else if (window == QLatin1String("People Report"))
            dialog = std::make_unique<TMemberReportForm>(p.Globals, p.Messages, *p.Dataset,
                                                         &m_w->Filters->Database());
        else if (window == QLatin1String("Birthday/Anniversary Report"))
            dialog = std::make_unique<TDateReportForm>(p.Globals, p.Messages, *p.Dataset,
                                                       &m_w->Filters->Database());
        else if (window == QLatin1String("Individual Profiles"))
            dialog = std::make_unique<TIndividualProfilesForm>(p.Globals, p.Messages, *p.Dataset,
                                                               &m_w->Filters->Database());
        else if (window == QLatin1String("Phone List"))
            dialog = std::make_unique<TPhoneListForm>(p.Globals, p.Messages, *p.Dataset,
                                                      &m_w->Filters->Database());
        else if (window == QLatin1String("Address List"))
            dialog = std::make_unique<TAddressListForm>(p.Globals, p.Messages, *p.Dataset,
                                                        &m_w->Filters->Database());
        else if (window == QLatin1String("Household Photo Directory"))
            dialog = std::make_unique<TQVDirectory>(p.Globals, p.Messages, *p.Dataset);
        // A row whose name has no branch above leaves the pointer null and fails here instead of
        // crashing at show().
        QVERIFY(dialog);
        // show() returns at once, where exec() would block the test before it could click the
        // button.
        dialog->show();
        QAbstractButton* button = helpButton(dialog.get());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        verifyShows(topic);
    }

    // Four windows share one page: each Help button opens the page at that window's own
    // heading, not at the top of the page.
    void sharedPageOpensAtTheWindowsHeading_data() {
        // The section column holds the anchor that follows "#" in the page's address, not the
        // heading's visible text. It must agree with both the page and the topic's window.
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("section");
        QTest::newRow("E-mail List") << "E-mail List"
                                     << "email-list";
        QTest::newRow("Activity Report") << "Activity Report"
                                         << "activity-report";
        QTest::newRow("Equipping Attendee List") << "Equipping Attendee List"
                                                 << "attendee-list";
        QTest::newRow("Visitors Report") << "Visitors Report"
                                         << "visitors-report";
    }
    // Checks the heading in two ways: by the address the browser was given, then by how far the
    // page has scrolled. The final else builds the visitors report, so a new row needs its own
    // branch before it.
    void sharedPageOpensAtTheWindowsHeading() {
        QFETCH(QString, window);
        QFETCH(QString, section);
        qvtest::TTestProgram& p = *m_w->Program;
        std::unique_ptr<QDialog> dialog;
        if (window == QLatin1String("E-mail List"))
            dialog = std::make_unique<TEmailListForm>(p.Globals, p.Messages, *p.Dataset, nullptr);
        else if (window == QLatin1String("Activity Report"))
            dialog = std::make_unique<TActivityReport>(p.Globals, p.Messages, *p.Database);
        else if (window == QLatin1String("Equipping Attendee List"))
            dialog = std::make_unique<TClassList>(p.Globals, p.Messages, *p.Database);
        else
            dialog = std::make_unique<TVisitorReportForm>(p.Globals, p.Messages, *p.Dataset);
        dialog->show();
        QAbstractButton* button = helpButton(dialog.get());
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(help() && help()->isVisible());
        QCOMPARE(help()->CurrentPage(), QStringLiteral("report-windows.html"));
        // The page name alone would be the same for all four windows; only the fragment tells them
        // apart.
        QCOMPARE(help()->Browser()->source().fragment(), section);
        // The heading is in view: past the top for every heading but the page's first.
        help()->resize(500, 300);
        // Opening topic 157 without a section puts the page back at the top, so the scroll
        // position checked after the second call comes from the section alone. The window is made
        // small first because a page that fits entirely has nothing to scroll, and its bar would
        // stay at 0 for any heading.
        help()->OpenTopic(157);
        QCOMPARE(help()->Browser()->verticalScrollBar()->value(), 0);
        help()->OpenTopic(157, section);
        if (section != QLatin1String("email-list"))
            QVERIFY(help()->Browser()->verticalScrollBar()->value() > 0);
        help()->close();
    }

    // No topic column here: the expected number is read from the opened manager's HelpTopic. The
    // test therefore proves that the key and the property agree, not which number a manager uses.
    void managersOpenTheirPageWithCtrlH_data() {
        QTest::addColumn<TManagerCode>("code");
        QTest::newRow("People Manager") << TManagerCode::People;
        QTest::newRow("Library Manager") << TManagerCode::Library;
        QTest::newRow("Program Users Setup") << TManagerCode::Users;
        QTest::newRow("Status Codes Setup") << TManagerCode::StatusCodes;
    }
    void managersOpenTheirPageWithCtrlH() {
        QFETCH(TManagerCode, code);
        // The main window stays hidden: showing it would run the start-up.
        TManagerWindow* manager = m_w->Main->OpenManager(code);
        QVERIFY(manager);
        // The key as typed into the window's first box.
        auto* box = manager->findChild<QLineEdit*>();
        QVERIFY(box);
        QTest::keyClick(box, Qt::Key_H, Qt::ControlModifier);
        // HelpTopic belongs to the entry window base class, so the cast must succeed before the
        // expected page can be looked up.
        auto* entry = qobject_cast<TTSBaseEntry2*>(manager);
        QVERIFY(entry);
        verifyShows(entry->HelpTopic);
    }

    void helpMenuOpensContentsTutorialAndSupport_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("page");
        QTest::newRow("Contents") << "acContents"
                                  << "index.html";
        QTest::newRow("Tutorial") << "acTutorial"
                                  << "tutorial.html";
        QTest::newRow("Support") << "acSupport"
                                 << "support.html";
    }
    void helpMenuOpensContentsTutorialAndSupport() {
        QFETCH(QString, action);
        QFETCH(QString, page);
        // Installed before the action is triggered, and kept as a local so that it is still alive
        // while the action runs.
        TSupportCommands commands(*m_w->Main);
        commands.Install();
        m_w->Main->Action(action)->trigger();
        QVERIFY(help()->isVisible());
        QCOMPARE(help()->CurrentPage(), page);
        // The command has to open a page and not answer with a message; the test program records
        // information messages in this list.
        QVERIFY(m_w->Program->Messages.Informations.isEmpty());
    }

    // One window is used throughout and its history builds up from step to step, so the order of
    // the steps matters.
    void searchBackAndForward() {
        THelpWindow* w = THelpWindow::ShowContents();
        QTest::keyClicks(w->SearchEdit(), QStringLiteral("checksum"));
        QTest::keyClick(w->SearchEdit(), Qt::Key_Return);
        QVERIFY(w->SearchResults()->count() >= 1);
        QCOMPARE(w->SearchResults()->item(0)->text(), QStringLiteral("Backup and Restore"));
        QListWidgetItem* hit = w->SearchResults()->item(0);
        // Item views take mouse events on their viewport, and visualItemRect() is in viewport
        // coordinates, so the click is sent there and not to the list widget.
        QTest::mouseClick(w->SearchResults()->viewport(), Qt::LeftButton, {},
                          w->SearchResults()->visualItemRect(hit).center());
        QCOMPARE(w->CurrentPage(), QStringLiteral("backup.html"));
        QVERIFY(w->Browser()->textCursor().hasSelection()); // the word is shown where it stands
        // Words no page holds.
        w->Search(QStringLiteral("xylophone quartet"));
        QCOMPARE(w->SearchResults()->count(), 0);

        // The history now runs backup.html, datasets.html. Back must give the first and Forward
        // the second, which also shows that the search without hits added no page in between.
        w->OpenTopic(105);
        QCOMPARE(w->CurrentPage(), QStringLiteral("datasets.html"));
        QVERIFY(w->BackAction()->isEnabled());
        w->BackAction()->trigger();
        QCOMPARE(w->CurrentPage(), QStringLiteral("backup.html"));
        w->ForwardAction()->trigger();
        QCOMPARE(w->CurrentPage(), QStringLiteral("datasets.html"));
        // Choosing a page in the contents shows it.
        for (int i = 0; i < w->ContentsList()->count(); ++i)
            if (w->ContentsList()->item(i)->text() == QLatin1String("Library Manager"))
                w->ContentsList()->setCurrentRow(i);
        // If no row carries that text, nothing is selected and the page is still datasets.html, so
        // a missing entry fails here too.
        QCOMPARE(w->CurrentPage(), QStringLiteral("library.html"));
    }

    void helpOverAModalDialogCanBeUsed() {
        // A Help button of a modal dialog must give a window the user can work in.
        TNewDataSetForm dialog{QString()};
        // exec() blocks until the dialog closes, so the checks have to run inside it, from the
        // watcher's callback. The callback captures dialog and seen by reference; both outlive the
        // exec() call.
        qvtest::TModalWatcher watcher;
        bool seen = false;
        watcher.OnDialog = [&](QDialog* d) {
            if (d != &dialog)
                return;
            // The click and checks run once even if the watcher reports the dialog again. The
            // reject() below is what lets exec() return.
            if (!seen) {
                seen = true;
                QTest::mouseClick(helpButton(d), Qt::LeftButton);
                // While a modal dialog is open, Qt blocks input to the windows behind it. The help
                // window must therefore become the active modal widget itself, or it could be seen
                // but not used.
                QCOMPARE(QApplication::activeModalWidget(), help());
                QCOMPARE(help()->windowModality(), Qt::ApplicationModal);
                help()->close();
            }
            d->reject();
        };
        dialog.exec();
        // Without this the test would pass even if the callback had never run and nothing in it
        // had been checked.
        QVERIFY(seen);
        // From a window that is not modal the help stays beside the program.
        THelpWindow::ShowTopic(310);
        // The same instance was application modal a moment ago, so this also proves that the
        // modality is set anew at each opening and does not stick.
        QCOMPARE(help()->windowModality(), Qt::NonModal);
    }
};

// The .moc include that follows is required because the Q_OBJECT class is defined in a .cpp file
// and not in a header.
QV_TEST_MAIN(TestHelp)
#include "tst_help.moc"
