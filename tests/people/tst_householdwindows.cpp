/*
 * Drives the households list window and the household name dialog as a user would, selecting rows,
 * clicking buttons and sending keys. The results are checked against the grid, the messages shown
 * and the database tables. Qt Test calls init before each test function and data row, so each run
 * starts with a newly built program holding the same three households and four people, and cleanup
 * then drops it. The forms are created inside the tests, after that data is in place. Widgets are
 * addressed by string names, which must match those set in the forms.
 */
#include "QvPart.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "core/model/TTable.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TEditHouseholdForm.h"
#include "people/ui/THouseholdsForm.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

// The Households window and the Edit Household Name dialog.
class TestHouseholdWindows : public QObject {
    Q_OBJECT

private:
    // Null outside the span from init to cleanup, so db() and references taken from the program
    // must not be used beyond it.
    std::unique_ptr<qvtest::TTestProgram> m_p;

    TDatabase& db() { return *m_p->Database; }

    // Returns the new household's id by reading the highest FAMILYID straight after the insert,
    // which relies on ids growing and on no other insert coming between. FULLNAME is stored
    // already composed: "Zeta" and "Ann" give the "Zeta, Ann" that later tests search for.
    qint64 addHousehold(const QString& last, const QString& first, const QString& address2 = QString()) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, ADDRESS2) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), QStringLiteral("1 Main St"), address2});
        return db().ScalarQuery(QStringLiteral("SELECT MAX(FAMILYID) FROM QVHouse")).toLongLong();
    }
    // Membership rests on familyId alone; the last name is the same "X" for everyone and plays no
    // part.
    void addPerson(const QString& first, qint64 familyId) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID) VALUES (?, ?, ?)"),
            {QStringLiteral("X"), first, familyId});
    }
    // Counts in the table itself, so a test can tell a row that merely left the grid from one that
    // was really deleted.
    int householdCount() { return db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVHouse")).toInt(); }

    // Three households: Zeta without members, Adams with two, Miller with one.
    void addSampleHouseholds() {
        // Insertion order differs from name order, so the list test's Adams, Miller, Zeta cannot
        // come from the order of the inserts.
        addHousehold(QStringLiteral("Zeta"), QStringLiteral("Ann"), QStringLiteral("Apt 4"));
        const qint64 adams = addHousehold(QStringLiteral("Adams"), QStringLiteral("Bob"));
        const qint64 miller =
            addHousehold(QStringLiteral("Miller"), QStringLiteral("Carl"), QStringLiteral("Box 9"));
        addPerson(QStringLiteral("Bob"), adams);
        addPerson(QStringLiteral("Sue"), adams);
        addPerson(QStringLiteral("Carl"), miller);
        // Belongs to none of the three households, so it raises the people total to four without
        // changing a member count.
        addPerson(QStringLiteral("Loner"), 0);
    }

    // Reads the display text through the view's model, so numbers are compared as strings such as
    // "2".
    static QString cell(const THouseholdsForm& form, int row, int column) {
        return qvtest::Part<QTableView>(form, "grdHouseholds")->model()->index(row, column).data().toString();
    }
    // Selects the first row whose name cell matches. QFAIL returns from this helper only, not from
    // the calling test.
    static void selectName(THouseholdsForm& form, const QString& name) {
        for (int r = 0; r < form.RowCount(); ++r)
            if (cell(form, r, THouseholdsForm::colName) == name)
                return qvtest::Part<QTableView>(form, "grdHouseholds")->selectRow(r);
        QFAIL(qPrintable(QStringLiteral("no row for ") + name));
    }

private Q_SLOTS:
    // The data modules are installed before the program is opened. The table must start empty
    // because the tests compare against fixed totals; if a check fails here, Qt Test skips the
    // test function.
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        QCOMPARE(householdCount(), 0);
        addSampleHouseholds();
    }
    void cleanup() { m_p.reset(); }

    void listsHouseholdsWithTheirMembers() {
        THouseholdsForm form(db(), m_p->Messages);
        QCOMPARE(form.windowTitle(), QStringLiteral("Households"));
        QStringList headings;
        for (int c = 0; c < qvtest::Part<QTableView>(form, "grdHouseholds")->model()->columnCount(); ++c)
            headings << qvtest::Part<QTableView>(form, "grdHouseholds")
                            ->model()
                            ->headerData(c, Qt::Horizontal)
                            .toString();
        QCOMPARE(headings, (QStringList{"Name", "Members", "Address 1", "Address 2", "City", "State/Province",
                                        "Postal Code", "Home Phone"}));
        QCOMPARE(form.RowCount(), 3);
        // The three lists run in parallel by grid row: row 0 is "Adams, Bob" with two members and
        // an empty second address.
        const QStringList names{"Adams, Bob", "Miller, Carl", "Zeta, Ann"};
        const QStringList members{"2", "1", "0"};
        const QStringList address2{"", "Box 9", "Apt 4"};
        for (int r = 0; r < 3; ++r) {
            QCOMPARE(cell(form, r, THouseholdsForm::colName), names[r]);
            QCOMPARE(cell(form, r, THouseholdsForm::colMembers), members[r]);
            QCOMPARE(cell(form, r, THouseholdsForm::colAddress1), QStringLiteral("1 Main St"));
            QCOMPARE(cell(form, r, THouseholdsForm::colAddress2), address2[r]);
        }
        QCOMPARE(qvtest::Part<QTableView>(form, "grdHouseholds")->selectionBehavior(),
                 QAbstractItemView::SelectRows);
        QCOMPARE(qvtest::Part<QTableView>(form, "grdHouseholds")->editTriggers(),
                 QAbstractItemView::NoEditTriggers);
        QCOMPARE(qvtest::Part<QTableView>(form, "grdHouseholds")->font().pointSizeF(),
                 form.font().pointSizeF() - 1);
        QVERIFY(m_p->Messages.Errors.isEmpty());
    }

    // Each row expects either the question or the refusal, never both. An empty list means that no
    // such message may appear, so for households with members the prepared answer is not used.
    void deleteHousehold_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QStringList>("questions");
        QTest::addColumn<QStringList>("informations");
        QTest::addColumn<bool>("deleted");
        const QStringList asked{QStringLiteral("Are you sure you want to delete this household?")};
        const QStringList refused{
            QStringLiteral("This household cannot be deleted because there are\npeople attached to it.")};
        QTest::newRow("empty, Yes") << "Zeta, Ann" << true << asked << QStringList() << true;
        QTest::newRow("empty, No") << "Zeta, Ann" << false << asked << QStringList() << false;
        QTest::newRow("one member") << "Miller, Carl" << true << QStringList() << refused << false;
        QTest::newRow("two members") << "Adams, Bob" << true << QStringList() << refused << false;
    }
    void deleteHousehold() {
        QFETCH(QString, name);
        QFETCH(bool, answer);
        QFETCH(QStringList, questions);
        QFETCH(QStringList, informations);
        QFETCH(bool, deleted);
        // The reply has to be set before the click, because the question is answered while the
        // click is being handled.
        m_p->Messages.SetConfirmReply(answer);
        THouseholdsForm form(db(), m_p->Messages);
        selectName(form, name);
        qvtest::Part<QPushButton>(form, "btnDelete")->click();
        QCOMPARE(m_p->Messages.Questions, questions);
        QCOMPARE(m_p->Messages.Informations, informations);
        QVERIFY(m_p->Messages.Errors.isEmpty());
        // Starting from three households, a confirmed delete leaves two; a "No" or a refusal
        // leaves three, in the grid and in the table alike.
        const int left = deleted ? 2 : 3;
        QCOMPARE(form.RowCount(), left);
        QCOMPARE(householdCount(), left);
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVHouse WHERE FULLNAME = ?"), {name})
                     .toInt(),
                 deleted ? 0 : 1);
        // Neither a delete nor a refusal may remove people.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople")).toInt(), 4);
    }

    void memberAddedMeanwhileStopsTheDelete() {
        THouseholdsForm form(db(), m_p->Messages);
        selectName(form, QStringLiteral("Zeta, Ann"));
        // Inserted after the form has loaded Zeta with 0 members, so the refusal has to come from
        // a fresh look at the database. Moving this above the form would turn it into the ordinary
        // refusal case.
        addPerson(QStringLiteral("Ann"),
                  db().ScalarQuery(QStringLiteral("SELECT FAMILYID FROM QVHouse WHERE LASTNAME = 'Zeta'"))
                      .toLongLong());
        qvtest::Part<QPushButton>(form, "btnDelete")->click();
        QCOMPARE(m_p->Messages.Informations,
                 QStringList{QStringLiteral(
                     "This household cannot be deleted because there are\npeople attached to it.")});
        QCOMPARE(householdCount(), 3);
        QCOMPARE(form.RowCount(), 3);
        // Looks at the current row instead of a fixed one, so a row must still be current after
        // the refusal.
        QCOMPARE(cell(form, qvtest::Part<QTableView>(form, "grdHouseholds")->currentIndex().row(),
                      THouseholdsForm::colMembers),
                 QStringLiteral("1"));
    }

    // Escape is the window's cancel key and runs Delete, through the real message boxes.
    void escapeStartsTheDelete() {
        // Declared before the window, which is given a reference to it, so that it is destroyed
        // after the window.
        TMessageBoxes boxes;
        THouseholdsForm window(db(), boxes);
        THouseholdsForm* form = &window;
        boxes.SetParent(form);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        // Must exist before the first Escape, since a modal box holds up the key click until
        // something answers it.
        qvtest::TModalWatcher watcher(QMessageBox::No);
        selectName(*form, QStringLiteral("Miller, Carl"));
        QTest::keyClick(qvtest::Part<QTableView>(form, "grdHouseholds"), Qt::Key_Escape);
        selectName(*form, QStringLiteral("Zeta, Ann"));
        QTest::keyClick(qvtest::Part<QTableView>(form, "grdHouseholds"), Qt::Key_Escape);
        // One text per Escape: Miller has a member and is refused, Zeta is empty and gets the
        // question, which is answered No.
        QCOMPARE(
            watcher.Texts,
            (QStringList{
                QStringLiteral("This household cannot be deleted because there are\npeople attached to it."),
                QStringLiteral("Are you sure you want to delete this household?")}));
        QVERIFY(form->isVisible());
        QCOMPARE(form->RowCount(), 3);
        watcher.SetAnswer(QMessageBox::Yes);
        // Zeta is still selected after the No, so this Escape asks about the same household and
        // the Yes removes it.
        QTest::keyClick(qvtest::Part<QTableView>(form, "grdHouseholds"), Qt::Key_Escape);
        QCOMPARE(form->RowCount(), 2);
        QCOMPARE(householdCount(), 2);
        QVERIFY(form->isVisible());
        qvtest::Part<QPushButton>(form, "btnClose")->click();
        QVERIFY(!form->isVisible());
    }

    void editedNameIsCutWhenStored() {
        auto& people = m_p->Dataset->Require<TdmPeople>();
        TEditHouseholdForm dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit Household Name"));
        QVERIFY(qvtest::Part<QPushButton>(dialog, "btnOK")->isDefault());
        dialog.SetNames(QStringLiteral("Old"), QStringLiteral("Name"));
        QCOMPARE(dialog.LastName(), QStringLiteral("Old"));
        QCOMPARE(dialog.FirstName(), QStringLiteral("Name"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Equal minimum and maximum sizes mean that the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
        const QString last = QStringLiteral("ABCDEFGHIJ").repeated(4);
        const QString first = QStringLiteral("abcdefghij").repeated(3);
        // Without clearing, the typed text would be added to the names set earlier.
        qvtest::Part<QLineEdit>(dialog, "edLastName")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(dialog, "edLastName"), last);
        qvtest::Part<QLineEdit>(dialog, "edFirstName")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(dialog, "edFirstName"), first);
        // Return in the edit field triggers the default button, which is why btnOK being the
        // default was checked first.
        QTest::keyClick(qvtest::Part<QLineEdit>(dialog, "edFirstName"), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.LastName(), last); // the box itself takes any length
        QCOMPARE(dialog.FirstName(), first);

        std::unique_ptr<TTable> households = people.NewHouseholdTable();
        households->Open();
        QVERIFY(households->Locate(QStringLiteral("FULLNAME"), {QStringLiteral("Zeta, Ann")}));
        // Taken before the edit, because the names change and the id is then the reliable way to
        // find the row again.
        const qint64 id = (*households)[QStringLiteral("FAMILYID")].AsInteger();
        households->Edit();
        (*households)[QStringLiteral("LASTNAME")].SetValue(dialog.LastName());
        (*households)[QStringLiteral("FIRSTNAME")].SetValue(dialog.FirstName());
        households->Post();
        const QVariantList params{id};
        // The 40 typed letters come back as the first 30, three full runs of "ABCDEFGHIJ"; the
        // first name goes from 30 letters to 25. The cut therefore happens on the table's side,
        // not in the dialog.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT LASTNAME FROM QVHouse WHERE FAMILYID = ?"), params)
                     .toString(),
                 last.left(30));
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT FIRSTNAME FROM QVHouse WHERE FAMILYID = ?"), params)
                     .toString(),
                 first.left(25));
    }
};

// The moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file, and
// it must come after the class.
QV_TEST_MAIN(TestHouseholdWindows)
#include "tst_householdwindows.moc"
