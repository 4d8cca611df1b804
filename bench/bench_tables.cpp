// Table-layer benchmark: a table of 200,000 rows moved through, searched, walked and written
// with table objects, beside the same work done with plain SQL on the same file.
#include "BenchPeopleTable.h"
#include "BenchRaw.h"
#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace {

// The checks below lean on this size: the range test alone needs 90,000 rows to fill families 1 to
// 30,000. The label of the first result spells the number out.
constexpr int Rows = 200000;

using bench::ms;
using bench::peakMemoryMb;

// Writes the rows with the raw library, one prepared statement in one transaction. The fixed seed
// gives the same rows on every run, so that times of different runs compare.
void fill(TDatabase& db) {
    QRandomGenerator rng(20261216);
    sqlite3* h = RawHandle(db);
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID, BIRTHDATE, CITY, GIFT, ACTIVE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < Rows; ++i) {
        // 24 names with 2,000 numbers make at most 48,000 last names for 200,000 rows, so many
        // people share one and the name index holds duplicates.
        const QByteArray last =
            QByteArray(bench::LastNames[rng.bounded(24)]) + QByteArray::number(rng.bounded(2000));
        // The offset runs from 0 to 29,999 days, which puts the dates between 1930 and February
        // 2012.
        const QByteArray date = QDate(1930, 1, 1).addDays(rng.bounded(30000)).toString(Qt::ISODate).toUtf8();
        // The buffer is gone after this turn of the loop while the binding stays, so SQLite takes
        // a copy. The city below is a literal that outlives the statement and needs none.
        sqlite3_bind_text(st, 1, last.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, bench::FirstNames[rng.bounded(10)], -1, SQLITE_STATIC);
        // Three rows in a row share a family: i = 0, 1, 2 give 1 and i = 3 gives 4 / 3 + 1... in
        // whole numbers 2. The last family, 66,667, has only two.
        sqlite3_bind_int(st, 3, i / 3 + 1);
        sqlite3_bind_text(st, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "Springfield", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 6, rng.bounded(1000000));
        sqlite3_bind_int(st, 7, i % 2);
        sqlite3_step(st);
        // A statement that was stepped takes no new bindings until it is reset.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
}

// Microseconds per call of an operation repeated n times.
template <typename F> double perCallUs(int n, F f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    // Nanoseconds to microseconds, shared over the calls: 500 calls in 5,000,000 ns are 10 each. n
    // must be above 0.
    return static_cast<double>(t.nsecsElapsed()) / 1e3 / n;
}

// Times a whole query, its preparation included. Every column is fetched, and text is turned into
// a QString, so the figure holds the cost of the values and not only of stepping through rows.
double rawMs(sqlite3* h, const QByteArray& sql) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr);
    qint64 sum = 0;
    const int cols = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < cols; ++c) {
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                sum += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))).size();
            else
                sum += sqlite3_column_int64(st, c);
        }
    sqlite3_finalize(st);
    // The volatile copy makes the sum count as used, so that the optimizer cannot drop the reads
    // that made it.
    volatile qint64 keep = sum;
    (void)keep;
    return ms(t);
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    TDatabase db(QStringLiteral("bench"));
    db.OpenFile(dir.filePath(QStringLiteral("bench.db")));
    db.CreateTable(bench::PeopleTableDef());
    std::printf("Filling %d rows...\n", Rows);
    // The measurements below open the file on connections of their own, so the rows must be
    // committed before the first of them.
    fill(db);
    BenchTable table;

    const QString file = db.FileName();

    // Opening reads the first window of record numbers in the index's order.
    const bench::TCompared opened =
        bench::compareTableWork(file, QStringLiteral("QVPeople"), nullptr, [](TTable& t) {
            t.SetIndexName(QStringLiteral("NAME"));
            t.Open();
        });
    table.AtMost(QStringLiteral("open with index (200,000 rows; first %1 read)").arg(TTable::IdWindow()),
                 opened.Program, QStringLiteral("ms"), 100, bench::rawMsText(opened.Raw));

    // A range counted: its whole list of record numbers is read.
    int inRange = 0;
    const bench::TCompared range =
        bench::compareTableWork(file, QStringLiteral("QVPeople"), nullptr, [&inRange](TTable& t) {
            t.SetIndexName(QStringLiteral("FAMILYID"));
            t.Open();
            t.SetRange({1000}, {30000});
            // Counted inside the timed work. Both ends belong to the range: 30,000 - 1,000 + 1 =
            // 29,001 families, or 87,003 rows.
            inRange = t.RecordCount();
        });
    // Families 1,000 to 30,000, three people each.
    table.Add(QStringLiteral("open with index and range, counted (%1 rows)").arg(inRange), range.Program,
              QStringLiteral("ms"), QStringLiteral("< 100 ms"), inRange == 3 * 29001 && range.Program < 100,
              bench::rawMsText(range.Raw));

    // The first Last() of a table just opened reads the count and the end of its order, not the
    // middle.
    bench::AddColdLast(table, file, QStringLiteral("first Last() after opening (cold, alone)"),
                       QStringLiteral("QVPeople"), QStringLiteral("NAME"));

    // This one table, on the NAME index, serves the moves, Locate, FindKey and the bookmarks.
    TTable t(db, QStringLiteral("QVPeople"));
    t.SetIndexName(QStringLiteral("NAME"));
    t.Open();
    // Moves once the order is read (the first Last() above is measured on its own).
    t.Last();
    QVector<double> moves;
    // Only the first call of each thousand crosses the table; the others start where they end.
    moves << perCallUs(1000, [&](int) { t.First(); }) << perCallUs(1000, [&](int) { t.Last(); });
    t.First();
    // 20,000 steps from the first row stay well inside the 200,000, so no call is a cheap one at
    // the end. The same holds for Prior() from the last row.
    moves << perCallUs(20000, [&](int) { t.Next(); });
    t.Last();
    moves << perCallUs(20000, [&](int) { t.Prior(); });
    // The slowest of the four averages, not the slowest single call; the division turns
    // microseconds into milliseconds.
    const double worstMove = *std::max_element(moves.begin(), moves.end()) / 1000.0;
    table.AtMost(QStringLiteral("First / Last / Next / Prior (slowest, per call)"), worstMove,
                 QStringLiteral("ms"), 1);

    QRandomGenerator rng(7);
    int located = 0;
    // bounded(Rows) gives 0 to 199,999, and the 1 added makes it a record number from 1 to
    // 200,000. Each success adds 1 to the count.
    const double locateMs =
        perCallUs(
            500,
            [&](int) { located += t.Locate(QStringLiteral("MEMBERID"), {int(rng.bounded(Rows)) + 1}); }) /
        1000.0;
    // Every number asked for is there.
    table.Add(QStringLiteral("Locate by key (%1 of 500 found)").arg(located), locateMs, QStringLiteral("ms"),
              QStringLiteral("< 1 ms"), located == 500 && locateMs < 1);
    // Last names the table holds (read with SQL, so that the table object reads nothing ahead):
    // every one is found.
    QStringList keys;
    // The keys are gathered before the clock starts, so these queries are not part of FindKey's
    // time.
    for (int i = 0; i < 500; ++i)
        keys << db.ScalarQuery(QStringLiteral("SELECT LASTNAME FROM QVPeople WHERE rowid = ?"),
                               {int(rng.bounded(Rows)) + 1})
                    .toString();
    int keysFound = 0;
    const double findMs = perCallUs(500, [&](int i) { keysFound += t.FindKey({keys[i]}); }) / 1000.0;
    table.Add(QStringLiteral("FindKey on the name index (%1 of 500 found)").arg(keysFound), findMs,
              QStringLiteral("ms"), QStringLiteral("< 1 ms"), keysFound == 500 && findMs < 1);
    QVector<TTable::TBookmark> marks;
    // Positions count from 0, so here nothing is added to the random number. Making the bookmarks
    // stays outside the timing too.
    for (int i = 0; i < 200; ++i)
        marks << t.BookmarkAt(int(rng.bounded(Rows)));
    int jumped = 0;
    const double bookmarkMs = perCallUs(200, [&](int i) { jumped += t.GotoBookmark(marks[i]); }) / 1000.0;
    table.Add(QStringLiteral("bookmark jump"), bookmarkMs, QStringLiteral("ms"), QStringLiteral("< 1 ms"),
              jumped == 200 && bookmarkMs < 1);

    // Walking every row with every field, in the order of the primary index and of the name index,
    // beside the plain SQL walk; each on a connection of its own, the two in turn.
    int walked = 0;
    // Walks the table once in the given order, an empty name meaning the primary index, and
    // returns the milliseconds. Connecting and opening come before the clock starts; the row count
    // goes out through walked.
    auto walkAll = [&](const QString& index) {
        const auto fresh = bench::freshConnection(file);
        TTable peopleTable(*fresh, QStringLiteral("QVPeople"));
        peopleTable.SetIndexName(index);
        peopleTable.Open();
        QElapsedTimer w;
        w.start();
        qint64 sum = 0;
        int rows = 0;
        peopleTable.DisableControls();
        for (peopleTable.First(); !peopleTable.Eof(); peopleTable.Next(), ++rows)
            for (int f = 0; f < peopleTable.FieldCount(); ++f)
                sum += peopleTable.Field(f)->Value().isValid() ? 1 : 0;
        peopleTable.EnableControls();
        const double elapsed = ms(w);
        volatile qint64 keep = sum;
        (void)keep;
        walked = rows;
        return elapsed;
    };
    auto rawWalk = [&](const QByteArray& sql) {
        const auto fresh = bench::freshConnection(file);
        return rawMs(RawHandle(*fresh), sql);
    };
    // The first function's time comes back as Program, the second's as Raw.
    const bench::TCompared keyWalk = bench::alternate(
        5, [&] { return walkAll(QString()); },
        [&] { return rawWalk("SELECT rowid, * FROM QVPeople ORDER BY rowid"); });
    // Kept now, because the walk in name order overwrites walked.
    const int keyWalked = walked;
    // Rows over seconds: a walk of 400 ms makes exactly 500,000 rows/s, so the goal asks for less
    // than that.
    table.Add(QStringLiteral("walk all rows with fields (primary index)"), Rows / (keyWalk.Program / 1000.0),
              QStringLiteral("rows/s"), QStringLiteral("> 500000 rows/s"),
              keyWalked == Rows && Rows / (keyWalk.Program / 1000.0) > 500000,
              QStringLiteral("%1 rows/s").arg(Rows / (keyWalk.Raw / 1000.0), 0, 'f', 0));
    table.AtMost(QStringLiteral("  its time against the plain SQL walk"), keyWalk.Program / keyWalk.Raw,
                 QStringLiteral("x"), 2.0001);
    const bench::TCompared nameWalk = bench::alternate(
        5, [&] { return walkAll(QStringLiteral("NAME")); },
        [&] {
            // The same order as the NAME index, without case; rowid settles the order of people
            // with equal names.
            return rawWalk("SELECT rowid, * FROM QVPeople ORDER BY LASTNAME COLLATE QVNOCASE, "
                           "FIRSTNAME COLLATE QVNOCASE, rowid");
        });
    table.Add(QStringLiteral("walk in name order against the plain SQL walk"),
              nameWalk.Program / nameWalk.Raw, QStringLiteral("x"), QStringLiteral("< 2.0001 x"),
              walked == Rows && nameWalk.Program / nameWalk.Raw < 2.0001,
              QStringLiteral("%1 vs %2 rows/s")
                  .arg(Rows / (nameWalk.Program / 1000.0), 0, 'f', 0)
                  .arg(Rows / (nameWalk.Raw / 1000.0), 0, 'f', 0));

    // Writing: 10,000 new rows in one transaction, by the table object and by the raw library, in
    // turn, each on a connection of its own.
    // Counted on a connection of its own: the table objects above keep a read open on theirs.
    const auto count = [&file] {
        return bench::freshConnection(file)
            ->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople"))
            .toInt();
    };
    // Taken before any post, so that the difference afterwards is just the rows added. The posts
    // come after the walks, which expect exactly Rows rows.
    const int before = count();
    const auto programPosts = [&] {
        const auto fresh = bench::freshConnection(file, false);
        TTable w(*fresh, QStringLiteral("QVPeople"));
        w.Open();
        QElapsedTimer clock;
        // The table is already open here; beginning and committing the transaction are part of the
        // time.
        clock.start();
        fresh->BeginTransaction();
        for (int i = 0; i < 10000; ++i) {
            w.Insert();
            // Fields go by number, and 1, 2, 3, 4 and 6 match the five columns the raw insert
            // names. Fields 0 and 5 are left unset.
            w.Field(1)->SetValue(QStringLiteral("Newman"));
            w.Field(2)->SetValue(QStringLiteral("Nat"));
            w.Field(3)->SetValue(i);
            w.Field(4)->SetValue(QDate(1990, 1, 1));
            w.Field(6)->SetValue(QStringLiteral("12.50"));
            w.Post();
        }
        fresh->Commit();
        return ms(clock);
    };
    // Stores the same people as programPosts, with the preparation of the statement inside the
    // time.
    const auto rawPosts = [&] {
        const auto fresh = bench::freshConnection(file, false);
        sqlite3* h = RawHandle(*fresh);
        QElapsedTimer clock;
        clock.start();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(
            h, "INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID, BIRTHDATE, GIFT) VALUES (?,?,?,?,?)", -1,
            &st, nullptr);
        for (int i = 0; i < 10000; ++i) {
            sqlite3_bind_text(st, 1, "Newman", -1, SQLITE_STATIC);
            sqlite3_bind_text(st, 2, "Nat", -1, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, i);
            sqlite3_bind_text(st, 4, "1990-01-01", -1, SQLITE_STATIC);
            // The counterpart of the 12.50 posted above, as a whole number: 12.50 x 10,000.
            sqlite3_bind_int64(st, 5, 125000);
            // The result is not looked at here; a row that fails to be stored shows in the count
            // afterwards.
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        return ms(clock);
    };
    // Three rounds of both writers, 10,000 rows each time, add the 60,000 rows checked below.
    const bench::TCompared posts = bench::alternate(3, programPosts, rawPosts);
    const int added = count() - before;
    table.Add(QStringLiteral("10,000 posts in one transaction (%1 of 60,000 rows stored)").arg(added),
              posts.Program, QStringLiteral("ms"), QStringLiteral("< 1000 ms"),
              added == 6 * 10000 && posts.Program < 1000, bench::rawMsText(posts.Raw));

    // A peak only rises, so read last it covers the filling, the walks and the posts together.
    table.AtMost(QStringLiteral("peak memory"), static_cast<double>(peakMemoryMb()), QStringLiteral("MB"),
                 150);
    return table.Print();
}
