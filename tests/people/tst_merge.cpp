/*
 * Runs person merges against a live program and dataset and checks the tables afterwards. Each
 * test starts from a fresh main window set up by init(), adds people with addPerson() and rows
 * that refer to them, then merges either directly through TPeopleMerge or through the merge
 * window. The referring columns are read from the dataset's own table definitions and compared
 * with the merge's declared list, so the same scan feeds the completeness test, the move test and
 * the rollback test. The later tests drive the window with scripted clicks and typed names.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "people/model/TPeopleMerge.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TMergeForm.h"
#include "people/ui/TPeopleManager.h"
#include "shared/ui/TLookupBox.h"

#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>

// Merging a person entered twice: every reference moves, empty fields are filled, nothing
// half-done, and the window from the People Manager's Merge button.
class TestMerge : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    // Borrowed from m_w, which owns the program. It is set in init() and dangles once cleanup()
    // has reset m_w, so use it only inside a test.
    qvtest::TTestProgram* m_p = nullptr;

    TDatabase& db() { return *m_p->Database; }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return db().ScalarQuery(sql, params);
    }
    // Returns the new person's MEMBERID by taking the highest one, which relies on the row just
    // inserted having the largest number. An empty email is stored as NULL, while a missing
    // envelope or family is stored as 0. The merge tests depend on both forms counting as "empty"
    // in a destination.
    int addPerson(const QString& last, const QString& first, const QString& email = QString(),
                  int envelope = 0) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, EMAIL, ENVELOPE, "
                                      "FAMILYID) VALUES (?, ?, ?, ?, ?, 0)"),
                       {last, first, TdmPeople::ComposeFullName(last, first),
                        email.isEmpty() ? QVariant() : email, envelope});
        return scalar(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    }
    struct TColumn {
        QString Table, Column;
    };
    // The columns of the dataset whose names and types say they name a person, found by
    // reading the tables themselves (not the merge's own list).
    QVector<TColumn> personLikeColumns() {
        // The pattern is not anchored, so a word matches anywhere in the upper-cased name:
        // MEMBERID matches through MEMBER, and a column called HEADER would match through HEAD.
        // Such a false hit has to be declared with the rule NotAPerson rather than left out.
        static const QRegularExpression words(
            QStringLiteral("MEMBER|PERSON|PASTOR|LEADER|INSTRUCT|INTERN|BORROWER|HEAD|TEACHER|CONTACT|SPOUSE|"
                           "DONOR|GIVER|MENTOR|HOST|OWNER"));
        QVector<TColumn> out;
        for (const QString& table : db().TableNames())
            for (const TFieldDef& f : db().ReadTableDef(table).Fields) {
                // Text columns are scanned along with the integer ones, so a matching name stored
                // as text must be declared too. Dates, amounts and other types are skipped
                // whatever their name.
                const bool keyType = f.Type == TFieldType::Integer || f.Type == TFieldType::AutoInc ||
                                     f.Type == TFieldType::String;
                if (keyType && words.match(f.Name.toUpper()).hasMatch())
                    out << TColumn{table, f.Name};
            }
        return out;
    }
    // Finds the merge's entry for a column, ignoring case, or returns null if there is none. The
    // pointer leads into the list behind References(), and everyPersonColumnIsDeclared() compares
    // these addresses, so that list must outlive the call and be the same one each time.
    static const TPeopleMerge::TReference* declared(const TColumn& c) {
        for (const TPeopleMerge::TReference& r : TPeopleMerge::References())
            if (c.Table.compare(QLatin1String(r.Table), Qt::CaseInsensitive) == 0 &&
                c.Column.compare(QLatin1String(r.Column), Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }
    // The columns that name a person and that a merge must move.
    QVector<TColumn> movedColumns() {
        QVector<TColumn> out;
        // An undeclared column is kept here on purpose: rows are then inserted for it and the move
        // test fails as well, instead of quietly passing over it.
        for (const TColumn& c : personLikeColumns())
            if (const auto* r = declared(c); !r || r->Rule != TPeopleMerge::TRule::NotAPerson)
                out << c;
        return out;
    }
    // Table and column names cannot be bound as parameters, so they are quoted into the text; only
    // the person's number is bound.
    int count(const TColumn& c, int person) {
        return scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                          .arg(TDatabase::QuoteName(c.Table), TDatabase::QuoteName(c.Column)),
                      {person})
            .toInt();
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row, so no rows or triggers are
    // meant to carry over from one to the next. The program exists only through the window, hence
    // Open() comes before Program is read.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_p->Globals.CurrentUserIsAdmin = true;
        m_p->Globals.CurrentUserId = 7;
    }
    void cleanup() { m_w.reset(); }

    // Every column of the dataset that looks like a person reference is in the merge's list (a
    // new table naming people must be added there), and every listed column exists.
    void everyPersonColumnIsDeclared() {
        const QVector<TColumn> found = personLikeColumns();
        // Without a lower bound, a scan that found no tables would make the loop below pass
        // without checking anything.
        QVERIFY(found.size() >= 15);
        for (const TColumn& c : found)
            QVERIFY2(declared(c),
                     qPrintable(QStringLiteral("%1.%2 names a person but the merge does not know it")
                                    .arg(c.Table, c.Column)));
        // The reverse check. It compares addresses, and declared() returns the first match, so a
        // second entry for the same table and column fails here too. So does an entry whose column
        // name contains none of the words in personLikeColumns(): extend the pattern when adding
        // one.
        for (const TPeopleMerge::TReference& r : TPeopleMerge::References()) {
            bool exists = false;
            for (const TColumn& c : found)
                exists = exists || declared(c) == &r;
            QVERIFY2(exists, qPrintable(QStringLiteral("%1.%2 is not in the dataset")
                                            .arg(QLatin1String(r.Table), QLatin1String(r.Column))));
        }
    }

    // One row naming the source in every referring table moves to the destination, a row of
    // somebody else stays; the destination keeps what it has and gets what it lacked; gifts
    // carrying the source's envelope number carry the destination's.
    void mergeMovesEveryReferenceAndFillsEmptyFields() {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (LASTNAME, FULLNAME) VALUES ('Ruiz', 'Ruiz, Ana')"));
        const int family = scalar(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toInt();
        const int source =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("old@example.org"), 12);
        const int destination =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Anna"), QStringLiteral("ana@example.org"), 34);
        const int other = addPerson(QStringLiteral("Brandt"), QStringLiteral("Olivia"));
        // These are the values the destination may inherit. NOTES is set on both people, so it
        // shows that a filled field wins, while CELLPHONE, FAMILYID and BIRTHDATE are set on the
        // source alone.
        db().ExecQuery(QStringLiteral("UPDATE QVPeople SET CELLPHONE = '555-0101', NOTES = 'from the card', "
                                      "FAMILYID = ?, BIRTHDATE = '1970-03-15' WHERE MEMBERID = ?"),
                       {family, source});
        db().ExecQuery(QStringLiteral("UPDATE QVPeople SET NOTES = 'kept' WHERE MEMBERID = ?"),
                       {destination});

        const QVector<TColumn> columns = movedColumns();
        // One row is inserted per column, not per table. A table with two person columns gets two
        // rows for the source, each naming it once, which is why MovedRows must equal the number
        // of columns.
        for (const TColumn& c : columns)
            for (int person : {source, other})
                db().ExecQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                                   .arg(TDatabase::QuoteName(c.Table), TDatabase::QuoteName(c.Column)),
                               {person});
        // Has to follow the inserts, since it finds the gift by the source's number. The gift
        // starts with the source's envelope 12 and must end with the destination's 34.
        db().ExecQuery(QStringLiteral("UPDATE QVCON SET ENVELOPE = 12 WHERE MEMBERID = ?"), {source});

        const TPeopleMerge::TResult r = TPeopleMerge(db()).Merge(source, destination, 7);
        QCOMPARE(r.MovedRows, columns.size());
        // Exactly one row per person is expected: 0 for the source, 1 for the destination, and
        // still 1 for the bystander, which would drop to 0 if an update lacked its WHERE
        // condition.
        for (const TColumn& c : columns) {
            const QString where = c.Table + QLatin1Char('.') + c.Column;
            QVERIFY2(count(c, source) == 0, qPrintable(where));
            QVERIFY2(count(c, destination) == 1, qPrintable(where));
            QVERIFY2(count(c, other) == 1, qPrintable(where));
        }
        QCOMPARE(
            scalar(QStringLiteral("SELECT ENVELOPE FROM QVCON WHERE MEMBERID = ?"), {destination}).toInt(),
            34);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE MEMBERID = ?"), {source}).toInt(),
                 0);

        auto q =
            db().OpenQuery(QStringLiteral("SELECT EMAIL, CELLPHONE, NOTES, FAMILYID, BIRTHDATE, ENVELOPE, "
                                          "FIRSTNAME, CHANGEDBY FROM QVPeople WHERE MEMBERID = ?"),
                           {destination});
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toString(), QStringLiteral("ana@example.org"));
        QCOMPARE(q->value(1).toString(), QStringLiteral("555-0101"));
        QCOMPARE(q->value(2).toString(), QStringLiteral("kept"));
        // The destination's FAMILYID was 0, not NULL, so this shows that zero is treated as empty
        // and filled.
        QCOMPARE(q->value(3).toInt(), family);
        QCOMPARE(q->value(4).toString(), QStringLiteral("1970-03-15"));
        QCOMPARE(q->value(5).toInt(), 34);
        QCOMPARE(q->value(6).toString(), QStringLiteral("Anna"));
        // The third argument of Merge() is the user's number, recorded on the person that stays.
        QCOMPARE(q->value(7).toInt(), 7);
    }

    // A destination without an envelope takes the source's, and the gifts keep that number.
    void envelopeOfSourceGoesToEmptyDestination() {
        const int source = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QString(), 12);
        const int destination = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Anna"));
        // The gift already carries 12. It must not be rewritten to the 0 the destination had
        // before the merge.
        db().ExecQuery(QStringLiteral("INSERT INTO QVCOP (MEMBERID, ENVELOPE) VALUES (?, 12)"), {source});
        TPeopleMerge(db()).Merge(source, destination, 7);
        QCOMPARE(
            scalar(QStringLiteral("SELECT ENVELOPE FROM QVPeople WHERE MEMBERID = ?"), {destination}).toInt(),
            12);
        QCOMPARE(
            scalar(QStringLiteral("SELECT ENVELOPE FROM QVCOP WHERE MEMBERID = ?"), {destination}).toInt(),
            12);
    }

    // Source and destination being one record, moving rows and then removing the source would
    // delete the only copy. The person and the membership must both survive the refusal.
    void mergeIntoItselfIsRefused() {
        const int person = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (1, ?)"), {person});
        QVERIFY_THROWS_EXCEPTION(EQvError, TPeopleMerge(db()).Merge(person, person, 7));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVCelMem WHERE MEMBERID = ?"), {person}).toInt(),
                 1);
    }

    // A statement failing late in the merge leaves every table as it was.
    void failureHalfWayChangesNothing() {
        const int source =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("a@example.org"));
        const int destination = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Anna"));
        const QVector<TColumn> columns = movedColumns();
        for (const TColumn& c : columns)
            db().ExecQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)")
                               .arg(TDatabase::QuoteName(c.Table), TDatabase::QuoteName(c.Column)),
                           {source});
        // The trigger fires only when a QVAttend row is updated, so it needs the source's row
        // inserted above. In SQLite, RAISE(ABORT) undoes just the failing statement and leaves the
        // transaction open, so the earlier moves go back only if the merge itself rolls back.
        db().ExecQuery(QStringLiteral("CREATE TRIGGER block_merge BEFORE UPDATE ON QVAttend "
                                      "BEGIN SELECT RAISE(ABORT, 'attendance is locked'); END"));
        try {
            TPeopleMerge(db()).Merge(source, destination, 7);
            QFAIL("the merge went through");
        } catch (const EQvError& e) {
            // Finding the trigger's own text proves that the merge stopped at the intended
            // statement and not on some earlier error.
            QVERIFY2(e.Message().contains(QStringLiteral("attendance is locked")), qPrintable(e.Message()));
        }
        for (const TColumn& c : columns)
            QVERIFY2(count(c, source) == 1, qPrintable(c.Table + QLatin1Char('.') + c.Column));
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt(), 2);
        // The source had an email and the destination had none, so a value here would mean that
        // the field filling outlived the failure.
        QVERIFY(
            scalar(QStringLiteral("SELECT EMAIL FROM QVPeople WHERE MEMBERID = ?"), {destination}).isNull());
        // With a transaction still open, the counts above could be reading uncommitted state, and
        // later work would run inside it.
        QVERIFY(!db().InTransaction());
    }

    void sharedMembershipKeptOnce_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("group");
        QTest::newRow("activities") << "QVGrpMem"
                                    << "ACTID";
        QTest::newRow("small groups") << "QVCelMem"
                                      << "CELLID";
    }
    // Both people in group 1 (the destination's row stays), the source alone in group 2.
    void sharedMembershipKeptOnce() {
        QFETCH(QString, table);
        QFETCH(QString, group);
        const int source = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"));
        const int destination = addPerson(QStringLiteral("Ruiz"), QStringLiteral("Anna"));
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2, MEMBERID) VALUES (?, ?)").arg(table, group);
        db().ExecQuery(insert, {1, source});
        db().ExecQuery(insert, {1, destination});
        // Taken right after the destination's row goes in and before the next insert, so the
        // highest UID is that row's. Any later and it would name the source's row in group 2.
        const int kept = scalar(QStringLiteral("SELECT max(UID) FROM %1").arg(table)).toInt();
        db().ExecQuery(insert, {2, source});
        const TPeopleMerge::TResult r = TPeopleMerge(db()).Merge(source, destination, 7);
        // Of the rows (1, source), (1, destination) and (2, source), the first is dropped as a
        // duplicate and the third is moved. That leaves (1, destination) with its old UID and (2,
        // destination).
        QCOMPARE(r.DroppedDuplicates, 1);
        auto q =
            db().OpenQuery(QStringLiteral("SELECT %1, MEMBERID, UID FROM %2 ORDER BY %1").arg(group, table));
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toInt(), 1);
        QCOMPARE(q->value(1).toInt(), destination);
        QCOMPARE(q->value(2).toInt(), kept);
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toInt(), 2);
        QCOMPARE(q->value(1).toInt(), destination);
        QVERIFY(!q->next());
    }

    // From the People Manager's Merge button: the destination typed by name, the question
    // answered, the register shows the person that stayed.
    void mergeFromThePeopleManager() {
        // A third person with the same last name, so that a lookup settling for the first
        // "Bellamy" would change the wrong record. Her email is checked at the end.
        const int alice =
            addPerson(QStringLiteral("Bellamy"), QStringLiteral("Alice"), QStringLiteral("al@example.org"));
        const int source =
            addPerson(QStringLiteral("Bellamy"), QStringLiteral("Kieth"), QStringLiteral("kb@example.org"));
        const int keith = addPerson(QStringLiteral("Bellamy"), QStringLiteral("Keith"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (3, ?)"), {source});

        auto* manager = qobject_cast<TPeopleManager*>(m_w->Main->OpenManager(TManagerCode::People));
        QVERIFY(manager);
        // As the program wires the command.
        manager->MergePeople = [this, manager](int memberId) {
            TMergeForm::MergeFrom(*manager, m_p->Globals, m_p->Messages, *m_p->Dataset, memberId);
        };
        manager->GotoPerson(source);
        QCOMPARE((*manager->MainDataSet())[QStringLiteral("MEMBERID")].AsInteger(), source);

        qvtest::TDialogScript script;
        bool shown = false;
        // Registered before the click that opens the window, because the window is handled while
        // that click is still being processed. A failed check in here leaves only this function,
        // and the flag shows whether it ran at all.
        script.On<TMergeForm>([&](TMergeForm* form) {
            shown = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("Merge People Information"));
            QCOMPARE(qvtest::Part<TLookupBox>(form, "cbSource")->text(), QStringLiteral("Bellamy, Kieth"));
            // Merging the person into itself, as the window opens, is refused and it stays.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnMerge"), Qt::LeftButton);
            QVERIFY(form->isVisible());
            // value(0) gives an empty string when no error was recorded, so the comparison fails
            // cleanly instead of reading past the end of the list.
            QCOMPARE(m_p->Messages.Errors.value(0), TPeopleMerge::SamePersonMessage());
            QVERIFY(qvtest::Part<TLookupBox>(form, "cbDestination")->hasFocus());
            QTest::keyClicks(qvtest::Part<TLookupBox>(form, "cbDestination"),
                             QStringLiteral("Bellamy, Keith"));
            // Tab leaves the field, and the text is checked afterwards: it must be the typed name
            // alone, with nothing left of the earlier text.
            QTest::keyClick(qvtest::Part<TLookupBox>(form, "cbDestination"), Qt::Key_Tab);
            QCOMPARE(qvtest::Part<TLookupBox>(form, "cbDestination")->text(),
                     QStringLiteral("Bellamy, Keith"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnMerge"), Qt::LeftButton);
        });
        // The real toolbar button is clicked rather than the action triggered, so the test also
        // fails if the command is no longer on the toolbar, where the lookup gives null.
        QWidget* button = manager->ToolBar()->widgetForAction(qvtest::Part<QAction>(manager, "acMerge"));
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(shown);

        // Exactly one question is expected although Merge was clicked twice: the refused attempt
        // must stop before asking for confirmation.
        QCOMPARE(m_p->Messages.Questions, QStringList{TPeopleMerge::ConfirmationText()});
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE MEMBERID = ?"), {source}).toInt(),
                 0);
        QCOMPARE(scalar(QStringLiteral("SELECT EMAIL FROM QVPeople WHERE MEMBERID = ?"), {keith}).toString(),
                 QStringLiteral("kb@example.org"));
        QCOMPARE(scalar(QStringLiteral("SELECT EMAIL FROM QVPeople WHERE MEMBERID = ?"), {alice}).toString(),
                 QStringLiteral("al@example.org"));
        QCOMPARE(scalar(QStringLiteral("SELECT MEMBERID FROM QVCelMem WHERE CELLID = 3")).toInt(), keith);
        // The register stood on the source, whose record is gone, so it has to have moved to the
        // person that stayed.
        QCOMPARE((*manager->MainDataSet())[QStringLiteral("MEMBERID")].AsInteger(), keith);
    }

    // Names that differ only by an accent are different people: typing one picks that one.
    void anAccentedNameTypedPicksThatPerson_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("accented") << QString::fromUtf8("Dubois, Inés");
        QTest::newRow("plain") << QStringLiteral("Dubois, Ines");
    }
    void anAccentedNameTypedPicksThatPerson() {
        QFETCH(QString, typed);
        const int other = addPerson(QStringLiteral("Dubois"), QStringLiteral("Jean"));
        const int plain = addPerson(QStringLiteral("Dubois"), QStringLiteral("Ines"));
        const int accented = addPerson(QStringLiteral("Dubois"), QString::fromUtf8("Inés"));
        try {
            // The expected person follows from the typed text: U+00E9 in it means the accented
            // one. This needs the single precomposed letter; an "e" followed by a combining accent
            // would be taken for the plain name. A lookup that ignores accents gives the same
            // person for both data rows and so fails one of them.
            checkTyped(typed, other, typed.contains(QChar(0xe9)) ? accented : plain);
        } catch (const EQvError& e) {
            QFAIL(qPrintable(e.Message()));
        }
    }
    // A helper, not a test: QtTest runs only slots without parameters. It builds the form directly
    // and never presses Merge, so only the lookup is exercised.
    void checkTyped(const QString& typed, int source, int expected) {
        TMergeForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, source);
        form.show();
        // Focus and key events need a window that is really on screen, so wait for it before
        // touching the field.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        qvtest::Part<TLookupBox>(form, "cbDestination")->setFocus();
        // Selects what the field already holds, so that typing replaces it instead of adding to
        // it.
        qvtest::Part<TLookupBox>(form, "cbDestination")->selectAll();
        qvtest::typeInto(qvtest::Part<TLookupBox>(form, "cbDestination"), typed);
        QTest::keyClick(qvtest::Part<TLookupBox>(form, "cbDestination"), Qt::Key_Tab);
        QCOMPARE(qvtest::Part<TLookupBox>(form, "cbDestination")->text(), typed);
        // The text alone cannot tell whether the right record was chosen, so the value behind it,
        // the MEMBERID, is compared as well.
        QCOMPARE(qvtest::Part<TLookupBox>(form, "cbDestination")->Value().toInt(), expected);
    }
};

// The class with Q_OBJECT is declared in this source file, so its generated moc code has to be
// included here, after the class definition.
QV_TEST_MAIN(TestMerge)
#include "tst_merge.moc"
