// Table-layer benchmark: a table of 200,000 rows moved through, searched, walked and written
// with table objects, beside the same work done with plain SQL on the same file.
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

constexpr int Rows = 200000;

using bench::ms;
using bench::peakMemoryMb;

TTableDef benchDef() {
    TTableDef d;
    d.TableName = QStringLiteral("QVPeople");
    d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
        .Add(QStringLiteral("LASTNAME"), TFieldType::String, 30)
        .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 20)
        .Add(QStringLiteral("FAMILYID"), TFieldType::Integer)
        .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date)
        .Add(QStringLiteral("CITY"), TFieldType::String, 30)
        .Add(QStringLiteral("GIFT"), TFieldType::Currency)
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
    d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FAMILYID"), QStringLiteral("FAMILYID"));
    return d;
}

const char* const lastNames[] = {"Adams", "Baker", "Clark", "Davis",  "Evans", "Foster", "Garcia", "Hughes",
                                 "Irwin", "Jones", "King",  "Lewis",  "Moore", "Nolan",  "Owens",  "Parker",
                                 "Quinn", "Reed",  "Smith", "Turner", "Usher", "Vance",  "Walker", "Young"};
const char* const firstNames[] = {"Ann", "Ben", "Cara", "Dan", "Eve", "Finn", "Gail", "Hugo", "Ida", "Jack"};

void fill(TDatabase& db) {
    QRandomGenerator rng(20261216);
    sqlite3* h = db.Handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID, BIRTHDATE, CITY, GIFT, ACTIVE) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)",
                       -1, &st, nullptr);
    for (int i = 0; i < Rows; ++i) {
        const QByteArray last =
            QByteArray(lastNames[rng.bounded(24)]) + QByteArray::number(rng.bounded(2000));
        const QByteArray date = QDate(1930, 1, 1).addDays(rng.bounded(30000)).toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, 1, last.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, firstNames[rng.bounded(10)], -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, i / 3 + 1);
        sqlite3_bind_text(st, 4, date.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "Springfield", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 6, rng.bounded(1000000));
        sqlite3_bind_int(st, 7, i % 2);
        sqlite3_step(st);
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
    return static_cast<double>(t.nsecsElapsed()) / 1e3 / n;
}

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
    db.CreateTable(benchDef());
    std::printf("Filling %d rows...\n", Rows);
    fill(db);
    BenchTable table;

    // Opening reads the first window of record numbers in the index's order; the raw library
    // reads the same window.
    TTable t(db, QStringLiteral("QVPeople"));
    QElapsedTimer timer;
    timer.start();
    t.SetIndexName(QStringLiteral("NAME"));
    t.Open();
    const double openMs = ms(timer);
    const QByteArray nameOrder =
        "SELECT rowid FROM QVPeople ORDER BY LASTNAME COLLATE QVNOCASE, FIRSTNAME COLLATE QVNOCASE, rowid";
    const QByteArray window = " LIMIT " + QByteArray::number(TTable::IdWindow());
    table.AtMost(QStringLiteral("open with index (200,000 rows; first %1 read)").arg(TTable::IdWindow()),
                 openMs, QStringLiteral("ms"), 100,
                 QStringLiteral("%1 ms").arg(rawMs(db.Handle(), nameOrder + window), 0, 'f', 1));

    // A range counted: its whole list of record numbers is read.
    TTable ranged(db, QStringLiteral("QVPeople"));
    ranged.SetIndexName(QStringLiteral("FAMILYID"));
    timer.restart();
    ranged.Open();
    ranged.SetRange({1000}, {30000});
    const int inRange = ranged.RecordCount();
    const double rangeMs = ms(timer);
    table.AtMost(
        QStringLiteral("open with index and range, counted (%1 rows)").arg(inRange), rangeMs,
        QStringLiteral("ms"), 100,
        QStringLiteral("%1 ms").arg(rawMs(db.Handle(), "SELECT rowid FROM QVPeople WHERE FAMILYID BETWEEN "
                                                       "1000 AND 30000 ORDER BY FAMILYID, rowid"),
                                    0, 'f', 1));

    // The first Last() of a table just opened reads the count and the end of its order, not the
    // middle.
    bench::AddColdLast(table, db, QStringLiteral("first Last() after opening (cold, alone)"),
                       QStringLiteral("QVPeople"), QStringLiteral("NAME"),
                       "LASTNAME COLLATE QVNOCASE DESC, FIRSTNAME COLLATE QVNOCASE DESC, rowid DESC");

    // Moves once the order is read (the first Last() above is measured on its own).
    t.Last();
    QVector<double> moves;
    moves << perCallUs(1000, [&](int) { t.First(); }) << perCallUs(1000, [&](int) { t.Last(); });
    t.First();
    moves << perCallUs(20000, [&](int) { t.Next(); });
    t.Last();
    moves << perCallUs(20000, [&](int) { t.Prior(); });
    const double worstMove = *std::max_element(moves.begin(), moves.end()) / 1000.0;
    table.AtMost(QStringLiteral("First / Last / Next / Prior (slowest, per call)"), worstMove,
                 QStringLiteral("ms"), 1);

    QRandomGenerator rng(7);
    const double locateMs =
        perCallUs(500, [&](int) { t.Locate(QStringLiteral("MEMBERID"), {int(rng.bounded(Rows)) + 1}); }) /
        1000.0;
    table.AtMost(QStringLiteral("Locate by key"), locateMs, QStringLiteral("ms"), 1);
    const double findMs = perCallUs(500,
                                    [&](int i) {
                                        t.FindKey({QString::fromLatin1(lastNames[i % 24]) +
                                                   QString::number(rng.bounded(2000))});
                                    }) /
                          1000.0;
    table.AtMost(QStringLiteral("FindKey on the name index"), findMs, QStringLiteral("ms"), 1);
    QVector<TTable::TBookmark> marks;
    for (int i = 0; i < 200; ++i)
        marks << t.BookmarkAt(int(rng.bounded(Rows)));
    const double bookmarkMs = perCallUs(200, [&](int i) { t.GotoBookmark(marks[i]); }) / 1000.0;
    table.AtMost(QStringLiteral("bookmark jump"), bookmarkMs, QStringLiteral("ms"), 1);

    // Walking every row with every field, in the order of the primary index and of the name index.
    auto walkAll = [&](TTable& table) {
        QElapsedTimer w;
        w.start();
        qint64 sum = 0;
        table.DisableControls();
        for (table.First(); !table.Eof(); table.Next())
            for (int f = 0; f < table.FieldCount(); ++f)
                sum += table.Field(f)->Value().isValid() ? 1 : 0;
        table.EnableControls();
        volatile qint64 keep = sum;
        (void)keep;
        return ms(w);
    };
    TTable byKey(db, QStringLiteral("QVPeople"));
    byKey.Open();
    const double keyWalk = walkAll(byKey);
    const double rawKeyWalk = rawMs(db.Handle(), "SELECT rowid, * FROM QVPeople ORDER BY rowid");
    table.AtLeast(QStringLiteral("walk all rows with fields (primary index)"), Rows / (keyWalk / 1000.0),
                  QStringLiteral("rows/s"), 500000,
                  QStringLiteral("%1 rows/s").arg(Rows / (rawKeyWalk / 1000.0), 0, 'f', 0));
    table.AtMost(QStringLiteral("  its time against the plain SQL walk"), keyWalk / rawKeyWalk,
                 QStringLiteral("x"), 2.0001);
    const double nameWalk = walkAll(t);
    const double rawNameWalk =
        rawMs(db.Handle(), "SELECT rowid, * FROM QVPeople ORDER BY LASTNAME COLLATE QVNOCASE, "
                           "FIRSTNAME COLLATE QVNOCASE, rowid");
    table.AtMost(QStringLiteral("walk in name order against the plain SQL walk"), nameWalk / rawNameWalk,
                 QStringLiteral("x"), 2.0001,
                 QStringLiteral("%1 vs %2 rows/s")
                     .arg(Rows / (nameWalk / 1000.0), 0, 'f', 0)
                     .arg(Rows / (rawNameWalk / 1000.0), 0, 'f', 0));

    // Writing.
    TTable w(db, QStringLiteral("QVPeople"));
    w.Open();
    timer.restart();
    db.BeginTransaction();
    for (int i = 0; i < 10000; ++i) {
        w.Insert();
        w.Field(1)->SetValue(QStringLiteral("Newman"));
        w.Field(2)->SetValue(QStringLiteral("Nat"));
        w.Field(3)->SetValue(i);
        w.Field(4)->SetValue(QDate(1990, 1, 1));
        w.Field(6)->SetValue(QStringLiteral("12.50"));
        w.Post();
    }
    db.Commit();
    const double postMs = ms(timer);
    timer.restart();
    sqlite3_exec(db.Handle(), "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db.Handle(),
        "INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FAMILYID, BIRTHDATE, GIFT) VALUES (?,?,?,?,?)", -1, &st,
        nullptr);
    for (int i = 0; i < 10000; ++i) {
        sqlite3_bind_text(st, 1, "Newman", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, "Nat", -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, i);
        sqlite3_bind_text(st, 4, "1990-01-01", -1, SQLITE_STATIC);
        sqlite3_bind_int64(st, 5, 125000);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db.Handle(), "COMMIT", nullptr, nullptr, nullptr);
    table.AtMost(QStringLiteral("10,000 posts in one transaction"), postMs, QStringLiteral("ms"), 1000,
                 QStringLiteral("%1 ms").arg(ms(timer), 0, 'f', 1));

    table.AtMost(QStringLiteral("peak memory"), static_cast<double>(peakMemoryMb()), QStringLiteral("MB"),
                 150);
    return table.Print();
}
