/*
 * Puts the same statements through both storage engines and expects the same answers: stored
 * values, order of names, refusal of writing queries, and notice of other connections' changes. A
 * data function names the engine, open() turns that name into a connection to a numbered database,
 * and makeTable() builds the same table there with column types worded by the engine. The small
 * helpers then prepare, bind and step statements to their end. Rows for the server are skipped
 * when none is available. The last test needs no engine, as it checks the rewriting of query text
 * alone.
 */
#include "QvTest.h"
#include "QvTestServer.h"

#include "core/model/TCollation.h"
#include "core/model/TPgEngine.h"
#include "core/model/TSqliteEngine.h"

#include <QTemporaryDir>
#include <algorithm>

// The storage engines side by side: every case runs on the embedded engine and on a server
// (the one scripts/test starts, named by QV_TEST_PG), and must come out the same on both.
class TestEngines : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Part of the database name, so each new database of this run has a name of its own.
    int m_databases = 0;

    // The row names matter beyond the report: init() looks for the prefix postgresql in them to
    // decide what to skip.
    static void engines() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }
    // A new, empty database on the engine; a second connection to the same database when
    // again is set.
    std::unique_ptr<TDbEngine> open(const QString& engine, bool again = false) {
        // The number stays when a second connection is asked for: after a first open() gave
        // qv_engines_1, open(engine, true) reaches qv_engines_1 too. It can therefore join only
        // the database opened last.
        if (!again)
            ++m_databases;
        const QString name = QStringLiteral("qv_engines_%1").arg(m_databases);
        if (engine == QLatin1String("sqlite"))
            return std::make_unique<TSqliteEngine>(m_dir.filePath(name + QStringLiteral(".db")), false,
                                                   TSqliteEngine::THost{});
        // Null tells the caller that there is no server; the tests check the pointer before they
        // use it.
        if (!qvtest::TTestServer::Available())
            return nullptr;
        return std::make_unique<TPgEngine>(again ? qvtest::TTestServer::Connected(name)
                                                 : qvtest::TTestServer::NewDatabase(name));
    }
    static void run(TDbEngine& e, const QString& sql, const QVariantList& values = {}) {
        auto st = e.Prepare(sql);
        // Marks are numbered from 1, the list of values from 0.
        for (int i = 0; i < values.size(); ++i)
            st->Bind(i + 1, values[i]);
        // Stepped until no row is left, so that a statement that returns rows also runs to its
        // end.
        while (st->Step()) {
        }
    }
    // Gives the first column of the rows. Without rows the list is empty, and value(0) on it is a
    // null variant that reads as 0.
    static QVariantList column(TDbEngine& e, const QString& sql, const QVariantList& values = {}) {
        auto st = e.Prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            st->Bind(i + 1, values[i]);
        QVariantList out;
        while (st->Step())
            out << st->Value(0);
        return out;
    }
    // The engine words each column itself, because a counting field and a blob are declared
    // differently in SQLite and PostgreSQL.
    static void makeTable(TDbEngine& e) {
        QStringList cols;
        for (const auto& [name, type] :
             {std::pair{"ID", TFieldType::AutoInc}, std::pair{"NAME", TFieldType::String},
              std::pair{"N", TFieldType::Integer}, std::pair{"X", TFieldType::Float},
              std::pair{"B", TFieldType::Blob}}) {
            TFieldDef f;
            f.Name = QString::fromLatin1(name);
            f.Type = type;
            cols << e.ColumnDecl(f);
        }
        run(e, QStringLiteral("CREATE TABLE T (%1)").arg(cols.join(QStringLiteral(", "))));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() {
        // Runs before each data row. The rows of the text rewriting test do not begin with
        // postgresql, so they run without a server too.
        const QString row = QString::fromUtf8(QTest::currentDataTag());
        if (row.startsWith(QLatin1String("postgresql")) && !qvtest::TTestServer::Available())
            QSKIP(qvtest::TTestServer::Missing);
    }

    // Values go in and come back as they were; keys are never handed out twice; the rows an
    // update changed are counted; a ? inside a quoted text is no mark.
    void valuesComeBackAsStored_data() { engines(); }
    void valuesComeBackAsStored() {
        QFETCH(QString, engine);
        auto e = open(engine);
        QVERIFY(e);
        makeTable(*e);
        // The length is given because the zero byte would otherwise end the text after one
        // character; the last byte, 0xff, can never occur in UTF-8, so treating the blob as text
        // would show.
        const QByteArray bytes("a\0b\xff", 4);
        const QString insert = QStringLiteral("INSERT INTO T (NAME, N, X, B) VALUES (?, ?, ?, ?)");
        // The number is 1099511627776, too large for 32 bits, and the name carries an apostrophe,
        // letters outside ASCII and a question mark inside a bound value.
        run(*e, insert, {QStringLiteral("O'Brien, Zoë ? 李"), qint64(1) << 40, 2.5, bytes});
        const qint64 first = e->LastInsertKey();
        // ID is not in the insert, so even a record of nothing but nulls gets its number from the
        // engine.
        run(*e, insert, {QVariant(), QVariant(), QVariant(), QVariant()});
        const qint64 second = e->LastInsertKey();
        QVERIFY(second > first);
        // The quoted question mark stands before the real one: if it were counted, the key bound
        // at position 1 would land in the wrong place.
        auto st = e->Prepare(QStringLiteral("SELECT NAME, N, X, B, '?' FROM T WHERE ID = ?"));
        st->Bind(1, first);
        QVERIFY(st->Step());
        QCOMPARE(st->Value(0).toString(), QStringLiteral("O'Brien, Zoë ? 李"));
        QCOMPARE(st->Value(1).toLongLong(), qint64(1) << 40);
        QVERIFY(st->IsInteger(1));
        QCOMPARE(st->Value(2).toDouble(), 2.5);
        QCOMPARE(st->Value(3).toByteArray(), bytes);
        QCOMPARE(st->Value(4).toString(), QStringLiteral("?"));
        // Compared in capitals because PostgreSQL folds unquoted names to lower case.
        QCOMPARE(st->ColumnName(0).toUpper(), QStringLiteral("NAME"));
        QVERIFY(st->ReadsOnly());
        QVERIFY(!st->Step());
        // The statement is used again with another key, without being prepared anew.
        st->Reset();
        st->Bind(1, second);
        QVERIFY(st->Step());
        QVERIFY(st->Value(0).isNull());
        QVERIFY(st->Value(3).isNull());

        run(*e, QStringLiteral("UPDATE T SET N = 7"));
        // Both records count, the one with a number and the one with a null.
        QCOMPARE(e->RowsChanged(), 2);
        // The highest key is deleted on purpose: numbering by the largest key present plus one
        // would hand it out again.
        run(*e, QStringLiteral("DELETE FROM T WHERE ID = ?"), {second});
        run(*e, insert, {QStringLiteral("next"), 0, 0.0, QByteArray()});
        QVERIFY(e->LastInsertKey() > second); // the deleted row's number stays used
        QCOMPARE(e->NumbersUsed(QStringLiteral("T")).toLongLong(), e->LastInsertKey());
    }

    // Texts compare and sort the program's way on every engine: case never makes two names
    // differ, accents count only between names otherwise equal.
    void namesInTheProgramsOrder_data() { engines(); }
    void namesInTheProgramsOrder() {
        QFETCH(QString, engine);
        auto e = open(engine);
        QVERIFY(e);
        makeTable(*e);
        // Holds pairs that differ in case alone (zoë, ZOË), in accent alone (Zoe, zoë), and in ß
        // against ss, next to a name from another script.
        QStringList names{"zoë", "Zoe",  "ZOË",    "Élise",  "elise",   "Ezra",   "Adam",
                          "李",  "ábel", "Straße", "Strase", "STRASSE", "STRAẞE", "Strasset"};
        for (const QString& n : names)
            run(*e, QStringLiteral("INSERT INTO T (NAME) VALUES (?)"), {n});
        QStringList stored;
        // The ID after the name settles ties by order of storing, which the stable sort below does
        // for the expected list: zoë, stored first, stays before ZOË.
        for (const QVariant& v :
             column(*e, QStringLiteral("SELECT NAME FROM T ORDER BY NAME%1, ID").arg(TCollation::Clause())))
            stored << v.toString();
        QStringList expected = names;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const QString& a, const QString& b) { return TCollation::Compare(a, b) < 0; });
        // Names the program holds equal keep the order they were stored in.
        QCOMPARE(stored, expected);
        // True when one stored name equals both texts, so the second text has to be among the
        // stored names. The column stands once on the left and once on the right, to show that the
        // collation works on either side.
        const auto equal = [&](const QString& a, const QString& b) {
            return column(*e,
                          QStringLiteral("SELECT count(*) FROM T WHERE NAME = ?%1 AND ? = NAME%1")
                              .arg(TCollation::Clause()),
                          {a, b})
                       .value(0)
                       .toInt() > 0;
        };
        QVERIFY(equal(QStringLiteral("ZOË"), QStringLiteral("zoë")));
        QVERIFY(!equal(QStringLiteral("Zoe"), QStringLiteral("zoë")));
        QVERIFY(equal(QStringLiteral("ÉLISE"), QStringLiteral("Élise")));
        // The capital ẞ matches the small ß, yet neither matches a double s, as the next check
        // shows.
        QVERIFY(equal(QStringLiteral("STRAẞE"), QStringLiteral("straße")));
        QVERIFY(!equal(QStringLiteral("STRASSE"), QStringLiteral("Straße")));
    }

    // A query a user wrote may only read: anything else is refused before it runs.
    void userQueriesOnlyRead_data() {
        QTest::addColumn<QString>("engine");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("why");
        for (const char* engine : {"sqlite", "postgresql"}) {
            QTest::addRow("%s: delete", engine) << engine << "DELETE FROM T"
                                                << "it would change data";
            QTest::addRow("%s: second statement", engine) << engine << "SELECT 1; DELETE FROM T"
                                                          << "a second statement follows the first";
            // No reason is given for this row: the test then asks for a refusal but not for its
            // wording.
            QTest::addRow("%s: update in a select", engine)
                << engine << "WITH x AS (UPDATE T SET N = 1 RETURNING N) SELECT * FROM x"
                << "";
        }
    }
    void userQueriesOnlyRead() {
        QFETCH(QString, engine);
        QFETCH(QString, sql);
        QFETCH(QString, why);
        auto e = open(engine);
        QVERIFY(e);
        makeTable(*e);
        run(*e, QStringLiteral("INSERT INTO T (NAME, N) VALUES ('a', 5)"));
        QString refused;
        // Preparing and stepping both sit inside the try, so a refusal at either point is caught.
        try {
            auto st = e->PrepareReadOnly(sql);
            while (st->Step()) {
            }
        } catch (const EQvError& x) {
            refused = x.Message();
        }
        QVERIFY2(!refused.isEmpty(), qPrintable(sql));
        if (!why.isEmpty())
            QVERIFY2(refused.contains(why), qPrintable(refused));
        // A delete that ran would leave no such row, and neither would the update, which sets N to
        // 1.
        QCOMPARE(column(*e, QStringLiteral("SELECT count(*) FROM T WHERE N = 5")).value(0).toInt(), 1);
        // After a refusal the same connection must still answer a harmless query.
        auto fine = e->PrepareReadOnly(QStringLiteral("SELECT count(*) FROM T"));
        QVERIFY(fine->Step());
        QCOMPARE(fine->Int64(0), 1);
    }

    // A save by another connection (another workstation) shows in the change count; one's own
    // saves do not.
    void changesByOthersAreCounted_data() { engines(); }
    void changesByOthersAreCounted() {
        QFETCH(QString, engine);
        auto mine = open(engine);
        QVERIFY(mine);
        makeTable(*mine);
        auto other = open(engine, true);
        QVERIFY(other);
        // Taken after the table is made and the second connection is open, so neither can be
        // mistaken for a change.
        const quint64 before = mine->ExternalChangeCount();
        run(*mine, QStringLiteral("INSERT INTO T (NAME) VALUES ('mine')"));
        QCOMPARE(mine->ExternalChangeCount(), before);
        run(*other, QStringLiteral("INSERT INTO T (NAME) VALUES ('theirs')"));
        // Tried again for a while instead of once, since word of the other's save may arrive with
        // a delay.
        QTRY_VERIFY(mine->ExternalChangeCount() > before);
    }

    void marksNumberedForTheServer_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("numbered");
        QTest::addColumn<int>("marks");
        QTest::newRow("plain") << "SELECT ? , ?"
                               << "SELECT $1 , $2" << 2;
        // The doubled apostrophe in it''s does not end the text, so the mark after it stays a
        // question mark and the list has one parameter.
        QTest::newRow("in texts and names") << "SELECT '?', \"a?\", ? FROM t WHERE x = 'it''s ?'"
                                            << "SELECT '?', \"a?\", $1 FROM t WHERE x = 'it''s ?'" << 1;
        // Only the quoted name is written in small letters, since the server folds unquoted ones
        // itself. LIKE changes as a whole word: the same letters inside UNLIKELY stay.
        QTest::newRow("names folded, LIKE ignoring case")
            << "SELECT \"LastName\" FROM QVPeople WHERE NAME LIKE ? AND UNLIKELY = 1"
            << "SELECT \"lastname\" FROM QVPeople WHERE NAME ILIKE $1 AND UNLIKELY = 1" << 1;
        // The line comment ends at the line break, so the mark on the second line counts and
        // becomes $2, while those inside both comments do not.
        QTest::newRow("in comments") << "SELECT ? -- why?\n, ? /* or? */"
                                     << "SELECT $1 -- why?\n, $2 /* or? */" << 2;
    }
    void marksNumberedForTheServer() {
        QFETCH(QString, sql);
        QFETCH(QString, numbered);
        QFETCH(int, marks);
        int count = 0;
        QCOMPARE(QString::fromUtf8(TPgEngine::ServerText(sql, &count)), numbered);
        QCOMPARE(count, marks);
    }
};

QTEST_GUILESS_MAIN(TestEngines)
#include "tst_engines.moc"
