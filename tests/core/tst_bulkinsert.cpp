/*
 * Compares rows written through TBulkInsert with the row a TTable posts from the same values, and
 * follows the table's indexes through a rolled back and a committed bulk insert. Before each test
 * init builds a fresh database file with one table, so IDs start again from 1. Results are read
 * back with plain SQL, so what is compared is what SQLite holds. A bulk insert that is to be kept
 * runs in a fixed order: open a transaction, add rows, Finish, Commit.
 */
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

// Rows appended in bulk are stored exactly as a table object posts them, and deferred indexes
// come back (or stay, when the transaction is rolled back).
class TestBulkInsert : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;

    // V holds five characters, which the "text cut" row relies on: "abcdefgh" is eight long. The
    // index over V and D gives the deferring tests something to drop and bring back.
    static TTableDef def() {
        TTableDef d;
        d.TableName = QStringLiteral("T");
        d.Add(QStringLiteral("ID"), TFieldType::AutoInc)
            .Add(QStringLiteral("V"), TFieldType::String, 5)
            .Add(QStringLiteral("D"), TFieldType::Date)
            .Add(QStringLiteral("M"), TFieldType::Currency)
            .Add(QStringLiteral("B"), TFieldType::Boolean)
            .Add(QStringLiteral("T"), TFieldType::Time)
            .Add(QStringLiteral("S"), TFieldType::DateTime)
            .Add(QStringLiteral("N"), TFieldType::Integer);
        d.AddIndex(QString(), QStringLiteral("ID"), ixPrimary)
            .AddIndex(QStringLiteral("V"), QStringLiteral("V;D"));
        return d;
    }
    // SQLite keeps no SQL text for indexes it makes itself for constraints, and group_concat skips
    // those nulls, so the result covers indexes made by a statement. With none left it is null,
    // which reads as an empty string.
    QString indexSql() {
        return m_db
            ->ScalarQuery(QStringLiteral("SELECT group_concat(sql, ';') FROM sqlite_schema WHERE type = "
                                         "'index' AND tbl_name = 'T'"))
            .toString();
    }

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<TDatabase>(QStringLiteral("bulk"));
        // The temporary folder lasts for the whole class, so the previous test's file must go
        // first, or CreateTable would meet the old table T.
        QFile::remove(m_dir.filePath(QStringLiteral("bulk.db")));
        m_db->OpenFile(m_dir.filePath(QStringLiteral("bulk.db")));
        m_db->CreateTable(def());
    }
    void cleanup() { m_db.reset(); }

    void storedAsTableObjectsStoreThem_data() {
        QTest::addColumn<QVariantList>("values");
        const QDateTime stamp(QDate(2026, 3, 1), QTime(9, 30, 15, 250));
        QTest::newRow("all types") << QVariantList{QStringLiteral("abc"),
                                                   QDate(2024, 2, 29),
                                                   QVariant::fromValue(TCurrency::FromUnits(123456)),
                                                   true,
                                                   QTime(19, 0),
                                                   stamp,
                                                   42};
        QTest::newRow("text cut, money from text, false") << QVariantList{QStringLiteral("abcdefgh"),
                                                                          QStringLiteral("2020-01-05"),
                                                                          QStringLiteral("12.5"),
                                                                          false,
                                                                          QVariant(),
                                                                          QVariant(),
                                                                          -7};
        QTest::newRow("empty values") << QVariantList{QString(),  QVariant(), QVariant(), QVariant(),
                                                      QVariant(), QVariant(), QVariant()};
    }
    void storedAsTableObjectsStoreThem() {
        QFETCH(QVariantList, values);
        const QStringList fields = {"V", "D", "M", "B", "T", "S", "N"};
        TTable table(*m_db, QStringLiteral("T"));
        table.Open();
        table.Insert();
        // ID is not among the fields, so the row is numbered by the database; values[i] belongs to
        // fields[i].
        for (int i = 0; i < fields.size(); ++i)
            table[fields[i]].SetValue(values[i]);
        table.Post();
        {
            TTransaction tx(*m_db);
            // Declared after tx and so destroyed before it: the transaction outlives the bulk
            // insert.
            TBulkInsert bulk(*m_db, QStringLiteral("T"), fields);
            // The posted row took ID 1, so the bulk rows get 2 and 3.
            QCOMPARE(bulk.Add(values), 2);
            QCOMPARE(bulk.Add(values), 3); // the same values again, converted once
            bulk.Finish();
            tx.Commit();
        }
        // The typeof columns are needed because toString hides the storage class: the integer 12
        // and the text '12' would read alike.
        auto q = m_db->OpenQuery(
            QStringLiteral("SELECT V, typeof(V), D, M, typeof(M), B, T, S, N FROM T ORDER BY ID"));
        QStringList rows;
        while (q->next()) {
            QStringList row;
            for (int c = 0; c < 9; ++c)
                row << q->value(c).toString();
            rows << row.join(QLatin1Char('|'));
        }
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[1], rows[0]);
        QCOMPARE(rows[2], rows[0]);
    }

    void deferredIndexesComeBack() {
        const QString before = indexSql();
        QVERIFY(before.contains(QStringLiteral("CREATE INDEX")));
        {
            TTransaction tx(*m_db);
            TBulkInsert bulk(*m_db, QStringLiteral("T"), {"V"}, true);
            // The indexes are gone once the constructor returns, before a row is added.
            QVERIFY(!indexSql().contains(QStringLiteral("CREATE INDEX")));
            bulk.Add({QStringLiteral("x")});
            // Not finished and not committed: everything goes back.
        }
        QCOMPARE(indexSql(), before);
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
        {
            TTransaction tx(*m_db);
            TBulkInsert bulk(*m_db, QStringLiteral("T"), {"V"}, true);
            bulk.Add({QStringLiteral("y")});
            bulk.Finish();
            tx.Commit();
        }
        QCOMPARE(indexSql(), before);
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    void refusesWhatItCannotDo() {
        // The constructor itself refuses the unknown field; no Add is needed to find it.
        QVERIFY_THROWS_EXCEPTION(EQvError, TBulkInsert(*m_db, QStringLiteral("T"), {"NOPE"}));
        // Deferring indexes outside a transaction could lose them.
        QVERIFY_THROWS_EXCEPTION(EQvError, TBulkInsert(*m_db, QStringLiteral("T"), {"V"}, true));
        // The refusal must come before an index is dropped, so the index is still there.
        QVERIFY(indexSql().contains(QStringLiteral("CREATE INDEX")));
    }
};

QV_TEST_MAIN(TestBulkInsert)
#include "tst_bulkinsert.moc"
