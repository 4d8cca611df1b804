// Storage engines side by side: the same table of 200,000 people opened, moved through, found
// and walked with table objects on the embedded engine and on a PostgreSQL server over its
// local socket, beside libpq doing the same reads. The server is the one named by --server or
// by QV_TEST_PG (scripts/pg-server starts one; see the README).
#include "BenchPeopleTable.h"
#include "BenchTable.h"

#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TPgEngine.h"
#include "core/model/TTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libpq-fe.h>

namespace {

constexpr int Rows = 200000;

// The same rows on every engine, written through the program's own bulk insert.
void fill(TDatabase& db) {
    QRandomGenerator rng(20261218);
    db.CreateTable(bench::PeopleTableDef());
    TTransaction tx(db);
    TBulkInsert insert(db, QStringLiteral("QVPeople"),
                       {QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"), QStringLiteral("FAMILYID"),
                        QStringLiteral("BIRTHDATE"), QStringLiteral("CITY"), QStringLiteral("GIFT"),
                        QStringLiteral("ACTIVE")},
                       true);
    for (int i = 0; i < Rows; ++i)
        insert.Add(
            {QString::fromLatin1(bench::LastNames[rng.bounded(24)]) + QString::number(rng.bounded(2000)),
             QString::fromLatin1(bench::FirstNames[rng.bounded(10)]), i / 3 + 1,
             QDate(1930, 1, 1).addDays(rng.bounded(30000)), QStringLiteral("Springfield"),
             QStringLiteral("%1.00").arg(rng.bounded(1000)), i % 2 == 0});
    insert.Finish();
    tx.Commit();
    db.RefreshStatistics();
}

struct TFigures {
    double OpenMs = 0;
    double MoveMs = 0;   // the slowest of First / Last / Next / Prior, per call
    double LocateMs = 0; // per record found by its number
    int Located = 0;
    double WalkRowsPerS = 0;
    int Walked = 0;
};

template <typename F> double perCallMs(int n, F f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return bench::ms(t) / n;
}

TFigures measure(TDatabase& db) {
    TFigures f;
    QElapsedTimer t;
    t.start();
    TTable people(db, QStringLiteral("QVPeople"));
    people.SetIndexName(QStringLiteral("NAME"));
    people.Open();
    f.OpenMs = bench::ms(t);
    people.Last();
    QVector<double> moves{perCallMs(200, [&](int) { people.First(); }),
                          perCallMs(200, [&](int) { people.Last(); })};
    people.First();
    moves << perCallMs(5000, [&](int) { people.Next(); });
    people.Last();
    moves << perCallMs(5000, [&](int) { people.Prior(); });
    f.MoveMs = *std::max_element(moves.begin(), moves.end());
    QRandomGenerator rng(7);
    f.LocateMs = perCallMs(200, [&](int) {
        f.Located += people.Locate(QStringLiteral("MEMBERID"), {int(rng.bounded(Rows)) + 1});
    });

    TTable walk(db, QStringLiteral("QVPeople"));
    walk.SetIndexName(QStringLiteral("NAME"));
    walk.Open();
    walk.DisableControls();
    t.restart();
    qint64 sum = 0;
    for (walk.First(); !walk.Eof(); walk.Next()) {
        sum += walk.Field(3)->AsInteger() + walk.Field(1)->AsString().size();
        ++f.Walked;
    }
    f.WalkRowsPerS = f.Walked / (bench::ms(t) / 1000.0);
    return f;
}

// libpq doing the reads of a walk in name order: every row with every field, in one result.
double rawWalkRowsPerS(const QString& server, int* rows) {
    PGconn* c = PQconnectdb(server.toUtf8().constData());
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexec(
        c, "SELECT memberid, lastname, firstname, familyid, birthdate, city, gift, active FROM qvpeople "
           "ORDER BY lastname COLLATE qvnocase, firstname COLLATE qvnocase, memberid");
    *rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    qint64 sum = 0;
    for (int i = 0; i < *rows; ++i)
        sum += QByteArray(PQgetvalue(r, i, 3)).toLongLong() + PQgetlength(r, i, 1);
    const double perS = *rows / (bench::ms(t) / 1000.0);
    PQclear(r);
    PQfinish(c);
    return sum >= 0 ? perS : 0;
}

// libpq doing the read of opening: the first window of numbers in name order.
double rawOpenMs(const QString& server) {
    PGconn* c = PQconnectdb(server.toUtf8().constData());
    QElapsedTimer t;
    t.start();
    const QByteArray sql =
        "SELECT memberid FROM qvpeople ORDER BY lastname COLLATE qvnocase, firstname COLLATE "
        "qvnocase, memberid LIMIT " +
        QByteArray::number(TTable::IdWindow());
    PGresult* r = PQexec(c, sql.constData());
    const double took = bench::ms(t);
    PQclear(r);
    PQfinish(c);
    return took;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QString server = qEnvironmentVariable("QV_TEST_PG");
    const QStringList args = app.arguments();
    if (const int at = static_cast<int>(args.indexOf(QStringLiteral("--server")));
        at >= 0 && at + 1 < args.size())
        server = args[at + 1];
    BenchTable table;
    if (server.isEmpty()) {
        std::printf(
            "No server: give --server \"host=... port=... user=... dbname=...\" or set QV_TEST_PG.\n");
        table.Add(QStringLiteral("a PostgreSQL server to measure"), 0, QString(), QStringLiteral("given"),
                  false);
        table.Print();
        return 1;
    }

    QTemporaryDir dir;
    TDatabase embedded(QStringLiteral("embedded"));
    embedded.OpenFile(dir.filePath(QStringLiteral("bench.db")));
    const QString database = QStringLiteral("qv_bench_engines");
    {
        TPgEngine admin(server);
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))->Step();
        admin.Prepare(QStringLiteral("CREATE DATABASE %1").arg(database))->Step();
    }
    const QString onServer = server + QStringLiteral(" dbname=") + database;
    TDatabase remote(QStringLiteral("server"));
    remote.OpenServer(onServer);

    std::printf("Filling %d rows on each engine...\n", Rows);
    QElapsedTimer t;
    t.start();
    fill(embedded);
    const double fillEmbedded = bench::ms(t);
    t.restart();
    fill(remote);
    const double fillServer = bench::ms(t);

    const TFigures e = measure(embedded);
    const TFigures s = measure(remote);
    int rawRows = 0;
    const double rawWalk = rawWalkRowsPerS(onServer, &rawRows);
    const double rawOpen = rawOpenMs(onServer);
    const auto versus = [](double embeddedValue, const QString& unit) {
        return QStringLiteral("embedded %1 %2").arg(embeddedValue, 0, 'f', 3).arg(unit);
    };

    table.Info(QStringLiteral("fill 200,000 rows, embedded"), fillEmbedded, QStringLiteral("ms"));
    table.Info(QStringLiteral("fill 200,000 rows, server"), fillServer, QStringLiteral("ms"));
    table.Add(QStringLiteral("server: open with index (first %1 read)").arg(TTable::IdWindow()), s.OpenMs,
              QStringLiteral("ms"), QStringLiteral("< 3x embedded"), s.OpenMs < 3 * qMax(e.OpenMs, 1.0),
              versus(e.OpenMs, QStringLiteral("ms")) +
                  QStringLiteral("; libpq %1 ms").arg(rawOpen, 0, 'f', 1));
    table.Add(QStringLiteral("server: First / Last / Next / Prior (slowest, per call)"), s.MoveMs,
              QStringLiteral("ms"), QStringLiteral("< 3x embedded"), s.MoveMs < 3 * qMax(e.MoveMs, 0.01),
              versus(e.MoveMs, QStringLiteral("ms")));
    table.Add(QStringLiteral("server: Locate by key (%1 of 200 found)").arg(s.Located), s.LocateMs,
              QStringLiteral("ms"), QStringLiteral("< 3x embedded"),
              s.Located == 200 && e.Located == 200 && s.LocateMs < 3 * qMax(e.LocateMs, 0.05),
              versus(e.LocateMs, QStringLiteral("ms")));
    table.Add(QStringLiteral("server: walk in name order (%1 rows)").arg(s.Walked), s.WalkRowsPerS,
              QStringLiteral("rows/s"), QStringLiteral("> 200000 rows/s"),
              s.Walked == Rows && e.Walked == Rows && s.WalkRowsPerS > 200000,
              QStringLiteral("libpq %1 rows/s (%2 rows); embedded %3 rows/s")
                  .arg(rawWalk, 0, 'f', 0)
                  .arg(rawRows)
                  .arg(e.WalkRowsPerS, 0, 'f', 0));
    table.Info(QStringLiteral("peak memory"), bench::peakMemoryMb(), QStringLiteral("MB"));
    const int missed = table.Print();
    remote.Close();
    {
        TPgEngine admin(server);
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))->Step();
    }
    return missed == 0 ? 0 : 1;
}
