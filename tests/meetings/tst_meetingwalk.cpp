/*
 * Drives the main window through one long scenario, using clicks and typed keys for most steps,
 * and checks grids, edit fields and the database on the way. Each stage builds on the one before:
 * the meeting must exist before visitors are added, and the visitors before they can be looked up
 * as people. Modal dialogs are handled by a callback on a watcher, set before the click that opens
 * them, and preview windows are closed by a timer. The window owns the program, and the fixture
 * only borrows it to fill the database.
 */
#include "QvMainWindowTest.h"
#include "QvMeetingsFixture.h"
#include "QvPart.h"
#include "QvTest.h"

#include "shared/ui/TLookupBox.h"

#include "core/ui/TMainForm.h"
#include "meetings/model/TPeopleList.h"
#include "meetings/ui/TAddVisitorForm.h"
#include "meetings/ui/TMeetingManager.h"
#include "meetings/ui/TVisitorReportForm.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TTSPreviewForm.h"
#include "shared/ui/TTSSetupForm.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

// A newcomer's Sunday from start to end, in the main window: the meeting recorded with twenty
// members present and two new visitors, who are then people with a household in the People
// Manager; the checklist and the meeting report previewed. With QV_SCREENSHOT_DIR set, the
// windows are saved there as pictures along the way.
class TestMeetingWalk : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    // Holds a second owning pointer to the program that m_w owns. init() sets it and cleanup() has
    // to release it, or the program would be deleted twice.
    qvtest::TMeetingsFixture m_fx;

    // Does nothing unless the screenshot directory is set, so ordinary runs skip the waiting too.
    // A failed save is recorded as a test failure, but the QVERIFY returns from this helper only
    // and the scenario goes on.
    void shot(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (dir.isEmpty() || !w)
            return;
        // Pending events are handled and a short time allowed, so that the picture shows the
        // window after its last repaint.
        QApplication::processEvents();
        QTest::qWait(150);
        QVERIFY(w->grab().save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    }
    int scalar(const QString& sql) { return m_fx.Scalar(sql); }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_w->Program->Globals.Settings.ChurchName = QStringLiteral("Grace Fellowship Church");
        // From here on the fixture's helpers write into the database that the window shows.
        m_fx.Program.reset(m_w->Program.get());
        const char* last[] = {"Abbott", "Baker",  "Carver", "Dunmore", "Ellison", "Fairweather",
                              "Gray",   "Hale",   "Irving", "Jensen",  "Keller",  "Lowry",
                              "Mercer", "Nash",   "Oakes",  "Pryor",   "Quincy",  "Rhodes",
                              "Sutton", "Thorne", "Upton",  "Vance",   "Wells",   "Yates"};
        // The first names repeat after eight people, so a person's full name follows from the
        // index: Carver is 2 and gets Clara, Nash is 13 and gets 13 % 8 = 5, Frank. The list of
        // absent members further down depends on this pairing.
        const char* first[] = {"Anna", "Bert", "Clara", "David", "Edith", "Frank", "Grace", "Henry"};
        QVector<int> members;
        m_w->Program->Database->BeginTransaction();
        for (int i = 0; i < 24; ++i)
            members << m_fx.AddPerson(QLatin1String(last[i]), QLatin1String(first[i % 8]),
                                      QStringLiteral("%1 Church Street").arg(10 + i),
                                      QStringLiteral("555-01%1").arg(10 + i));
        m_fx.AddActivity("Sunday Worship", members);
        m_fx.AddActivity("Youth Group", {});
        // Vera is stored with the visitor status and belongs to neither activity, so adding the
        // members of Sunday Worship must leave her out.
        m_fx.AddPerson("Visser", "Vera", QStringLiteral("4 Mill Lane"), QStringLiteral("555-0190"),
                       QDate(2024, 2, 4), m_fx.VisitorCode());
        m_w->Program->Database->Commit();
    }
    // The borrowed pointer is given up without deleting anything; then the window goes, and the
    // program with it.
    void cleanup() {
        (void)m_fx.Program.release();
        m_w.reset();
    }

    void newcomersSunday() {
        TMainForm* main = m_w->Main.get();
        main->UpdateMainMenus();
        main->resize(1200, 820);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main));
        main->NavigationItem(QStringLiteral("New Meeting"))->click();
        auto* m = qobject_cast<TMeetingManager*>(main->Manager(TManagerCode::Meetings));
        QVERIFY(m);
        // The manager sits inside an MDI frame when it has one, and that frame, not the manager,
        // is what has to be maximized.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m->parentWidget()))
            sub->showMaximized();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);

        const QDate sunday(2024, 3, 10);
        qvtest::Part<TDBDateEdit>(m, "edDate")->setFocus();
        // A new meeting already has a date in this field, so the old text is selected for the
        // typing to replace it.
        qvtest::Part<TDBDateEdit>(m, "edDate")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBDateEdit>(m, "edDate"),
                         QLocale().toString(sunday, QLocale::ShortFormat));
        QTest::keyClicks(qvtest::Part<TDBComboBox>(m, "cbDescription")->lineEdit(),
                         QStringLiteral("sunday worship"));
        // Three letters are enough to tell Sunday Worship from Youth Group; Return then takes the
        // completed entry.
        qvtest::Part<TDBLookupComboBox>(m, "cbActivity")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbActivity"), QStringLiteral("Sun"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbActivity"), Qt::Key_Return);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbActivity")->text(), QStringLiteral("Sunday Worship"));
        // The 24 rows are the members of the chosen activity, which is why the activity has to be
        // picked before this click.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMembers"), Qt::LeftButton);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdRegular")->model()->rowCount(), 24);

        // Four members were away: Space on each of them.
        qvtest::Part<TTableGrid>(m, "grdRegular")->setFocus();
        for (const char* away : {"Carver, Clara", "Hale, Henry", "Nash, Frank", "Upton, Edith"}) {
            // The row is searched again for every name, by the text in the PERSON column, so the
            // test depends neither on the sort order nor on the position of that column. A name
            // that is not found leaves -1 and fails with the name in the message.
            int row = -1;
            for (int r = 0; r < qvtest::Part<TTableGrid>(m, "grdRegular")->model()->rowCount(); ++r)
                if (qvtest::Part<TTableGrid>(m, "grdRegular")
                        ->model()
                        ->index(r,
                                qvtest::Part<TTableGrid>(m, "grdRegular")->ColumnOf(QStringLiteral("PERSON")))
                        .data()
                        .toString() == QLatin1String(away))
                    row = r;
            QVERIFY2(row >= 0, away);
            qvtest::Part<TTableGrid>(m, "grdRegular")
                ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdRegular")->model()->index(row, 0));
            QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdRegular"), Qt::Key_Space);
        }
        // 24 members less the four marked absent.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("20"));

        // Two newcomers, a mother and her son.
        qvtest::TModalWatcher watcher;
        // The click on btnNewVisitor further down opens the dialog, and this callback fills it in
        // while that click is still being handled. It must therefore be in place beforehand. Any
        // other dialog is rejected so that it cannot hold up the test.
        watcher.OnDialog = [&](QDialog* d) {
            auto* v = qobject_cast<TAddVisitorForm*>(d);
            if (!v)
                return d->reject();
            watcher.OnDialog = nullptr; // once
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edLastName"), QStringLiteral("newcomb"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edFirstName"), QStringLiteral("nora"));
            // A check box reacts only on its indicator and label, and the default click position,
            // the middle of the widget, can miss both in a wide layout. Five pixels from the left
            // at half height hits the indicator.
            QTest::mouseClick(qvtest::Part<QCheckBox>(v, "cbCreateHousehold"), Qt::LeftButton, {},
                              QPoint(5, qvtest::Part<QCheckBox>(v, "cbCreateHousehold")->height() / 2));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edAddress1"), QStringLiteral("12 maple drive"));
            QTest::keyClicks(qvtest::Part<TListBox>(v, "cbCity")->lineEdit(), QStringLiteral("springfield"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edPhone"), QStringLiteral("555-0142"));
            QCOMPARE(qvtest::Part<TListBox>(v, "cbCity")->currentText(), QStringLiteral("Springfield"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edEmail"),
                             QStringLiteral("nora.newcomb@example.org"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edMeetingNotes"),
                             QStringLiteral("Moved here last month"));
            shot(v, "meetings-add-visitor");
            // Saves Nora and keeps the family's details in the dialog, so only a first name has to
            // be typed for Ned. The second save then clears the form before it is closed.
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnSaveCopy"), Qt::LeftButton);
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edFirstName"), QStringLiteral("ned"));
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnSaveNew"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnClose"), Qt::LeftButton);
        };
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnNewVisitor"), Qt::LeftButton);
        // Both newcomers count as visitors and in the total: 20 members present plus 2 gives 22.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->rowCount(), 2);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edVisitors")->text(), QStringLiteral("2"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("22"));
        m->Action(TTSBaseEntry2::bbPost)->trigger();
        // The query needs no condition because this scenario records a single meeting.
        QCOMPARE(scalar(QStringLiteral("SELECT TOTAL FROM QVMeet")), 22);
        shot(main, "meetings-manager");

        // The checklist and the meeting report, to the preview.
        QStringList previews;
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* setup = qobject_cast<TTSSetupForm*>(d)) {
                shot(setup, "meetings-print-options");
                setup->accept(); // the preview, as offered
            } else {
                d->reject();
            }
        };
        // The preview windows are dealt with by polling: while an action is being carried out,
        // this timer looks through the top-level windows and closes a visible preview. It has to
        // be running before the first action is triggered.
        QTimer closer;
        closer.setInterval(200);
        connect(&closer, &QTimer::timeout, this, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TTSPreviewForm*>(w); p && p->isVisible()) {
                    // The title is added before the picture is taken, so a list size of 1 means
                    // the checklist and a size of 2 the meeting report.
                    previews << p->windowTitle();
                    p->resize(900, 820);
                    shot(p, previews.size() == 1 ? "meetings-checklist-preview" : "meetings-report-preview");
                    p->close();
                }
        });
        closer.start();
        qvtest::Part<QAction>(m, "acChecklist")->trigger();
        qvtest::Part<QAction>(m, "acMeetingReport")->trigger();
        // Stopped once both actions have returned, since the callback uses local variables of this
        // test. Exactly two previews must have been seen, one for each action.
        closer.stop();
        QCOMPARE(previews.size(), 2);
        QVERIFY(m_w->Program->Messages.Errors.isEmpty());

        // The visitors of the last weeks, from the Reports menu.
        bool asked = false;
        // The checks in here run only if the dialog opens at all, so the flag tested after the
        // trigger catches the case where it does not.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* v = qobject_cast<TVisitorReportForm*>(d)) {
                asked = true;
                QTest::keyClicks(qvtest::Part<TLookupBox>(v, "cbActivity"), QStringLiteral("Sunday Worship"));
                // The button ids of the group are the report's own values, so the choice is made
                // by value and not by position.
                qvtest::Part<QButtonGroup>(v, "rgTimesVisited")->button(TVisitorReport::Any)->click();
                shot(v, "meetings-visitors-report");
                QVERIFY(v->PrepareReport());
                ReportDocument doc;
                QVERIFY(v->VisitorReport().Generate(doc));
                // The report has been generated into a local document, so the dialog can be
                // dismissed without starting a preview.
                v->reject();
            } else {
                d->reject();
            }
        };
        main->Action(QStringLiteral("acVisitorsReport"))->trigger();
        QVERIFY(asked);

        // The newcomers are people with their household now.
        qvtest::Part<TTableGrid>(m, "grdVisitors")
            ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(0, 0));
        // Either newcomer may be in row 0. Both have the last name Newcomb and the household
        // Newcomb, Nora, so the checks below hold for whichever it is.
        m->ViewInPeopleManagerClick(TMeetingManager::VisitorsGrid);
        auto* people = qobject_cast<TPeopleManager*>(main->Manager(TManagerCode::People));
        QVERIFY(people);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(people->parentWidget()))
            sub->showMaximized();
        QCOMPARE((*people->MainDataSet())[QStringLiteral("LASTNAME")].AsString(), QStringLiteral("Newcomb"));
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(1);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(people, "cbHousehold")->text(),
                 QStringLiteral("Newcomb, Nora"));
        shot(main, "meetings-newcomer-in-people-manager");

        // A member's Activities page lists the meeting among his attendance.
        people->GotoPerson(scalar(QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE LASTNAME = 'Abbott'")));
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(TPersonPages::Activities);
        // The grid may be filled only after the page is shown, so the comparison is retried for a
        // while. Abbott was left present, and this is the one meeting there is.
        QTRY_COMPARE(qvtest::Part<TTableGrid>(people, "grdMeetingAttendance")->model()->rowCount(), 1);
        shot(main, "meetings-attendance-in-people-manager");
    }
};

QV_TEST_MAIN(TestMeetingWalk)
#include "tst_meetingwalk.moc"
