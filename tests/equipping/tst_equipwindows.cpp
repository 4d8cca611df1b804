/*
 * Clicks and types through the equipping windows as a user would, then compares what the grids
 * show with what the tables hold. A fresh test window with its own program and dataset is built
 * before every test and dropped after it, so the helpers that write people by SQL start from known
 * rows. Dialogs that open during a click are answered by handlers registered in a TDialogScript
 * beforehand, because the click returns only once the dialog is done. Tests that close the manager
 * themselves wait for it to be deleted before cleanup takes the dataset away.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/TLookupList.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "equipping/model/TEquipEvents.h"
#include "equipping/model/TdmEquip.h"
#include "equipping/ui/TAddEquipPerson.h"
#include "equipping/ui/TClassList.h"
#include "equipping/ui/TEquippingManager.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TListColumnDelegate.h"
#include "shared/ui/TLookupBox.h"
#include "shared/ui/TTSSetupForm.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using qvtest::clickBox;
using qvtest::TDialogScript;
using qvtest::typeInto;

// The Equipping Manager as a user drives it: an event with its sessions, people enrolled in
// all of them through the Add dialog, Copy, the deletes, and the attendee list.
class TestEquipWindows : public QObject {
    Q_OBJECT

private:
    // Owns the window and the program behind it. m_p and m_main are plain pointers into it, set in
    // init and dangling once cleanup has reset it.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TMainForm* m_main = nullptr;
    static constexpr TManagerCode Equipping = TManagerCode::Equipping;

    const TdmEquip& equip() { return m_p->Dataset->Require<TdmEquip>(); }
    TDatabase& db() { return equip().Database(); }
    // A null result becomes 0 through toInt, so the same helper serves for row counts and for
    // reading back ids, where 0 means that nothing was found.
    int count(const QString& sql, const QVariantList& params = {}) {
        return db().ScalarQuery(sql, params).toInt();
    }
    int addPerson(const QString& fullName) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (FULLNAME, ADDRESS1, CITY, STATE, ZIP, HOMEPHONE) VALUES "
                           "(?, '9 Birch Road', 'Salem', 'OR', '97301', '555-0199')"),
            {fullName});
        // The highest id is taken as that of the row just inserted, so this query has to run
        // before anything else adds a household. The MEMBERID returned below is found the same
        // way.
        const int family = count(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse"));
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (FULLNAME, LASTNAME, FIRSTNAME, FAMILYID, EMAIL) VALUES "
                           "(?, ?, ?, ?, ?)"),
            {fullName, fullName.section(QStringLiteral(", "), 0, 0),
             fullName.section(QStringLiteral(", "), 1, 1), family,
             fullName.section(QStringLiteral(", "), 1, 1).toLower() + QStringLiteral("@example.org")});
        return count(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople"));
    }
    // Builds the manager directly instead of through the main window's menu. Callers keep the
    // result in a QPointer, which turns null when the window is deleted.
    TEquippingManager* shownManager() {
        auto* m =
            new TEquippingManager(m_p->Globals, m_p->Messages, equip(), m_p->Dataset->Require<TdmPeople>());
        return m_w->ShowAlone(m);
    }
    // Clicks the button that the toolbar made for the action rather than triggering the action, so
    // a disabled button counts as a failure. A failed QVERIFY leaves this helper only; by default
    // the calling test carries on.
    static void toolbarClick(TTSBaseEntry2* m, TTSBaseEntry2::TButton b) {
        QAction* a = m->Action(b);
        QVERIFY(a && a->isEnabled());
        QTest::mouseClick(m->ToolBar()->widgetForAction(a), Qt::LeftButton);
    }
    // A value entered into a grid cell, committed as the cell's editor commits it.
    static void enterInCell(TTableGrid* grid, int row, const QString& field, const QString& text) {
        // The column is looked up by field name, so the tests don't depend on the order of the
        // grid's columns.
        const QModelIndex index = grid->model()->index(row, grid->ColumnOf(field));
        grid->setCurrentIndex(index);
        QVERIFY(grid->model()->setData(index, text));
    }

private Q_SLOTS:
    // Qt Test calls this before every test function, so no rows or settings carry over from one
    // test to the next.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_main = m_w->Main.get();
        m_main->UpdateMainMenus();
    }
    // Called after every test function, also after a failed one. It ends the program and its
    // dataset, so a manager that a test closes should be gone by then.
    void cleanup() { m_w.reset(); }

    void openedOnceWithItsWord() {
        // Set before the manager is opened, so that the label and the column heading checked at
        // the end can show it from the start.
        m_p->Globals.DatasetSettings.InstructorLabel = QStringLiteral("Teacher");
        m_main->findChild<QAction*>(QStringLiteral("tbEquipping"))->trigger();
        auto* m = qobject_cast<TEquippingManager*>(m_main->Manager(Equipping));
        QVERIFY(m);
        QCOMPARE(m->windowTitle(), QStringLiteral("Equipping Manager"));
        // With the manager already open, the navigation item and the menu action are tried as
        // well. The count of open managers must stay at 1, so both have to lead to the existing
        // window.
        m_main->NavigationItem(QStringLiteral("Equipping"))->click();
        m_main->Action(QStringLiteral("acEquipping"))->trigger();
        QCOMPARE(m_main->OpenManagers().size(), 1);
        QStringList sorts;
        for (int i = 0; i < m->SortBox()->count(); ++i)
            sorts << m->SortBox()->itemText(i);
        // The comparison covers the order of the sort choices as well as their wording.
        QCOMPARE(sorts, QStringList({"Begin Date", "Event Name"}));
        QCOMPARE(qvtest::Part<QLabel>(m, "lbInstructor")->text(), QStringLiteral("Teacher"));
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdSessions")
                     ->model()
                     ->headerData(
                         qvtest::Part<TTableGrid>(m, "grdSessions")->ColumnOf(QStringLiteral("INSTRUCTOR")),
                         Qt::Horizontal),
                 QVariant(QStringLiteral("Teacher")));
    }

    // A session title typed into the grid is offered again next time, and the lists of titles,
    // locations and roles go back to the program's lists when the window closes.
    void sessionEntriesAreRemembered() {
        // The list is filled before the window is built, so the delegate has "Welcome" to offer
        // when its editor opens.
        m_p->Globals.Settings.Lists.SessionTitles = {QStringLiteral("Welcome")};
        QPointer<TEquippingManager> m = shownManager();
        QVERIFY(m);
        // Kept in a variable because the test later calls this delegate itself to commit the typed
        // title. For the location and role columns only the kind of delegate is checked.
        auto* titles = qobject_cast<TListColumnDelegate*>(
            qvtest::Part<TTableGrid>(m, "grdSessions")
                ->itemDelegateForColumn(
                    qvtest::Part<TTableGrid>(m, "grdSessions")->ColumnOf(QStringLiteral("TITLE"))));
        QVERIFY(titles);
        QVERIFY(qobject_cast<TListColumnDelegate*>(
            qvtest::Part<TTableGrid>(m, "grdSessions")
                ->itemDelegateForColumn(
                    qvtest::Part<TTableGrid>(m, "grdSessions")->ColumnOf(QStringLiteral("LOCATION")))));
        QVERIFY(qobject_cast<TListColumnDelegate*>(
            qvtest::Part<TTableGrid>(m, "grdAttendees")
                ->itemDelegateForColumn(
                    qvtest::Part<TTableGrid>(m, "grdAttendees")->ColumnOf(QStringLiteral("ROLE")))));
        toolbarClick(m, TTSBaseEntry2::bbInsert);
        typeInto(qvtest::Part<TDBComboBox>(m, "cbName")->lineEdit(), QStringLiteral("Foundations Class"));
        (*m->MainDataSet())[QStringLiteral("EQUIPDATE")].SetValue(QDate(2026, 9, 6));
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddSession"), Qt::LeftButton);
        // The index can be taken only now, as row 0 comes into being with the Add Session click.
        const QModelIndex cell =
            qvtest::Part<TTableGrid>(m, "grdSessions")
                ->model()
                ->index(0, qvtest::Part<TTableGrid>(m, "grdSessions")->ColumnOf(QStringLiteral("TITLE")));
        qvtest::Part<TTableGrid>(m, "grdSessions")->setCurrentIndex(cell);
        qvtest::Part<TTableGrid>(m, "grdSessions")->edit(cell);
        // The open editor is a child widget of the grid, so the combo box is found by searching
        // below it. This works only while the cell is being edited.
        auto* box = qvtest::Part<TTableGrid>(m, "grdSessions")->findChild<QComboBox*>();
        QVERIFY(box);
        QCOMPARE(box->itemText(0), QStringLiteral("Welcome"));
        // Selecting the old text first makes the typed keys replace it instead of adding to it.
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QStringLiteral("Prayer"));
        titles->setModelData(box, qvtest::Part<TTableGrid>(m, "grdSessions")->model(),
                             cell); // what the grid's commit does
        // Checks both effects of the commit: the title has reached the sessions dataset, and the
        // delegate's own list has gained it, with "Prayer" ahead of "Welcome".
        QCOMPARE(m->Events().Sessions()[QStringLiteral("TITLE")].AsString(), QStringLiteral("Prayer"));
        QCOMPARE(titles->Entries(), QStringList({QStringLiteral("Prayer"), QStringLiteral("Welcome")}));
        m->close();
        // Closing doesn't have to delete the window at once. QTRY_VERIFY keeps events running
        // until the QPointer is null, and the program's list is compared only after that.
        QTRY_VERIFY(m.isNull());
        QCOMPARE(m_p->Globals.Settings.Lists.SessionTitles,
                 QStringList({QStringLiteral("Prayer"), QStringLiteral("Welcome")}));
    }

    // A class of three sessions, six people added to all of them through the Add dialog, the
    // event copied with its attendees, people and a session deleted, the list printed, and
    // the event deleted with everything on it.
    void aClassFromStartToEnd() {
        // The names are in alphabetical order, which the check of the printed list relies on. ids
        // is filled in the same order, so ids[0] belongs to "Ames, Al" and ids[1] to "Bell, Bo".
        QStringList names = {"Ames, Al", "Bell, Bo", "Cole, Cy", "Dunn, Di", "Egan, Ed", "Fox, Fay"};
        QVector<int> ids;
        for (const QString& n : names)
            ids << addPerson(n);
        QPointer<TEquippingManager> m = shownManager();
        QVERIFY(m);
        TTable& events = *m->MainDataSet();
        toolbarClick(m, TTSBaseEntry2::bbInsert);
        // Focus may move only after further events have run, so the check is repeated until the
        // date box has it or the time is up.
        QTRY_COMPARE(QApplication::focusWidget(),
                     static_cast<QWidget*>(qvtest::Part<TDBDateEdit>(m, "edDate")));
        // Name, location and date are filled in before any session is added, because the sessions
        // are later expected to carry the event's date and location without being given them.
        typeInto(qvtest::Part<TDBComboBox>(m, "cbName")->lineEdit(), QStringLiteral("Foundations Class"));
        typeInto(qvtest::Part<TDBComboBox>(m, "cbLocation")->lineEdit(), QStringLiteral("Room 4"));
        events[QStringLiteral("EQUIPDATE")].SetValue(QDate(2026, 9, 6));
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddSession"), Qt::LeftButton);
            // The loop counter doubles as the grid row, which needs each new session to land below
            // the earlier ones: row 0 becomes "Week 1" and row 2 "Week 3".
            enterInCell(qvtest::Part<TTableGrid>(m, "grdSessions"), i, QStringLiteral("TITLE"),
                        QStringLiteral("Week %1").arg(i + 1));
        }
        // Ends the edit of the last session before the queries below read the tables directly,
        // past the dataset.
        m->Events().Sessions().CheckBrowseMode();
        const int event = m->Events().CurrentEvent();
        QVERIFY(event > 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 3);
        QCOMPARE(count(QStringLiteral(
                           "SELECT count(*) FROM QVEquSes WHERE EQUIPID = ? AND SESSIONDATE = '2026-09-06' "
                           "AND LOCATION = 'Room 4'"),
                       {event}),
                 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE TITLE = 'Week 2'")), 1);

        TDialogScript script;
        int added = 0;
        // Runs anew each time the dialog is shown. The first six calls add one person each; on the
        // seventh, added equals names.size() and the dialog is closed, which ends the click on Add
        // Attendee.
        script.On<TAddEquipPerson>([&](TAddEquipPerson* d) {
            if (added == names.size()) {
                QTest::mouseClick(qvtest::Part<QPushButton>(d, "btnClose"), Qt::LeftButton);
                return;
            }
            QCOMPARE(d->windowTitle(), QStringLiteral("Add Person"));
            // The counter moves on before Add is clicked, so the next showing of the dialog
            // already finds the next name.
            typeInto(qvtest::Part<TLookupBox>(d, "cbPerson"), names[added++]);
            clickBox(qvtest::Part<QRadioButton>(d, "rbAllSessions"));
            QTest::mouseClick(qvtest::Part<QPushButton>(d, "btnAdd"), Qt::LeftButton);
        });
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddAttendee"), Qt::LeftButton);
        QCOMPARE(added, 6);
        // Six people in three sessions make 18 rows, one for each person and session. The grid
        // shows the current session only, hence 6 rows there.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 18);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendees")->model()->rowCount(), 6);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddAll"),
                          Qt::LeftButton); // everyone is in this session already
        // Still 18: adding everyone must not create a second row for a person who is already
        // enrolled in the session.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 18);

        // Copy, answered Yes: the new event with its three sessions and eighteen enrolments.
        toolbarClick(m, TTSBaseEntry2::bbCopy);
        QVERIFY(m_p->Messages.Questions.contains(QStringLiteral("Do you want to copy all attendees?")));
        // After Copy the manager stands on the new event, so its id is read here and the original
        // has to be sought out again later.
        const int copy = m->Events().CurrentEvent();
        QVERIFY(copy != event);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {copy}), 3);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {copy}), 18);
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbName")->currentText(), QStringLiteral("Foundations Class"));
        // Saves the copy before its attendee list is asked for.
        toolbarClick(m, TTSBaseEntry2::bbPost);

        // The attendee list of the whole copied event, in its attendance format, to a file.
        const QString out = m_p->Dir.filePath(QStringLiteral("attendees"));
        // The checks inside the handler run only if the dialog appears. This flag makes the test
        // fail if it never does.
        bool listed = false;
        script.On<TClassList>([&](TClassList* list) {
            QCOMPARE(list->windowTitle(), QStringLiteral("Equipping Attendee List"));
            clickBox(qvtest::Part<QRadioButton>(list, "rbAttendance"));
            QTest::mouseClick(qvtest::Part<QPushButton>(list, "btnPrint"), Qt::LeftButton);
            listed = true;
            QTest::mouseClick(qvtest::Part<QPushButton>(list, "btnClose"), Qt::LeftButton);
        });
        // The Print click inside the handler above opens this form, so both handlers have to be in
        // place before the action is triggered. The path is given without an ending and the file
        // is then read back with ".txt" added.
        script.On<TTSSetupForm>(
            [&](TTSSetupForm* s) { qvtest::SaveReportTo(s, out, QStringLiteral("(*.txt)")); });
        qvtest::Part<QAction>(m, "acListEvent")->trigger();
        QVERIFY(listed);
        QFile file(out + QStringLiteral(".txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("Event Attendee List")), qPrintable(text));
        // Starting at -1 lets the first name stand even at position 0. Each name must appear
        // exactly once, although it has three enrolments in the event, and further on than the
        // name before it.
        int at = -1;
        for (const QString& n : names) {
            QCOMPARE(text.count(n), 1);
            QVERIFY(text.indexOf(n) > at);
            at = text.indexOf(n);
        }

        // One attendee out of this session only (No), another out of every session (Yes).
        QVERIFY(m->GotoEvent(event));
        // A reference to the manager's own attendee table, so Locate below moves the row that the
        // Delete button acts on.
        TTable& attendees = m->Events().Attendees();
        QVERIFY(attendees.Locate(QStringLiteral("PERSONID"), {ids[0]}));
        // The answer is set before the click, as the question is asked and answered while the
        // click is still being handled.
        script.Watcher.SetAnswer(QMessageBox::No);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnDeleteAttendee"), Qt::LeftButton);
        // The person had one row in each of three sessions; No removes the current one, which
        // leaves 2.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ? AND PERSONID = ?"),
                       {event, ids[0]}),
                 2);
        QVERIFY(attendees.Locate(QStringLiteral("PERSONID"), {ids[1]}));
        script.Watcher.SetAnswer(QMessageBox::Yes);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnDeleteAttendee"), Qt::LeftButton);
        // Yes takes the person out of all three sessions, so nothing is left for this event. The
        // copied event keeps its rows, which is why the query filters by EQUIPID.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ? AND PERSONID = ?"),
                       {event, ids[1]}),
                 0);
        // Each question names the person it is about.
        QVERIFY(script.Texts().contains(
            QStringLiteral("Do you want to delete %1 from all sessions?").arg(names[0])));
        QVERIFY(script.Texts().contains(
            QStringLiteral("Do you want to delete %1 from all sessions?").arg(names[1])));

        // A session with its attendees, then the event with everything left on it.
        const int session = m->Events().CurrentSession();
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnDeleteSession"), Qt::LeftButton);
        // This question is looked up in the list kept by the program's message object, while the
        // attendee questions above were message boxes read from the script's texts.
        QVERIFY(m_p->Messages.Questions.contains(
            QStringLiteral("Are you sure you want to delete this session?")));
        // The session id was read before the click, since the current session is another one
        // afterwards. One of three sessions is gone, so 2 remain.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE SESSIONID = ?"), {session}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 2);
        toolbarClick(m, TTSBaseEntry2::bbDelete);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquip WHERE EQUIPID = ?"), {event}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquSes WHERE EQUIPID = ?"), {event}), 0);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 0);
        // The copy still has its 18 enrolments after the original is deleted, which shows that its
        // rows are its own.
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {copy}), 18);
        m->close();
        QTRY_VERIFY(!m); // gone before the dataset closes
    }

    // A name typed into Add Person picks that person and no other of the surname: the dialog,
    // opened on a saved event, driven by keys alone; nobody is read before a key is typed.
    void aTypedNamePicksItsPerson() {
        // The three names are chosen to be confused: Alice shares Keith's surname and sorts before
        // him, and "Keithley, Bell" contains parts of both of his names.
        addPerson(QStringLiteral("Bellamy, Alice"));
        const int keith = addPerson(QStringLiteral("Bellamy, Keith"));
        addPerson(QStringLiteral("Keithley, Bell"));
        QPointer<TEquippingManager> m = shownManager();
        QVERIFY(m);
        toolbarClick(m, TTSBaseEntry2::bbInsert);
        typeInto(qvtest::Part<TDBComboBox>(m, "cbName")->lineEdit(), QStringLiteral("Membership Class"));
        (*m->MainDataSet())[QStringLiteral("EQUIPDATE")].SetValue(QDate(2026, 10, 4));
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddSession"), Qt::LeftButton);
        // Post is clicked only if the event is still being edited, because toolbarClick fails on a
        // disabled button. Either way the event has to be saved before anyone is enrolled.
        if (m->MainDataSet()->State() != TDataSetState::Browse)
            toolbarClick(m, TTSBaseEntry2::bbPost);
        QVERIFY(m->MainDataSet()->State() == TDataSetState::Browse);
        const int event = m->Events().CurrentEvent();
        QVERIFY(event > 0);

        TDialogScript script;
        int shown = 0;
        script.On<TAddEquipPerson>([&](TAddEquipPerson* d) {
            // The first call does the work and the second closes the dialog, which is shown again
            // after the Add. That is why shown ends at 2.
            if (shown++ > 0) {
                QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("btnClose")), Qt::LeftButton);
                return;
            }
            auto* box = d->findChild<TLookupBox*>(QStringLiteral("cbPerson"));
            QVERIFY(box && box->List());
            QCOMPARE(box->List()->Count(), 0);
            QTest::keyClick(box, Qt::Key_F4); // the whole register, read when it is asked for
            QVERIFY(box->ListShown());
            // Three rows are the three people added above, so the list isn't narrowed while the
            // box is empty.
            QCOMPARE(box->ListView()->model()->rowCount(), 3);
            // Escape must close the list alone; if it reached the dialog, that would close as
            // well.
            QTest::keyClick(box, Qt::Key_Escape);
            QVERIFY(!box->ListShown() && d->isVisible());
            QTest::keyClicks(box, QStringLiteral("Bellamy, Keith"));
            QVERIFY(box->ListShown());
            QTest::keyClick(box, Qt::Key_Return); // takes the name from the list
            QCOMPARE(box->text(), QStringLiteral("Bellamy, Keith"));
            // The first Return may only choose from the list. The dialog must still be open, so
            // that the second one can do the adding.
            QVERIFY(d->isVisible());
            QTest::keyClick(box, Qt::Key_Return); // Add
        });
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddAttendee"), Qt::LeftButton);
        QCOMPARE(shown, 2);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE EQUIPID = ?"), {event}), 1);
        // The count of 1 just above makes this single value meaningful: the only row there is has
        // to be Keith's.
        QCOMPARE(count(QStringLiteral("SELECT PERSONID FROM QVEquPeo WHERE EQUIPID = ?"), {event}), keith);
        m->close();
        QTRY_VERIFY(!m);
    }

    // The People Manager's Equipping page opens the Equipping Manager on the person's event.
    void fromThePeopleManager() {
        const int person = addPerson(QStringLiteral("Ames, Al"));
        // The first event is there as a contrast: a manager that merely opened on some default
        // event could stand on it, and the comparison with second would then fail.
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVEquip (NAME, EQUIPDATE) VALUES ('First', '2026-01-04')"));
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVEquip (NAME, EQUIPDATE) VALUES ('Second', '2026-02-01')"));
        const int second = count(QStringLiteral("SELECT max(EQUIPID) FROM QVEquip"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVEquSes (EQUIPID, TITLE) VALUES (?, 'Only')"), {second});
        const int session = count(QStringLiteral("SELECT max(SESSIONID) FROM QVEquSes"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVEquPeo (PERSONID, EQUIPID, SESSIONID) VALUES (?, ?, ?)"),
                       {person, second, session});
        auto* people = qobject_cast<TPeopleManager*>(m_main->OpenManager(TManagerCode::People));
        QVERIFY(people);
        people->GotoPerson(person);
        qvtest::Part<QTabWidget>(people, "pcPages")->setCurrentIndex(TPersonPages::Equipping);
        QCOMPARE(people->Pages().EquippingParticipants().RecordCount(), 1);
        // The action belongs to the grid, so it is searched for among the grid's children and
        // triggered without opening a menu.
        qvtest::Part<TTableGrid>(people, "grdEquipping")
            ->findChild<QAction*>(QStringLiteral("acViewEquipping"))
            ->trigger();
        // Nothing here opens the Equipping Manager directly, so finding it shows that the action
        // did.
        auto* m = qobject_cast<TEquippingManager*>(m_main->Manager(Equipping));
        QVERIFY(m);
        QCOMPARE(m->Events().CurrentEvent(), second);
        QCOMPARE(m->Events().Sessions().RecordCount(), 1);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdAttendees")->model()->rowCount(), 1);
    }
};

// The test class is declared in a .cpp file, so the moc output for its Q_OBJECT has to be included
// here, after the class.
QV_TEST_MAIN(TestEquipWindows)
#include "tst_equipwindows.moc"
