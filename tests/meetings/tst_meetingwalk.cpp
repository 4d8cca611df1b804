#include "QvMainWindowTest.h"
#include "QvMeetingsFixture.h"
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
    qvtest::TMeetingsFixture m_fx;

    void shot(QWidget* w, const char* name) {
        const QString dir = qEnvironmentVariable("QV_SCREENSHOT_DIR");
        if (dir.isEmpty() || !w)
            return;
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
        m_fx.Program.reset(m_w->Program.get());
        const char* last[] = {"Abbott", "Baker",  "Carver", "Dunmore", "Ellison", "Fairweather",
                              "Gray",   "Hale",   "Irving", "Jensen",  "Keller",  "Lowry",
                              "Mercer", "Nash",   "Oakes",  "Pryor",   "Quincy",  "Rhodes",
                              "Sutton", "Thorne", "Upton",  "Vance",   "Wells",   "Yates"};
        const char* first[] = {"Anna", "Bert", "Clara", "David", "Edith", "Frank", "Grace", "Henry"};
        QVector<int> members;
        m_w->Program->Database->BeginTransaction();
        for (int i = 0; i < 24; ++i)
            members << m_fx.AddPerson(QLatin1String(last[i]), QLatin1String(first[i % 8]),
                                      QStringLiteral("%1 Church Street").arg(10 + i),
                                      QStringLiteral("555-01%1").arg(10 + i));
        m_fx.AddActivity("Sunday Worship", members);
        m_fx.AddActivity("Youth Group", {});
        m_fx.AddPerson("Visser", "Vera", QStringLiteral("4 Mill Lane"), QStringLiteral("555-0190"),
                       QDate(2024, 2, 4), m_fx.VisitorCode());
        m_w->Program->Database->Commit();
    }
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
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m->parentWidget()))
            sub->showMaximized();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);

        const QDate sunday(2024, 3, 10);
        m->edDate->setFocus();
        m->edDate->selectAll();
        QTest::keyClicks(m->edDate, QLocale().toString(sunday, QLocale::ShortFormat));
        QTest::keyClicks(m->cbDescription->lineEdit(), QStringLiteral("sunday worship"));
        m->cbActivity->setFocus();
        QTest::keyClicks(m->cbActivity, QStringLiteral("Sun"));
        QTest::keyClick(m->cbActivity, Qt::Key_Return);
        QCOMPARE(m->cbActivity->text(), QStringLiteral("Sunday Worship"));
        QTest::mouseClick(m->btnAddMembers, Qt::LeftButton);
        QCOMPARE(m->grdRegular->model()->rowCount(), 24);

        // Four members were away: Space on each of them.
        m->grdRegular->setFocus();
        for (const char* away : {"Carver, Clara", "Hale, Henry", "Nash, Frank", "Upton, Edith"}) {
            int row = -1;
            for (int r = 0; r < m->grdRegular->model()->rowCount(); ++r)
                if (m->grdRegular->model()
                        ->index(r, m->grdRegular->ColumnOf(QStringLiteral("PERSON")))
                        .data()
                        .toString() == QLatin1String(away))
                    row = r;
            QVERIFY2(row >= 0, away);
            m->grdRegular->setCurrentIndex(m->grdRegular->model()->index(row, 0));
            QTest::keyClick(m->grdRegular, Qt::Key_Space);
        }
        QCOMPARE(m->edTotal->text(), QStringLiteral("20"));

        // Two newcomers, a mother and her son.
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            auto* v = qobject_cast<TAddVisitorForm*>(d);
            if (!v)
                return d->reject();
            watcher.OnDialog = nullptr; // once
            QTest::keyClicks(v->edLastName, QStringLiteral("newcomb"));
            QTest::keyClicks(v->edFirstName, QStringLiteral("nora"));
            QTest::mouseClick(v->cbCreateHousehold, Qt::LeftButton, {},
                              QPoint(5, v->cbCreateHousehold->height() / 2));
            QTest::keyClicks(v->edAddress1, QStringLiteral("12 maple drive"));
            QTest::keyClicks(v->cbCity->lineEdit(), QStringLiteral("springfield"));
            QTest::keyClicks(v->edPhone, QStringLiteral("555-0142"));
            QCOMPARE(v->cbCity->currentText(), QStringLiteral("Springfield"));
            QTest::keyClicks(v->edEmail, QStringLiteral("nora.newcomb@example.org"));
            QTest::keyClicks(v->edMeetingNotes, QStringLiteral("Moved here last month"));
            shot(v, "meetings-add-visitor");
            QTest::mouseClick(v->btnSaveCopy, Qt::LeftButton);
            QTest::keyClicks(v->edFirstName, QStringLiteral("ned"));
            QTest::mouseClick(v->btnSaveNew, Qt::LeftButton);
            QTest::mouseClick(v->btnClose, Qt::LeftButton);
        };
        QTest::mouseClick(m->btnNewVisitor, Qt::LeftButton);
        QCOMPARE(m->grdVisitors->model()->rowCount(), 2);
        QCOMPARE(m->edVisitors->text(), QStringLiteral("2"));
        QCOMPARE(m->edTotal->text(), QStringLiteral("22"));
        m->Action(TTSBaseEntry2::bbPost)->trigger();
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
        QTimer closer;
        closer.setInterval(200);
        connect(&closer, &QTimer::timeout, this, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<TTSPreviewForm*>(w); p && p->isVisible()) {
                    previews << p->windowTitle();
                    p->resize(900, 820);
                    shot(p, previews.size() == 1 ? "meetings-checklist-preview" : "meetings-report-preview");
                    p->close();
                }
        });
        closer.start();
        m->acChecklist->trigger();
        m->acMeetingReport->trigger();
        closer.stop();
        QCOMPARE(previews.size(), 2);
        QVERIFY(m_w->Program->Messages.Errors.isEmpty());

        // The visitors of the last weeks, from the Reports menu.
        bool asked = false;
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* v = qobject_cast<TVisitorReportForm*>(d)) {
                asked = true;
                QTest::keyClicks(v->cbActivity, QStringLiteral("Sunday Worship"));
                v->rgTimesVisited->button(TVisitorReport::Any)->click();
                shot(v, "meetings-visitors-report");
                QVERIFY(v->PrepareReport());
                ReportDocument doc;
                QVERIFY(v->VisitorReport().Generate(doc));
                v->reject();
            } else {
                d->reject();
            }
        };
        main->Action(QStringLiteral("acVisitorsReport"))->trigger();
        QVERIFY(asked);

        // The newcomers are people with their household now.
        m->grdVisitors->setCurrentIndex(m->grdVisitors->model()->index(0, 0));
        m->ViewInPeopleManagerClick(TMeetingManager::VisitorsGrid);
        auto* people = qobject_cast<TPeopleManager*>(main->Manager(TManagerCode::People));
        QVERIFY(people);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(people->parentWidget()))
            sub->showMaximized();
        QCOMPARE((*people->MainDataSet())[QStringLiteral("LASTNAME")].AsString(), QStringLiteral("Newcomb"));
        people->pcPages->setCurrentIndex(1);
        QCOMPARE(people->cbHousehold->text(), QStringLiteral("Newcomb, Nora"));
        shot(main, "meetings-newcomer-in-people-manager");

        // A member's Activities page lists the meeting among his attendance.
        people->GotoPerson(scalar(QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE LASTNAME = 'Abbott'")));
        people->pcPages->setCurrentIndex(TPersonPages::Activities);
        QTRY_COMPARE(people->grdMeetingAttendance->model()->rowCount(), 1);
        shot(main, "meetings-attendance-in-people-manager");
    }
};

QV_TEST_MAIN(TestMeetingWalk)
#include "tst_meetingwalk.moc"
