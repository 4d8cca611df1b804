/*
 * Exercises the table layer on real SQLite files, one new file for each test, made by init with a
 * single people table. Tests fill the table through addPerson or by plain SQL, move a TTable over
 * it and compare what the cursor, the definitions or the grid model report. The reading tests
 * shrink the number of rows fetched at first and compare a partly read table with one read to the
 * end. That setting is shared by all table objects, so it is changed only through a guard that
 * puts it back. Tables are locals of the tests and are gone before cleanup closes the database
 * they refer to.
 */
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TDataModule.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"
#include "core/model/TTableModel.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <sys/stat.h>

// The table layer: definitions, versions and alters, the cursor, rules, several objects on
// one table, other processes, and the grid model.
class TestTables : public QObject {
    Q_OBJECT

private:
    // One directory for the whole run; it is removed with its files when the test object goes.
    // Tests stay apart by file name, not by folder.
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
    // Counts the calls of init. It goes into file names and into database names, so that no two
    // tests share either.
    int m_run = 0;

    // The order matters to the tests: they reach LASTNAME as field 1, BIRTHDATE as field 3 and the
    // NAME index as index 1, all counted from 0. LASTNAME holds 10 characters, which the cutting
    // test relies on.
    static TTableDef peopleDef() {
        TTableDef d;
        d.TableName = QStringLiteral("QVPeople");
        d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 10)
            .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 10)
            .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date)
            .Add(QStringLiteral("GIFT"), TFieldType::Currency)
            .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
        // The primary index has an empty name. BIRTHDATE comes last so that one test can drop it
        // with removeLast.
        d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
            .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
            .AddIndex(QStringLiteral("BIRTHDATE"), QStringLiteral("BIRTHDATE"), ixDescending);
        d.Major = 1;
        d.Minor = 2;
        return d;
    }

    // A date or gift that is not given is not set at all, so the field stays null instead of
    // holding an empty value. After Post the new record is the current one, and callers read it
    // straight away.
    void addPerson(TTable& t, const QString& last, const QString& first, const QDate& born = QDate(),
                   const QString& gift = QString()) {
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(last);
        t[QStringLiteral("FIRSTNAME")].SetValue(first);
        if (born.isValid())
            t[QStringLiteral("BIRTHDATE")].SetValue(born);
        if (!gift.isEmpty())
            t[QStringLiteral("GIFT")].SetValue(gift);
        t.Post();
    }

    // Collects one field from each record in the present order, within the present range and
    // filter. It moves the cursor and leaves it at the end.
    QStringList walk(TTable& t, const QString& field = QStringLiteral("FIRSTNAME")) {
        QStringList names;
        for (t.First(); !t.Eof(); t.Next())
            names << t[field].AsString();
        return names;
    }

    // Keeps the first read of a table small, so that a few dozen rows go past it.
    struct TSmallIdWindow {
        // The old size is read in the initializer, before the body replaces it. The destructor
        // restores it also when a failed check leaves the test early; otherwise later tests would
        // run with the small size.
        explicit TSmallIdWindow(int rows) : old(TTable::IdWindow()) { TTable::SetIdWindow(rows); }
        ~TSmallIdWindow() { TTable::SetIdWindow(old); }
        int old;
    };
    // Has to stay below half of the shortest list it is used on. With both range and filter 20 of
    // the 40 people remain, and 20 is more than 2 * 8.
    static constexpr int Window = 8;

    // 40 people whose name order runs against their numbers and whose birth dates are mixed;
    // every third one is inactive.
    void addManyPeople() {
        // One transaction for all the rows, so that there is a single commit instead of forty.
        m_db->BeginTransaction();
        // In a new table row i gets number i + 1, last name N(39 - i) and first name F(i),
        // zero-padded so that text order equals number order. Since 17 and 40 share no factor, (i
        // * 17) % 40 gives each value from 0 to 39 once: i = 1 is 17 days after the first date, i
        // = 2 is 34, i = 3 is 11. So no index order has ties.
        for (int i = 0; i < 40; ++i)
            m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, BIRTHDATE, ACTIVE) "
                                           "VALUES (?, ?, ?, ?)"),
                            {QStringLiteral("N%1").arg(39 - i, 2, 10, QLatin1Char('0')),
                             QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')),
                             QDate(1950, 1, 1).addDays((i * 17) % 40).toString(Qt::ISODate), i % 3 != 0});
        m_db->Commit();
    }

    // The range values are last names, so a range only makes sense together with the NAME index.
    // It covers N05 to N34, both included, which is 30 people; the filter alone leaves 26.
    static void selectRows(TTable& t, const QString& index, bool range, bool filter) {
        t.SetIndexName(index);
        t.Open();
        if (range)
            t.SetRange({QStringLiteral("N05")}, {QStringLiteral("N34")});
        if (filter) {
            TTableFilter f;
            f.Root = TFilterNode::MakeCondition(QStringLiteral("ACTIVE"), TFilterOperator::Equal, {true});
            t.SetFilter(f);
        }
    }

    // Row identities in the present order. Unlike record numbers they stay with a record when
    // others are removed, so lists from different table objects can be compared. Leaves the cursor
    // at the end.
    static QVector<TTable::TBookmark> bookmarks(TTable& t) {
        QVector<TTable::TBookmark> marks;
        for (t.First(); !t.Eof(); t.Next())
            marks << t.GetBookmark();
        return marks;
    }

private Q_SLOTS:
    // Runs before each test and each data row. The counter is raised in the first line and used
    // again for the file name, so both lines carry the same number.
    void init() {
        m_db = std::make_unique<TDatabase>(QStringLiteral("test%1").arg(++m_run));
        m_db->OpenFile(m_dir.filePath(QStringLiteral("db%1.db").arg(m_run)));
        m_db->CreateTable(peopleDef());
    }
    // By now the tables of the test, being locals, are destroyed, so nothing refers to the
    // database any more.
    void cleanup() { m_db.reset(); }

    void createReadsBackDefinitionsAndVersion() {
        // Asked in small letters on purpose: table names are found without regard to case.
        QVERIFY(m_db->TableExists(QStringLiteral("qvpeople")));
        int major = 0, minor = 0;
        QVERIFY(m_db->ReadVersion(QStringLiteral("QVPeople"), major, minor));
        QCOMPARE(major, 1);
        QCOMPARE(minor, 2);
        // Rebuilt from what the database holds, so it shows whether sizes, types and index options
        // survive being stored.
        const TTableDef back = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(back.Fields.size(), 6);
        QCOMPARE(back.Fields[1].Name, QStringLiteral("LASTNAME"));
        QCOMPARE(back.Fields[1].Size, 10);
        QCOMPARE(back.Fields[3].Type, TFieldType::Date);
        QCOMPARE(back.Indexes.size(), 3);
        QVERIFY(back.Indexes[1].Options.testFlag(ixCaseInsensitive));
    }

    void valuesAreCutConvertedAndExact() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Longfellow-Smythe"), QStringLiteral("Ann"), QDate(1980, 2, 29),
                  QStringLiteral("0.1"));
        QCOMPARE(t[QStringLiteral("LASTNAME")].AsString(), QStringLiteral("Longfellow")); // cut to 10
        // The number is assigned by the database and has to be readable after Post without reading
        // the table again.
        QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 1);
        QCOMPARE(t[QStringLiteral("BIRTHDATE")].AsDate(), QDate(1980, 2, 29));
        // Adding 0.1 three times as double gives slightly more than 0.3. TCurrency has to give
        // exactly 0.3, so the sum is compared as a value and not only as rounded text.
        TCurrency sum;
        for (int i = 0; i < 3; ++i)
            sum += t[QStringLiteral("GIFT")].AsCurrency();
        QCOMPARE(sum.ToString(2), QStringLiteral("0.30"));
        QCOMPARE(sum, TCurrency::FromString(QStringLiteral("0.3")));
        // A field that was not set is null, which is not the same as false.
        QVERIFY(t[QStringLiteral("ACTIVE")].IsNull());
        // After Post the table is no longer inserting or editing, and in that state a field takes
        // no value.
        QVERIFY_THROWS_EXCEPTION(EQvError, t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.FieldByName(QStringLiteral("NOPE")));
    }

    // A value that cannot be stored as it is, is refused with the field's name and the reason;
    // nothing else is stored in its place.
    void badValuesAreRefusedNotChanged_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("stored"); // invalid: refused
        // An invalid QVariant in the "stored" column marks a row whose value has to be refused;
        // the test branches on it.
        const QVariant refused;
        QTest::newRow("whole number with letters")
            << "MEMBERID" << QVariant(QStringLiteral("12a")) << refused;
        // The largest 32-bit whole number is 2147483647, so this one would wrap if it were simply
        // cast.
        QTest::newRow("whole number too large") << "MEMBERID" << QVariant(qint64(3000000000)) << refused;
        QTest::newRow("whole number with a fraction") << "MEMBERID" << QVariant(2.5) << refused;
        // Blanks around a number are accepted, letters are not.
        QTest::newRow("whole number as text")
            << "MEMBERID" << QVariant(QStringLiteral(" 42 ")) << QVariant(42);
        QTest::newRow("31 February") << "BIRTHDATE" << QVariant(QStringLiteral("2023-02-31")) << refused;
        QTest::newRow("year 10000") << "BIRTHDATE" << QVariant(QDate(10000, 1, 1)) << refused;
        QTest::newRow("date in another form")
            << "BIRTHDATE" << QVariant(QStringLiteral("02/03/2020")) << refused;
        QTest::newRow("leap day") << "BIRTHDATE" << QVariant(QStringLiteral("2024-02-29"))
                                  << QVariant(QDate(2024, 2, 29));
        QTest::newRow("five decimals as text") << "GIFT" << QVariant(QStringLiteral("1.23456")) << refused;
        // The limit of four decimals holds for numbers as well as for text; the value is refused
        // and not rounded.
        QTest::newRow("five decimals as a number") << "GIFT" << QVariant(0.12345) << refused;
        // In ten-thousandths this is about 1.2 * 10^18, which a 64-bit integer could hold, so the
        // refusal comes from a narrower limit.
        QTest::newRow("amount beyond range")
            << "GIFT" << QVariant(QStringLiteral("123456789012345")) << refused;
        QTest::newRow("amount with letters") << "GIFT" << QVariant(QStringLiteral("12.3x")) << refused;
        // The units are ten-thousandths: 12.34 is 123400 of them.
        QTest::newRow("amount") << "GIFT" << QVariant(QStringLiteral("12.34"))
                                << QVariant::fromValue(TCurrency::FromUnits(123400));
        QTest::newRow("yes or no") << "ACTIVE" << QVariant(QStringLiteral("maybe")) << refused;
        QTest::newRow("yes") << "ACTIVE" << QVariant(QStringLiteral("yes")) << QVariant(true);
    }
    void badValuesAreRefusedNotChanged() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(QVariant, stored);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        // Setting a value needs an open insert. The record is never posted, so no row is written
        // by this test.
        t.Insert();
        if (!stored.isValid()) {
            try {
                t[field].SetValue(value);
                // Reached only when SetValue did not throw.
                QFAIL("the value was taken");
            } catch (const EQvError& e) {
                // The message has to begin with the field's name, a colon and an opening quote, so
                // that a user can tell which entry was wrong.
                QVERIFY2(e.Message().startsWith(field + QStringLiteral(": \"")), qPrintable(e.Message()));
            }
            // The refused value must leave no trace: the field is still null and the record does
            // not count as changed.
            QVERIFY(t[field].IsNull());
            QVERIFY(!t.Modified());
        } else {
            t[field].SetValue(value);
            QCOMPARE(t[field].Value(), stored);
        }
    }

    void alterMatchesFieldsByNumber() {
        {
            TTable t(*m_db, QStringLiteral("QVPeople"));
            t.Open();
            addPerson(t, QStringLiteral("Adams"), QStringLiteral("Amy"), QDate(1970, 5, 6));
            addPerson(t, QStringLiteral("Baker"), QStringLiteral("Bob"), QDate(1971, 7, 8));
            addPerson(t, QStringLiteral("Clark"), QStringLiteral("Cid"));
            t.Last();
            // Removes the highest number on purpose. The counter has to survive the alteration, or
            // the next insert would get 3 again.
            t.Delete(); // number 3 stays used
        }
        // The declaration keeps its old fields and only the version is raised; what changes in the
        // table is described by the step, which applies to tables at exactly 1.2.
        TTableSpec spec{peopleDef(), {}};
        spec.Def.Minor = 3;
        TUpgradeStep step;
        step.Applies = TUpgradeStep::AtVersion(1, 2);
        // Existing data has to follow its field through the rename and the change of type,
        // although the insertion at place 1 moves the fields behind it.
        step.Changes = {TFieldChange::RenameField(QStringLiteral("FIRSTNAME"), QStringLiteral("GIVENNAME")),
                        TFieldChange::RetypeField(QStringLiteral("BIRTHDATE"), TFieldType::DateTime),
                        TFieldChange::AddField(QStringLiteral("NOTES"), TFieldType::Memo),
                        TFieldChange::InsertField(1, QStringLiteral("TITLE"), TFieldType::String, 5)};
        QVector<TIndexDef> indexes = peopleDef().Indexes;
        // The indexes of the step replace the old ones after the rename, so they have to use the
        // new field name.
        indexes[1].Fields = QStringLiteral("LASTNAME;GIVENNAME");
        step.Indexes = indexes;
        step.NewMinor = 3;
        spec.Steps = {step};
        CreateOrUpgradeTable(*m_db, spec);

        const TTableDef after = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(after.Minor, 3);
        QCOMPARE(after.Fields[1].Name, QStringLiteral("TITLE"));
        // FIRSTNAME was the third field. Behind MEMBERID, TITLE and LASTNAME it is now the fourth,
        // yet its number is 3: field numbers are not positions counted from 1.
        QCOMPARE(after.Find(QStringLiteral("GIVENNAME"))->FieldNo, 3);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(t[QStringLiteral("GIVENNAME")].AsString(), QStringLiteral("Amy"));
        // A date without a time becomes midnight of the same day.
        QCOMPARE(t[QStringLiteral("BIRTHDATE")].AsDateTime(), QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
        QVERIFY(t[QStringLiteral("NOTES")].IsNull());
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Dunn"));
        t.Post();
        QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 4); // never reused

        // Run again: the table is current, nothing is altered.
        const quint64 changes = m_db->ChangeCount(QStringLiteral("QVPeople"));
        CreateOrUpgradeTable(*m_db, spec);
        QCOMPARE(m_db->ChangeCount(QStringLiteral("QVPeople")), changes);
    }

    void renameOfMissingFieldOnlyReplacesIndexes() {
        // The step moves a 1.2 table to 1.3, since BelowVersion(1, 3) covers every earlier
        // version. Its rename names a field the table lacks, which has to be passed over without
        // stopping the rest of the step.
        TTableSpec spec{peopleDef(), {}};
        TUpgradeStep step;
        step.Applies = TUpgradeStep::BelowVersion(1, 3);
        step.Changes = {TFieldChange::RenameField(QStringLiteral("GONE"), QStringLiteral("NEW"))};
        QVector<TIndexDef> indexes = peopleDef().Indexes;
        // Drops the BIRTHDATE index, so two remain.
        indexes.removeLast();
        step.Indexes = indexes;
        step.NewMinor = 3;
        spec.Steps = {step};
        CreateOrUpgradeTable(*m_db, spec);
        const TTableDef after = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(after.Fields.size(), 6);
        QCOMPARE(after.Indexes.size(), 2);
        QCOMPARE(after.Minor, 3);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        // Choosing an index that is not there throws already on a table that has not been opened.
        QVERIFY_THROWS_EXCEPTION(EQvError, t.SetIndexName(QStringLiteral("BIRTHDATE")));
    }

    void cursorMovesAndKeepsBofEof() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        // An empty table is at its beginning and at its end at once.
        QVERIFY(t.Bof() && t.Eof() && t.IsEmpty());
        // All share one last name, so the first name decides the order in the NAME index.
        for (const char* n : {"Cy", "Al", "Bo"})
            addPerson(t, QStringLiteral("Smith"), QLatin1String(n));
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("Al"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
        t.Last();
        QVERIFY(t.Eof() && !t.Bof());
        // A move past the end keeps the last record current and only leaves Eof set, so the fields
        // remain readable.
        t.Next();
        QVERIFY(t.Eof());
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Cy"));
        t.First();
        t.Prior();
        QVERIFY(t.Bof());
        // MoveBy returns the steps really taken: from record 1 of 3, a request for 5 moves 2 and
        // sets Eof.
        QCOMPARE(t.MoveBy(5), 2);
        QVERIFY(t.Eof());
        QCOMPARE(t.RecNo(), 3);
        // Taken on Cy, the last record. The First in between makes sure that GotoBookmark really
        // has to move.
        const auto mark = t.GetBookmark();
        t.First();
        QVERIFY(t.GotoBookmark(mark));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Cy"));
        // The primary index has no name in the definition, but SelectIndex reaches it as
        // PrimaryKey. Its order is the order of insertion.
        SelectIndex(t, QStringLiteral("PrimaryKey"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("Cy"), QStringLiteral("Al"), QStringLiteral("Bo")}));
    }

    // A record just posted is current and can be edited at once, even in a table that was
    // empty when it was opened.
    void postedRecordCanBeEditedAtOnce() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Smith"), QStringLiteral("Al"));
        t.Edit();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Alan"));
        t.Post();
        // Read by SQL and not through t, to see what is stored and not what the cursor remembers.
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT FIRSTNAME FROM QVPeople")).toString(),
                 QStringLiteral("Alan"));
        // A second record would mean that the edit was written as another insert.
        QCOMPARE(t.RecordCount(), 1);
    }

    void rangesOnCaseInsensitiveAndDescendingIndexes() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        // The three spellings of Smith are equal in a case-insensitive index, so their first names
        // decide the order among them.
        addPerson(t, QStringLiteral("smith"), QStringLiteral("a"), QDate(2000, 1, 1));
        addPerson(t, QStringLiteral("Smith"), QStringLiteral("b"), QDate(1990, 1, 1));
        addPerson(t, QStringLiteral("SMITH"), QStringLiteral("c"), QDate(1980, 1, 1));
        addPerson(t, QStringLiteral("Jones"), QStringLiteral("d"), QDate(1970, 1, 1));
        addPerson(t, QStringLiteral("Young"), QStringLiteral("e"));
        t.SetIndexName(QStringLiteral("NAME"));
        // Only the first field of the index is given; the first names are left open. Both ends
        // belong to the range, so equal ends select one last name.
        t.SetRange({QStringLiteral("Smith")}, {QStringLiteral("Smith")});
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(t.RecordCount(), 3);
        // The upper end is compared as a whole value, not as a beginning: "Smith" comes after "s"
        // and falls outside, which leaves only Jones.
        t.SetRange({QStringLiteral("a")}, {QStringLiteral("s")});
        QCOMPARE(walk(t), QStringList{QStringLiteral("d")});
        t.CancelRange();
        QCOMPARE(t.RecordCount(), 5);

        t.SetIndexName(QStringLiteral("BIRTHDATE"));
        // Newest first. The record without a date comes last, because SQLite sorts null below
        // every value and the index is descending.
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("d"), QStringLiteral("e")}));
        // Nearest on a descending date: the first birth date not after the one asked for.
        t.FindNearest({QDate(1985, 6, 1)});
        // In this order 2000 and 1990 are passed over as later than June 1985, and 1980 is the
        // first date that is not.
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("c"));
        QVERIFY(t.FindKey({QDate(1990, 1, 1)}));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("b"));
        // FindKey wants an exact match: 1991 lies between two stored dates and is not rounded to
        // either.
        QVERIFY(!t.FindKey({QDate(1991, 1, 1)}));
        // The ends are given with the earlier date first although the index is descending. The
        // records still come in index order, 1990 before 1980.
        t.SetRange({QDate(1975, 1, 1)}, {QDate(1995, 1, 1)});
        QCOMPARE(walk(t), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    }

    // An empty "found" means that the search has to fail. The two options are independent of each
    // other, so "mcd" needs both of them to reach McDonald.
    void locate_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringLiteral("McDonald") << 0 << QStringLiteral("b");
        QTest::newRow("exact, case differs") << QStringLiteral("mcdonald") << 0 << QString();
        QTest::newRow("without case")
            << QStringLiteral("mcdonald") << int(TTable::loCaseInsensitive) << QStringLiteral("b");
        QTest::newRow("partial") << QStringLiteral("McD") << int(TTable::loPartialKey) << QStringLiteral("b");
        QTest::newRow("partial, case differs")
            << QStringLiteral("mcd") << int(TTable::loPartialKey) << QString();
        QTest::newRow("partial without case")
            << QStringLiteral("mcd") << int(TTable::loPartialKey | TTable::loCaseInsensitive)
            << QStringLiteral("b");
        // A percent sign is a wildcard in SQL's LIKE. Here it has to stand for itself, and no name
        // begins with "M%".
        QTest::newRow("wildcards are text") << QStringLiteral("M%") << int(TTable::loPartialKey) << QString();
        QTest::newRow("quote") << QStringLiteral("O'Neil") << 0 << QStringLiteral("c");
    }
    void locate() {
        QFETCH(QString, value);
        QFETCH(int, options);
        QFETCH(QString, found);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"));
        addPerson(t, QStringLiteral("McDonald"), QStringLiteral("b"));
        addPerson(t, QStringLiteral("O'Neil"), QStringLiteral("c"));
        // The start is a record that none of the rows looks for, so a failed search can be seen to
        // leave the cursor where it was.
        t.First();
        const bool ok =
            t.Locate(QStringLiteral("LASTNAME"), {value}, TTable::TLocateOptions::fromInt(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), found.isEmpty() ? QStringLiteral("a") : found);
    }

    void filtersBindValues() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"), QDate(1970, 1, 1));
        addPerson(t, QStringLiteral("x'OR 1=1"), QStringLiteral("b"), QDate(1990, 1, 1));
        addPerson(t, QStringLiteral("Ames"), QStringLiteral("c"));
        TTableFilter f;
        // Each half of the Or has its own share: "a*s" matches Adams and Ames without regard to
        // case, and only the date brings in the second record. Ames has no birth date, and that
        // null must not drop it.
        f.Root = TFilterNode::MakeGroup(
            TFilterNode::Or, {TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Like,
                                                         {QStringLiteral("a*s")}),
                              TFilterNode::MakeCondition(QStringLiteral("BIRTHDATE"),
                                                         TFilterOperator::Greater, {QDate(1980, 1, 1)})});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        // The value contains a quote and SQL text. Compared as a plain value it finds exactly the
        // record with that name.
        f.Root = TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Equal,
                                            {QStringLiteral("x'OR 1=1")});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList{QStringLiteral("b")});
        // Field names cannot be bound like values, so an unknown one has to be refused before it
        // becomes part of a statement.
        TTableFilter bad;
        bad.Root =
            TFilterNode::MakeCondition(QStringLiteral("LASTNAME\" OR 1=1 --"), TFilterOperator::IsNull);
        QVERIFY_THROWS_EXCEPTION(EQvError, t.SetFilter(bad));
        QCOMPARE(t.RecordCount(), 1); // the old filter stays
        t.ClearFilter();
        QCOMPARE(t.RecordCount(), 3);
    }

    void compareWithoutCase_data() {
        // The order column has to be exactly -1, 0 or 1, because the test compares for equality
        // and not only for the sign.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("ascii case") << QStringLiteral("smith") << QStringLiteral("SMITH") << 0;
        QTest::newRow("accented case") << QStringLiteral("Zoë") << QStringLiteral("ZOË") << 0;
        QTest::newRow("cyrillic case") << QStringLiteral("Ольга") << QStringLiteral("ОЛЬГА") << 0;
        // Accents count only when the letters are otherwise the same. Then the plain letter comes
        // first.
        QTest::newRow("accent after plain") << QStringLiteral("Zoe") << QStringLiteral("Zoë") << -1;
        // É is taken as an E here, so the second letters decide, and l comes before m. Ordered by
        // character code, É would come after all plain letters.
        QTest::newRow("accent sorts with its letter")
            << QStringLiteral("Élise") << QStringLiteral("Emma") << -1;
        QTest::newRow("accent before the next letter")
            << QStringLiteral("Élise") << QStringLiteral("Fay") << -1;
        QTest::newRow("stroke letter") << QStringLiteral("Øster") << QStringLiteral("Peters") << -1;
        QTest::newRow("prefix") << QStringLiteral("Ann") << QStringLiteral("anna") << -1;
        // A sharp s counts as two s, which makes both words the same letters; the sharp s then
        // comes second, as an accent does.
        QTest::newRow("sharp s after ss") << QStringLiteral("STRASSE") << QStringLiteral("Straße") << -1;
        // Read as "strasse", the first word is the beginning of the second. Length decides here
        // before the sharp s is looked at.
        QTest::newRow("sharp s before more") << QStringLiteral("Straße") << QStringLiteral("Strasset") << -1;
        QTest::newRow("capital sharp s") << QStringLiteral("STRAẞE") << QStringLiteral("straße") << 0;
        // Read as "strase" and "strasse", the words differ at the sixth letter, where e comes
        // before s.
        QTest::newRow("sharp s after one s") << QStringLiteral("Strase") << QStringLiteral("Straße") << -1;
        // The same letter is written once as e with a combining mark and once as a single
        // character. They have to count as equal, so that x against y decides.
        QTest::newRow("decomposed equals precomposed first")
            << QStringLiteral("Zoe\u0308x") << QStringLiteral("Zoëy") << -1;
    }
    // The comparison behind case-insensitive orders: every letter, not only A-Z; and the same
    // answer from the database's side (UTF-8) as from the program's.
    void compareWithoutCase() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // The byte arrays must live until the last comparison, because CompareUtf8 gets bare
        // pointers into them.
        const QByteArray x = a.toUtf8(), y = b.toUtf8();
        QCOMPARE(TCollation::Compare(a, b), order);
        // Swapping the sides has to flip the sign. A sort or an index built on a comparison
        // without this property would be inconsistent.
        QCOMPARE(TCollation::Compare(b, a), -order);
        QCOMPARE(TCollation::CompareUtf8(x.constData(), x.size(), y.constData(), y.size()), order);
        QCOMPARE(TCollation::CompareUtf8(y.constData(), y.size(), x.constData(), x.size()), -order);
    }

    // Orders, Find, ranges and filters treat accented capitals as their small letters, and an
    // index made by an older version (A-Z only) is made again when the file is opened.
    void accentedNamesOrderedAndFound() {
        // Replaces the NAME index by one that uses SQLite's own NOCASE, which folds only A to Z.
        // This puts the file into the state of an older version.
        m_db->ExecQuery(QStringLiteral("DROP INDEX %1")
                            .arg(TDatabase::QuoteName(
                                m_db->IndexSqlName(QStringLiteral("QVPeople"), peopleDef().Indexes.at(1)))));
        m_db->ExecQuery(
            QStringLiteral("CREATE INDEX %1 ON QVPeople (LASTNAME COLLATE NOCASE, FIRSTNAME COLLATE NOCASE)")
                .arg(TDatabase::QuoteName(
                    m_db->IndexSqlName(QStringLiteral("QVPeople"), peopleDef().Indexes.at(1)))));
        // Kept before the next line destroys the object that knows it.
        const QString file = m_db->FileName();
        // The new object is made before the assignment destroys the old one, so for a moment both
        // exist; hence the different name. The file is opened again only after the old object is
        // gone.
        m_db = std::make_unique<TDatabase>(QStringLiteral("reopened%1").arg(m_run));
        m_db->OpenFile(file);
        // Of the three indexes only NAME ignores case, so exactly one may mention the new
        // collation after reopening.
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' "
                                                  "AND sql LIKE '%QVNOCASE%'"))
                     .toInt(),
                 1);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        for (const char* n : {"ZOË", "Emma", "Élise", "zoe", "Fay", "Ádám", "Zach"})
            addPerson(t, QString::fromUtf8(n), QString::fromUtf8(n));
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("Ádám"), QStringLiteral("Élise"),
                                       QStringLiteral("Emma"), QStringLiteral("Fay"), QStringLiteral("Zach"),
                                       QStringLiteral("zoe"), QStringLiteral("ZOË")}));
        // Both fields of the index are given, so the search has to ignore case in each of them.
        QVERIFY(t.FindKey({QStringLiteral("zoë"), QStringLiteral("zoë")}));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("ZOË"));
        // "eb" lies after Ádám, and Élise is the first name not below it, as l comes after b.
        t.FindNearest({QStringLiteral("eb")});
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Élise"));
        t.First();
        QVERIFY(t.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("zoë")}, TTable::loCaseInsensitive));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("ZOË"));
        t.First();
        QVERIFY(t.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("él")},
                         TTable::TLocateOptions(TTable::loCaseInsensitive | TTable::loPartialKey)));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Élise"));
        // Both ends are the same name in different case. "zoe" without the accent lies just below
        // them and stays outside.
        t.SetRange({QStringLiteral("zoë")}, {QStringLiteral("ZOË")});
        QCOMPARE(walk(t), QStringList{QStringLiteral("ZOË")});
        t.CancelRange();
        TTableFilter f;
        // The pattern is in small letters but has to match both spellings, with and without the
        // accent.
        f.Root = TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Like,
                                            {QStringLiteral("zo*")});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList({QStringLiteral("zoe"), QStringLiteral("ZOË")}));
        // Case is mixed also in the accented letters, so folding only A to Z would not find the
        // name.
        f.Root = TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Equal,
                                            {QStringLiteral("ádÁm")});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList{QStringLiteral("Ádám")});
    }

    // A new database file is its owner's alone, or the group's too in a folder shared by a
    // group; the files kept beside it while it is open follow.
    void newDatabaseFilesArePrivate() {
        // Keeps only the nine permission bits. A file that cannot be examined gives -1, so a
        // missing file fails the comparison.
        auto mode = [](const QString& file) {
            struct stat st {};
            return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        QCOMPARE(mode(m_db->FileName()), 0600);
        // The write-ahead log exists here because the database is still open after creating its
        // table.
        QCOMPARE(mode(m_db->FileName() + QStringLiteral("-wal")), 0600);
        const QString shared = m_dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        // Set explicitly, since mkpath is subject to the umask. 02770 is full access for owner and
        // group plus the set-group-ID bit, with which new files take the folder's group.
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
        TDatabase db(QStringLiteral("shared%1").arg(m_run));
        db.OpenFile(shared + QStringLiteral("/QVData.db"));
        // Here the group may read and write as well; others still have no access.
        QCOMPARE(mode(db.FileName()), 0660);
        // A file that could not become a database is not left behind empty.
        TDatabase none(QStringLiteral("none%1").arg(m_run));
        // The folder does not exist, so opening has to throw and must not leave anything under
        // that name.
        const QString inMissingFolder = m_dir.filePath(QStringLiteral("missing/QVData.db"));
        QVERIFY_THROWS_EXCEPTION(EQvError, none.OpenFile(inMissingFolder));
        QVERIFY(!QFile::exists(inMissingFolder));
    }

    // Shortly after a save, when nothing else is going on, the main file alone holds it.
    void mainFileIsCurrentAfterIdle() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        t.SetIndexName(QStringLiteral("NAME"));
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"));
        t.First(); // a walk that still reads
        // A copy of the main file without the log beside it.
        int copies = 0;
        // Each attempt uses a new name, because QFile::copy does not overwrite. A copy that cannot
        // be made or read yet gives a text and no exception, so the wait below can try again.
        const auto inMainFile = [&]() {
            const QString name = QStringLiteral("copy%1-%2").arg(m_run).arg(++copies);
            const QString copy = m_dir.filePath(name + QStringLiteral(".db"));
            if (!QFile::copy(m_db->FileName(), copy))
                return QStringLiteral("(not copied)");
            try {
                TDatabase other(name);
                other.OpenFile(copy, true);
                return other.ScalarQuery(QStringLiteral("SELECT LASTNAME FROM QVPeople")).toString();
            } catch (const EQvError& e) {
                return e.Message();
            }
        };
        // The lambda runs again and again for up to five seconds, with events handled in between.
        // Work that the database puts off until it is idle gets its turn then.
        QTRY_COMPARE_WITH_TIMEOUT(inMainFile(), QStringLiteral("Adams"), 5000);
    }

    void hooksRunInOrderAndRulesCanRefuse() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        QStringList log;
        // The hooks write their names into the log, which is compared as a whole at the end, so
        // both order and number of calls count.
        t.OnNewRecord << [&](TTable& tt) {
            log << QStringLiteral("new");
            tt[QStringLiteral("ACTIVE")].SetValue(true);
        };
        // An exception from this hook stops the post before anything is written. Because the hook
        // also runs for the refused attempt, "before-post" appears twice in the expected log.
        t.BeforePost << [&](TTable& tt) {
            log << QStringLiteral("before-post");
            if (tt[QStringLiteral("LASTNAME")].IsNull())
                throw EQvError(QStringLiteral("A last name is needed"));
        };
        t.AfterPost << [&](TTable&) { log << QStringLiteral("after-post"); };
        t.BeforeDelete << [&](TTable&) { log << QStringLiteral("before-delete"); };
        t.AfterDelete << [&](TTable&) { log << QStringLiteral("after-delete"); };
        // Calculated fields are added before the table is opened. Their values are set by the
        // OnCalcFields hook and are not stored.
        TField* full = t.AddCalcField(QStringLiteral("FULLNAME"), TFieldType::String, 30);
        t.OnCalcFields << [&](TTable& tt) {
            tt[QStringLiteral("FULLNAME")].SetValue(tt[QStringLiteral("FIRSTNAME")].AsString() +
                                                    QLatin1Char(' ') +
                                                    tt[QStringLiteral("LASTNAME")].AsString());
        };
        t.Open();
        t.Insert();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Ann"));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.Post());
        QCOMPARE(t.State(), TDataSetState::Insert); // the refused record is still being edited
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Lee"));
        // The calculated name already follows the edit while the record is still unposted.
        QCOMPARE(full->AsString(), QStringLiteral("Ann Lee"));
        t.Post();
        QVERIFY(t[QStringLiteral("ACTIVE")].AsBoolean());
        t.Delete();
        QCOMPARE(log, QStringList({QStringLiteral("new"), QStringLiteral("before-post"),
                                   QStringLiteral("before-post"), QStringLiteral("after-post"),
                                   QStringLiteral("before-delete"), QStringLiteral("after-delete")}));
        // Plain SQL bypasses the rules.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (FIRSTNAME) VALUES (?)"),
                        {QStringLiteral("Raw")});
        t.Refresh();
        // Ann was deleted, so the raw row is the only one.
        QCOMPARE(t.RecordCount(), 1);
    }

    void lookupFieldsFollowTheOtherTable() {
        TTableDef codes;
        codes.TableName = QStringLiteral("QVCodes");
        codes.Add(QStringLiteral("CODEID"), TFieldType::AutoInc)
            .Add(QStringLiteral("DESC"), TFieldType::String, 20);
        codes.AddIndex(QString(), QStringLiteral("CODEID"), ixPrimary);
        m_db->CreateTable(codes);
        TTableDef def = peopleDef();
        // The codes get the numbers 1 and 2. The lookup uses MEMBERID as its key, so person 1 is a
        // member, person 2 a visitor and person 3 has no code.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESC) VALUES ('Member'), ('Visitor')"));
        TTable c(*m_db, QStringLiteral("QVCodes"));
        c.Open();
        TTable t(*m_db, QStringLiteral("QVPeople"));
        // GIFT stands in for a status number here.
        t.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("MEMBERID"), &c, QStringLiteral("CODEID"),
                         QStringLiteral("DESC"), TFieldType::String, 20);
        t.Open();
        addPerson(t, QStringLiteral("A"), QStringLiteral("a"));
        addPerson(t, QStringLiteral("B"), QStringLiteral("b"));
        addPerson(t, QStringLiteral("C"), QStringLiteral("c"));
        t.First();
        QCOMPARE(t[QStringLiteral("STATUS")].AsString(), QStringLiteral("Member"));
        // ValueAt counts rows from 0 and reads the second record without moving the cursor.
        QCOMPARE(t.ValueAt(1, t.FieldByName(QStringLiteral("STATUS"))->Index()).toString(),
                 QStringLiteral("Visitor"));
        // The change is made through the other table object. The people table has to show it
        // without being refreshed or moved.
        c.Last();
        c.Edit();
        c[QStringLiteral("DESC")].SetValue(QStringLiteral("Guest"));
        c.Post();
        QCOMPARE(t.ValueAt(1, t.FieldByName(QStringLiteral("STATUS"))->Index()).toString(),
                 QStringLiteral("Guest"));
        // A key without a partner gives null, not an error and not the text of another record.
        QVERIFY(t.ValueAt(2, t.FieldByName(QStringLiteral("STATUS"))->Index()).isNull());
    }

    // Search looks in stored, looked-up and calculated texts, without regard to case, from the
    // current record on and round; a calculated text without an SQL form is computed per record.
    void searchFindsTextInEveryKindOfField_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("calcSql");
        // The start counts from 0, and the test adds 1 for SetRecNo.
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("range");
        QTest::addColumn<QString>("found"); // the first name found, empty for none
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("stored, other case") << "BAK" << true << 0 << false << "Ann" << false;
        QTest::newRow("stored, accented letter") << "zoË" << true << 0 << false << "Zoë" << false;
        // Bea Cole, a visitor, has no n in any of her texts, so the search goes on to Cal Dunn.
        QTest::newRow("from the current one on") << "n" << true << 1 << false << "Cal" << false;
        // The starting record itself is searched first. Cal has no e and Zoë Eder would come
        // later.
        QTest::newRow("the current one first") << "e" << true << 1 << false << "Bea" << false;
        QTest::newRow("round past the last") << "ann" << true << 3 << false << "Ann" << true;
        QTest::newRow("looked up") << "VISITOR" << true << 0 << false << "Bea" << false;
        QTest::newRow("calculated, by SQL") << "ann/bak" << true << 0 << false << "Ann" << false;
        // The slash occurs only in the calculated text, so this hit cannot come from a stored
        // field. The search starts behind Ann and has to go round to reach her.
        QTest::newRow("calculated, per record") << "ann/bak" << false << 2 << false << "Ann" << true;
        QTest::newRow("per record, stored") << "zoË" << false << 0 << false << "Zoë" << false;
        QTest::newRow("nowhere") << "qwerty" << true << 2 << false << "" << false;
        QTest::newRow("nowhere, per record") << "qwerty" << false << 2 << false << "" << false;
        // The range from C to E keeps Cole and Dunn. Eder comes after "E" and Baker before "C", so
        // Ann must not be found.
        QTest::newRow("outside the range") << "ann" << true << 0 << true << "" << false;
    }
    void searchFindsTextInEveryKindOfField() {
        QFETCH(QString, text);
        QFETCH(bool, calcSql);
        QFETCH(int, start);
        QFETCH(bool, range);
        QFETCH(QString, found);
        QFETCH(bool, wrapped);
        TTableDef codes;
        codes.TableName = QStringLiteral("QVCodes");
        codes.Add(QStringLiteral("CODEID"), TFieldType::AutoInc)
            .Add(QStringLiteral("DESC"), TFieldType::String, 20);
        codes.AddIndex(QString(), QStringLiteral("CODEID"), ixPrimary);
        m_db->CreateTable(codes);
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESC) VALUES ('Member'), ('Visitor')"));
        TTable c(*m_db, QStringLiteral("QVCodes"));
        c.Open();
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("MEMBERID"), &c, QStringLiteral("CODEID"),
                         QStringLiteral("DESC"), TFieldType::String, 20);
        TField* shown = t.AddCalcField(QStringLiteral("SHOWN"), TFieldType::String, 30);
        // The placeholder takes the text looked for. The expression builds the same text as the
        // hook below; if the two differed, a search by SQL and one per record would find different
        // records.
        if (calcSql)
            shown->SearchSql = QStringLiteral("qv_contains(?, FIRSTNAME || '/' || LASTNAME)");
        t.OnCalcFields.append([](TTable& row) {
            row[QStringLiteral("SHOWN")].SetValue(row[QStringLiteral("FIRSTNAME")].AsString() +
                                                  QLatin1Char('/') +
                                                  row[QStringLiteral("LASTNAME")].AsString());
        });
        t.SetIndexName(QStringLiteral("NAME"));
        t.Open();
        // In name order: Ann Baker (member), Bea Cole (visitor), Cal Dunn, Zoë Eder.
        addPerson(t, QStringLiteral("Baker"), QStringLiteral("Ann"));
        addPerson(t, QStringLiteral("Cole"), QStringLiteral("Bea"));
        addPerson(t, QStringLiteral("Dunn"), QStringLiteral("Cal"));
        addPerson(t, QStringLiteral("Eder"), QStringLiteral("Zoë"));
        if (range)
            t.SetRange({QStringLiteral("C")}, {QStringLiteral("E")});
        // The number counts inside the range: with the range set, record 1 is Bea.
        t.SetRecNo(start + 1);
        const QString before = t[QStringLiteral("FIRSTNAME")].AsString();
        // Set to true beforehand, so the last check shows that SearchText writes false when it did
        // not go round.
        bool wentRound = true;
        QCOMPARE(t.SearchText(text, &wentRound), !found.isEmpty());
        // A search without a hit leaves the current record as it was.
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), found.isEmpty() ? before : found);
        QCOMPARE(wentRound, wrapped);
    }

    // A walk over many rows reads the whole lookup table once; the values are the same as
    // one by one, keys missing from it stay empty, and a change of it is seen.
    void lookupsOfAWalkOverManyRows() {
        addManyPeople();
        TTableDef codes;
        codes.TableName = QStringLiteral("QVCodes");
        codes.Add(QStringLiteral("CODEID"), TFieldType::Integer)
            .Add(QStringLiteral("DESC"), TFieldType::String, 20);
        codes.AddIndex(QString(), QStringLiteral("CODEID"), ixPrimary);
        m_db->CreateTable(codes);
        m_db->BeginTransaction();
        // Codes exist for the odd numbers 1 to 39; people with even numbers have to show an empty
        // text.
        for (int i = 1; i <= 40; i += 2) // every other number has a code
            m_db->ExecQuery(QStringLiteral("INSERT INTO QVCodes (CODEID, DESC) VALUES (?, ?)"),
                            {i, QStringLiteral("Code %1").arg(i)});
        m_db->Commit();
        TTable c(*m_db, QStringLiteral("QVCodes"));
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.AddLookupField(QStringLiteral("CODE"), QStringLiteral("MEMBERID"), &c, QStringLiteral("CODEID"),
                         QStringLiteral("DESC"), TFieldType::String, 20);
        t.SetIndexName(QStringLiteral("NAME"));
        t.Open();
        // Returns only the mismatches, as "number -> 'text'". An empty list means that all was
        // right, and a failure shows which records were wrong.
        const auto walk = [&t]() {
            QStringList seen;
            // Three rounds over 40 people ask for 120 values.
            for (int round = 0; round < 3; ++round) // more keys asked for than the map waits for
                for (t.First(); !t.Eof(); t.Next()) {
                    const int member = t[QStringLiteral("MEMBERID")].AsInteger();
                    const QString code = t[QStringLiteral("CODE")].AsString();
                    if (code != (member % 2 ? QStringLiteral("Code %1").arg(member) : QString()))
                        seen << QStringLiteral("%1 -> '%2'").arg(member).arg(code);
                }
            return seen;
        };
        QCOMPARE(walk(), QStringList());
        // The change bypasses both table objects, so values remembered from the walk have to be
        // dropped by noticing the change in the database.
        m_db->ExecQuery(QStringLiteral("UPDATE QVCodes SET DESC = 'Changed' WHERE CODEID = 5"));
        QVERIFY(t.Locate(QStringLiteral("MEMBERID"), {5}));
        QCOMPARE(t[QStringLiteral("CODE")].AsString(), QStringLiteral("Changed"));
    }

    // A walk forward that starts in the middle (a search from the current record) reads the
    // same rows in the same order as moving one by one.
    void walkFromTheMiddle() {
        addManyPeople();
        m_db->BeginTransaction();
        for (int i = 0; i < 400; ++i) // several blocks of rows past the start
            m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES (?, 'x')"),
                            {QStringLiteral("M%1").arg((i * 37) % 400, 3, 10, QLatin1Char('0'))});
        m_db->Commit();
        TSmallIdWindow small(Window);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.SetIndexName(QStringLiteral("NAME"));
        t.Open();
        const QVector<TTable::TBookmark> all = bookmarks(t);
        QCOMPARE(all.size(), 440);
        // The walk above has run through the whole list; the refresh comes before the first start,
        // so that the walk from the middle is tested on rows read anew.
        t.Refresh();
        for (const int start : {3, 17, 250}) {
            QVERIFY(t.GotoBookmark(all[start]));
            QVector<TTable::TBookmark> seen;
            // No First here: the walk goes on from the bookmark. From start 17 it has to see 440 -
            // 17 = 423 rows.
            for (; !t.Eof(); t.Next())
                seen << t.GetBookmark();
            QCOMPARE(seen, all.mid(start));
        }
    }

    void twoObjectsOnOneTable() {
        TTable a(*m_db, QStringLiteral("QVPeople"));
        TTable b(*m_db, QStringLiteral("QVPeople"));
        a.Open();
        b.Open();
        addPerson(a, QStringLiteral("Adams"), QStringLiteral("a"));
        // b was opened while the table was empty and is not refreshed; it has to notice the record
        // posted through a.
        QCOMPARE(b.RecordCount(), 1);
        b.First();
        b.Edit();
        b[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Amy"));
        b.Post();
        a.First();
        QCOMPARE(a[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Amy"));
        // The record disappears from both objects, although b last edited it.
        a.Delete();
        QVERIFY(b.IsEmpty());
    }

    void anotherProcessSeesCommittedRowsAndLocksAreReported() {
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"));
        // Another program writing to the file: it needs a comparison of the name the indexes use.
        QProcess p;
        p.start(python,
                {QStringLiteral("-c"),
                 QStringLiteral(
                     "import sqlite3, sys\n"
                     "c = sqlite3.connect(sys.argv[1])\n"
                     "c.create_collation('QVNOCASE', lambda a, b: (a.lower() > b.lower()) - "
                     "(a.lower() < b.lower()))\n"
                     "c.execute(\"INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES ('Baker', 'b')\")\n"
                     "c.commit()\n"),
                 m_db->FileName()});
        // Only tells that the process ended; the next check looks at its exit code and shows
        // Python's message if the insert failed.
        QVERIFY(p.waitForFinished());
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        t.First(); // looks for changes made elsewhere
        QCOMPARE(t.RecordCount(), 2);

        // A writer that holds the lock: our post fails with a clear message and writes nothing.
        TDatabase other(QStringLiteral("other"));
        other.OpenFile(m_db->FileName());
        // The open transaction with a written row holds SQLite's single write lock until the
        // commit below.
        other.BeginTransaction();
        other.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Held')"));
        // Shortens the wait for the lock, so the expected refusal comes after about 200
        // milliseconds.
        m_db->SetBusyTimeout(200);
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Blocked"));
        try {
            t.Post();
            QFAIL("the post should have been refused");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("in use by another program")),
                     qPrintable(e.Message()));
        }
        // The failed post must leave the record in editing with its values, so that it can be
        // posted again.
        QCOMPARE(t.State(), TDataSetState::Insert);
        other.Commit();
        t.Post(); // once the lock is gone the same record goes in
        t.Refresh();
        // Adams, Baker from the other process, Held from the second connection and Blocked.
        QCOMPARE(t.RecordCount(), 4);
    }

    void readsPastTheFirstWindowOnDemand_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("range");
        QTest::addColumn<bool>("filter");
        // The rows differ in how much is left of the 40 people: 40 for the first three, then 30
        // with the range, 26 with the filter and 20 with both.
        QTest::newRow("primary") << QString() << false << false;
        QTest::newRow("name") << QStringLiteral("NAME") << false << false;
        QTest::newRow("descending date") << QStringLiteral("BIRTHDATE") << false << false;
        QTest::newRow("name with a range") << QStringLiteral("NAME") << true << false;
        QTest::newRow("date with a filter") << QStringLiteral("BIRTHDATE") << false << true;
        QTest::newRow("name with both") << QStringLiteral("NAME") << true << true;
    }
    // Every move, count and search answers as if the whole list had been read at opening,
    // each starting from a freshly opened object that has read only its first window.
    void readsPastTheFirstWindowOnDemand() {
        QFETCH(QString, index);
        QFETCH(bool, range);
        QFETCH(bool, filter);
        addManyPeople();
        // The reference list is read before the window is made small. It holds only as long as no
        // row changes, which is why the deletions stand at the very end.
        TTable whole(*m_db, QStringLiteral("QVPeople"));
        selectRows(whole, index, range, filter);
        const QVector<TTable::TBookmark> order = bookmarks(whole);
        const int n = static_cast<int>(order.size());
        // Guarantees a middle that belongs neither to the first window nor to an equally large
        // piece at the end.
        QVERIFY(n > 2 * Window);
        // The columns for the searches: a first name, unique in these data, and the leading field
        // of the chosen index, whose values have no duplicates either.
        const int first = whole.FieldByName(QStringLiteral("FIRSTNAME"))->Index();
        const int key = whole.FieldByName(whole.IndexFieldNames().first())->Index();

        const TSmallIdWindow small(Window);
        const auto open = [&]() {
            auto t = std::make_unique<TTable>(*m_db, QStringLiteral("QVPeople"));
            selectRows(*t, index, range, filter);
            return t;
        };
        QCOMPARE(bookmarks(*open()), order); // Eof only at the real end

        // Past the window by a walk reading the rows in order, and by a step from a jump.
        auto t = open();
        // Eleven steps from the first row lead to place 11 counted from 0, which is record number
        // 12, or Window + 4.
        for (int i = 0; i < Window + 3; ++i)
            t->Next();
        QCOMPARE(t->GetBookmark(), order[Window + 3]);
        QCOMPARE(t->RecordCount(), n);
        QCOMPARE(t->RecNo(), Window + 4);
        t = open();
        // Record 8 is the last one in the first window, so the following step is the one that
        // needs more rows.
        t->SetRecNo(Window);
        t->Next();
        QCOMPARE(t->GetBookmark(), order[Window]);
        QVERIFY(!t->Eof());

        t = open();
        QVERIFY(!t->IsEmpty());
        t->Last();
        QVERIFY(t->Eof() && !t->Bof());
        QCOMPARE(t->GetBookmark(), order.last());
        QCOMPARE(t->RecNo(), n);
        t->Prior();
        QCOMPARE(t->GetBookmark(), order[n - 2]);

        QCOMPARE(open()->RecordCount(), n);
        t = open();
        t->SetRecNo(n - 1);
        QCOMPARE(t->GetBookmark(), order[n - 2]);
        QCOMPARE(t->RecNo(), n - 1);
        t = open();
        // With 40 rows the request is 45 steps; 39 are possible from the first record, and the
        // cursor stops on the last.
        QCOMPARE(t->MoveBy(n + 5), n - 1);
        QVERIFY(t->Eof());
        QCOMPARE(t->GetBookmark(), order.last());

        t = open();
        QCOMPARE(t->BookmarkAt(n - 3), order[n - 3]);
        QCOMPARE(open()->ValueAt(n - 3, first), whole.ValueAt(n - 3, first));
        t = open();
        QVERIFY(t->GotoBookmark(order[n - 4]));
        // Record numbers count from 1 and places in the list from 0, so place n - 4 is record n -
        // 3.
        QCOMPARE(t->RecNo(), n - 3);
        t = open();
        // A search by part of the index still finds one definite record, because the leading
        // values are unique.
        QVERIFY(t->FindKey({whole.ValueAt(n - 5, key)}));
        QCOMPARE(t->GetBookmark(), order[n - 5]);
        t = open();
        t->FindNearest({whole.ValueAt(n - 6, key)});
        QCOMPARE(t->GetBookmark(), order[n - 6]);
        t = open();
        // The first name belongs to no leading index field here, so the search cannot rely on the
        // order of the list.
        QVERIFY(t->Locate(QStringLiteral("FIRSTNAME"), {whole.ValueAt(n - 7, first)}));
        QCOMPARE(t->RecNo(), n - 6);
        t = open();
        {
            // The model refers to the table by plain pointer. The block ends its life before t is
            // given another table.
            TTableModel model(t.get());
            QCOMPARE(model.rowCount(), n);
            QCOMPARE(model.data(model.index(n - 1, first)).toString(),
                     whole.ValueAt(n - 1, first).toString());
        }

        // Last reads the end of the order without its middle; whatever reaches the middle reads it.
        const auto atLast = [&]() {
            auto last = open();
            last->Last();
            return last;
        };
        t = atLast();
        QCOMPARE(t->RecordCount(), n);
        QCOMPARE(t->RecNo(), n);
        QVector<TTable::TBookmark> backwards;
        // Bof is set only when Prior cannot go further back, so the first record is still taken.
        // Prepending turns the backward walk into forward order.
        for (; !t->Bof(); t->Prior())
            backwards.prepend(t->GetBookmark());
        QCOMPARE(backwards, order);
        t = atLast();
        t->Next();
        QVERIFY(t->Eof());
        QCOMPARE(t->GetBookmark(), order.last());
        // From place n - 1 this leads to place 1, so the jump crosses the part that was not read;
        // with 40 rows it is 38 steps back.
        QCOMPARE(t->MoveBy(-(n - 2)), -(n - 2));
        QCOMPARE(t->GetBookmark(), order[1]);
        t = atLast();
        t->First();
        // Ten steps from the first record, two beyond the window, so the walk runs into the unread
        // middle from the front.
        for (int i = 0; i < Window + 2; ++i)
            t->Next();
        QCOMPARE(t->GetBookmark(), order[Window + 2]);
        QCOMPARE(atLast()->BookmarkAt(Window + 1), order[Window + 1]);
        QCOMPARE(atLast()->ValueAt(n / 2, first), whole.ValueAt(n / 2, first));
        t = atLast();
        QVERIFY(t->GotoBookmark(order[n / 2]));
        QCOMPARE(t->RecNo(), n / 2 + 1);
        t = atLast();
        QVERIFY(t->FindKey({whole.ValueAt(Window + 1, key)}));
        QCOMPARE(t->GetBookmark(), order[Window + 1]);
        t = atLast();
        QCOMPARE(bookmarks(*t), order);

        // Deleting the last record read brings in the one after it.
        t = open();
        t->SetRecNo(Window);
        t->Delete();
        // The record after the deleted one takes its place: place 8 of the old list is now record
        // 8.
        QCOMPARE(t->GetBookmark(), order[Window]);
        QCOMPARE(t->RecNo(), Window);
        QCOMPARE(t->RecordCount(), n - 1);

        // Deleting while the middle is unread: the record after it, and the end where it was.
        t = atLast();
        // The table already lacks the record at place 7 from the deletion above, but the first two
        // places are as before. Record 2 goes, place 2 of the old list becomes current, and n - 2
        // records remain.
        t->SetRecNo(2);
        t->Delete();
        QCOMPARE(t->GetBookmark(), order[2]);
        QCOMPARE(t->RecordCount(), n - 2);
        t->Last();
        QCOMPARE(t->GetBookmark(), order.last());
        QCOMPARE(t->RecNo(), n - 2);
    }

    void completingTheListNoticesChanges_data() {
        QTest::addColumn<QString>("changedBy");
        QTest::newRow("nobody") << QString();
        QTest::newRow("another object") << QStringLiteral("object");
        QTest::newRow("another connection") << QStringLiteral("connection");
    }
    // A change between the first window and the rest is a full reload that keeps the current
    // record; without one, reading the rest changes nothing anyone can see.
    void completingTheListNoticesChanges() {
        QFETCH(QString, changedBy);
        addManyPeople();
        const TSmallIdWindow small(Window);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        // The primary order is the order of insertion, so this is person 3, while place 0 kept
        // below is person 1, the one who gets deleted.
        t.SetRecNo(3);
        const TTable::TBookmark current = t.GetBookmark();
        const TTable::TBookmark gone = t.BookmarkAt(0);
        QCoreApplication::processEvents(); // back in the event loop: no old view of the data is held
        // Declared outside the branches, so that the second connection stays open during the
        // checks.
        TDatabase other(QStringLiteral("other"));
        if (changedBy == QLatin1String("object")) {
            TTable b(*m_db, QStringLiteral("QVPeople"));
            b.Open();
            // A freshly opened table stands on its first record, so this removes person 1. The
            // added record gets number 41, and the count is 40 again: the count alone would not
            // betray the change.
            b.Delete();
            addPerson(b, QStringLiteral("Zed"), QStringLiteral("z"));
        } else if (changedBy == QLatin1String("connection")) {
            other.OpenFile(m_db->FileName());
            other.ExecQuery(QStringLiteral("DELETE FROM QVPeople WHERE rowid = ?"), {gone});
            other.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES ('Zed', 'z')"));
        }
        const bool changed = !changedBy.isEmpty();
        // Connected after the changes were made, so only signals caused by completing the list are
        // counted.
        QSignalSpy rows(&t, &TTable::RowsChanged);
        QSignalSpy record(&t, &TTable::RecordChanged);
        // Place 39 lies beyond the window of 8 and makes the table read the rest. Unchanged, the
        // list is 1 to 40 and ends with 40; changed, it is 2 to 41 and ends with 41.
        QCOMPARE(t.BookmarkAt(39), changed ? TTable::TBookmark(41) : TTable::TBookmark(40));
        QCOMPARE(rows.count(), changed ? 1 : 0);
        // The rows were reloaded, but the current record is the same one, so nothing is announced
        // about it.
        QCOMPARE(record.count(), 0);
        QCOMPARE(t.GetBookmark(), current);
        // With person 1 gone, person 3 moves from the third to the second place.
        QCOMPARE(t.RecNo(), changed ? 2 : 3);
        QCOMPARE(t.RecordCount(), 40);
        QCOMPARE(t.BookmarkValid(gone), !changed);
        t.Last();
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(),
                 changed ? QStringLiteral("z") : QStringLiteral("F39"));
    }

    void gridModelIsConsistent() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        SetFieldDisplay(t, QStringLiteral("LASTNAME"), QStringLiteral("Last Name"), true);
        SetFieldDisplay(t, QStringLiteral("MEMBERID"), QString(), false);
        // A field that the table does not have is passed over without an exception.
        SetFieldDisplay(t, QStringLiteral("MISSING"), QStringLiteral("x"), true);
        t.Open();
        for (int i = 0; i < 300; ++i)
            addPerson(t, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("f"));
        TTableModel model(&t);
        // The tester examines the model now and again at each of its signals, and reports a broken
        // rule as a test failure. Declared after the model, it is destroyed before it.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 300);
        // Six fields less the hidden MEMBERID. The hidden field takes no column, so column 0 is
        // LASTNAME.
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
        // Changes the order while the model and its tester are attached, so the announcement of
        // the change is checked as well.
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(model.data(model.index(299, 0)).toString(), QStringLiteral("P299"));
        t.Last();
        t.Delete();
        QCOMPARE(model.rowCount(), 299);
    }

    // Labels and visibility are declared with the fields and reach every table object made from
    // the declaration, but are no part of the stored layout: a label never alters a dataset.
    void declaredLabelsAreShownNotStored() {
        TTableDef labelled = peopleDef();
        // Only the fields are replaced; indexes and version stay those of peopleDef. Names, types,
        // sizes and order must match it exactly, as the stored texts are compared below.
        labelled.Fields.clear();
        labelled.AddHidden(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 10,
                 QT_TRANSLATE_NOOP("TFieldDef", "Last Name"))
            .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 10)
            .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Born"))
            .AddHidden(QStringLiteral("GIFT"), TFieldType::Currency, QT_TRANSLATE_NOOP("TFieldDef", "Gift"))
            .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
        // Reads the stored field description as raw text, so anything written in addition would
        // show up as a difference.
        const auto storedFields = [&](const QString& table) {
            return m_db->ScalarQuery(QStringLiteral("SELECT fields FROM qv_tables WHERE name = ?"), {table})
                .toString();
        };
        const QString before = storedFields(QStringLiteral("QVPeople"));

        // An existing table stays as it is, through an upgrade step as well.
        TUpgradeStep step;
        step.Applies = TUpgradeStep::AtVersion(1, 2);
        step.NewMajor = 1;
        step.NewMinor = 3;
        labelled.Minor = 3;
        CreateOrUpgradeTable(*m_db, TTableSpec{labelled, {step}});
        QCOMPARE(storedFields(QStringLiteral("QVPeople")), before);
        // A new one is stored as the same layout without labels would be.
        labelled.TableName = QStringLiteral("QVLabelled");
        CreateOrUpgradeTable(*m_db, TTableSpec{labelled, {}});
        QCOMPARE(storedFields(QStringLiteral("QVLabelled")), before);
        const TTableDef back = m_db->ReadTableDef(QStringLiteral("QVLabelled"));
        // Read back from the database, even the fields declared hidden are visible and without a
        // label: both properties live in the declaration alone.
        QVERIFY(std::all_of(back.Fields.begin(), back.Fields.end(),
                            [](const TFieldDef& f) { return f.Label.isEmpty() && f.Visible; }));

        // Back to the first table. The factory gets the declaration with the labels, and this is
        // how they reach the new table object.
        labelled.TableName = QStringLiteral("QVPeople");
        const auto t = TTableFactory::New(*m_db, labelled);
        const TTable& people = *t;
        QCOMPARE(people[QStringLiteral("LASTNAME")].DisplayLabel(), QStringLiteral("Last Name"));
        // Without a label of its own a field shows its name.
        QCOMPARE(people[QStringLiteral("FIRSTNAME")].DisplayLabel(), QStringLiteral("FIRSTNAME"));
        QCOMPARE(people[QStringLiteral("GIFT")].DisplayLabel(), QStringLiteral("Gift"));
        QVERIFY(!people[QStringLiteral("MEMBERID")].Visible());
        QVERIFY(!people[QStringLiteral("GIFT")].Visible());
        QVERIFY(people[QStringLiteral("BIRTHDATE")].Visible());
        TTableModel model(t.get());
        // Two of the six fields are hidden. LASTNAME, FIRSTNAME, BIRTHDATE and ACTIVE remain, so
        // column 2 is BIRTHDATE with the label "Born".
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Born"));
    }
};

QV_TEST_MAIN(TestTables)
#include "tst_tables.moc"
