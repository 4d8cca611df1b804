/*
 * Drives the small-group and activity windows through Qt Test. A case seeds rows through the
 * fixture, opens a manager by way of the main window, sends it mouse and key events, and then
 * compares both the widgets and the database tables. The fixture is opened before a case and
 * closed after it, and the main window pointer is borrowed from it in between. A modal dialog
 * holds up the click or action that opened it, so a TModalWatcher has to exist beforehand to
 * answer from inside. Cases that type into grid cells first put the main window on the screen,
 * because they find the cell's editor through the focus.
 */
#include "QvGroupsFixture.h"
#include "QvPart.h"
#include "QvTest.h"

#include "shared/ui/TLookupBox.h"

#include "core/model/TTable.h"
#include "groups/model/TSmallGroupData.h"
#include "groups/ui/TActivitiesManager.h"
#include "groups/ui/TCellMeetingForm.h"
#include "groups/ui/TSGLeaderFormForm.h"
#include "groups/ui/TSGMeetingReportForm.h"
#include "groups/ui/TSmallGroupListForm.h"
#include "groups/ui/TSmallGroupManager.h"
#include "people/model/TPersonPages.h"
#include "people/ui/TPeopleManager.h"
#include "people/ui/TQVEmailForm.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

// The Small Group Manager and the Activities Manager as a user drives them from the main
// window: typing, clicking their buttons, answering their questions.
class TestGroupWindows : public QObject {
    Q_OBJECT

private:
    // Opened in init and closed in cleanup. Several cases count whole tables, so they rely on no
    // rows being left from another case.
    qvtest::TGroupsFixture m_fx;
    // Borrowed from the fixture, which keeps the owner; init sets it again for every case, and it
    // must not be deleted here.
    TMainForm* m_main = nullptr;

    // Table and condition are put into the SQL text, while values belong in p and are bound to the
    // question marks. The default condition "1" is true for every row, so count("QVCelMet") gives
    // the size of the whole table.
    int count(const QString& table, const QString& where = QStringLiteral("1"), const QVariantList& p = {}) {
        return m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(table, where), p);
    }
    // Opens the window if need be, so it cannot prove that some other command opened it. The cast
    // gives null for a manager of another class, which is why callers check the result first.
    TSmallGroupManager* groups() {
        return qobject_cast<TSmallGroupManager*>(m_main->OpenManager(TManagerCode::SmallGroups));
    }
    TActivitiesManager* activities() {
        return qobject_cast<TActivitiesManager*>(m_main->OpenManager(TManagerCode::Activities));
    }
    // The main window on the screen, for what needs the keyboard.
    bool shown() {
        m_main->resize(1100, 760);
        m_main->show();
        m_main->activateWindow();
        // Focus and key events need an active window, so this waits for activation and returns
        // false if it times out. Callers wrap it in QVERIFY to stop there.
        return QTest::qWaitForWindowActive(m_main);
    }
    // Picks a person in the lookup cell being edited by typing the name, and leaves the cell
    // with Enter.
    static void pickInEditor(const QString& typed) {
        // The cell must already be in edit mode with its name box focused, as it is after "Add
        // Member".
        auto* box = qobject_cast<TLookupBox*>(QApplication::focusWidget());
        QVERIFY2(box, "no name box in the cell");
        QTest::keyClicks(box, typed);
        // QPointer turns null when the grid deletes its editor, so the wait below can test it
        // after Enter without touching a destroyed widget. It has to be set before the key is
        // sent.
        QPointer<TLookupBox> editor = box;
        QTest::keyClick(box, Qt::Key_Return);
        // The grid takes the choice and closes the cell when the key has been handled.
        QTRY_VERIFY(!editor || !editor->isVisible());
    }
    // Clicks a row of a grid (the first column).
    static void clickRow(TTableGrid* grid, int row) {
        // visualRect is in viewport coordinates, so the click goes to the viewport and not to the
        // grid itself, whose headers and frame would shift the position.
        const QRect r = grid->visualRect(grid->model()->index(row, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    }
    bool present(qint64 attId) {
        // Reads the stored mark and not the grid's cell, so a toggle counts only once it has
        // reached the database.
        return m_fx.Db()
            .ScalarQuery(QStringLiteral("SELECT PRESENT FROM QVCelAtt WHERE ATTID = ?"), {attId})
            .toBool();
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each of its data rows. If the fixture fails
    // to open, the case itself is not run.
    void init() {
        QVERIFY(m_fx.Open());
        m_main = m_fx.Window().Main.get();
        m_main->UpdateMainMenus();
    }
    // Qt Test calls this after a failed case too, so the next init finds the fixture closed.
    void cleanup() { m_fx.Close(); }

    // View menu, toolbar and navigation bar open one window of each; the Reports menu opens the
    // three small-group dialogs.
    void openedFromEveryPlace() {
        // Manager() is used for the lookup, not the groups() helper: the helper would open the
        // window itself and so hide an action that did nothing.
        m_main->Action(QStringLiteral("acSmallGroups"))->trigger();
        auto* g = qobject_cast<TSmallGroupManager*>(m_main->Manager(TManagerCode::SmallGroups));
        QVERIFY(g);
        QCOMPARE(g->windowTitle(), QStringLiteral("Small Group Manager"));
        m_main->NavigationItem(QStringLiteral("Small Groups"))->click();
        // The same pointer shows that the navigation bar brought back the window the menu had
        // opened, not a second one.
        QCOMPARE(m_main->Manager(TManagerCode::SmallGroups), g);
        QStringList sorts;
        for (int i = 0; i < g->SortBox()->count(); ++i)
            sorts << g->SortBox()->itemText(i);
        // The comparison covers the order of the entries as well as their texts.
        QCOMPARE(sorts, QStringList({"Name", "Cell Type", "Meeting Day"}));
        QCOMPARE(g->SortBox()->currentText(), QStringLiteral("Name"));

        m_main->NavigationItem(QStringLiteral("Activities"))->click();
        auto* a = qobject_cast<TActivitiesManager*>(m_main->Manager(TManagerCode::Activities));
        QVERIFY(a);
        QCOMPARE(a->windowTitle(), QStringLiteral("Activities Manager"));
        m_main->Action(QStringLiteral("acActivities"))->trigger();
        QCOMPARE(m_main->Manager(TManagerCode::Activities), a);
        // Each window has been asked for twice by now, yet only two are open, one of each kind.
        QCOMPARE(m_main->OpenManagers().size(), 2);
        // The toolbar's buttons bring the open ones to the front.
        for (const char* button : {"tbSmallGroups", "tbActivities"}) {
            QAction* t = m_main->findChild<QAction*>(QLatin1String(button));
            QVERIFY(t);
            t->trigger();
        }
        QCOMPARE(m_main->OpenManagers().size(), 2);

        QStringList opened;
        qvtest::TModalWatcher watcher;
        // Each dialog is noted by its class name and then rejected. Without the reject, the
        // trigger that opened it would not return and the loop below would stop at its first
        // command.
        watcher.OnDialog = [&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            d->reject();
        };
        for (const char* command : {"acSmallGroupList", "acLeaderForm", "acGroupMeetingReport"})
            m_main->Action(QLatin1String(command))->trigger();
        // The names stand in the order of the commands, and the exact list also rules out a
        // further dialog.
        QCOMPARE(opened, QStringList({"TSmallGroupListForm", "TSGLeaderFormForm", "TSGMeetingReportForm"}));
        QVERIFY(m_fx.Program().Messages.Informations.isEmpty());
        QVERIFY(m_fx.Program().Messages.Errors.isEmpty());
    }

    // "Add Member" offers a row for the person, stored only once one is chosen: Escape, or
    // going to another record, leaves nothing behind. A row without a person stored by an
    // older version is not counted among the activity's people, and Remove says what it is.
    void addingWithoutAPersonStoresNothing_data() {
        QTest::addColumn<bool>("activity");
        QTest::addColumn<QString>("ending");
        // Two kinds of window times two endings make four rows, such as "small group, escape" with
        // activity false.
        for (bool activity : {false, true})
            for (const char* ending : {"escape", "next record"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(activity ? "activity" : "small group",
                                                                      QLatin1String(ending))))
                    << activity << QString::fromLatin1(ending);
    }
    void addingWithoutAPersonStoresNothing() {
        QFETCH(bool, activity);
        QFETCH(QString, ending);
        const int ann = m_fx.AddPerson(QStringLiteral("Abbott"), QStringLiteral("Ann"));
        const QString table = activity ? QStringLiteral("QVGrpMem") : QStringLiteral("QVCelMem");
        // Two records are needed: the "next record" ending moves from Alpha to Beta and back.
        for (const char* name : {"Alpha", "Beta"}) {
            m_fx.Db().ExecQuery(activity ? QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES (?)")
                                         : QStringLiteral("INSERT INTO QVCells (NAME) VALUES (?)"),
                                {QLatin1String(name)});
        }
        // Alpha is inserted first and is also first by name, so the lowest ID belongs to the
        // record that First() is expected to show.
        const int first = m_fx.Scalar(activity ? QStringLiteral("SELECT min(ACTID) FROM QVGroups")
                                               : QStringLiteral("SELECT min(CELLID) FROM QVCells"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO %1 (%2, MEMBERID, ACTIVE) VALUES (?, ?, 1)")
                                .arg(table, activity ? QStringLiteral("ACTID") : QStringLiteral("CELLID")),
                            {first, ann});
        // MEMBERID is left out and stays empty. The activity therefore starts with two stored
        // rows, only one of which counts as a person.
        if (activity) // nameless, from an older version
            m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, ACTIVE) VALUES (?, 1)"),
                                {first});
        // The baseline for the checks below: 2 stored rows for the activity, 1 for the small
        // group.
        const int stored = m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table));
        QVERIFY(shown());
        // Both managers share this base class and use the same object names for the parts needed
        // here, so one body serves both. The cast on one arm is required because pointers to two
        // different derived classes have no common type in a conditional.
        TTSBaseEntry2* m = activity ? static_cast<TTSBaseEntry2*>(activities()) : groups();
        QVERIFY(m);
        m->First();
        TTableGrid* grid = qvtest::Part<TTableGrid>(m, "grdMembers");
        QPushButton* add = qvtest::Part<QPushButton>(m, "btnAddMember");
        // In the small-group window the members are on a tab page, which is brought forward before
        // its button is clicked.
        if (!activity)
            qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        const int rows = grid->model()->rowCount();
        if (activity)
            QCOMPARE(qvtest::Part<QLineEdit>(m, "edPeopleCount")->text(), QStringLiteral("1"));
        QTest::mouseClick(add, Qt::LeftButton);
        // Waits for the new row's name box to take the focus; the Escape below is sent to whatever
        // has the focus, so it must not go out earlier.
        QTRY_VERIFY(qobject_cast<TLookupBox*>(QApplication::focusWidget()));
        QCOMPARE(grid->model()->rowCount(), rows + 1);
        // The grid has one row more while the table has none more: the offered row exists only in
        // the window so far.
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), stored);
        if (ending == QLatin1String("escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            // Cancelling the editor may finish after the key has been handled, so the row count is
            // polled.
            QTRY_COMPARE(grid->model()->rowCount(), rows);
        } else {
            // Leaving Alpha abandons the offered row, and coming back shows Alpha's members again,
            // so the row count below compares like with like.
            m->Next();
            m->First();
        }
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), stored);
        QCOMPARE(grid->model()->rowCount(), rows);
        if (activity) {
            QCOMPARE(qvtest::Part<QLineEdit>(m, "edPeopleCount")->text(), QStringLiteral("1"));
            QStringList asked;
            // Answering No keeps the row; only the wording of the question matters here.
            qvtest::TModalWatcher watcher(QMessageBox::No);
            const int name = grid->ColumnOf(QStringLiteral("MEMBER"));
            // Looks for the nameless row by its empty MEMBER text, so its place in the sort order
            // does not matter. Making it current matters because Remove asks about the current
            // row.
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                if (grid->model()->index(row, name).data().toString().isEmpty())
                    grid->setCurrentIndex(grid->model()->index(row, name));
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnRemove"), Qt::LeftButton);
            QCOMPARE(watcher.Texts, QStringList{QStringLiteral(
                                        "Are you sure you want to remove this row without a person from this "
                                        "Activity?")});
        }
    }

    // A member's role typed into its cell at once after the click, Tab, then the notes: both are
    // stored, each as typed.
    void roleThenTabThenNotes() {
        const int ann = m_fx.AddPerson(QStringLiteral("Abbott"), QStringLiteral("Ann"));
        // This is the only activity, so the subquery in the next statement yields exactly one
        // ACTID.
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES ('Choir')"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID, ACTIVE) VALUES "
                                           "((SELECT ACTID FROM QVGroups), ?, 1)"),
                            {ann});
        QVERIFY(shown());
        TActivitiesManager* m = activities();
        QVERIFY(m);
        TTableGrid* grid = qvtest::Part<TTableGrid>(m, "grdMembers");
        // A plain QModelIndex does not survive changes to the model, so it is used just for the
        // click, before anything is typed.
        const QModelIndex role = grid->model()->index(0, grid->ColumnOf(QStringLiteral("ROLE")));
        // Keys at a user's pace, each to whatever has the focus: the first one opens the cell.
        const auto type = [](const QString& text) {
            // The focus widget is looked up again for every letter because it changes from the
            // grid to the cell's editor after the first one. The 30 is a delay in milliseconds for
            // each key.
            for (const QChar c : text)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), {}, 30);
        };
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(role).center());
        type(QStringLiteral("Alto section"));
        // Tab has to store the role and move on to the notes cell; otherwise the next text would
        // end up in the role and the joined value below would differ.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        type(QStringLiteral("Sings on Sundays"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // In SQL, joining with an empty (NULL) column gives NULL, so this text can match only when
        // both columns are stored. It is polled because the last cell may be written after Enter
        // returns.
        QTRY_COMPARE(
            m_fx.Db().ScalarQuery(QStringLiteral("SELECT ROLE || '|' || NOTES FROM QVGrpMem")).toString(),
            QStringLiteral("Alto section|Sings on Sundays"));
    }

    // A new group typed in with a leader and five members picked in the grid, then a meeting
    // whose attendance is marked with Space.
    void groupMembersAndAttendanceByKeyboard() {
        // Picked in a drop-down by typing the start of the last name.
        const QStringList lasts = {"Ames", "Burr", "Cole", "Dunn", "Eads", "Zane"};
        QVector<int> people;
        // IDs are kept in the order of the names: 0 to 4 become members and 5, Zane, the leader.
        // The first name is the initial plus "o", so Cole becomes "Cole, Co".
        for (const QString& last : lasts)
            people << m_fx.AddPerson(last, last.left(1) + QStringLiteral("o"));
        QVERIFY(shown());
        TSmallGroupManager* m = groups();
        QVERIFY(m);
        m->Action(TTSBaseEntry2::bbInsert)->trigger();
        // Inserting moves the focus to the name field, possibly a little later, so wait before
        // typing.
        QTRY_COMPARE(QApplication::focusWidget(), qvtest::Part<TDBEdit>(m, "edName"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edName"), QStringLiteral("Hill Group"));
        qvtest::Part<TDBLookupComboBox>(m, "cbLeader")->setFocus();
        // The initials all differ, so the typed last name can select one person only.
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbLeader"), QStringLiteral("Zane"));
        // The group is stored before any member is added, since the member rows carry its CELLID.
        // Back in Browse state, the insert is finished.
        m->Action(TTSBaseEntry2::bbPost)->trigger();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        const int cell = m_fx.Scalar(QStringLiteral("SELECT CELLID FROM QVCells WHERE NAME = 'Hill Group'"));
        QVERIFY(cell > 0);
        QCOMPARE(m_fx.Scalar(QStringLiteral("SELECT LEADERID FROM QVCells WHERE CELLID = ?"), {cell}),
                 people[5]);

        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        for (int i = 0; i < 5; ++i) {
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMember"), Qt::LeftButton);
            pickInEditor(lasts[i]);
        }
        // Neither the join date nor the active mark was entered by hand, so finding today's date
        // and 1 in all five rows shows that adding a member fills them in.
        QCOMPARE(count(QStringLiteral("QVCelMem"),
                       QStringLiteral("CELLID = ? AND ACTIVE = 1 AND JOINDATE = ?"),
                       {cell, m_fx.Day(QDate::currentDate())}),
                 5);
        // Five rows alone could still hold one person twice; this checks that each of the five has
        // exactly one.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(count(QStringLiteral("QVCelMem"), QStringLiteral("MEMBERID = ?"), {people[i]}), 1);

        // Without meetings there is nothing to change or delete.
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MeetingsPage);
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnEditMeeting")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnDeleteMeeting")->isEnabled());
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendance")->model()->rowCount(), 0);

        const QDate day(2026, 3, 10);
        qvtest::TModalWatcher watcher;
        // Runs while the click on "Add Meeting" is still waiting for the dialog, so each path has
        // to close it: OK for the meeting form, reject for another one.
        watcher.OnDialog = [&](QDialog* d) {
            auto* form = qobject_cast<TCellMeetingForm*>(d);
            if (!form)
                return d->reject();
            // Nobody chose a group in the form; it has to come from the record current in the
            // manager.
            QCOMPARE(qvtest::Part<TDBLookupComboBox>(form, "cbGroup")->text(), QStringLiteral("Hill Group"));
            qvtest::Part<TDBDateEdit>(form, "edDate")->setFocus();
            // Selecting everything makes the typed date replace the one already in the field
            // instead of being inserted into it.
            qvtest::Part<TDBDateEdit>(form, "edDate")->selectAll();
            QTest::keyClicks(qvtest::Part<TDBDateEdit>(form, "edDate"),
                             day.toString(QStringLiteral("yyyy-MM-dd")));
            qvtest::Part<TDBComboBox>(form, "cbLocation")->setFocus();
            QTest::keyClicks(qvtest::Part<TDBComboBox>(form, "cbLocation"), QStringLiteral("The Ames home"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnOK"), Qt::LeftButton);
        };
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMeeting"), Qt::LeftButton);
        // The handler is meant for the meeting form only; from here on the watcher answers by its
        // own default.
        watcher.OnDialog = nullptr;
        QCOMPARE(count(QStringLiteral("QVCelMet"),
                       QStringLiteral("CELLID = ? AND MEETDATE = ? AND LOCATION = ?"),
                       {cell, m_fx.Day(day), QStringLiteral("The Ames home")}),
                 1);
        // Storing the meeting also creates an attendance row for each member, marked present at
        // first. Zane leads the group but is not among its members, so the count is 5 and not 6.
        QCOMPARE(count(QStringLiteral("QVCelAtt"),
                       QStringLiteral("CELLID = ? AND MEETDATE = ? AND PRESENT = 1"), {cell, m_fx.Day(day)}),
                 5);
        QVERIFY(qvtest::Part<QPushButton>(m, "btnEditMeeting")->isEnabled());
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendance")->model()->rowCount(), 5);

        // Space turns the current row's mark off and on again; the row stays current.
        clickRow(qvtest::Part<TTableGrid>(m, "grdAttendance"), 2);
        // The attendance data set follows the grid's current row. Its ID is kept so that the later
        // checks can tell whether the same record is still current.
        const qint64 att = m->Data().Attendance()[QStringLiteral("ATTID")].AsInteger();
        const QString name =
            qvtest::Part<TTableGrid>(m, "grdAttendance")
                ->model()
                ->index(2, qvtest::Part<TTableGrid>(m, "grdAttendance")->ColumnOf(QStringLiteral("MEMBER")))
                .data()
                .toString();
        // Rows are in order of name: 0 is Ames, 1 is Burr, 2 is Cole.
        QCOMPARE(name, QStringLiteral("Cole, Co"));
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdAttendance"), Qt::Key_Space);
        QVERIFY(!present(att));
        // Row number and record ID are both checked, because a reload after the toggle could keep
        // the position and yet stand on another person.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendance")->currentIndex().row(), 2);
        QCOMPARE(m->Data().Attendance()[QStringLiteral("ATTID")].AsInteger(), att);
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdAttendance"), Qt::Key_Space);
        QVERIFY(present(att));
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdAttendance"), Qt::Key_Down);
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdAttendance"), Qt::Key_Space);
        // Row 2 was switched off and on again and row 3 only off, so exactly one absence remains.
        // Had Down failed to move, the one absence would be in row 2, which the row check below
        // excludes.
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("PRESENT = 0")), 1);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendance")->currentIndex().row(), 3);
        QVERIFY(m_fx.Program().Messages.Errors.isEmpty());
    }

    // Cancelling the meeting dialog leaves nothing; deleting a meeting and then a group through the
    // window take their rows along, while another group keeps its own.
    void deletesThroughTheWindow() {
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        const int bob = m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob"));
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        const int vale = m_fx.AddGroup(QStringLiteral("Vale"));
        const QDate d(2026, 2, 3);
        m_fx.AddCellMember(hill, ann);
        m_fx.AddCellMember(hill, bob);
        // Bob belongs to both groups, so a delete that went by person instead of by group would
        // also take his row in Vale.
        m_fx.AddCellMember(vale, bob);
        const int old = m_fx.AddCellMeeting(hill, d.addDays(-7));
        const int last = m_fx.AddCellMeeting(hill, d);
        const int valeMeeting = m_fx.AddCellMeeting(vale, d);
        // Hill's two meetings get two attendance rows each and Vale's gets one, 5 in all; the
        // meetings number 3. The counts below start from these figures.
        for (int meeting : {old, last}) {
            m_fx.AddAttendance(meeting, hill, d, ann, true);
            m_fx.AddAttendance(meeting, hill, d, bob, true);
        }
        m_fx.AddAttendance(valeMeeting, vale, d, bob, true);

        TSmallGroupManager* m = groups();
        QVERIFY(m);
        // Hill comes before Vale by name, so the window opens on it without any navigation.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edName")->text(), QStringLiteral("Hill"));
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MeetingsPage);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMeetings")->model()->rowCount(), 2);
        {
            // This watcher lives in its own block so that it is gone before the next one starts,
            // and the two never answer the same dialog.
            qvtest::TModalWatcher cancel; // every dialog is cancelled
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMeeting"), Qt::LeftButton);
        }
        QCOMPARE(count(QStringLiteral("QVCelMet")), 3);
        QCOMPARE(count(QStringLiteral("QVCelAtt")), 5);

        qvtest::TModalWatcher watcher(QMessageBox::No);
        // Meetings are listed by date, oldest first: row 0 is 27 January and row 1 is 3 February.
        // The ID check that follows confirms that the later one is current.
        qvtest::Part<TTableGrid>(m, "grdMeetings")
            ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdMeetings")->model()->index(1, 0));
        QCOMPARE(m->Data().MeetingId(), last);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnDeleteMeeting"), Qt::LeftButton);
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("Are you sure you want to delete this meeting?")});
        // After No, all three meetings are still there.
        QCOMPARE(count(QStringLiteral("QVCelMet")), 3);
        watcher.SetAnswer(QMessageBox::Yes);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnDeleteMeeting"), Qt::LeftButton);
        QCOMPARE(count(QStringLiteral("QVCelMet"), QStringLiteral("MEETID = ?"), {last}), 0);
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ?"), {last}), 0);
        // The earlier meeting of the same group keeps both of its rows, so attendance is removed
        // by meeting and not by group.
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("MEETID = ?"), {old}), 2);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMeetings")->model()->rowCount(), 1);
        // The window has moved to the remaining meeting and shows that meeting's two rows.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendance")->model()->rowCount(), 2);

        // The texts of the two meeting questions are dropped so that the first entry is the one
        // about the group. value(0) gives an empty string if nothing was asked, which fails the
        // check instead of reading past the end.
        watcher.Texts.clear();
        m->Action(TTSBaseEntry2::bbDelete)->trigger();
        QVERIFY(watcher.Texts.value(0).startsWith(
            QStringLiteral("Are you sure you want to delete this Small Group?")));
        // All three tables carry CELLID, so the same condition serves for each of them.
        for (const char* table : {"QVCelMem", "QVCelMet", "QVCelAtt"})
            QCOMPARE(count(QLatin1String(table), QStringLiteral("CELLID = ?"), {hill}), 0);
        QCOMPARE(count(QStringLiteral("QVCelMem"), QStringLiteral("CELLID = ?"), {vale}), 1);
        QCOMPARE(count(QStringLiteral("QVCelAtt"), QStringLiteral("CELLID = ?"), {vale}), 1);
        // With Hill gone, the window has to show the record that is left, together with its own
        // meeting.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edName")->text(), QStringLiteral("Vale"));
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMeetings")->model()->rowCount(), 1);
        QVERIFY(m_fx.Program().Messages.Errors.isEmpty());
    }

    // "Email All" opens the Send E-mail window with the members who have an address; "E-mail
    // All" of an activity where nobody has one says so and opens nothing.
    void emailAll() {
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        m_fx.AddCellMember(hill, m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"),
                                                QStringLiteral("ann@example.org")));
        // Bob has no address and must be missing from the recipients.
        m_fx.AddCellMember(hill, m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob")));
        // Cy is added with false as the last argument and is still expected among the recipients.
        m_fx.AddCellMember(
            hill,
            m_fx.AddPerson(QStringLiteral("Cole"), QStringLiteral("Cy"), QStringLiteral("cy@example.org")),
            false);
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"));
        m_fx.AddActivityMember(choir, m_fx.AddPerson(QStringLiteral("Dunn"), QStringLiteral("Di")));

        QStringList recipients;
        int windows = 0;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            // The recipients are read before the reject, while the form is still open.
            if (auto* form = qobject_cast<TQVEmailForm*>(d)) {
                ++windows;
                recipients = form->Recipients();
            }
            d->reject();
        };
        TSmallGroupManager* g = groups();
        QVERIFY(g);
        qvtest::Part<QTabWidget>(g, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        QTest::mouseClick(qvtest::Part<QPushButton>(g, "btnEmailAll"), Qt::LeftButton);
        QCOMPARE(windows, 1);
        // Compares the order and the form of each entry: first name, last name, then the address
        // in angle brackets.
        QCOMPARE(recipients, QStringList({"Ann Ames <ann@example.org>", "Cy Cole <cy@example.org>"}));

        TActivitiesManager* a = activities();
        QVERIFY(a);
        QTest::mouseClick(qvtest::Part<QPushButton>(a, "btnEmailAll"), Qt::LeftButton);
        // The counter stays at 1, so the second click opened no e-mail window and only gave the
        // message checked next.
        QCOMPARE(windows, 1);
        QCOMPARE(m_fx.Program().Messages.Informations,
                 QStringList{QStringLiteral("There is no one to send e-mail")});
    }

    // A new activity typed in, then "Add Many" twice with a condition on the last name built in
    // the filter dialog: each person is added once; "People in Activity" follows.
    void activityAddManyThroughTheFilter() {
        QVector<int> smiths;
        // The three Smiths share one address, so only their IDs tell them apart in the checks
        // below. Jones is there to be left out by the filter.
        for (const char* first : {"Al", "Bea", "Cal"})
            smiths << m_fx.AddPerson(QStringLiteral("Smith"), QLatin1String(first),
                                     QStringLiteral("s@example.org"));
        m_fx.AddPerson(QStringLiteral("Jones"), QStringLiteral("Di"));
        QVERIFY(shown());
        TActivitiesManager* m = activities();
        QVERIFY(m);
        m->Action(TTSBaseEntry2::bbInsert)->trigger();
        QTRY_COMPARE(QApplication::focusWidget(), qvtest::Part<TDBEdit>(m, "edDescription"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edDescription"), QStringLiteral("Welcome Team"));
        m->Action(TTSBaseEntry2::bbPost)->trigger();
        // The ID is read back by description, since it is assigned only when the new activity is
        // stored.
        const int act =
            m_fx.Scalar(QStringLiteral("SELECT ACTID FROM QVGroups WHERE DESCR = 'Welcome Team'"));
        QVERIFY(act > 0);
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edPeopleCount")->text(), QStringLiteral("0"));
        // One of them (the first Smith) is a member already.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMember"), Qt::LeftButton);
        // The first name is typed as well, because "Smith" alone would fit three people.
        pickInEditor(QStringLiteral("Smith, Al"));
        QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("MEMBERID = ?"), {smiths[0]}), 1);
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edPeopleCount")->text(), QStringLiteral("1"));

        QString caption;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            auto* dialog = qobject_cast<TTSFilterDialog*>(d);
            if (!dialog)
                return d->reject();
            caption = dialog->windowTitle();
            TFilterEditor* editor = qvtest::Part<TFilterEditor>(dialog, "FilterControl");
            // The new condition's editors are widgets placed in the tree's cells, so they are
            // fetched by row and column.
            QTreeWidgetItem* row = editor->AddCondition();
            auto* field = qobject_cast<QComboBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColField));
            field->setCurrentIndex(field->findText(QStringLiteral("Last Name")));
            // The value box is fetched after the field has been chosen, so that it is the editor
            // in place for "Last Name".
            auto* value = qobject_cast<QLineEdit*>(editor->Tree()->itemWidget(row, TFilterEditor::ColValue));
            QVERIFY(value);
            QTest::keyClicks(value, QStringLiteral("Smith"));
            QTest::mouseClick(qvtest::Part<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
        };
        // The first run adds Bea and Cal to Al, who is already a member, making 3. The second
        // finds all three present and must leave the count at 3.
        for (int run = 0; run < 2; ++run) {
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMany"), Qt::LeftButton);
            QCOMPARE(caption, QStringLiteral("Add Activity Members"));
            // A total of 3 together with one row for each Smith leaves no room for Jones or for a
            // duplicate.
            QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("ACTID = ?"), {act}), 3);
            for (int person : smiths)
                QCOMPARE(count(QStringLiteral("QVGrpMem"), QStringLiteral("MEMBERID = ?"), {person}), 1);
            QCOMPARE(qvtest::Part<QLineEdit>(m, "edPeopleCount")->text(), QStringLiteral("3"));
            QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMembers")->model()->rowCount(), 3);
        }
        // OK without a condition adds nobody.
        watcher.OnDialog = [](QDialog* d) {
            if (auto* dialog = qobject_cast<TTSFilterDialog*>(d))
                return qvtest::Part<QPushButton>(dialog, "btnOK")->click();
            d->reject();
        };
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMany"), Qt::LeftButton);
        // Still 3: an empty filter is taken as choosing nobody, not everybody, or Jones would have
        // been added as the fourth.
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 3);
        QVERIFY(m_fx.Program().Messages.Errors.isEmpty());

        // Deleting the activity takes its memberships only.
        watcher.OnDialog = nullptr;
        m->Action(TTSBaseEntry2::bbDelete)->trigger();
        QCOMPARE(count(QStringLiteral("QVGroups")), 0);
        QCOMPARE(count(QStringLiteral("QVGrpMem")), 0);
        // All four people remain, the three Smiths and Jones.
        QCOMPARE(count(QStringLiteral("QVPeople")), 4);
    }

    // The manager's Print list opens the leader form and the meeting report on its group; the
    // members' menu shows the person in the People Manager.
    void printListAndPeopleManager() {
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        const int bob = m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob"));
        // Alpha stands before Beta so that a dialog showing Beta must have taken it from the
        // manager's current record and not from the top of the list.
        m_fx.AddGroup(QStringLiteral("Alpha"));
        const int beta = m_fx.AddGroup(QStringLiteral("Beta"));
        m_fx.AddCellMember(beta, ann);
        m_fx.AddCellMember(beta, bob);
        TSmallGroupManager* m = groups();
        QVERIFY(m);
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edName")->text(), QStringLiteral("Beta"));

        QStringList chosen;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            // Both dialogs derive from this class, so one handler reads the choice of either,
            // while the meta-object still gives the actual class name.
            if (auto* form = qobject_cast<TSGGroupChoiceForm*>(d))
                chosen << QStringLiteral("%1 %2 %3")
                              .arg(QString::fromLatin1(d->metaObject()->className()),
                                   qvtest::Part<QRadioButton>(form, "rbSingleGroup")->isChecked()
                                       ? QStringLiteral("single")
                                       : QStringLiteral("all"),
                                   qvtest::Part<TLookupBox>(form, "cbGroup")->text());
            d->reject();
        };
        // These actions belong to the manager window. The ones on the main window are tried in
        // openedFromEveryPlace.
        qvtest::Part<QAction>(m, "acLeaderForm")->trigger();
        qvtest::Part<QAction>(m, "acMeetingReport")->trigger();
        QCOMPARE(chosen, QStringList({"TSGLeaderFormForm single Beta", "TSGMeetingReportForm single Beta"}));

        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        // Members are listed by name, so row 1 is Burr. Choosing the second row shows that the
        // command takes the current member and not simply the first.
        qvtest::Part<TTableGrid>(m, "grdMembers")
            ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdMembers")->model()->index(1, 0));
        QAction* view = qvtest::Part<TTableGrid>(m, "grdMembers")
                            ->findChild<QAction*>(QStringLiteral("acViewInPeopleManager"));
        QVERIFY(view);
        QCOMPARE(view->text(), QStringLiteral("View in &People Manager"));
        view->trigger();
        // Manager() only looks the window up, so a result here means the command itself opened the
        // People Manager.
        auto* people = qobject_cast<TPeopleManager*>(m_main->Manager(TManagerCode::People));
        QVERIFY(people);
        QCOMPARE((*people->MainDataSet())[QStringLiteral("MEMBERID")].AsInteger(), bob);
    }

    // What the group managers change shows on the People Manager's Small Groups and Activities
    // pages when the user goes back to it: the new group's name, the new memberships.
    void peopleManagerPagesFollow() {
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        QVERIFY(shown());
        auto* people = qobject_cast<TPeopleManager*>(m_main->OpenManager(TManagerCode::People));
        QVERIFY(people);
        QCOMPARE((*people->MainDataSet())[QStringLiteral("MEMBERID")].AsInteger(), ann);
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(TPersonPages::SmallGroups);
        // The page is shown while still empty on purpose: the later check then proves that an
        // already loaded page is read again, not just loaded for the first time.
        QCOMPARE(qvtest::Part<TTableGrid>(people, "grdSmallGroups")->model()->rowCount(), 0);

        // The People Manager stays open behind while both groups are created; it is not told to
        // refresh by the test.
        TSmallGroupManager* g = groups();
        QVERIFY(g);
        g->Action(TTSBaseEntry2::bbInsert)->trigger();
        QTest::keyClicks(qvtest::Part<TDBEdit>(g, "edName"), QStringLiteral("Hill"));
        g->Action(TTSBaseEntry2::bbPost)->trigger();
        qvtest::Part<QTabWidget>(g, "pcPages")->setCurrentIndex(TSmallGroupManager::MembersPage);
        QTest::mouseClick(qvtest::Part<QPushButton>(g, "btnAddMember"), Qt::LeftButton);
        pickInEditor(QStringLiteral("Ames"));
        TActivitiesManager* a = activities();
        QVERIFY(a);
        a->Action(TTSBaseEntry2::bbInsert)->trigger();
        QTest::keyClicks(qvtest::Part<TDBEdit>(a, "edDescription"), QStringLiteral("Choir"));
        a->Action(TTSBaseEntry2::bbPost)->trigger();
        QTest::mouseClick(qvtest::Part<QPushButton>(a, "btnAddMember"), Qt::LeftButton);
        pickInEditor(QStringLiteral("Ames"));

        m_main->OpenManager(TManagerCode::People); // back to the People Manager
        // The page may be refreshed after the window has come to the front, so the row count is
        // polled. The cell text is read only once the row is there.
        QTRY_COMPARE(qvtest::Part<TTableGrid>(people, "grdSmallGroups")->model()->rowCount(), 1);
        // Reads a cell of the first row by field name, so the order of the columns does not
        // matter. There must be at least one row, which the polled counts ensure.
        const auto cell = [](TTableGrid* grid, const char* field) {
            return grid->model()->index(0, grid->ColumnOf(QLatin1String(field))).data().toString();
        };
        QCOMPARE(cell(qvtest::Part<TTableGrid>(people, "grdSmallGroups"), "CELLNAME"),
                 QStringLiteral("Hill"));
        // The Activities page is first chosen after the return, so this covers a page that was not
        // in front when the window came back.
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(TPersonPages::Activities);
        QTRY_COMPARE(qvtest::Part<TTableGrid>(people, "grdActivities")->model()->rowCount(), 1);
        QCOMPARE(cell(qvtest::Part<TTableGrid>(people, "grdActivities"), "GROUP"), QStringLiteral("Choir"));
    }
};

// Provides the program's entry point for the class. The include after it is needed because a
// Q_OBJECT class declared in a .cpp file must have its moc code compiled along with it.
QV_TEST_MAIN(TestGroupWindows)
#include "tst_groupwindows.moc"
