/*
 * Tests the meeting window and the visitor report dialog inside a real main window, with five
 * members, one known visitor and two activities set up anew for each test. Tests either type a
 * meeting into the form or write one through the fixture and then refresh the window's dataset to
 * see it. Results are checked twice where it matters, in the fields on the screen and in the
 * database, because marks are saved at once while the meeting itself may still be in edit. The
 * program belongs to the window; the fixture borrows it between init() and cleanup().
 */
#include "QvMainWindowTest.h"
#include "QvMeetingsFixture.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/TLookupList.h"
#include "core/model/TRegistry.h"
#include "shared/ui/TLookupBox.h"

#include "core/ui/TMainForm.h"
#include "meetings/model/TLetterData.h"
#include "meetings/model/TPeopleList.h"
#include "meetings/ui/TAddVisitorForm.h"
#include "meetings/ui/TMeetingManager.h"
#include "meetings/ui/TVisitorReportForm.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TTableGrid.h"

#include "shared/ui/TDateBox.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

// The Meeting Manager as a user drives it: a meeting recorded with its members and visitors,
// presence marked with the keyboard and the mouse, newcomers added, notes, letters, deleting.
class TestMeetingWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program and the main window, so the raw m_main pointer below is valid only until
    // cleanup() resets this.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TMeetingsFixture m_fx; // filled through the program's own dataset
    TMainForm* m_main = nullptr;
    int m_activity = 0;
    // Member numbers in the order the names are added in init(): index 0 is Abbott, 1 Baker, 2
    // Carver, 3 Dunmore, 4 Ellison. The tests choose people by these positions.
    QVector<int> m_members;

    // The manager in the main window on the screen, for what needs the keyboard focus.
    TMeetingManager* shownManager() {
        m_main->show();
        // Key presses and focus need a window that is really on the screen. If it does not appear,
        // the result is null, and the callers check for that before going on.
        if (!QTest::qWaitForWindowExposed(m_main))
            return nullptr;
        auto* m = qobject_cast<TMeetingManager*>(m_main->OpenManager(TManagerCode::Meetings));
        if (m)
            m->activateWindow();
        return m;
    }
    int scalar(const QString& sql, const QVariantList& params = {}) { return m_fx.Scalar(sql, params); }
    // Finds the first row whose PERSON text equals the name, or gives -1. The column is looked up
    // by field name, so the order of the columns does not matter.
    static int visibleRow(TTableGrid* grid, const QString& name) {
        const int column = grid->ColumnOf(QStringLiteral("PERSON"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == name)
                return r;
        return -1;
    }
    // A new meeting typed in: date, description and the activity chosen from its list.
    void typeMeeting(TMeetingManager* m, const QString& date) {
        // The checks in this helper return from the helper only, so after a failure the calling
        // test still goes on with a meeting that is not fully typed. The date is passed as text in
        // the locale's short format, as the callers build it.
        m->Action(TTSBaseEntry2::bbInsert)->trigger();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        // A new meeting starts with today's date, so the field is selected for the typed date to
        // replace it.
        qvtest::Part<TDBDateEdit>(m, "edDate")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBDateEdit>(m, "edDate"), date);
        QTest::keyClicks(qvtest::Part<TDBComboBox>(m, "cbDescription")->lineEdit(),
                         QStringLiteral("sunday service"));
        qvtest::Part<TDBLookupComboBox>(m, "cbActivity")->setFocus();
        // Wor is enough to tell Worship from Youth, and Return accepts the completed entry.
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbActivity"), QStringLiteral("Wor"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbActivity"), Qt::Key_Return);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbActivity")->text(), QStringLiteral("Worship"));
    }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        // Whatever program the fixture held from its own construction is dropped first; the
        // window's program takes its place below.
        m_fx.Program.reset();
        m_main = m_w->Main.get();
        m_main->UpdateMainMenus();
        // The fixture's helpers work on the window's dataset.
        m_fx.Program.reset(m_w->Program.get());
        m_members.clear();
        // All five share the first name Pat and the address 1 Elm, which the expected names such
        // as Carver, Pat and the letter data rely on.
        for (const char* n : {"Abbott", "Baker", "Carver", "Dunmore", "Ellison"})
            m_members << m_fx.AddPerson(QLatin1String(n), QStringLiteral("Pat"), QStringLiteral("1 Elm"));
        m_activity = m_fx.AddActivity("Worship", m_members);
        m_fx.AddActivity("Youth", {});
        // Val has no first visit date yet, and takingAttendance() depends on that when it looks
        // for the date being filled in.
        m_fx.AddPerson("Visitor", "Val", QStringLiteral("2 Oak"), QString(), QDate(), m_fx.VisitorCode());
    }
    void cleanup() {
        (void)m_fx.Program.release(); // owned by the main window's test program
        m_w.reset();
    }

    // The menu action, the navigation item and the New Meeting task must all lead to one and the
    // same window. The first opens it, the second may only bring it back, and the third also
    // starts a new record in it.
    void openedFromViewNavigationAndTask() {
        m_main->Action(QStringLiteral("acMeetings"))->trigger();
        auto* m = qobject_cast<TMeetingManager*>(m_main->Manager(TManagerCode::Meetings));
        QVERIFY(m);
        // Watches the people list for the rest of the test and reports any breach of the item
        // model rules as a test failure, for example when the filter changes the number of rows.
        QAbstractItemModelTester people(&m->PeopleList(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m->windowTitle(), QStringLiteral("Meeting Manager"));
        m_main->NavigationItem(QStringLiteral("Meetings"))->click();
        QCOMPARE(m_main->Manager(TManagerCode::Meetings), m);
        // The same pointer and a count of one together show that no second window was opened
        // beside the first.
        QCOMPARE(m_main->OpenManagers().size(), 1);
        QStringList sorts;
        for (int i = 0; i < m->SortBox()->count(); ++i)
            sorts << m->SortBox()->itemText(i);
        QCOMPARE(sorts, QStringList({"Date", "Description"}));
        m_main->NavigationItem(QStringLiteral("New Meeting"))->click();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(qvtest::Part<TDBDateEdit>(m, "edDate")->Date(), QDate::currentDate());
        // Add Members without an activity says so and leaves the new meeting unsaved.
        m->AddMembersClick();
        QCOMPARE(m_w->Program->Messages.Warnings,
                 QStringList{QStringLiteral("Please choose the meeting's activity first.")});
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(m->PeopleList().rowCount(), 1); // visitors only at the start
        qvtest::Part<QAction>(m, "acAllPeople")->trigger();
        // The five members and Val; the filter before showed Val alone.
        QCOMPARE(m->PeopleList().rowCount(), 6);
        QCOMPARE(m->PeopleList().headerData(0, Qt::Horizontal).toString(), QStringLiteral("All People"));
        // The two filter actions exclude each other, so choosing one has to clear the mark of the
        // other.
        QVERIFY(qvtest::Part<QAction>(m, "acAllPeople")->isChecked() &&
                !qvtest::Part<QAction>(m, "acVisitorsOnly")->isChecked());
    }

    // A meeting typed in, its members added (once), presence toggled with Space and with a
    // click on the mark, a visitor added from the list; the counts follow every change.
    void takingAttendance() {
        TMeetingManager* m = shownManager();
        QVERIFY(m);
        const QDate date(2024, 3, 10);
        typeMeeting(m, QLocale().toString(date, QLocale::ShortFormat));
        // The meeting is still being inserted and has no number that rows could refer to. The
        // click therefore has to post it before any attendance row is written.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMembers"), Qt::LeftButton);
        // The new meeting was posted first: the rows carry its number and date.
        const int meetId = (*m->MainDataSet())[QStringLiteral("MEETID")].AsInteger();
        QVERIFY(meetId > 0);
        // Number and date are tested together, because each attendance row stores its own copy of
        // the meeting's date.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND MEETDATE = ?"),
                        {meetId, date.toString(Qt::ISODate)}),
                 5);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdRegular")->model()->rowCount(), 5);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("5"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edVisitors")->text(), QStringLiteral("0"));
        // Typed in small letters, the description is stored with capitals at the start of the
        // words.
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbDescription")->currentText(),
                 QStringLiteral("Sunday Service"));
        // A second click finds all five members already there and must not add any of them again.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMembers"), Qt::LeftButton);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdRegular")->model()->rowCount(), 5);

        // Space on Carver's row: absent; the same row stays current.
        const int carver =
            visibleRow(qvtest::Part<TTableGrid>(m, "grdRegular"), QStringLiteral("Carver, Pat"));
        QVERIFY(carver >= 0);
        qvtest::Part<TTableGrid>(m, "grdRegular")->setFocus();
        // Space acts on the current row. Column 0 is made current, so the key has to work from
        // there and not just from the mark's own column.
        qvtest::Part<TTableGrid>(m, "grdRegular")
            ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdRegular")->model()->index(carver, 0));
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdRegular"), Qt::Key_Space);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("4"));
        // Saving the mark must not move the user: both the grid's row and the record behind it
        // still have to be Carver's.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdRegular")->currentIndex().row(), carver);
        QCOMPARE((*m->Regular().FieldByName(QStringLiteral("PERSON"))).AsString(),
                 QStringLiteral("Carver, Pat"));
        // The changed count has put the meeting itself into edit, which prepares the ground for
        // the Cancel further down.
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Edit);
        // A click on Baker's mark.
        const int baker = visibleRow(qvtest::Part<TTableGrid>(m, "grdRegular"), QStringLiteral("Baker, Pat"));
        const QModelIndex mark =
            qvtest::Part<TTableGrid>(m, "grdRegular")
                ->model()
                ->index(baker,
                        qvtest::Part<TTableGrid>(m, "grdRegular")->ColumnOf(QStringLiteral("PRESENT")));
        const QRect cell = qvtest::Part<TTableGrid>(m, "grdRegular")->visualRect(mark);
        // Only the check indicator inside the cell reacts to a click, not the whole cell. The
        // style is asked where it draws the indicator, so that the test works with any style and
        // cell width.
        QStyleOptionViewItem option;
        option.initFrom(qvtest::Part<TTableGrid>(m, "grdRegular"));
        // initFrom fills in the rectangle of the whole grid, so the cell's rectangle has to be set
        // after it.
        option.rect = cell;
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = qvtest::Part<TTableGrid>(m, "grdRegular")
                              ->style()
                              ->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option,
                                               qvtest::Part<TTableGrid>(m, "grdRegular"));
        // Item views receive mouse events on their viewport, and visualRect gives viewport
        // coordinates, so the click is sent there and not to the grid.
        QTest::mouseClick(qvtest::Part<TTableGrid>(m, "grdRegular")->viewport(), Qt::LeftButton, {},
                          box.center());
        // The count may follow the click a little later, so the comparison is retried. Five
        // present less Carver and Baker makes 3.
        QTRY_COMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("3"));
        // Cancel while the meeting is being changed keeps the counts of the marks already saved.
        m->Action(TTSBaseEntry2::bbCancel)->trigger();
        // The marks are already stored as rows. If Cancel brought back the total from before the
        // edit, the meeting would no longer agree with its own rows.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("3"));
        QCOMPARE(scalar(QStringLiteral("SELECT TOTAL FROM QVMeet WHERE MEETID = ?"), {meetId}), 3);

        // A visitor from the list, by double-click.
        const QModelIndex val = m->PeopleList().index(0, 0);
        qvtest::Part<QTableView>(m, "grdPeople")->setCurrentIndex(val);
        const QPoint at = qvtest::Part<QTableView>(m, "grdPeople")->visualRect(val).center();
        QTest::mouseClick(qvtest::Part<QTableView>(m, "grdPeople")->viewport(), Qt::LeftButton, {}, at);
        // QTest sends a double-click on its own, so a plain click on the same spot goes first, as
        // it would with a real mouse.
        QTest::mouseDClick(qvtest::Part<QTableView>(m, "grdPeople")->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->rowCount(), 1);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edVisitors")->text(), QStringLiteral("1"));
        // Three members present and one visitor.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QStringLiteral("4"));
        QVERIFY(qvtest::Part<QPushButton>(m, "btnRemoveVisitor")->isEnabled());
        const int val_id = m->PeopleList().MemberId(0);
        // Val had no first visit date, so adding him to this meeting must have set it to the
        // meeting's date, not to the current day.
        QCOMPARE(
            m_w->Program->Database
                ->ScalarQuery(QStringLiteral("SELECT FIRSTVISIT FROM QVPeople WHERE MEMBERID = ?"), {val_id})
                .toDate(),
            date);
        // Add Members does not add the visitor again, nor anyone else.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnAddMembers"), Qt::LeftButton);
        // Five members, two of them marked absent, and Val: absent members keep their rows, so the
        // number of rows is higher than the total of 4.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ?"), {meetId}), 6);

        m->Action(TTSBaseEntry2::bbPost)->trigger();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        QCOMPARE(scalar(QStringLiteral("SELECT TOTAL FROM QVMeet WHERE MEETID = ?"), {meetId}), 4);
        QCOMPARE(scalar(QStringLiteral("SELECT VISITORS FROM QVMeet WHERE MEETID = ?"), {meetId}), 1);

        // A mark saved is counted at once in the stored meeting too, and Cancel, which has no mark
        // to take back, brings no old count back either.
        const auto storedTotal = [&]() {
            return scalar(QStringLiteral("SELECT TOTAL FROM QVMeet WHERE MEETID = ?"), {meetId});
        };
        // Counts from the rows themselves: a visitor counts whatever his mark says, a member only
        // when present. The stored total has to equal this after every change.
        const auto rowsTotal = [&]() {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND "
                                         "(VISITOR = 1 OR PRESENT = 1)"),
                          {meetId});
        };
        qvtest::Part<TTableGrid>(m, "grdRegular")->setFocus();
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdRegular"), Qt::Key_Space);
        // The test does not fix which row is current here. Unmarking a member gives 3 and marking
        // one gives 5, so it checks only that the total moved and still fits the rows.
        QVERIFY(storedTotal() != 4);
        QCOMPARE(storedTotal(), rowsTotal());
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QString::number(storedTotal()));
        // Only the meeting record can be cancelled; the mark was stored at once. Field, stored
        // total and rows must still agree afterwards.
        m->Action(TTSBaseEntry2::bbCancel)->trigger();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTotal")->text(), QString::number(storedTotal()));
        QCOMPARE(storedTotal(), rowsTotal());
        QTest::keyClick(qvtest::Part<TTableGrid>(m, "grdRegular"), Qt::Key_Space); // back as it was
        QCOMPARE(storedTotal(), 4);

        // A later date given to the meeting goes into its rows too.
        m->Change();
        // Moves the meeting from 10 to 17 March. The copies of the date in all six rows must
        // follow when it is posted, including those of the absent members.
        qvtest::Part<TDBDateEdit>(m, "edDate")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBDateEdit>(m, "edDate"),
                         QLocale().toString(date.addDays(7), QLocale::ShortFormat));
        m->Action(TTSBaseEntry2::bbPost)->trigger();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND MEETDATE = ?"),
                        {meetId, date.addDays(7).toString(Qt::ISODate)}),
                 6);
    }

    // Two newcomers of one family through the Add Visitor dialog; they are people with their
    // household afterwards, and the People Manager shows them.
    void addingNewVisitors() {
        TMeetingManager* m = shownManager();
        QVERIFY(m);
        QAbstractItemModelTester visitors(&m->PeopleList(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest);
        typeMeeting(m, QLocale().toString(QDate(2024, 3, 10), QLocale::ShortFormat));
        // The counts are taken before the dialog opens, so the later checks look at the increase
        // and do not depend on how many records the setup created.
        const int people0 = scalar(QStringLiteral("SELECT COUNT(*) FROM QVPeople"));
        const int households0 = scalar(QStringLiteral("SELECT COUNT(*) FROM QVHouse"));
        qvtest::TModalWatcher watcher;
        QString status;
        bool householdEditsStartDisabled = false;
        // Runs while the click on btnNewVisitor below is still being handled, since the dialog is
        // modal. What the dialog showed on opening is kept in local variables and compared after
        // it has closed.
        watcher.OnDialog = [&](QDialog* d) {
            auto* v = qobject_cast<TAddVisitorForm*>(d);
            if (!v)
                return d->reject();
            status = qvtest::Part<TLookupBox>(v, "cbStatus")->text();
            // Read before the check box is clicked, because ticking it is what makes the household
            // fields available.
            householdEditsStartDisabled = !qvtest::Part<QLineEdit>(v, "edAddress1")->isEnabled();
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edLastName"), QStringLiteral("newcomb"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edFirstName"), QStringLiteral("nora"));
            // Clicks near the left edge at half height, on the indicator itself; the middle of a
            // wide check box can lie outside the part that reacts.
            QTest::mouseClick(qvtest::Part<QCheckBox>(v, "cbCreateHousehold"), Qt::LeftButton, {},
                              QPoint(5, qvtest::Part<QCheckBox>(v, "cbCreateHousehold")->height() / 2));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edAddress1"), QStringLiteral("12 maple drive"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edPhone"), QStringLiteral("555-0142"));
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edMeetingNotes"), QStringLiteral("First time here"));
            // Saving a copy is for the next member of the same family, saving as new for an
            // unrelated person. The checks after each tell them apart: the first keeps last name
            // and address and empties the first name, the second empties the last name too.
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnSaveCopy"), Qt::LeftButton);
            // The same family: the household is kept, the first name is typed afresh.
            QCOMPARE(qvtest::Part<QLineEdit>(v, "edLastName")->text(), QStringLiteral("Newcomb"));
            QCOMPARE(qvtest::Part<QLineEdit>(v, "edAddress1")->text(), QStringLiteral("12 Maple Drive"));
            QVERIFY(qvtest::Part<QLineEdit>(v, "edFirstName")->text().isEmpty());
            QTest::keyClicks(qvtest::Part<QLineEdit>(v, "edFirstName"), QStringLiteral("ned"));
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnSaveNew"), Qt::LeftButton);
            QVERIFY(qvtest::Part<QLineEdit>(v, "edLastName")->text().isEmpty());
            QCOMPARE(v->SavedCount(), 2);
            QTest::mouseClick(qvtest::Part<QPushButton>(v, "btnClose"), Qt::LeftButton);
        };
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnNewVisitor"), Qt::LeftButton);
        // The callback refers to local variables of this test and has done its work, so it is
        // taken off before the remaining steps.
        watcher.OnDialog = nullptr;
        QCOMPARE(status, QStringLiteral("Visitor"));
        QVERIFY(householdEditsStartDisabled);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVPeople")), people0 + 2);
        // Two people but one household: the copy has to join the household created with Nora, not
        // make another. The query below confirms it, as both share one FAMILYID.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVHouse")), households0 + 1);
        QCOMPARE(scalar(QStringLiteral(
                     "SELECT COUNT(DISTINCT FAMILYID) FROM QVPeople WHERE LASTNAME = 'Newcomb'")),
                 1);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->rowCount(), 2);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edVisitors")->text(), QStringLiteral("2"));
        // The two newcomers have visitor status, so they join Val in the list of visitors without
        // the filter being touched.
        QCOMPARE(m->PeopleList().rowCount(), 3);
        QVERIFY(m_w->Program->Messages.Errors.isEmpty());
        // The order of the two rows is not assumed. If Ned is not in row 1 he must be in row 0,
        // which the next comparison checks, and 1 - ned is then Nora's row.
        const int ned = qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(1, 0).data().toString() ==
                                QStringLiteral("Newcomb, Ned")
                            ? 1
                            : 0;
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(ned, 0).data().toString(),
                 QStringLiteral("Newcomb, Ned"));
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(1 - ned, 1).data().toString(),
                 QStringLiteral("First time here"));

        // Shown in the People Manager with the household.
        qvtest::Part<TTableGrid>(m, "grdVisitors")
            ->setCurrentIndex(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(ned, 0));
        // The menu is never opened on the screen; its action is found by object name and triggered
        // directly. It works on the current row, which is why Ned's row is selected first.
        qvtest::Part<TTableGrid>(m, "grdVisitors")
            ->findChild<QMenu*>()
            ->findChild<QAction*>(QStringLiteral("acViewInPeopleManager"))
            ->trigger();
        auto* people = qobject_cast<TPeopleManager*>(m_main->Manager(TManagerCode::People));
        QVERIFY(people);
        QCOMPARE((*people->MainDataSet())[QStringLiteral("FULLNAME")].AsString(),
                 QStringLiteral("Newcomb, Ned"));
        // The household carries Nora's name because she was saved with it first, so Ned's record
        // shows her name and not his own.
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(people, "cbHousehold")->text(),
                 QStringLiteral("Newcomb, Nora"));
    }

    // Follows one note through its life: entered from the menu, deleted with its attendance row,
    // and then a second one deleted together with the whole meeting.
    void notesRemovingAndDeleting() {
        TMeetingManager* m = shownManager();
        QVERIFY(m);
        const TMeetingKey key = m_fx.AddMeeting(m_activity, QDate(2024, 3, 3));
        // The last argument decides the grid: true puts the row among the visitors, false among
        // the regular attenders. The third says whether the person was present.
        const int att = m_fx.AddRow(key, m_members[0], true, true);
        const int regular = m_fx.AddRow(key, m_members[1], true, false);
        // The fixture wrote these rows behind the window's back, so the dataset has to be
        // refreshed and moved to the new meeting before the grids can show them.
        m->MainDataSet()->Refresh();
        m->Last();
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->rowCount(), 1);
        qvtest::TModalWatcher watcher;
        // Answers the input dialog with the note's text and rejects anything else, so that an
        // unexpected dialog cannot stop the test.
        watcher.OnDialog = [](QDialog* d) {
            if (auto* input = qobject_cast<QInputDialog*>(d)) {
                input->setTextValue(QStringLiteral("Brought a friend"));
                input->accept();
            } else {
                d->reject();
            }
        };
        qvtest::Part<TTableGrid>(m, "grdVisitors")
            ->findChild<QMenu*>()
            ->findChild<QAction*>(QStringLiteral("acEditNotes"))
            ->trigger();
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->index(0, 1).data().toString(),
                 QStringLiteral("Brought a friend"));
        // Looked up by ATTID, so the note must hang on this attendance row and not merely be shown
        // beside it.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttNot WHERE ATTID = ?"), {att}), 1);

        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnRemoveVisitor"), Qt::LeftButton);
        // The question goes through the program's message object, which records it. value(0) gives
        // an empty string if none was asked, so that case fails the comparison instead of ending
        // the program.
        QCOMPARE(m_w->Program->Messages.Questions.value(0),
                 QStringLiteral("Are you sure you want to remove Abbott, Pat?"));
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdVisitors")->model()->rowCount(), 0);
        // With no visitor left there is nothing to remove, so the button has to be disabled.
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnRemoveVisitor")->isEnabled());
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edVisitors")->text(), QStringLiteral("0"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttNot")), 0); // the note went with its row
        // Removing the visitor changed the counts, so the meeting is posted before more rows are
        // written through the fixture.
        m->bbPostClick();
        auto notes = m_fx.Meetings().NewAttendNotesTable();
        notes->Open();
        // Sets up a note on a regular attender and, below, another visitor row, so that the delete
        // has to clear both kinds of row and the notes that belong to them.
        TMeetingAttendance::SetNote(*notes, regular, QStringLiteral("Leads the singing"));

        m_fx.AddRow(key, m_members[2], true, true);
        watcher.OnDialog = nullptr;
        m->bbDeleteClick();
        // The queries have no condition on purpose: nothing may be left behind in any of the three
        // tables, whether meeting, attendance row or note.
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVMeet")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttend")), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM QVAttNot")), 0);
        // This confirmation is read from the texts the watcher collected, unlike the question
        // about removing a visitor, which was recorded by the program's messages.
        QVERIFY(watcher.Texts.value(0).startsWith(
            QStringLiteral("Are you sure you want to delete this Meeting?")));
    }

    void composingALetter() {
        TMeetingManager* m = shownManager();
        QVERIFY(m);
        const TMeetingKey key = m_fx.AddMeeting(m_activity, QDate(2024, 3, 3));
        m_fx.AddRow(key, m_members[3], true, false);
        m->MainDataSet()->Refresh();
        m->Last();
        QString opened;
        // Takes the place of the step that opens the file, so no other program is started. It
        // keeps the file name and reports success.
        m->OpenLetterFile = [&](const QString& file, QString*) {
            opened = file;
            return true;
        };
        qvtest::Part<TTableGrid>(m, "grdRegular")
            ->findChild<QMenu*>()
            ->findChild<QAction*>(QStringLiteral("acComposeLetter"))
            ->trigger();
        QCOMPARE(opened, TLetterData::DefaultFileName());
        QFile f(opened);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Dunmore is the member at index 3. First name, last name and address must appear next to
        // each other, quoted and separated by commas.
        QVERIFY(f.readAll().contains("\"Pat\",\"Dunmore\",\"1 Elm\""));
        // The opener reports failure by returning false and gives its reason through the pointer.
        // The window has to show that reason on a line of its own below its general message.
        m->OpenLetterFile = [](const QString&, QString* error) {
            *error = QStringLiteral("no word processor");
            return false;
        };
        qvtest::Part<TTableGrid>(m, "grdRegular")
            ->findChild<QMenu*>()
            ->findChild<QAction*>(QStringLiteral("acComposeLetter"))
            ->trigger();
        QCOMPARE(m_w->Program->Messages.Errors.value(0),
                 QStringLiteral("Unable to open data source\nno word processor"));
    }

    // The reports of the meeting shown, from the Print list's reports.
    void reportsOfTheMeetingShown() {
        TMeetingManager* m = shownManager();
        QVERIFY(m);
        const TMeetingKey key = m_fx.AddMeeting(m_activity, QDate(2024, 3, 3), QStringLiteral("Vespers"));
        m_fx.AddRow(key, m_members[0], true, false);
        m->MainDataSet()->Refresh();
        m->Last();
        // Both kinds are made straight from the window, without the print dialog, and must take
        // the meeting shown: the second title line starts with its description, Vespers.
        for (auto kind : {TMeetingManager::Checklist, TMeetingManager::MeetingReport}) {
            auto report = m->MakeReport(kind);
            ReportDocument doc;
            QVERIFY(report->Generate(doc));
            QVERIFY(doc.Pages.size() >= 2);
            QVERIFY(report->Title2.startsWith(QStringLiteral("Vespers ")));
        }
        QCOMPARE(qvtest::Part<QAction>(m, "acChecklist")->text(), QStringLiteral("Meeting Checklist"));
        QCOMPARE(qvtest::Part<QAction>(m, "acMeetingReport")->text(), QStringLiteral("Meeting Report"));
    }

    // Closed and opened again and again, the window keeps its panels as the user left them.
    void panelsKeepTheirSizeAcrossOpenings() {
        QStringList seen;
        // A size that is saved a little differently from how it is restored would creep with each
        // opening. Four rounds show such a drift, which a single one could not.
        for (int i = 0; i < 4; ++i) {
            TMeetingManager* m = shownManager();
            QVERIFY(m);
            if (auto* frame = qobject_cast<QWidget*>(m->parentWidget()))
                frame->resize(800, 560);
            QCoreApplication::processEvents(); // the window places its panels in its new size
            // Taken while the window still exists; after close() the pointer must no longer be
            // used.
            const QString key = m->PlacementKey();
            m->close();
            // The window may go away only after events have been handled, so the test waits for
            // it. Opening again too early could find the old one, and the saved sizes are read
            // after it has gone.
            QTRY_VERIFY(!m_main->Manager(TManagerCode::Meetings));
            TRegistry reg(m_w->Program->Globals.RegistryRoot, key);
            seen << QStringLiteral("%1/%2")
                        .arg(reg.ReadInteger(QStringLiteral("PanelLeft")))
                        .arg(reg.ReadInteger(QStringLiteral("VisitorsGridHeight")));
        }
        QCOMPARE(seen.size(), 4);
        // The first opening may settle on the window's own size; after that nothing moves.
        QCOMPARE(seen[2], seen[1]);
        QCOMPARE(seen[3], seen[1]);
    }

    void visitorReportDialog() {
        TVisitorReportForm dialog(m_w->Program->Globals, m_w->Program->Messages, *m_w->Program->Dataset,
                                  nullptr, QDate(2024, 3, 13));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Visitor Report"));
        // 13 March 2024 is a Wednesday, so the range ends on the Sunday before it, 10 March, and
        // begins three weeks earlier on 18 February. Both ends are Sundays, which gives four of
        // them in the range.
        QCOMPARE(qvtest::Part<TDateBox>(dialog, "edEndDate")->Date(), QDate(2024, 3, 10));
        QCOMPARE(qvtest::Part<TDateBox>(dialog, "edBeginDate")->Date(), QDate(2024, 2, 18));
        QCOMPARE(qvtest::Part<TLookupBox>(dialog, "cbActivity")->text(), QString());
        QCOMPARE(qvtest::Part<TLookupBox>(dialog, "cbActivity")->List()->Count(), 2);
        QCOMPARE(qvtest::Part<QButtonGroup>(dialog, "rgTimesVisited")->checkedId(),
                 int(TVisitorReport::Once));
        // No activity has been chosen yet, so preparing has to fail with one warning and leave the
        // dialog usable for the second attempt below.
        QVERIFY(!dialog.PrepareReport());
        QCOMPARE(m_w->Program->Messages.Warnings.size(), 1);
        QTest::keyClicks(qvtest::Part<TLookupBox>(dialog, "cbActivity"), QStringLiteral("Worship"));
        qvtest::Part<QButtonGroup>(dialog, "rgTimesVisited")->button(TVisitorReport::Any)->click();
        QVERIFY(dialog.PrepareReport());
        // The text typed into the box must have been turned into the number of the activity, which
        // is what the report works with.
        QCOMPARE(dialog.VisitorReport().ActId, m_activity);
        QCOMPARE(dialog.VisitorReport().TimesVisited, TVisitorReport::Any);
    }
};

QV_TEST_MAIN(TestMeetingWindows)
#include "tst_meetingwindows.moc"
