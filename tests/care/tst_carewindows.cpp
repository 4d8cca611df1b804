/*
 * Drives the pastoral care screens with simulated clicks and typing, and checks what opens, what
 * is stored and who is kept out. Each test starts with a fresh main window and an administrator
 * signed in; closedToOthers withdraws that right and tries one way in per data row. People and
 * visits needed beforehand go in by SQL, then the managers are worked through their toolbars,
 * fields and grids. Results are read back from the table object, the database or a saved report.
 * Handlers for dialogs are registered on a TDialogScript before the action that brings the dialog
 * up.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "care/model/TdmVisits.h"
#include "care/ui/TCareNotesForm.h"
#include "care/ui/TPastoralCareManager.h"
#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDBTimeEdit.h"
#include "shared/ui/TTSSetupForm.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using qvtest::clickBox;
using qvtest::TDialogScript;
using qvtest::typeInto;

// The Pastoral Care Manager as a user drives it, the People Manager's ways into it, and every
// way a user who is not an administrator might take to the visits: all of them stay shut.
class TestCareWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program and the main window; m_p and m_main below only borrow from it, so they are
    // valid from init() until cleanup() and must not be kept beyond that.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TMainForm* m_main = nullptr;
    static constexpr TManagerCode Care = TManagerCode::PastoralCare;
    static constexpr TManagerCode People = TManagerCode::People;

    const TdmVisits& visits() { return m_p->Dataset->Require<TdmVisits>(); }
    TDatabase& db() { return visits().Database(); }
    // Builds the rows a person refers to first, a status code and a household, then the person.
    // FULLNAME is stored as "Last, First", so Ada Quinn becomes "Quinn, Ada", the form the lookup
    // boxes show later. Returns the new MEMBERID.
    int addPerson(const QString& first, const QString& last) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR) VALUES ('Member')"));
        // The highest id is taken to be the row just inserted; this relies on ids that grow and on
        // nobody else adding rows in between.
        const int code = db().ScalarQuery(QStringLiteral("SELECT max(CODEID) FROM QVCodes")).toInt();
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, CITY, STATE, "
                           "ZIP) VALUES (?, ?, ?, '4 Oak Lane', 'Salem', 'OR', '97301')"),
            {last, first, last + QStringLiteral(", ") + first});
        const int family = db().ScalarQuery(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toInt();
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (FIRSTNAME, LASTNAME, FULLNAME, FAMILYID, STATUSID) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {first, last, last + QStringLiteral(", ") + first, family, code});
        return db().ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    }
    // Inserts by SQL and not through a visits table object, so the values are exactly those given
    // here: the date as ISO text, the type "Home", and no pastor. Returns the new VISITID.
    int addVisit(int person, const QDate& date, const QString& notes) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVVisits (PERSONID, VISITDATE, NOTES, VISITTYPE) VALUES (?, ?, ?, "
                           "'Home')"),
            {person, date.toString(Qt::ISODate), notes});
        return db().ScalarQuery(QStringLiteral("SELECT max(VISITID) FROM QVVisits")).toInt();
    }
    // The menus are refreshed after the flag changes because their actions are enabled or disabled
    // from it; setting the flag alone would leave them as they were for the previous user.
    void asAdministrator(bool admin) {
        m_p->Globals.CurrentUserIsAdmin = admin;
        m_main->UpdateMainMenus();
    }
    // A manager on the screen by itself, for what needs the keyboard focus.
    TPastoralCareManager* shownCare() {
        auto* m = new TPastoralCareManager(m_p->Globals, m_p->Messages, visits(),
                                           m_p->Dataset->Require<TdmPeople>());
        return m_w->ShowAlone(m);
    }
    // Clicks the button's own widget with the mouse instead of triggering the action, so the
    // button must exist on the toolbar and be enabled. A failing QVERIFY returns from this helper
    // only; the calling test carries on after it.
    static void toolbarClick(TTSBaseEntry2* m, TTSBaseEntry2::TButton b) {
        QAction* a = m->Action(b);
        QVERIFY(a && a->isEnabled());
        QWidget* w = m->ToolBar()->widgetForAction(a);
        QVERIFY(w);
        QTest::mouseClick(w, Qt::LeftButton);
    }

private Q_SLOTS:
    // A window that fails to open ends init() before the two pointers are set. Administrator is
    // the starting state, so a test for another user has to switch the right off itself.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_main = m_w->Main.get();
        asAdministrator(true);
    }
    void cleanup() { m_w.reset(); }

    // Every way to the visits for a user who is not an administrator: nothing opens, nothing
    // of the visits is read, no error box either.
    void closedToOthers_data() {
        // Each name is both the label of the row and the text closedToOthers compares, so a new
        // way in needs a row here and a branch with the same spelling there.
        QTest::addColumn<QString>("path");
        for (const char* p : {"menu", "toolbar", "navigation bar", "reopened at start", "direct request",
                              "manager factory", "reports menu", "People Manager"})
            QTest::newRow(p) << QString::fromLatin1(p);
    }
    void closedToOthers() {
        QFETCH(QString, path);
        const int person = addPerson(QStringLiteral("Ada"), QStringLiteral("Quinn"));
        // There has to be a visit on record, otherwise an empty result would prove nothing about
        // access. It is written before the administrator right is withdrawn.
        addVisit(person, QDate(2026, 1, 5), QStringLiteral("Confidential"));
        asAdministrator(false);
        TDialogScript script; // any dialog that came up would be rejected and counted
        int dialogs = 0;
        // Rejecting the dialog lets the code that opened it go on, and the count turns its
        // appearance into a failure at the end of the test.
        script.Watcher.OnDialog = [&](QDialog* d) {
            ++dialogs;
            d->reject();
        };
        if (path == QLatin1String("menu")) {
            QAction* a = m_main->Action(QStringLiteral("acPastoralCare"));
            QVERIFY(!a->isEnabled());
            // Triggered although it is disabled: the test wants the manager to stay closed, not
            // just the menu entry to look grey.
            a->trigger();
        } else if (path == QLatin1String("toolbar")) {
            auto* a = m_main->findChild<QAction*>(QStringLiteral("tbPastoralCare"));
            QVERIFY(a);
            QCOMPARE(a->text(), QStringLiteral("Visitations"));
            QVERIFY(!a->isEnabled());
            a->trigger();
        } else if (path == QLatin1String("navigation bar")) {
            QToolButton* b = m_main->NavigationItem(QStringLiteral("Pastoral Care"));
            QVERIFY(b);
            QVERIFY(!b->isEnabled());
            QTest::mouseClick(b, Qt::LeftButton);
        } else if (path == QLatin1String("reopened at start")) {
            // Puts the settings in the state of a session in which this manager was open and
            // active, so that ReopenManagers has a reason to bring it back.
            m_p->Globals.Settings.ManagersOpen[QStringLiteral("PastoralCare")] = true;
            m_p->Globals.Settings.ManagersActive = static_cast<int>(Care);
            m_main->ReopenManagers();
        } else if (path == QLatin1String("direct request")) {
            QVERIFY(!m_main->OpenManager(Care));
        } else if (path == QLatin1String("manager factory")) {
            // Even the kind's own factory refuses: the visits module will not hand out the table.
            QVERIFY_THROWS_EXCEPTION(EQvError, m_main->Kind(Care)->Create(*m_main));
        } else if (path == QLatin1String("reports menu")) {
            QAction* a = m_main->Action(QStringLiteral("acPastoralCareReport"));
            QVERIFY(a);
            QVERIFY(!a->isEnabled());
            a->trigger();
        } else if (path == QLatin1String("People Manager")) {
            // The People Manager itself does open for this user; only its visits parts must be
            // missing. PartOrNull is used for the grid because finding nothing is the expected
            // result there.
            auto* people = qobject_cast<TPeopleManager*>(m_main->OpenManager(People));
            QVERIFY(people);
            QVERIFY(!people->Pages().ShowsVisits());
            QVERIFY(!qvtest::PartOrNull<TTableGrid>(people, "grdVisits"));
            QVERIFY(!qvtest::Part<QTabWidget>(people, "pcPages")->isTabVisible(TPersonPages::PastoralCare));
            QVERIFY(!qvtest::Part<QAction>(people, "acPastoralCareReport")->isVisible());
            // Moves to the person who has a visit, so the page would have something to show if it
            // read the visits. The report handler is then called directly, since its action is
            // hidden and cannot be clicked.
            people->GotoPerson(person);
            people->PastoralCareReportClick();
            // Asked for the visit's manager by the page's hook, the main window still refuses.
            QVERIFY(people->OpenPastoralCare);
            people->OpenPastoralCare(1);
            // Without this check the loop below would also pass if the window had no grids at all.
            QVERIFY(people->findChildren<TTableGrid*>().size() > 0);
            for (TTableGrid* g : people->findChildren<TTableGrid*>())
                QVERIFY(g->Table()->TableName() != QLatin1String("QVVisits"));
        }
        // Handles events still waiting in the queue, so that a window or message posted by one of
        // the paths shows up before the checks. These checks are shared by all paths.
        QCoreApplication::processEvents();
        QVERIFY(!m_main->Manager(Care));
        QCOMPARE(dialogs, 0);
        QVERIFY2(m_p->Messages.Errors.isEmpty(), qPrintable(m_p->Messages.Errors.join(QLatin1Char('|'))));
        QVERIFY(m_p->Messages.Informations.isEmpty());
    }

    // An administrator opens the one manager from the menu, the toolbar and the navigation bar.
    void openedByAdministrators() {
        // The navigation bar opens the manager, and the toolbar and menu are then tried while it
        // is open. Both must lead back to the same object, which the pointer comparison and the
        // count of one open manager confirm.
        m_main->NavigationItem(QStringLiteral("Pastoral Care"))->click();
        auto* m = qobject_cast<TPastoralCareManager*>(m_main->Manager(Care));
        QVERIFY(m);
        m_main->findChild<QAction*>(QStringLiteral("tbPastoralCare"))->trigger();
        m_main->Action(QStringLiteral("acPastoralCare"))->trigger();
        QCOMPARE(m_main->Manager(Care), m);
        QCOMPARE(m_main->OpenManagers().size(), 1);
        QCOMPARE(m->MainDataSet()->IndexName(), QStringLiteral("VISITDATE"));
        QVERIFY(m->FilterDialog);
        QVERIFY(m_main->Action(QStringLiteral("acPastoralCareReport"))->isEnabled());
    }

    // A visit typed in by a user: dated today, the contact chosen by name, the type kept in
    // the list; Copy repeats it.
    void recordingAVisit() {
        addPerson(QStringLiteral("Ada"), QStringLiteral("Quinn"));
        addPerson(QStringLiteral("Eli"), QStringLiteral("Moss"));
        // A QPointer turns null when the manager is destroyed, which the wait after close()
        // further down depends on.
        QPointer<TPastoralCareManager> m = shownCare();
        QVERIFY(m);
        QCOMPARE(m->windowTitle(), QStringLiteral("Pastoral Care Manager"));
        QCOMPARE(m->SortBox()->count(), 1);
        QCOMPARE(m->SortBox()->itemText(0), QStringLiteral("Visit Date"));
        toolbarClick(m, TTSBaseEntry2::bbInsert);
        // Focus may arrive only after some events have been handled, so the check is repeated
        // until it holds or times out. The new visit starts in the contact box.
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(qvtest::Part<TDBLookupComboBox>(m, "cbMember")));
        // Typing the last name is enough to find the person; after Return the box shows the full
        // name "Quinn, Ada".
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbMember"), "Quinn");
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbMember"), Qt::Key_Return);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbMember")->text(), QStringLiteral("Quinn, Ada"));
        // No Return is sent to this box, unlike cbMember; the typed "Moss" must still end up as
        // "Moss, Eli" in the posted record.
        qvtest::Part<TDBLookupComboBox>(m, "cbPastor")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbPastor"), "Moss");
        typeInto(qvtest::Part<TDBTimeEdit>(m, "edBeginTime"), QStringLiteral("2:30 PM"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbType")->lineEdit(), QStringLiteral("Bedside prayer"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbLocation")->lineEdit(), QStringLiteral("Mercy Hospital"));
        typeInto(qvtest::Part<TDBEdit>(m, "edSubject"), QStringLiteral("Surgery"));
        typeInto(qvtest::Part<TDBMemo>(m, "edNotes"),
                 QStringLiteral("Knee surgery went well.\nPrayed with the family."));
        toolbarClick(m, TTSBaseEntry2::bbPost);
        // The reference belongs to the manager's data set, so it may be used only until the
        // manager is closed below.
        TTable& t = *m->MainDataSet();
        QCOMPARE(t.State(), TDataSetState::Browse);
        // No date was typed, so today's date comes from the new record itself. The time typed as
        // "2:30 PM" is stored as 14:30.
        QCOMPARE(t[QStringLiteral("VISITDATE")].AsDate(), QDate::currentDate());
        QCOMPARE(t[QStringLiteral("PERSON")].AsString(), QStringLiteral("Quinn, Ada"));
        QCOMPARE(t[QStringLiteral("PASTOR")].AsString(), QStringLiteral("Moss, Eli"));
        QCOMPARE(t[QStringLiteral("BEGINTIME")].Value().toTime(), QTime(14, 30));
        // The type was typed as "Bedside prayer" and is stored as "Bedside Prayer"; the checks
        // further down look for the stored spelling.
        QCOMPARE(t[QStringLiteral("VISITTYPE")].AsString(), QStringLiteral("Bedside Prayer"));
        QCOMPARE(t[QStringLiteral("NOTES")].AsString(),
                 QStringLiteral("Knee surgery went well.\nPrayed with the family."));

        // Copy leaves the new record in Insert state with the contact filled in; it reaches the
        // database only with the second Post.
        toolbarClick(m, TTSBaseEntry2::bbCopy);
        QCOMPARE(t.State(), TDataSetState::Insert);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbMember")->text(), QStringLiteral("Quinn, Ada"));
        toolbarClick(m, TTSBaseEntry2::bbPost);
        // Counted by SQL so that it is the database that answers, not the open table: the visit
        // typed in and its copy make 2.
        QCOMPARE(db().ScalarQuery(
                         QStringLiteral("SELECT count(*) FROM QVVisits WHERE VISITTYPE = 'Bedside Prayer' "
                                        "AND LOCATION = 'Mercy Hospital' AND BEGINTIME IS NOT NULL"))
                     .toInt(),
                 2);

        // The new type is offered the next time the manager opens.
        m->close();
        // The manager is destroyed some time after close(), hence the wait. The settings are read
        // after that, and the next manager must offer the new type from them.
        QTRY_VERIFY(!m);
        QVERIFY(m_p->Globals.Settings.Lists.VisitTypes.contains(QStringLiteral("Bedside Prayer")));
        auto* again = qobject_cast<TPastoralCareManager*>(m_main->OpenManager(Care));
        QVERIFY(again);
        QVERIFY(
            qvtest::Part<TDBComboBox>(again, "cbType")->Items().contains(QStringLiteral("Bedside Prayer")));
    }

    // From the People Manager's Pastoral Care page: the manager on the chosen visit, the notes
    // dialog, and the person's history through the Print list to a file.
    void fromThePeopleManager() {
        const int person = addPerson(QStringLiteral("Cora"), QStringLiteral("Lind"));
        addVisit(person, QDate(2025, 3, 1), QStringLiteral("Older visit notes"));
        const int chosen = addVisit(person, QDate(2026, 2, 1), QStringLiteral("Newer visit notes"));
        auto* people = qobject_cast<TPeopleManager*>(m_main->OpenManager(People));
        QVERIFY(people);
        people->GotoPerson(person);
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(TPersonPages::PastoralCare);
        QVERIFY(qvtest::PartOrNull<TTableGrid>(people, "grdVisits"));
        TTable& rows = people->Pages().Visits();
        QCOMPARE(rows.RecordCount(), 2);
        // The row actions below work on the current record. Locating the chosen visit makes both
        // the notes dialog and the manager show that one.
        QVERIFY(rows.Locate(QStringLiteral("VISITID"), {chosen}));

        QString shown;
        TDialogScript script;
        // The handler has to be in place before the action is triggered: it reads the notes and
        // closes the dialog, and the text is compared as soon as trigger() returns.
        script.On<TCareNotesForm>([&](TCareNotesForm* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Pastoral Care Notes"));
            shown = qvtest::Part<QPlainTextEdit>(f, "mmNotes")->toPlainText();
            QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnClose"), Qt::LeftButton);
        });
        qvtest::Part<TTableGrid>(people, "grdVisits")
            ->findChild<QAction*>(QStringLiteral("acViewNotes"))
            ->trigger();
        QCOMPARE(shown, QStringLiteral("Newer visit notes"));

        qvtest::Part<TTableGrid>(people, "grdVisits")
            ->findChild<QAction*>(QStringLiteral("acViewPastoralCare"))
            ->trigger();
        auto* care = qobject_cast<TPastoralCareManager*>(m_main->Manager(Care));
        QVERIFY(care);
        // The manager must stand on the very visit that was current in the grid, not just be open.
        QCOMPARE((*care->MainDataSet())[QStringLiteral("VISITID")].AsInteger(), chosen);

        // The path is given without an extension; with the "(*.txt)" filter the report is expected
        // in "history.txt".
        const QString out = m_p->Dir.filePath(QStringLiteral("history"));
        script.On<TTSSetupForm>(
            [&](TTSSetupForm* s) { qvtest::SaveReportTo(s, out, QStringLiteral("(*.txt)")); });
        QVERIFY(qvtest::Part<QAction>(people, "acPastoralCareReport")->isVisible());
        qvtest::Part<QAction>(people, "acPastoralCareReport")->trigger();
        QFile file(out + QStringLiteral(".txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("Pastoral Care Report")), qPrintable(text));
        QVERIFY(text.indexOf(QStringLiteral("Newer visit notes")) <
                text.indexOf(QStringLiteral("Older visit notes")));
        // indexOf gives -1 for a text that is not there, so this also proves that the older visit
        // was printed.
        QVERIFY(text.indexOf(QStringLiteral("Older visit notes")) > 0);
    }
};

// The Q_OBJECT class is declared in a .cpp file, so the moc output has to be included here, after
// the class.
QV_TEST_MAIN(TestCareWindows)
#include "tst_carewindows.moc"
