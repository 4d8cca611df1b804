/*
 * Drives the people window in a test main window by clicking its buttons, typing in its fields and
 * answering its dialogs, and then checks both the widgets and the database. init() opens the main
 * window and makes the user an administrator. A test puts its records in with SQL before it opens
 * the manager, and parts of the window are found by their object names. TModalWatcher deals with
 * the modal dialogs, so that a click which opens one can return. Moving between people and saving
 * go through the manager's own methods, while people() gives the table behind its fields.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "shared/ui/TLookupBox.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "app/QVPersonPages.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TEditHouseholdForm.h"
#include "people/ui/THouseholdsForm.h"
#include "people/ui/TPeopleManager.h"
#include "people/ui/TPhotoView.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTableGrid.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>

// The People Manager driven as a user drives it: households, memberships, deleting, photos,
// the pages brought up to date, capitalised names.
class TestPeopleManager : public QObject {
    Q_OBJECT

private:
    // Owns the whole window. The four pointers below it are borrowed from it in init() and must
    // not be used once cleanup() has run.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TdmFilters* m_filters = nullptr;
    TMainForm* m_main = nullptr;

    TDatabase& db() { return *m_p->Database; }
    // A NULL or missing result turns into 0, which suits counts and ids. Texts and dates are read
    // with ScalarQuery() directly.
    int scalar(const QString& sql, const QVariantList& params = {}) {
        return db().ScalarQuery(sql, params).toInt();
    }
    // The street and city are the same for every household made here; the search and the household
    // tests rely on "12 Elm Street" and "Riverton". SQL runs no table rules, so FULLNAME is
    // composed by hand.
    int addHousehold(const QString& last, const QString& first) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, CITY) "
                                      "VALUES (?, ?, ?, '12 Elm Street', 'Riverton')"),
                       {last, first, TdmPeople::ComposeFullName(last, first)});
        return scalar(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse"));
    }
    // Without a family the person is stored with FAMILYID 0, which the window treats as having no
    // household.
    int addPerson(const QString& last, const QString& first, int family = 0) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID) "
                                      "VALUES (?, ?, ?, ?)"),
                       {last, first, TdmPeople::ComposeFullName(last, first), family});
        return scalar(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople"));
    }
    // Gives null when the main window returns no people manager, so a test checks the pointer
    // before using it.
    TPeopleManager* open() {
        auto* m = qobject_cast<TPeopleManager*>(m_main->OpenManager(TManagerCode::People));
        return m;
    }
    // The table behind the window's fields: a value set here is part of the same record the user
    // is editing.
    TTable& people(TPeopleManager* m) { return *m->MainDataSet(); }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        // The window has to be open before its program, filters and main form are borrowed.
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_filters = m_w->Filters.get();
        m_main = m_w->Main.get();
        // Set before a test opens the manager. The tests about pastoral care set it again, also
        // before open().
        m_p->Globals.CurrentUserIsAdmin = true;
    }
    void cleanup() { m_w.reset(); }

    // The person is inserted before open(), and the window comes up standing on her.
    void opensWithItsOrdersAndPages() {
        addPerson(QStringLiteral("Brandt"), QStringLiteral("Olivia"));
        TPeopleManager* m = open();
        QVERIFY(m);
        QCOMPARE(m_main->OpenManager(TManagerCode::People), m); // one instance
        QCOMPARE(people(m).IndexName(), QStringLiteral("FULLNAME"));
        QStringList sorts;
        for (int i = 0; i < m->SortBox()->count(); ++i)
            sorts << m->SortBox()->itemText(i);
        QCOMPARE(sorts, QStringList({"Envelope #", "Birthday", "Anniversary", "Name"}));
        // The count includes a page that is hidden from some users.
        QCOMPARE(qvtest::Part<QTabWidget>(m, "pcPages")->count(), 8);
        QCOMPARE(qvtest::Part<QTabWidget>(m, "pcPages")->currentIndex(), 0);
        QVERIFY(qvtest::Part<QTabWidget>(m, "pcPages")
                    ->isTabVisible(TPersonPages::PastoralCare)); // the test user is the administrator
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edLastName")->text(), QStringLiteral("Brandt"));
        QVERIFY(!qvtest::Part<TDBEdit>(m, "edAddress")->isEnabled());
        // People are filtered by their own fields: the household's are not offered.
        QVERIFY(m->FilterDialog);
        // The captions come from the filter's own items, so the check covers what a user can pick
        // there, not just what is on the page.
        const TFilterControl* filter =
            qvtest::Part<TFilterEditor>(m->FilterDialog, "FilterControl")->Control();
        QStringList captions;
        for (const TFilterItem& item : filter->Items)
            captions << item.Caption;
        QVERIFY(captions.contains(QStringLiteral("Last Name")));
        QVERIFY(!captions.contains(QStringLiteral("City")));
        QVERIFY(!captions.contains(QStringLiteral("Address 1")));
    }

    void pastoralCareOnlyForAdministrators() {
        m_p->Globals.CurrentUserIsAdmin = false;
        TPeopleManager* m = open();
        QVERIFY(m);
        // The page is hidden and not removed, so the page numbers in TPersonPages hold for every
        // user.
        QVERIFY(!qvtest::Part<QTabWidget>(m, "pcPages")->isTabVisible(TPersonPages::PastoralCare));
        QCOMPARE(qvtest::Part<QTabWidget>(m, "pcPages")->tabText(TPersonPages::Photos),
                 QStringLiteral("Photos")); // indexes stay fixed
    }

    // A membership needs the id of its person. Adding one to a new person therefore saves the
    // person first, goes back to editing, and leaves the membership row open in the grid.
    void newPersonIsSavedBeforeAMembership() {
        db().ExecQuery(QStringLiteral("INSERT INTO QVCells (NAME) VALUES ('Tuesday Bible Study')"));
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::SmallGroups);
        m->Insert();
        QCOMPARE(people(m).State(), TDataSetState::Insert);
        people(m)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Okafor"));
        // One click does three things: it posts the new person, puts the record back into editing
        // and adds an empty row to the grid.
        qvtest::Part<QPushButton>(m, "btnAddSmallGroup")->click();
        const int member = people(m)[QStringLiteral("MEMBERID")].AsInteger();
        QVERIFY(member > 0);
        QCOMPARE(people(m).State(), TDataSetState::Edit); // saved, and edited on
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE LASTNAME = 'Okafor'")), 1);
        // The membership waits in the grid, unsaved, for its group.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVCelMem")), 0);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdSmallGroups")->model()->rowCount(), 1);
        // The group is chosen in the grid's name column.
        TTableGrid* grid = qvtest::Part<TTableGrid>(m, "grdSmallGroups");
        // The name column is set with the key of the group, not with its text. Choosing the group
        // is also what saves the row.
        QVERIFY(grid->model()->setData(grid->model()->index(0, grid->ColumnOf(QStringLiteral("CELLNAME"))),
                                       scalar(QStringLiteral("SELECT CELLID FROM QVCells"))));
        QCOMPARE(scalar(QStringLiteral("SELECT MEMBERID FROM QVCelMem")), member);
        QCOMPARE(scalar(QStringLiteral("SELECT ACTIVE FROM QVCelMem")), 1);
        // The join date and the active mark were entered by nobody; a new membership starts with
        // them.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT JOINDATE FROM QVCelMem")).toDate(),
                 QDate::currentDate());
        QCOMPARE(m_p->Database
                     ->ScalarQuery(QStringLiteral("SELECT c.NAME FROM QVCelMem m JOIN QVCells c "
                                                  "ON c.CELLID = m.CELLID"))
                     .toString(),
                 QStringLiteral("Tuesday Bible Study"));
        qvtest::Part<QPushButton>(m, "btnRemoveSmallGroup")->click(); // at once, without a question
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVCelMem")), 0);
    }

    // "&Add New" on a saved person opens the group's drop-down on a new row that is saved only
    // when a group is chosen; Escape, or going to another person, gives it up.
    void addNewMembershipWaitsForItsGroup_data() {
        QTest::addColumn<bool>("activities");
        QTest::addColumn<QString>("ending"); // "choose", "escape", "leave"
        // Both kinds of membership are run with all three endings, which makes six rows.
        for (const bool activities : {false, true})
            for (const char* ending : {"choose", "escape", "leave"})
                QTest::addRow("%s, %s", activities ? "activity" : "small group", ending)
                    << activities << QString::fromLatin1(ending);
    }
    void addNewMembershipWaitsForItsGroup() {
        QFETCH(bool, activities);
        QFETCH(QString, ending);
        // Each table gets a single entry, so the choice made with the keys below can only be that
        // one.
        db().ExecQuery(QStringLiteral("INSERT INTO QVCells (NAME) VALUES ('Tuesday Bible Study')"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES ('Choir')"));
        const int first = addPerson(QStringLiteral("Abel"), QStringLiteral("Ann"));
        addPerson(QStringLiteral("Baker"), QStringLiteral("Bo"));
        const QString table = activities ? QStringLiteral("QVGrpMem") : QStringLiteral("QVCelMem");
        // A window of its own, shown, so that keys reach the grid's editor.
        auto owned =
            std::make_unique<TPeopleManager>(m_p->Globals, m_p->Messages, *m_p->Dataset, NewPersonPageTables);
        // The window is owned by this function, so it is destroyed before cleanup() takes away the
        // program it works on.
        TPeopleManager* m = owned.get();
        QVERIFY(m->Start());
        m->resize(900, 600);
        m->show();
        // Key presses are sent to the drop-down below, so the test waits until the window is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m));
        qvtest::Part<QTabWidget>(m, "pcPages")
            ->setCurrentIndex(activities ? TPersonPages::Activities : TPersonPages::SmallGroups);
        TTableGrid* grid = activities ? qvtest::Part<TTableGrid>(m, "grdActivities")
                                      : qvtest::Part<TTableGrid>(m, "grdSmallGroups");
        QPushButton* add = activities ? qvtest::Part<QPushButton>(m, "btnAddActivity")
                                      : qvtest::Part<QPushButton>(m, "btnAddSmallGroup");
        {
            // The watcher lives for the click alone. Any message that comes up would be noted in
            // Texts and fail the test with its wording.
            qvtest::TModalWatcher watcher; // no message may come
            QTest::mouseClick(add, Qt::LeftButton);
            QVERIFY2(watcher.Texts.isEmpty(), qPrintable(watcher.Texts.join(QLatin1Char('\n'))));
        }
        QCOMPARE(grid->model()->rowCount(), 1);
        // The row is seen in the grid but not in the table yet.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
        // The drop-down has to be open already, without a further click into the cell.
        auto* box = grid->viewport()->findChild<TLookupBox*>();
        QVERIFY(box);
        if (ending == QLatin1String("choose")) {
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Return);
            // The row need not be stored by the time the key press returns, so the count is
            // polled.
            QTRY_COMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 1);
            // The first person is the one shown, and the membership must be hers.
            QCOMPARE(scalar(QStringLiteral("SELECT MEMBERID FROM %1").arg(table)), first);
            // The saved row is shown once the editor has closed.
            const QModelIndex name = grid->model()->index(
                0, grid->ColumnOf(activities ? QStringLiteral("GROUP") : QStringLiteral("CELLNAME")));
            QTRY_COMPARE(name.data().toString(),
                         activities ? QStringLiteral("Choir") : QStringLiteral("Tuesday Bible Study"));
            QCOMPARE(grid->model()->rowCount(), 1);
            // A closed editor may still exist for a moment before it is deleted, so it may be
            // either gone or hidden.
            QVERIFY(!grid->findChild<TLookupBox*>() || !grid->findChild<TLookupBox*>()->isVisible());
        } else if (ending == QLatin1String("escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
            // Giving up the row may also take a moment, so the row count is polled here too.
            QTRY_COMPARE(grid->model()->rowCount(), 0);
        } else {
            // Going to Bo and back to Ann shows that the unfinished row was dropped, not just out
            // of sight while another person was shown.
            m->Next();
            QCOMPARE(qvtest::Part<TDBEdit>(m, "edFirstName")->text(), QStringLiteral("Bo"));
            m->Prior();
            QCOMPARE(grid->model()->rowCount(), 0);
        }
        if (ending != QLatin1String("choose"))
            QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)), 0);
    }

    // Search finds a person by the full address their household composes, in one statement,
    // exactly as computing the address record by record does.
    void searchFindsTheFullAddress_data() {
        // The household has no second address line and no state, so its address reads "12 Elm
        // Street  Riverton, " with two blanks in the middle. "street  RIVERTON" fits with its two
        // blanks, whatever the case, while "Street Riverton" with one blank does not.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("found");
        QTest::newRow("across two parts") << "street  RIVERTON" << true;
        QTest::newRow("one part") << "12 elm" << true;
        QTest::newRow("with the state's separator") << "riverton, " << true;
        QTest::newRow("nowhere") << "Street Riverton" << false;
    }
    void searchFindsTheFullAddress() {
        QFETCH(QString, text);
        QFETCH(bool, found);
        // This person has no household and comes first in the order, so the search starts on a
        // record that cannot match.
        addPerson(QStringLiteral("Alone"), QStringLiteral("Al"));
        const int family = addHousehold(QStringLiteral("Nakamura"), QStringLiteral("Ken"));
        addPerson(QStringLiteral("Nakamura"), QStringLiteral("Ken"), family);
        TPeopleManager* m = open();
        QVERIFY(m);
        TTable& t = people(m);
        TField* address = t.FieldByName(QStringLiteral("FULLADDRESS"));
        // The field carries its own SQL for searching; without it, the first search below would
        // not test the single statement.
        QVERIFY(!address->SearchSql.isEmpty());
        t.First();
        QCOMPARE(t.SearchText(text), found);
        const QString bySql = t[QStringLiteral("FIRSTNAME")].AsString();
        // Without that SQL the same search has to work out the address record by record. It must
        // end on the same person as before.
        address->SearchSql.clear();
        t.First();
        QCOMPARE(t.SearchText(text), found);
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), bySql);
        // A search that finds nothing stays on the record it started from, here Al.
        QCOMPARE(bySql, found ? QStringLiteral("Ken") : QStringLiteral("Al"));
    }

    // A person without a household sees nothing to edit there; with one, its details and members.
    void householdDisplay() {
        // The order is by full name, so the window opens on "Alone, Al" and the next person is Ken
        // Nakamura.
        const int family = addHousehold(QStringLiteral("Nakamura"), QStringLiteral("Ken"));
        addPerson(QStringLiteral("Nakamura"), QStringLiteral("Ken"), family);
        addPerson(QStringLiteral("Nakamura"), QStringLiteral("Yumi"), family);
        addPerson(QStringLiteral("Alone"), QStringLiteral("Al"));
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Household);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edLastName")->text(), QStringLiteral("Alone"));
        // Without a household the group box and the buttons for clearing, editing and the photo
        // are disabled, and no leftover member or address is shown.
        QVERIFY(!qvtest::Part<QGroupBox>(m, "gbHousehold")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnClearHousehold")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnEditHousehold")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(m, "btnHouseholdPhoto")->isEnabled());
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdHouseholdMembers")->model()->rowCount(), 0);
        QVERIFY(qvtest::Part<TDBEdit>(m, "edAddress1")->text().isEmpty());
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edFirstName")->text(), QStringLiteral("Ken"));
        QVERIFY(qvtest::Part<QGroupBox>(m, "gbHousehold")->isEnabled() &&
                qvtest::Part<QPushButton>(m, "btnClearHousehold")->isEnabled());
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edAddress1")->text(), QStringLiteral("12 Elm Street"));
        // The grid lists Ken himself as well as Yumi.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdHouseholdMembers")->model()->rowCount(), 2);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edAddress")->text().contains(QStringLiteral("12 Elm Street")),
                 true);

        // "Clear" keeps the household row and detaches the person.
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        qvtest::Part<QPushButton>(m, "btnClearHousehold")->click();
        QCOMPARE(watcher.Texts.value(0),
                 QStringLiteral("Are you sure you want to remove this person from household Nakamura, Ken?"));
        // The person is detached in the open record first, and the group box follows at once. The
        // counts are taken after the save.
        QCOMPARE(people(m)[QStringLiteral("FAMILYID")].AsInteger(), 0);
        QVERIFY(!qvtest::Part<QGroupBox>(m, "gbHousehold")->isEnabled());
        m->bbPostClick();
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVHouse WHERE FAMILYID = ?"), {family}), 1);
        // Ken has left the household, and only Yumi still belongs to it.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE FAMILYID = ?"), {family}), 1);
    }

    // "&New" names the household after the person, comparing names exactly.
    void newHousehold_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("made");
        // The household "Smith, John" exists already. The same two names are refused, while
        // "smith, john" or another first name counts as a new one.
        QTest::newRow("same names refused") << "Smith"
                                            << "John" << false;
        QTest::newRow("other case allowed") << "smith"
                                            << "john" << true;
        QTest::newRow("other first name") << "Smith"
                                          << "Jane" << true;
    }
    // Looks at the tables twice: the household exists right after the click, but the person is
    // linked to it only once the open record is posted.
    void newHousehold() {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(bool, made);
        addHousehold(QStringLiteral("Smith"), QStringLiteral("John"));
        addPerson(last, first);
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Household);
        qvtest::TModalWatcher watcher;
        qvtest::Part<QPushButton>(m, "btnNewHousehold")->click();
        // This is read before the person is saved, so the household has been stored on its own.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVHouse")), made ? 2 : 1);
        if (!made) {
            QCOMPARE(watcher.Texts, QStringList{QStringLiteral("A Household by this name already exists!")});
            return;
        }
        QVERIFY(watcher.Texts.isEmpty());
        QCOMPARE(people(m).State(), TDataSetState::Edit); // left in editing
        QVERIFY(qvtest::Part<QGroupBox>(m, "gbHousehold")->isEnabled());
        m->bbPostClick();
        // The household made beforehand has no members, so the join can only return the new one.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT h.FULLNAME FROM QVPeople p JOIN QVHouse h "
                                                 "ON h.FAMILYID = p.FAMILYID"))
                     .toString(),
                 TdmPeople::ComposeFullName(last, first));
    }

    // A person with pastoral-care visits only is kept; to a user who may not see pastoral care the
    // refusal does not say that visits are what keeps them.
    void deleteRefusalKeepsPastoralCareClosed_data() {
        QTest::addColumn<bool>("administrator");
        QTest::newRow("administrator") << true;
        QTest::newRow("other user") << false;
    }
    // Gives a person one visit and nothing else, then tries to delete her as an administrator and
    // as another user. Both are refused in the same opening words, and only the administrator
    // reads the reason.
    void deleteRefusalKeepsPastoralCareClosed() {
        QFETCH(bool, administrator);
        const int visited = addPerson(QStringLiteral("Adams"), QStringLiteral("Ruth"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVVisits (PERSONID) VALUES (?)"), {visited});
        // Set before open(), replacing the administrator from init().
        m_p->Globals.CurrentUserIsAdmin = administrator;
        TPeopleManager* m = open();
        QVERIFY(m);
        // Yes is the answer to whatever comes up, so if a question were asked instead of the
        // refusal, the person would be gone and the last count would show it.
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbDeleteClick();
        QCOMPARE(watcher.Texts.size(), 1);
        // The mention must be there for the administrator and missing for the other user; a single
        // comparison covers both.
        QCOMPARE(watcher.Texts.first().contains(QStringLiteral("Pastoral Care")), administrator);
        QVERIFY(watcher.Texts.first().startsWith(QStringLiteral("This person cannot be deleted")));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")), 1);
    }

    // A small-group membership keeps a person, but meeting attendance does not. Ruth has the first
    // and Tom the second.
    void deleteRefusedWhileRecordsAreAttached() {
        const int kept = addPerson(QStringLiteral("Adams"), QStringLiteral("Ruth"));
        const int freed = addPerson(QStringLiteral("Baker"), QStringLiteral("Tom"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (1, ?)"), {kept});
        db().ExecQuery(QStringLiteral("INSERT INTO QVAttend (MEETID, ACTID, PERSONID) VALUES (1, 1, ?)"),
                       {freed});
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")
            ->setCurrentIndex(TPersonPages::Notes); // whichever page is shown
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbDeleteClick();
        // The refusal is the only message: no question about deleting comes before it.
        QCOMPARE(watcher.Texts, QStringList{TPersonPages::AttachedRecordsMessage(true)});
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")), 2);
        // Ruth is still there, so Next goes on to Tom.
        m->Next();
        m->bbDeleteClick(); // meeting attendance alone does not keep a person
        QCOMPARE(watcher.Texts.last(), QStringLiteral("Delete this record?"));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE MEMBERID = ?"), {freed}), 0);
        // Tom's attendance row stays in the table after he has been deleted.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVAttend")), 1);
    }

    // Only the page on screen follows the person; another one catches up when it is shown.
    void onlyTheShownPageIsRefreshed() {
        const int ann = addPerson(QStringLiteral("Archer"), QStringLiteral("Ann"));
        addPerson(QStringLiteral("Bishop"), QStringLiteral("Ben"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (1, ?)"), {ann});
        TPeopleManager* m = open();
        QVERIFY(m);
        // The page is shown once for Ann so that its grid holds her membership. That row is what
        // makes it visible, after moving on, that a hidden page is not reloaded.
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::SmallGroups);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdSmallGroups")->model()->rowCount(), 1);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Person);
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edFirstName")->text(), QStringLiteral("Ben"));
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdSmallGroups")->model()->rowCount(), 1); // still Ann's
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::SmallGroups);
        // Showing the page again loads it for Ben, who has no membership.
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdSmallGroups")->model()->rowCount(), 0);
    }

    void photos() {
        const QString file = m_p->Dir.filePath(QStringLiteral("face.png"));
        // The picture is made here, so its size is known and can be compared after loading.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QVERIFY(picture.save(file));
        const int with = addPerson(QStringLiteral("Aaron"), QStringLiteral("Zed"));
        const int missing = addPerson(QStringLiteral("Bloom"), QStringLiteral("Ivy"));
        db().ExecQuery(QStringLiteral("UPDATE QVPeople SET PHOTO = ? WHERE MEMBERID = ?"), {file, with});
        // The second person's path leads to a file that was never written; the view must then
        // report no picture.
        db().ExecQuery(QStringLiteral("UPDATE QVPeople SET PHOTO = ? WHERE MEMBERID = ?"),
                       {m_p->Dir.filePath(QStringLiteral("gone.jpg")), missing});
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Photos);
        QVERIFY(qvtest::Part<TPhotoView>(m, "imgPerson")->HasPicture());
        QCOMPARE(qvtest::Part<TPhotoView>(m, "imgPerson")->Picture().size(), QSize(40, 20));
        m->Next();
        QVERIFY(!qvtest::Part<TPhotoView>(m, "imgPerson")->HasPicture()); // the placeholder
        // Choosing a picture stores its path and remembers its folder.
        m->ChoosePicture = [&](const QString&, const QString&) { return file; };
        // ChoosePicture has been replaced, so the click opens no file dialog and gets the picture
        // made above.
        qvtest::Part<QPushButton>(m, "btnPersonPhoto")->click();
        QCOMPARE(people(m)[QStringLiteral("PHOTO")].AsString(), file);
        QVERIFY(qvtest::Part<TPhotoView>(m, "imgPerson")->HasPicture());
        // The folder is kept in the settings without the file name.
        QCOMPARE(m_p->Globals.Settings.PictureFolder, m_p->Dir.path());
    }

    // Where a picture lands in its area: as large as fits, centred, the rest rounded down.
    void pictureFit_data() {
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QRect>("drawn");
        // The height is the limit here. The 50 x 50 picture is enlarged to 100 x 100, and the 100
        // columns left over put it at 50.
        QTest::newRow("wide area") << QSize(200, 100) << QSize(50, 50) << QRect(50, 0, 100, 100);
        // 40 x 20 grows to 100 x 50. Of the 201 rows 151 are left over, and half of that, 75.5, is
        // rounded down to 75.
        QTest::newRow("tall area") << QSize(100, 201) << QSize(40, 20) << QRect(0, 75, 100, 50);
        QTest::newRow("same shape") << QSize(120, 90) << QSize(40, 30) << QRect(0, 0, 120, 90);
        // Half of the 51 free columns is 25.5, which becomes 25.
        QTest::newRow("odd space") << QSize(101, 50) << QSize(10, 10) << QRect(25, 0, 50, 50);
    }
    void pictureFit() {
        QFETCH(QSize, area);
        QFETCH(QSize, picture);
        QFETCH(QRect, drawn);
        // The calculation is static and needs neither a widget nor a picture file.
        QCOMPARE(TPhotoView::FitPicture(area, picture), drawn);
    }

    void capitalisedNamesAndTheEmailCheck() {
        TPeopleManager* m = open();
        QVERIFY(m);
        m->Insert();
        // The letters are typed one at a time, and the first of each word is turned into a
        // capital.
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edLastName"), QStringLiteral("john smith"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edLastName")->text(), QStringLiteral("John Smith"));
        qvtest::Part<TDBEdit>(m, "edFirstName")->setText(QStringLiteral("Smith"));
        // With the cursor at 2, the x lands inside the word between m and i, so it must stay
        // small.
        qvtest::Part<TDBEdit>(m, "edFirstName")->setCursorPosition(2);
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edFirstName"), QStringLiteral("x"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edFirstName")->text(), QStringLiteral("Smxith"));
        // The half-typed person is given up, so that the window can move to the one added next.
        m->Cancel();
        addPerson(QStringLiteral("Mail"), QStringLiteral("Nobody"));
        m->First();
        qvtest::TModalWatcher watcher;
        qvtest::Part<QPushButton>(m, "btnSendEmail")->click();
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("No e-mail address entered")});
        QString sent;
        m->SendEmail = [&](const QString& recipient) { sent = recipient; };
        // The address is only in the open record and not yet posted, and the button must still use
        // it.
        people(m).Edit();
        people(m)[QStringLiteral("WORKEMAIL")].SetValue(QStringLiteral("nobody@example.org"));
        qvtest::Part<QPushButton>(m, "btnSendEmail2")->click();
        // The recipient has the first name before the last name, unlike the stored full name, and
        // the address in angle brackets.
        QCOMPARE(sent, QStringLiteral("Nobody Mail <nobody@example.org>"));
    }

    // "Edit" renames the household through its dialog; "&List" shows every household.
    void householdNameAndList() {
        const int family = addHousehold(QStringLiteral("Ferreira"), QStringLiteral("Luis"));
        // The mail name is filled in beforehand so that the renaming can be seen to leave it
        // alone.
        db().ExecQuery(QStringLiteral("UPDATE QVHouse SET MAILNAME = 'The Ferreira Family'"));
        addPerson(QStringLiteral("Ferreira"), QStringLiteral("Luis"), family);
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Household);
        QStringList shown;
        qvtest::TModalWatcher watcher;
        // Runs for a dialog that opens while a click is still waiting for it. The rename dialog is
        // read, changed and accepted, the list is counted and closed, and any other dialog is
        // rejected so that the test does not hang.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* edit = qobject_cast<TEditHouseholdForm*>(d)) {
                shown << edit->LastName() + QLatin1Char('/') + edit->FirstName();
                edit->SetNames(QStringLiteral("Ferreira-Lima"), QStringLiteral("Luis"));
                edit->accept();
            } else if (auto* list = qobject_cast<THouseholdsForm*>(d)) {
                shown << QStringLiteral("households: %1").arg(list->RowCount());
                list->reject();
            } else {
                d->reject();
            }
        };
        qvtest::Part<QPushButton>(m, "btnEditHousehold")->click();
        // The dialog must have opened with the household's present names, noted before they were
        // changed.
        QCOMPARE(shown, QStringList{QStringLiteral("Ferreira/Luis")});
        // The new name is in the table right after the dialog, without saving the person first.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT FULLNAME FROM QVHouse")).toString(),
                 QStringLiteral("Ferreira-Lima, Luis"));
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT MAILNAME FROM QVHouse")).toString(),
                 QStringLiteral("The Ferreira Family"));
        // The drop-down on the page shows the new name too, without the page being left.
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbHousehold")->text(),
                 QStringLiteral("Ferreira-Lima, Luis"));
        qvtest::Part<QPushButton>(m, "btnListHouseholds")->click();
        QCOMPARE(shown.last(), QStringLiteral("households: 1"));
    }

    // The attendance shown on the Activities page is that of the selected activity.
    void activityAttendanceFollowsTheSelection() {
        const int member = addPerson(QStringLiteral("Lund"), QStringLiteral("Eva"));
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVGroups (ACTID, DESCR) VALUES (1, 'Choir'), (2, 'Ushers')"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (MEMBERID, ACTID) VALUES (?, 1), (?, 2)"),
                       {member, member});
        // Meetings 1 and 2 belong to the choir and meeting 3 to the ushers, so the attendance grid
        // has 2 rows for one activity and 1 for the other.
        db().ExecQuery(QStringLiteral("INSERT INTO QVAttend (MEETID, ACTID, PERSONID, PRESENT) VALUES "
                                      "(1, 1, ?, 1), (2, 1, ?, 1), (3, 2, ?, 1)"),
                       {member, member, member});
        TPeopleManager* m = open();
        QVERIFY(m);
        qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(TPersonPages::Activities);
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdActivities")->model()->rowCount(), 2);
        TTable& memberships = m->Pages().ActivityMemberships();
        memberships.First();
        // Which membership comes first is not assumed. The number is read, and the expected row
        // counts follow from it.
        const int first = memberships[QStringLiteral("ACTID")].AsInteger();
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMeetingAttendance")->model()->rowCount(),
                 first == 1 ? 2 : 1);
        // Moving the memberships table is enough to change the second grid; nothing is clicked.
        memberships.Next();
        QCOMPARE(qvtest::Part<TTableGrid>(m, "grdMeetingAttendance")->model()->rowCount(),
                 first == 1 ? 1 : 2);
    }

    // "Add Person" and "Find Person" in the navigation bar, and positioning on a person.
    void navigationTasksAndGotoPerson() {
        addPerson(QStringLiteral("Abbott"), QStringLiteral("Ann"));
        const int second = addPerson(QStringLiteral("Cole"), QStringLiteral("Cy"));
        // The navigation items are looked up by their captions, so the menus are built first.
        m_main->UpdateMainMenus();
        m_main->NavigationItem(QStringLiteral("Add Person"))->click();
        // Manager() is asked for the window that the click has opened, already standing on a new
        // person.
        auto* m = qobject_cast<TPeopleManager*>(m_main->Manager(TManagerCode::People));
        QVERIFY(m);
        QCOMPARE(people(m).State(), TDataSetState::Insert);
        // The new record is dropped before moving, as GotoPerson() goes to another row of the same
        // table.
        m->Cancel();
        m->GotoPerson(second);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edLastName")->text(), QStringLiteral("Cole"));
        m->GotoPerson(9999); // nobody: stays
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edLastName")->text(), QStringLiteral("Cole"));
        bool asked = false;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            // Once true it stays true, even if another dialog should follow the find form.
            asked = asked || d->objectName() == QLatin1String("TFindForm");
            d->reject();
        };
        m_main->NavigationItem(QStringLiteral("Find Person"))->click();
        QVERIFY(asked);
    }

    // Goes through three windows, one after the other. The first moves the splitter on the
    // Activities page, the second the one on Small Groups, and the third must show both widths, so
    // saving one must not wipe out the other.
    void panelWidthsAreKept() {
        // Gives back a QPointer because the window deletes itself after it is closed. The pointer
        // then turns null, which the tests wait for before they open the next window.
        const auto shown = [this]() -> QPointer<TPeopleManager> {
            auto* m = new TPeopleManager(m_p->Globals, m_p->Messages, *m_p->Dataset, NewPersonPageTables);
            if (!m->Start())
                return nullptr;
            m->resize(900, 600);
            m->show();
            if (!QTest::qWaitForWindowExposed(m))
                return nullptr;
            return m;
        };
        const auto onPage = [](TPeopleManager* m, int page) {
            qvtest::Part<QTabWidget>(m, "pcPages")->setCurrentIndex(page);
            // The window places a kept width once the page has its size, before the user's next move.
            QCoreApplication::processEvents();
        };
        QPointer<TPeopleManager> m = shown();
        QVERIFY(m);
        onPage(m, TPersonPages::Activities);
        qvtest::Part<QSplitter>(m, "spActivities")->setSizes({380, 480});
        // The splitter may adjust the sizes asked for to fit its space, so the width it really
        // took is remembered and not the 380.
        const int activities = qvtest::Part<QSplitter>(m, "spActivities")->sizes().value(0);
        m->close(); // the Small Groups page was never shown: nothing is kept for it
        // The deletion happens after close() has returned, so the null pointer is polled. The next
        // window opens only when the old one is gone.
        QTRY_VERIFY(!m);
        m = shown();
        QVERIFY(m);
        onPage(m, TPersonPages::Activities);
        QCOMPARE(qvtest::Part<QSplitter>(m, "spActivities")->sizes().value(0), activities);
        onPage(m, TPersonPages::SmallGroups);
        qvtest::Part<QSplitter>(m, "spSmallGroups")->setSizes({420, 440});
        const int groups = qvtest::Part<QSplitter>(m, "spSmallGroups")->sizes().value(0);
        m->close();
        QTRY_VERIFY(!m);
        m = shown();
        QVERIFY(m);
        // Small Groups is shown first this time, so the kept widths cannot depend on the order in
        // which the pages are visited.
        onPage(m, TPersonPages::SmallGroups);
        QCOMPARE(qvtest::Part<QSplitter>(m, "spSmallGroups")->sizes().value(0), groups);
        onPage(m, TPersonPages::Activities);
        QCOMPARE(qvtest::Part<QSplitter>(m, "spActivities")->sizes().value(0), activities);
        m->close();
        QTRY_VERIFY(!m);
    }

    // The drop-downs start from the program's lists and give back what was entered.
    void selectionListsComeBack() {
        // Set before open(), because the drop-down takes its items from these lists when the
        // window is made.
        m_p->Globals.Settings.Lists.Cities = {QStringLiteral("Riverton"), QStringLiteral("Oakdale")};
        TPeopleManager* m = open();
        QVERIFY(m);
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbCity")->Items(), m_p->Globals.Settings.Lists.Cities);
        qvtest::Part<TDBComboBox>(m, "cbCity")->AddToList(QStringLiteral("Lakeside"));
        // Ends the open managers. The window hands its lists back on the way, and the next line
        // waits until it is gone.
        m_main->RememberManagers();
        QTRY_VERIFY(!m_main->Manager(TManagerCode::People));
        // The added city comes first and the two old ones keep their order behind it.
        QCOMPARE(
            m_p->Globals.Settings.Lists.Cities,
            QStringList({QStringLiteral("Lakeside"), QStringLiteral("Riverton"), QStringLiteral("Oakdale")}));
    }
};

// The moc output for the class above follows, as its Q_OBJECT is in this .cpp file.
QV_TEST_MAIN(TestPeopleManager)
#include "tst_peoplemanager.moc"
