/*
 * Runs gift entry, posting and the removal of duplicates against a database of their own: gifts go
 * into the unposted table QVCON, move to the posted table QVCOP, and are cleared of repeats there.
 * Each test starts from the funds and people that init() stores, and cleanup() drops the whole
 * program again. Outcomes are mostly read back from the tables, so what a class reports can be
 * held against what it stored. The failure tests make the database itself refuse the work, compare
 * the rows with a copy taken beforehand, then lift the cause and run the same operation again.
 */
#include "QvGivingFixture.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "contributions/model/TContributionEntry.h"
#include "contributions/model/TContributionPosting.h"
#include "contributions/model/TContributionTotals.h"
#include "contributions/model/TDuplicateContributions.h"
#include "core/model/EQvError.h"

using namespace qvgiving;

namespace {
// One posted gift of a removingDuplicates() row. It stays an aggregate so that the rows can list
// values in braces; cash may be left off, as in {12, 1, 1, d, "20.00"}, and is then false. The
// amount stays literal text until the gift is stored.
struct Gift {
    int envelope;
    int member;
    int fund;
    QDate date;
    const char* amount;
    bool cash = false;
};
} // namespace
// QTest::addColumn and QFETCH carry the list in a QVariant, which needs the type known to Qt's
// meta-type system. The macro has to stand outside the namespace that holds Gift.
Q_DECLARE_METATYPE(QVector<Gift>)

// Entering a batch (the new-entry rules and the running totals), posting it all or nothing,
// and removing duplicate posted gifts.
class TestPosting : public QObject {
    Q_OBJECT

private:
    // Owns the program under test. dataset() and db() hand out references that depend on it, so
    // nothing taken from them may be used after cleanup().
    std::unique_ptr<qvtest::TTestProgram> m_p;
    // Fund and member keys as handed out in init(). Tests use these instead of fixed numbers,
    // except removingDuplicates(), whose gifts carry ids of their own.
    int m_general = 0, m_missions = 0;
    int m_ann = 0, m_bob = 0, m_carl = 0, m_dora = 0, m_ed = 0;

    const TQVDataset& dataset() { return *m_p->Dataset; }
    TDatabase& db() { return Contributions(dataset()).Database(); }
    // The index is chosen before Open(). It sorts by date, then envelope, then fund, and posting
    // hands out the new COIDs in that order.
    std::unique_ptr<TTable> unposted() {
        auto t = Contributions(dataset()).NewUnpostedTable();
        t->SetIndexName(QStringLiteral("CONDATE"));
        t->Open();
        return t;
    }
    // Every row of a table as "ENVELOPE|MEMBERID|FUNDID|CONDATE|AMOUNT|CASH", in key order.
    QStringList rows(const char* table) {
        // The fixed order lets two calls be compared as lists: a gift lost, changed or given
        // another place shows up as a difference.
        QStringList list;
        auto q =
            db().OpenQuery(QStringLiteral("SELECT ENVELOPE, MEMBERID, FUNDID, CONDATE, AMOUNT, CASH FROM %1 "
                                          "ORDER BY COID")
                               .arg(QLatin1String(table)));
        while (q->next()) {
            QStringList cells;
            // Cell 4 is AMOUNT, stored as a whole number of units, so it goes through TCurrency to
            // read like "25.00". The other five are shown as stored, which gives 0 or 1 for CASH.
            for (int i = 0; i < 6; ++i)
                cells << (i == 4 ? TCurrency::FromUnits(q->value(i).toLongLong()).ToString()
                                 : q->value(i).toString());
            list << cells.join(QLatin1Char('|'));
        }
        return list;
    }
    // Even i goes to envelope 15, odd i to envelope 12, and no two amounts are equal: 10000 units
    // for i = 0, 20000 for i = 100, 29900 for i = 199. The trigger in
    // failedPostingChangesNothing() counts on exactly one gift having 20000.
    void batchOfTwoHundred() {
        TTransaction t(db());
        for (int i = 0; i < 200; ++i)
            AddUnposted(dataset(), i % 2 ? 12 : 15, 0, m_general, QDate(2026, 1, 4),
                        TCurrency::FromUnits(10000 + i * 100));
        t.Commit();
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around every data row, not just around every test
    // function, so no row may count on what an earlier one stored.
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        m_general = AddFund(dataset(), QStringLiteral("General Fund"));
        m_missions = AddFund(dataset(), QStringLiteral("Missions"));
        m_ann = AddPerson(dataset(), QStringLiteral("Ann"), QStringLiteral("Adams"), 12);
        m_bob = AddPerson(dataset(), QStringLiteral("Bob"), QStringLiteral("Baker"), 15);
        m_carl = AddPerson(dataset(), QStringLiteral("Carl"), QStringLiteral("Cole"), 0);
        // Added before m_ed to have the lower MEMBERID of the two; postingMovesEveryGiftShown()
        // expects the gift of envelope 20 to go to her.
        m_dora = AddPerson(dataset(), QStringLiteral("Dora"), QStringLiteral("Dent"), 20);
        m_ed = AddPerson(dataset(), QStringLiteral("Ed"), QStringLiteral("Dent"), 20); // the same envelope
    }
    void cleanup() { m_p.reset(); }

    // The result is the Sunday on or before the day: 7 January goes back three days, a Sunday
    // stays, 10 January goes back the full six. The last row goes back five days, from 2 January
    // into December.
    void latestSunday_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("sunday");
        QTest::newRow("Wednesday") << QDate(2026, 1, 7) << QDate(2026, 1, 4);
        QTest::newRow("Sunday itself") << QDate(2026, 1, 4) << QDate(2026, 1, 4);
        QTest::newRow("Saturday") << QDate(2026, 1, 10) << QDate(2026, 1, 4);
        QTest::newRow("Monday, over the year") << QDate(2026, 1, 2) << QDate(2025, 12, 28);
    }
    void latestSunday() {
        QFETCH(QDate, day);
        QFETCH(QDate, sunday);
        QCOMPARE(TContributionEntry::LatestSunday(day), sunday);
    }

    // The first gift starts on the latest Sunday without a contributor; after one is saved the
    // next repeats its date, contributor, fund and cash mark.
    void newEntriesRepeatTheLastOne_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("by envelope") << false;
        QTest::newRow("by name") << true;
    }
    // entry keeps what Remember() took from the saved gift, and NewRecord() fills a freshly
    // inserted record from it. The calls therefore go Insert, NewRecord, Post, Remember.
    // ContributorField() gives the column that holds the contributor for the chosen way of entry.
    void newEntriesRepeatTheLastOne() {
        QFETCH(bool, byName);
        TContributionEntry entry;
        auto t = unposted();
        const QString contributor = TContributionEntry::ContributorField(byName);
        t->Insert();
        // Nothing is remembered yet, so the date comes from the day passed in: Wednesday 7 January
        // gives Sunday 4 January. CASH is set to false, not left null.
        entry.NewRecord(*t, byName, QDate(2026, 1, 7));
        QCOMPARE((*t)[QStringLiteral("CONDATE")].AsDate(), QDate(2026, 1, 4));
        QVERIFY((*t)[contributor].IsNull());
        QVERIFY((*t)[QStringLiteral("FUNDID")].IsNull());
        QCOMPARE((*t)[QStringLiteral("CASH")].Value(), QVariant(false));
        (*t)[QStringLiteral("CONDATE")].SetValue(QDate(2025, 12, 28));
        (*t)[contributor].SetValue(byName ? m_bob : 15);
        (*t)[QStringLiteral("FUNDID")].SetValue(m_missions);
        (*t)[QStringLiteral("CASH")].SetValue(true);
        (*t)[QStringLiteral("AMOUNT")].SetValue(QVariant::fromValue(Money("10.00")));
        t->Post();
        // The saved date is 28 December on purpose. A second NewRecord() that worked from the day
        // again would give 4 January and fail below.
        entry.Remember(*t, byName);
        t->Insert();
        entry.NewRecord(*t, byName, QDate(2026, 1, 7));
        QCOMPARE((*t)[QStringLiteral("CONDATE")].AsDate(), QDate(2025, 12, 28));
        QCOMPARE((*t)[contributor].AsInteger(), byName ? m_bob : 15);
        QCOMPARE((*t)[QStringLiteral("FUNDID")].AsInteger(), m_missions);
        QCOMPARE((*t)[QStringLiteral("CASH")].AsBoolean(), true);
        QCOMPARE((*t)[QStringLiteral("ENVELOPE")].AsInteger(), byName ? 0 : 15);
        t->Cancel();
        // After the way of entry changed, a number of the other kind is not taken over.
        t->Insert();
        // A MEMBERID is not an envelope number, so carrying one over as the other would credit the
        // gift to somebody else. The date means the same either way and is still repeated.
        entry.NewRecord(*t, !byName, QDate(2026, 1, 7));
        QVERIFY((*t)[TContributionEntry::ContributorField(!byName)].IsNull() ||
                (*t)[TContributionEntry::ContributorField(!byName)].AsInteger() == 0);
        QCOMPARE((*t)[QStringLiteral("CONDATE")].AsDate(), QDate(2025, 12, 28));
    }

    void runningTotals() {
        const QDate sunday(2026, 1, 4), before(2025, 12, 28);
        // Envelope 12 gets 115.85 on the Sunday. Amounts such as 0.10 and 0.20 have no exact
        // binary form, so a total summed in floating point could drift from the exact one.
        for (const char* amount : {"10.00", "0.10", "0.20", "5.55", "100.00"})
            AddUnposted(dataset(), 12, 0, m_general, sunday, Money(amount));
        AddUnposted(dataset(), 12, 0, m_general, before, Money("1.01"));
        AddUnposted(dataset(), 15, 0, m_general, sunday, Money("20.00"));
        AddUnposted(dataset(), 0, m_carl, m_general, before, Money("3.00"));
        AddPosted(dataset(), 12, m_ann, m_general, sunday, Money("999.00")); // posted: not in the batch
        const TContributionTotals totals(db());
        // 115.85 from envelope 12 plus 20.00 from envelope 15. The earlier date has 1.01 + 3.00 =
        // 4.01, and envelope 12 over both dates has 115.85 + 1.01 = 116.86.
        QCOMPARE(totals.DateTotal(sunday), Money("135.85"));
        QCOMPARE(totals.DateTotal(before), Money("4.01"));
        QCOMPARE(totals.ContributorTotal(12, false), Money("116.86"));
        QCOMPARE(totals.ContributorTotal(m_carl, true), Money("3.00"));
        // A null contributor or an invalid date gives a total of zero, not an error.
        QCOMPARE(totals.ContributorTotal(QVariant(), false), TCurrency());
        QCOMPARE(totals.DateTotal(QDate()), TCurrency());
    }

    // Amounts are kept in cents; a fraction of a cent is refused, not rounded; a gift without an
    // amount is refused, not kept as nothing.
    void giftsAreWholeCents_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("stored");
        QTest::newRow("unposted cents") << "QVCON"
                                        << "12.34" << true;
        QTest::newRow("unposted negative") << "QVCON"
                                           << "-3.10" << true;
        QTest::newRow("unposted fraction of a cent") << "QVCON"
                                                     << "12.345" << false;
        QTest::newRow("posted fraction of a cent") << "QVCOP"
                                                   << "0.001" << false;
        QTest::newRow("unposted without an amount") << "QVCON"
                                                    << "" << false;
        QTest::newRow("posted without an amount") << "QVCOP"
                                                  << "" << false;
    }
    void giftsAreWholeCents() {
        QFETCH(QString, table);
        QFETCH(QString, amount);
        QFETCH(bool, stored);
        auto t = table == QLatin1String("QVCON") ? Contributions(dataset()).NewUnpostedTable()
                                                 : Contributions(dataset()).NewPostedTable();
        // The amount is checked when the gift is saved: SetValue() stands outside the try, so
        // 12.345 has to pass there and be turned down by Post().
        t->Open();
        t->Insert();
        (*t)[QStringLiteral("AMOUNT")].SetValue(
            amount.isEmpty() ? QVariant() : QVariant::fromValue(TCurrency::FromString(amount)));
        bool refused = false;
        try {
            t->Post();
        } catch (const EQvError& e) {
            refused = true;
            // The two refusals have wordings of their own, so a gift refused for the other reason
            // fails here.
            QVERIFY(e.Message().contains(amount.isEmpty() ? QStringLiteral("Type the amount")
                                                          : QStringLiteral("two decimals")));
        }
        QCOMPARE(refused, !stored);
        QCOMPARE(Count(dataset(), table == QLatin1String("QVCON") ? "QVCON" : "QVCOP"), stored ? 1 : 0);
    }

    // Every gift shown moves, with its contributor found from the envelope when it has none:
    // nobody for an unknown number, the lowest MEMBERID for a shared one.
    void postingMovesEveryGiftShown() {
        const QDate sunday(2026, 1, 4);
        AddUnposted(dataset(), 12, 0, m_general, sunday, Money("25.00"), true);
        AddUnposted(dataset(), 15, 0, m_missions, sunday, Money("10.50"));
        // Nobody holds envelope 77, so this gift is posted with MEMBERID 0 and keeps its number.
        AddUnposted(dataset(), 77, 0, m_general, sunday, Money("5.00"));
        AddUnposted(dataset(), 0, m_carl, m_general, sunday, Money("40.00"));
        AddUnposted(dataset(), 20, 0, m_general, sunday, Money("2.00"));
        AddPosted(dataset(), 12, m_ann, m_general, QDate(2025, 12, 28), Money("1.00"));
        auto t = unposted();
        // Post() returns the number of gifts moved. They were entered with envelopes 12, 15, 77, 0
        // and 20 but are posted in table order as 0, 12, 15, 20 and 77, behind the gift that was
        // already there.
        QCOMPARE(TContributionPosting(db()).Post(*t), 5);
        QVERIFY(t->IsEmpty());
        QCOMPARE(Count(dataset(), "QVCON"), 0);
        const QString day = sunday.toString(Qt::ISODate);
        const QString dec28 = QDate(2025, 12, 28).toString(Qt::ISODate);
        // In the window's order: by date, then envelope, then fund.
        QCOMPARE(rows("QVCOP"),
                 QStringList({QStringLiteral("12|%1|%2|%3|1.00|0").arg(m_ann).arg(m_general).arg(dec28),
                              QStringLiteral("0|%1|%2|%3|40.00|0").arg(m_carl).arg(m_general).arg(day),
                              QStringLiteral("12|%1|%2|%3|25.00|1").arg(m_ann).arg(m_general).arg(day),
                              QStringLiteral("15|%1|%2|%3|10.50|0").arg(m_bob).arg(m_missions).arg(day),
                              QStringLiteral("20|%1|%2|%3|2.00|0").arg(m_dora).arg(m_general).arg(day),
                              QStringLiteral("77|0|%1|%2|5.00|0").arg(m_general).arg(day)}));
        // Posted gifts carry no stamps of their own.
        QCOMPARE(db().ScalarQuery(
                         QStringLiteral("SELECT COUNT(*) FROM QVCOP WHERE ADDED IS NOT NULL OR ADDEDBY IS "
                                        "NOT NULL OR CHANGED IS NOT NULL OR NEWCHECK IS NOT NULL"))
                     .toInt(),
                 0);
    }

    // A filter in force limits what is posted; the rest stays in the batch.
    void postingWithAFilter() {
        const QDate sunday(2026, 1, 4);
        AddUnposted(dataset(), 12, 0, m_general, sunday, Money("25.00"));
        AddUnposted(dataset(), 15, 0, m_missions, sunday, Money("10.50"));
        AddUnposted(dataset(), 20, 0, m_missions, sunday, Money("7.00"));
        auto t = unposted();
        TTableFilter filter;
        filter.Root = TFilterNode::MakeGroup(TFilterNode::And);
        filter.Root.Children << TFilterNode::MakeCondition(QStringLiteral("FUNDID"), TFilterOperator::Equal,
                                                           {m_missions});
        // The filter belongs to the table handed to Post(), so the two Missions gifts go, 10.50 +
        // 7.00 = 17.50. The General Fund gift keeps MEMBERID 0, as a contributor is looked up just
        // for gifts that move.
        t->SetFilter(filter);
        QCOMPARE(TContributionPosting(db()).Post(*t), 2);
        QCOMPARE(Count(dataset(), "QVCOP"), 2);
        QCOMPARE(Sum(dataset(), "QVCOP"), Money("17.50"));
        QCOMPARE(rows("QVCON"),
                 QStringList{
                     QStringLiteral("12|0|%1|%2|25.00|0").arg(m_general).arg(sunday.toString(Qt::ISODate))});
    }

    void postingAnEmptyBatch() {
        AddPosted(dataset(), 12, m_ann, m_general, QDate(2025, 12, 28), Money("1.00"));
        const QStringList before = rows("QVCOP");
        auto t = unposted();
        // An empty batch is a normal case: the result is 0 and no exception is thrown.
        QCOMPARE(TContributionPosting(db()).Post(*t), 0);
        QCOMPARE(rows("QVCOP"), before);
        QCOMPARE(Count(dataset(), "QVCON"), 0);
    }

    // A failure on the way (the engine refusing a row, a full disk, another workstation holding
    // the database) leaves both tables exactly as they were, and says so; once the cause is
    // gone the same batch posts.
    void failedPostingChangesNothing_data() {
        QTest::addColumn<QString>("cause");
        QTest::newRow("a row refused half-way") << "refused";
        QTest::newRow("disk full") << "full";
        QTest::newRow("database held by another workstation") << "locked";
    }
    void failedPostingChangesNothing() {
        QFETCH(QString, cause);
        batchOfTwoHundred();
        AddPosted(dataset(), 12, m_ann, m_general, QDate(2025, 12, 28), Money("1.00"));
        const QStringList unpostedBefore = rows("QVCON"), postedBefore = rows("QVCOP");
        std::unique_ptr<TDatabase> other;
        // The cause is set up after the batch is stored and both tables are copied, since those
        // inserts could fail under it too. The trigger's 20000 units match gift i = 100 alone, so
        // the other 199 are acceptable and the refusal still has to undo them.
        if (cause == QLatin1String("refused")) {
            db().ExecQuery(
                QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON QVCOP WHEN NEW.AMOUNT = 20000 "
                               "BEGIN SELECT RAISE(ABORT, 'the disk refused the write'); END"));
        } else if (cause == QLatin1String("full")) {
            // Capping the file at its present number of pages leaves it no room to grow, so SQLite
            // reports a full database once posting needs another page.
            const int pages = db().ScalarQuery(QStringLiteral("PRAGMA page_count")).toInt();
            db().ScalarQuery(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        } else {
            // A second connection to the same file plays the other workstation. Its open
            // transaction holds the database, and the short busy timeout makes posting give up
            // soon instead of waiting.
            other = std::make_unique<TDatabase>(QStringLiteral("otherWorkstation"));
            other->OpenFile(db().FileName());
            other->BeginTransaction();
            db().SetBusyTimeout(100);
        }
        auto t = unposted();
        QString message;
        try {
            TContributionPosting(db()).Post(*t);
        } catch (const EQvError& e) {
            message = e.Message();
        }
        // The message stays empty when Post() throws nothing, so a posting that wrongly reports
        // success fails here too.
        QVERIFY2(message.contains(QStringLiteral("nothing was changed")), qPrintable(message));
        QCOMPARE(rows("QVCON"), unpostedBefore);
        QCOMPARE(rows("QVCOP"), postedBefore);
        // The open table must still show the whole batch, because the same t is posted again
        // below.
        QCOMPARE(t->RecordCount(), 200);

        if (cause == QLatin1String("refused"))
            db().ExecQuery(QStringLiteral("DROP TRIGGER refuse"));
        else if (cause == QLatin1String("full"))
            db().ScalarQuery(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        else
            other->Rollback();
        QCOMPARE(TContributionPosting(db()).Post(*t), 200);
        QCOMPARE(Count(dataset(), "QVCON"), 0);
        // The 200 gifts of the batch and the one posted beforehand.
        QCOMPARE(Count(dataset(), "QVCOP"), 201);
    }

    // Duplicates: same date, contributor, fund and amount; the lowest COID stays.
    void removingDuplicates_data() {
        QTest::addColumn<QVector<Gift>>("gifts");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QVector<int>>("kept"); // COIDs, the gifts numbered from 1
        const QDate d(2025, 3, 2);
        QTest::newRow("three the same")
            << QVector<Gift>{{12, 1, 1, d, "20.00"}, {12, 1, 1, d, "20.00"}, {12, 1, 1, d, "20.00"}} << 2
            << QVector<int>{1};
        QTest::newRow("only cash or envelope differ")
            << QVector<Gift>{{12, 1, 1, d, "20.00", false}, {99, 1, 1, d, "20.00", true}} << 1
            << QVector<int>{1};
        QTest::newRow("other funds are other gifts")
            << QVector<Gift>{{12, 1, 1, d, "20.00"}, {12, 1, 2, d, "20.00"}} << 0 << QVector<int>{1, 2};
        QTest::newRow("other days, amounts, people") << QVector<Gift>{{12, 1, 1, d, "20.00"},
                                                                      {12, 1, 1, d.addDays(7), "20.00"},
                                                                      {12, 1, 1, d, "20.01"},
                                                                      {12, 2, 1, d, "20.00"}}
                                                     << 0 << QVector<int>{1, 2, 3, 4};
        QTest::newRow("the later copy goes, wherever it stands")
            << QVector<Gift>{{12, 1, 1, d, "5.00"}, {12, 2, 1, d, "9.00"}, {12, 1, 1, d, "5.00"}} << 1
            << QVector<int>{1, 2};
        // With MEMBERID 0 the member cannot tell givers apart, so the envelope decides: 77 and 78
        // are two givers, 77 twice is one. For a known member the envelope does not count, as 12
        // and 99 above show.
        QTest::newRow("unknown givers told apart by envelope")
            << QVector<Gift>{{77, 0, 1, d, "5.00"}, {78, 0, 1, d, "5.00"}} << 0 << QVector<int>{1, 2};
        QTest::newRow("one unknown envelope twice")
            << QVector<Gift>{{77, 0, 1, d, "5.00"}, {77, 0, 1, d, "5.00"}} << 1 << QVector<int>{1};
        QTest::newRow("nothing posted") << QVector<Gift>{} << 0 << QVector<int>{};
    }
    // The gifts get COIDs 1, 2, 3 and so on because every row has a new database. In the row where
    // copies stand apart, gifts 1 and 3 match with another between them, so 3 goes and 1 and 2
    // stay.
    void removingDuplicates() {
        QFETCH(QVector<Gift>, gifts);
        QFETCH(int, removed);
        QFETCH(QVector<int>, kept);
        for (const Gift& g : gifts)
            AddPosted(dataset(), g.envelope, g.member, g.fund, g.date, Money(g.amount), g.cash);
        // Starting at -1 makes the row without gifts count as well: progress has to be reported at
        // least once, with 0 read.
        int lastRead = -1;
        const auto result = TDuplicateContributions(db()).Remove([&](int read, int) { lastRead = read; });
        QCOMPARE(result.Removed, removed);
        QCOMPARE(result.Read, int(gifts.size()));
        QCOMPARE(lastRead, int(gifts.size()));
        QVector<int> left;
        auto q = db().OpenQuery(QStringLiteral("SELECT COID FROM QVCOP ORDER BY COID"));
        while (q->next())
            left << q->value(0).toInt();
        QCOMPARE(left, kept);
    }

    // Removal refused part-way (past the first batch of deletes): every gift stays.
    void failedRemovalRemovesNothing() {
        const QDate d(2025, 3, 2);
        // i / 2 puts the gifts in pairs, giving 150 dates a week apart: COIDs 1 and 2 on 2 March,
        // 3 and 4 on 9 March. The even COIDs are the later copies; 290 is the 145th of them, and
        // the trigger refuses to delete it.
        for (int i = 0; i < 300; ++i)
            AddPosted(dataset(), 12, m_ann, m_general, d.addDays(7 * (i / 2)), Money("20.00"));
        const QStringList before = rows("QVCOP");
        db().ExecQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON QVCOP WHEN OLD.COID = 290 "
                                      "BEGIN SELECT RAISE(ABORT, 'the disk refused the write'); END"));
        QString message;
        try {
            TDuplicateContributions(db()).Remove();
        } catch (const EQvError& e) {
            message = e.Message();
        }
        QVERIFY2(message.startsWith(QStringLiteral("No contributions were removed.")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("the disk refused the write")), qPrintable(message));
        QCOMPARE(rows("QVCOP"), before);
        db().ExecQuery(QStringLiteral("DROP TRIGGER refuse"));
        // One gift of each of the 150 pairs goes, which also shows that the failed run leaves
        // nothing behind that blocks the next.
        QCOMPARE(TDuplicateContributions(db()).Remove().Removed, 150);
    }
};

// The class is declared in a .cpp file, so its meta-object code has to be included here, after the
// class; without it the Q_OBJECT parts are undefined at link time.
QV_TEST_MAIN(TestPosting)
#include "tst_posting.moc"
