/*
 * Drives the real main window with simulated mouse clicks and keys through one long session and
 * checks the database and the written files along the way. The steps build on each other: the
 * people come first, then the group, its members, a meeting on a computed Tuesday, the attendance,
 * the reports about them, and finally an activity. A modal dialog blocks the call that opens it,
 * so its answers are installed beforehand as a TModalWatcher callback. The preview is found and
 * closed by a timer.
 */
#include "QvGroupsFixture.h"
#include "QvPart.h"
#include "QvTest.h"

#include "shared/ui/TLookupBox.h"

#include "core/model/TTable.h"
#include "groups/ui/TActivitiesManager.h"
#include "groups/ui/TCellMeetingForm.h"
#include "groups/ui/TSGLeaderFormForm.h"
#include "groups/ui/TSGMeetingReportForm.h"
#include "groups/ui/TSmallGroupManager.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDBTimeEdit.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTSPreviewForm.h"
#include "shared/ui/TTSSetupForm.h"
#include "shared/ui/TTableGrid.h"

#include "shared/ui/TDateBox.h"
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

// What a newcomer does on the first day, from the main window: a small group with a leader and
// five members, a meeting's attendance, the leader form and the meeting report to the preview
// and to PDF, an activity filled through a filter. With QV_SCREENSHOT_DIR set, the windows are
// pictured there on the way.
class TestGroupWalk : public QObject {
    Q_OBJECT

private:
    qvtest::TGroupsFixture m_fx;
    // Belongs to the fixture's window and is set again in init, so it is valid only between init
    // and cleanup.
    TMainForm* m_main = nullptr;
    // Read once when the test object is made. An empty value turns the pictures off and leaves the
    // rest of the walk unchanged.
    QString m_shots = qEnvironmentVariable("QV_SCREENSHOT_DIR");

    void shot(QWidget* w, const char* name) {
        if (m_shots.isEmpty())
            return;
        // Lets pending paint and layout events run first, so the picture shows the current state.
        QApplication::processEvents();
        QVERIFY(w->grab().save(m_shots + QLatin1Char('/') + QLatin1String(name)));
    }
    // Table and condition become part of the SQL text, while values are bound to the question
    // marks. The default condition "1" is true for each row and so counts the whole table.
    int count(const QString& table, const QString& where = QStringLiteral("1"), const QVariantList& p = {}) {
        return m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), p);
    }
    static void typeInto(QWidget* w, const QString& text) {
        w->setFocus();
        // In a line edit the old text is selected so that typing replaces it. Other widgets get
        // the keys as they are, added to whatever they hold.
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->selectAll();
        QTest::keyClicks(w, text);
    }
    static void pickInEditor(const QString& typed) {
        // Expects the cell's editor to have the focus already, as it does after a click on the add
        // button. If something else has it, the cast gives null and the message says so.
        auto* box = qobject_cast<TLookupBox*>(QApplication::focusWidget());
        QVERIFY2(box, "no name box in the cell");
        QTest::keyClicks(box, typed);
        // Return may close and delete the editor, so it is watched through a QPointer, which turns
        // null by itself. The wait ends when the editor is gone or hidden, and the next member can
        // then be added.
        QPointer<TLookupBox> editor = box;
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    static QString pdfText(const QString& file) {
        QProcess p;
        // The dash as output file makes pdftotext write to standard output. If the program fails
        // or takes longer than 30 seconds, the text may be empty, and the checks on its content
        // then fail.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Print in a report dialog, then the output options: the preview (pictured, then closed) or
    // a PDF file.
    void printFrom(QAction* command, const QString& pdf, const char* dialogShot, const char* previewShot,
                   const std::function<void(TSGGroupChoiceForm*)>& choose = {}) {
        bool previewed = false;
        QTimer closer;
        closer.setInterval(50);
        // The code below is blocked in trigger() while dialogs are open, but their event loops
        // still run timers. Every 50 ms this looks for a visible preview. The timer and the
        // variables it captures by reference are all local to this call, so it cannot fire after
        // they are gone.
        connect(&closer, &QTimer::timeout, this, [&]() {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* preview = qobject_cast<TTSPreviewForm*>(w); preview && preview->isVisible()) {
                    preview->resize(900, 760);
                    preview->SetZoom(60);
                    shot(preview, previewShot);
                    // The page count is taken before closing; a preview without pages leaves the
                    // flag false and fails the check at the end.
                    previewed = preview->PageCount() > 0;
                    preview->close();
                }
        });
        qvtest::TModalWatcher watcher;
        // Called for the report's dialog and again for the output options it opens. Any other
        // dialog is rejected, so that an unexpected one does not leave the test waiting.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* form = qobject_cast<TSGGroupChoiceForm*>(d)) {
                // Runs before the picture and the print, so both show the caller's choice.
                if (choose)
                    choose(form);
                // Callers that print to PDF pass null picture names, so the dialog may be pictured
                // only on the preview run.
                if (pdf.isEmpty())
                    shot(form, dialogShot);
                form->Report()->EngineOptions.ShowStatus = false;
                // Clicked from the dialog's own loop: the options window it opens is answered
                // by the watcher again.
                QPushButton* print = qvtest::Part<QPushButton>(form, "btnPrint");
                QTimer::singleShot(0, print, [print]() { QTest::mouseClick(print, Qt::LeftButton); });
            } else if (auto* setup = qobject_cast<TTSSetupForm*>(d)) {
                if (pdf.isEmpty()) {
                    qvtest::Part<QRadioButton>(setup, "PreviewRB")->click();
                } else {
                    qvtest::Part<QRadioButton>(setup, "FileRB")->click();
                    typeInto(qvtest::Part<QLineEdit>(setup, "editFileName"), pdf);
                    // The entry is found by the text "PDF" anywhere in it, so neither its position
                    // nor its full wording matters.
                    qvtest::Part<QComboBox>(setup, "cboxFormat")
                        ->setCurrentIndex(qvtest::Part<QComboBox>(setup, "cboxFormat")
                                              ->findText(QStringLiteral("PDF"), Qt::MatchContains));
                }
                QTest::mouseClick(qvtest::Part<QPushButton>(setup, "bbOK"), Qt::LeftButton);
            } else {
                d->reject();
            }
        };
        // Timer and watcher have to be ready before the command is triggered, because the call
        // returns only after the dialogs have been dealt with.
        closer.start();
        command->trigger();
        if (pdf.isEmpty())
            QVERIFY(previewed);
        else
            QVERIFY(QFileInfo(pdf).size() > 0);
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_fx.Open());
        m_main = m_fx.Window().Main.get();
        m_main->UpdateMainMenus();
        m_fx.Program().Globals.Settings.ChurchName = QStringLiteral("Grace Fellowship Church");
    }
    void cleanup() { m_fx.Close(); }

    void firstDay() {
        // The two lists are paired by index and sorted by last name. The later steps rely on this:
        // entry 7, Hal Hale, leads the group, the first five become members, and four names come
        // before "E".
        const QStringList lasts = {"Ames", "Burr", "Cole", "Dunn", "Eads", "Ford", "Gray", "Hale"};
        const QStringList firsts = {"Ann", "Bob", "Cy", "Dee", "Eve", "Flo", "Gus", "Hal"};
        QVector<int> people;
        for (int i = 0; i < lasts.size(); ++i)
            people << m_fx.AddPerson(lasts[i], firsts[i],
                                     QStringLiteral("%1@example.org").arg(firsts[i].toLower()));
        m_main->resize(1180, 820);
        m_main->show();
        m_main->activateWindow();
        // Focus and key input depend on the window being active, so nothing is typed before that.
        QVERIFY(QTest::qWaitForWindowActive(m_main));

        // The group, from the navigation bar.
        QTest::mouseClick(m_main->NavigationItem(QStringLiteral("Small Groups")), Qt::LeftButton);
        auto* m = qobject_cast<TSmallGroupManager*>(m_main->Manager(TManagerCode::SmallGroups));
        QVERIFY(m);
        // The manager's parent is resized only if it really is an MDI subwindow.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(m->parentWidget()))
            frame->resize(900, 560);
        m->Action(TTSBaseEntry2::bbInsert)->trigger();
        // The focus may arrive a little after the insert, so the test waits for it before typing
        // the name.
        QTRY_COMPARE(QApplication::focusWidget(), qvtest::Part<TDBEdit>(m, "edName"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edName"), QStringLiteral("Hillside Home Group"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbType"), QStringLiteral("Couples"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbDay"), QStringLiteral("Tuesday"));
        typeInto(qvtest::Part<TDBTimeEdit>(m, "edTime"), QStringLiteral("7:30 PM"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbLocation"), QStringLiteral("Home of the Hales"));
        qvtest::Part<TDBLookupComboBox>(m, "cbLeader")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbLeader"), QStringLiteral("Hale"));
        // Takes the focus off the leader box before posting, so that the record is not posted
        // while that box is still being edited.
        qvtest::Part<TDBEdit>(m, "edName")->setFocus();
        m->Action(TTSBaseEntry2::bbPost)->trigger();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        const int cell =
            m_fx.Scalar(QStringLiteral("SELECT CELLID FROM QVCells WHERE NAME = 'Hillside Home Group'"));
        // The name typed into the box must have been stored as the person's id.
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT LEADERID FROM QVCells WHERE CELLID = ?"), {cell}),
                 people[7]);
        QCOMPARE(qvtest::Part<TDBTimeEdit>(m, "edTime")->text(), QStringLiteral("7:30 PM"));
        shot(m_main, "small-group-manager.png");

        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMember"), Qt::LeftButton);
            pickInEditor(lasts[i]);
        }
        // The condition on MEMBERID leaves out rows for which no person was chosen.
        QCOMPARE(count(QStringLiteral("QVCelMem"), QStringLiteral("CELLID = ? AND MEMBERID > 0"), {cell}), 5);
        shot(m_main, "small-group-members.png");

        // A meeting, then its attendance: two did not come.
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MeetingsPage);
        const QDate day =
            QDate::currentDate().addDays(-((QDate::currentDate().dayOfWeek() + 5) % 7)); // a Tuesday
        {
            // The watcher lives only within this block, so it is gone before printFrom sets up its
            // own.
            qvtest::TModalWatcher watcher;
            watcher.OnDialog = [&](QDialog* d) {
                auto* form = qobject_cast<TCellMeetingForm*>(d);
                if (!form)
                    return d->reject();
                typeInto(qvtest::Part<TDBDateEdit>(form, "edDate"),
                         day.toString(QStringLiteral("yyyy-MM-dd")));
                typeInto(qvtest::Part<TDBComboBox>(form, "cbLocation"), QStringLiteral("Home of the Hales"));
                typeInto(qvtest::Part<TDBMemo>(form, "mmNotes"),
                         QStringLiteral("Studied Romans 12. Bring a dish next week."));
                shot(form, "small-group-meeting-dialog.png");
                QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnOK"), Qt::LeftButton);
            };
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMeeting"), Qt::LeftButton);
        }
        // Adding the meeting has already made an attendance row for each of the five members, all
        // marked present.
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("CELLID = ? AND PRESENT = 1"), {cell}), 5);
        qvtest::Part<TTableGrid>(m, "grdAttendance")->setFocus();
        // Rows count from 0, so these are the second and the fourth of the list. Space flips the
        // mark in the first column and the change must be in the table at once, as the count of 2
        // shows.
        for (int row : {1, 3}) {
            qvtest::Part<TTableGrid>(m, "grdAttendance")
                ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdAttendance")->model()->index(row, 0));
            QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdAttendance"), Qt::Key_Space);
        }
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("CELLID = ? AND PRESENT = 0"), {cell}), 2);
        shot(m_main, "small-group-attendance.png");

        // The leader form and the meeting report, each to the preview and to PDF.
        const QString leaderPdf = m_fx.Program().Dir.filePath(QStringLiteral("leader.pdf"));
        const QString meetingPdf = m_fx.Program().Dir.filePath(QStringLiteral("meeting.pdf"));
        // The command runs twice, first to the preview with pictures, then to a file; an empty
        // file name selects the preview.
        printFrom(qvtest::Part<QAction>(m, "acLeaderForm"), QString(), "leader-form-dialog.png",
                  "leader-form-preview.png");
        printFrom(qvtest::Part<QAction>(m, "acLeaderForm"), leaderPdf, nullptr, nullptr);
        auto weekEnding = [&](TSGGroupChoiceForm* form) {
            // Tuesday plus four days is the Saturday that ends the week, so the meeting lies
            // inside the seven days reported. The cast leaves other report dialogs alone.
            if (auto* f = qobject_cast<TSGMeetingReportForm*>(form))
                qvtest::Part<TDateBox>(f, "edWeekEnding")->SetDate(day.addDays(4)); // the Saturday after
        };
        printFrom(qvtest::Part<QAction>(m, "acMeetingReport"), QString(), "meeting-report-dialog.png",
                  "meeting-report-preview.png", weekEnding);
        printFrom(qvtest::Part<QAction>(m, "acMeetingReport"), meetingPdf, nullptr, nullptr, weekEnding);
        // The text can be read back only where pdftotext is installed. Elsewhere the check in
        // printFrom that the files are not empty still applies.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
            const QString leader = pdfText(leaderPdf);
            QVERIFY2(leader.contains(QStringLiteral("SMALL GROUP LEADER")), qPrintable(leader));
            QVERIFY(leader.contains(QStringLiteral("Hillside Home Group")));
            QVERIFY(leader.contains(QStringLiteral("Hal Hale")));
            QVERIFY(leader.contains(QStringLiteral("Cy Cole")));
            const QString meeting = pdfText(meetingPdf);
            QVERIFY2(meeting.contains(QStringLiteral("Home of the Hales")), qPrintable(meeting));
            QVERIFY(meeting.contains(QStringLiteral("Studied Romans 12")));
            // The report lists people by last name first, whereas the leader form prints the first
            // name first.
            QVERIFY(meeting.contains(QStringLiteral("Dunn, Dee")));
        }

        // An activity, filled through a filter on the last name (back in the main window
        // once the preview has gone).
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
        QTest::mouseClick(m_main->NavigationItem(QStringLiteral("Activities")), Qt::LeftButton);
        auto* a = qobject_cast<TActivitiesManager*>(m_main->Manager(TManagerCode::Activities));
        QVERIFY(a);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(a->parentWidget()))
            frame->setGeometry(60, 40, 880, 600);
        a->Action(TTSBaseEntry2::bbInsert)->trigger();
        QTRY_COMPARE(QApplication::focusWidget(), qvtest::Part<TDBEdit>(a, "edDescription"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(a, "edDescription"), QStringLiteral("Greeters"));
        typeInto(qvtest::Part<TDBEdit>(a, "edCategory"), QStringLiteral("Hospitality"));
        typeInto(qvtest::Part<TDBEdit>(a, "edMeeting"), QStringLiteral("Sundays 9:30, front doors"));
        // The activity is posted before people are added, so the new memberships have a stored
        // record to belong to.
        a->Action(TTSBaseEntry2::bbPost)->trigger();
        {
            qvtest::TModalWatcher watcher;
            watcher.OnDialog = [&](QDialog* d) {
                auto* dialog = qobject_cast<TTSFilterDialog*>(d);
                if (!dialog)
                    return d->reject();
                TFilterEditor* editor = qvtest::Part<TFilterEditor>(dialog, "FilterControl");
                // The new row's cells are fetched one after the other, each only after the choice
                // before it. The field decides what can be compared and how, so no cell widget
                // from before that choice is used.
                QTreeWidgetItem* row = editor->AddCondition();
                auto* field =
                    qobject_cast<QComboBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColField));
                field->setCurrentIndex(field->findText(QStringLiteral("Last Name")));
                auto* op =
                    qobject_cast<QComboBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColOperator));
                QVERIFY(op);
                const int less = op->findText(QStringLiteral("is less than"));
                // findText gives -1 if the operator is not offered for this field, and that must
                // not be set as the index.
                QVERIFY(less >= 0);
                op->setCurrentIndex(less);
                auto* value =
                    qobject_cast<QLineEdit*>(editor->Tree()->itemWidget(row, TFilterEditor::ColValue));
                QVERIFY(value);
                QTest::keyClicks(value, QStringLiteral("E"));
                dialog->resize(640, 360);
                shot(dialog, "activity-add-many-filter.png");
                QTest::mouseClick(qvtest::Part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
            };
            QTest::mouseClick(qvtest::Part<QPushButton>(a, "btnAddMany"), Qt::LeftButton);
        }
        // Ames, Burr, Cole and Dunn come before "E".
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 4);
        // The count on screen has to follow the table after the people were added in one go.
        QCOMPARE(qvtest::Part<QLineEdit>(a, "edPeopleCount")->text(), QStringLiteral("4"));
        shot(m_main, "activities-manager.png");
        // Catches errors reported at any point of the walk, including those that did not make an
        // earlier check fail.
        QVERIFY(m_fx.Program().Messages.Errors.isEmpty());
    }
};

QV_TEST_MAIN(TestGroupWalk)
#include "tst_groupwalk.moc"
