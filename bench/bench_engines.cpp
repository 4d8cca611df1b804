// Storage engines side by side: the same table of 200,000 people opened, moved through, found
// and walked with table objects on the embedded engine and on a PostgreSQL server over its
// local socket, beside libpq doing the same reads; ten workstations (processes) entering and
// posting gifts in one server dataset at once; the large congregation copied to the server and back. The
// server is the one named by --server or by QV_TEST_PG (scripts/pg-server starts one; see the
// README); --dataset <folder> takes the large congregation made before (else one is made).
#include "BenchLarge.h"
#include "BenchPeopleTable.h"
#include "BenchTable.h"

#include "contributions/model/TContributionPosting.h"
#include "contributions/model/TdmContributions.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TDatasetCopy.h"
#include "core/model/TPgEngine.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <libpq-fe.h>

namespace {

// The number of rows in the people table; measure() also draws its Locate keys from 1 to this
// number. The "200,000 rows" labels in main are plain text, so a change here has to be made there
// too.
constexpr int Rows = 200000;

// The same rows on every engine, written through the program's own bulk insert.
void fill(TDatabase& db) {
    // The fixed seed gives both engines the same people: main calls fill() once for each engine,
    // and each call starts the sequence again.
    QRandomGenerator rng(20261218);
    db.CreateTable(bench::PeopleTableDef());
    TTransaction tx(db);
    TBulkInsert insert(db, QStringLiteral("QVPeople"),
                       {QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"), QStringLiteral("FAMILYID"),
                        QStringLiteral("BIRTHDATE"), QStringLiteral("CITY"), QStringLiteral("GIFT"),
                        QStringLiteral("ACTIVE")},
                       true);
    // FAMILYID puts three people in a family: rows 0, 1 and 2 get 1, and the last row, 199,999,
    // gets 66,667. MEMBERID is not among the columns given, yet measure() looks for numbers 1 to
    // Rows, so the numbering has to start at 1 and leave no gaps.
    for (int i = 0; i < Rows; ++i)
        insert.Add(
            {QString::fromLatin1(bench::LastNames[rng.bounded(24)]) + QString::number(rng.bounded(2000)),
             QString::fromLatin1(bench::FirstNames[rng.bounded(10)]), i / 3 + 1,
             QDate(1930, 1, 1).addDays(rng.bounded(30000)), QStringLiteral("Springfield"),
             QStringLiteral("%1.00").arg(rng.bounded(1000)), i % 2 == 0});
    insert.Finish();
    tx.Commit();
    // Runs after the commit, when the rows are in place, and counts in the fill time, since main
    // stops its timer when fill() returns.
    db.RefreshStatistics();
}

// The results of one engine. The counts stand beside the times so that main can reject a fast run
// that did not do the work: Located has to reach 200 and Walked has to reach Rows.
struct TFigures {
    double OpenMs = 0;
    int FirstRead = 0;   // record numbers read by opening
    double MoveMs = 0;   // the slowest of First / Last / Next / Prior, per call
    double LocateMs = 0; // per record found by its number
    int Located = 0;
    double WalkRowsPerS = 0;
    int Walked = 0;
};

// Times the whole loop and divides by n, so calls far shorter than a clock tick still give a
// usable figure. The result is a mean that hides a single slow call, and n must be above zero.
template <typename F> double perCallMs(int n, F f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return bench::ms(t) / n;
}

// Takes a copy because it sorts. Five values 9, 2, 5, 3, 4 become 2, 3, 4, 5, 9, and index 5 / 2 =
// 2 gives 4. With an even count it returns the upper of the two middle values, and with none it
// returns 0.
double median(QVector<double> v) {
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v[v.size() / 2];
}

// Runs the same steps in the same order on either engine, so the two results can be set against
// each other. The table must have been filled first.
TFigures measure(TDatabase& db) {
    TFigures f;
    QElapsedTimer t;
    // Opening: a new table object each time, the median of five.
    QVector<double> opens;
    for (int i = 0; i < 5; ++i) {
        t.restart();
        TTable opened(db, QStringLiteral("QVPeople"));
        opened.SetIndexName(QStringLiteral("NAME"));
        opened.Open();
        opens << bench::ms(t);
        // Each round overwrites this, so the last opening's count stays. Main passes the server's
        // count to rawOpenMs() as the size of its window.
        f.FirstRead = opened.FirstRead();
    }
    f.OpenMs = median(opens);
    TTable people(db, QStringLiteral("QVPeople"));
    people.SetIndexName(QStringLiteral("NAME"));
    people.Open();
    // This untimed move to the end makes the first timed First() cross the whole table. The braces
    // below are evaluated from left to right, so the First calls finish before the Last calls
    // begin.
    people.Last();
    QVector<double> moves{perCallMs(200, [&](int) { people.First(); }),
                          perCallMs(200, [&](int) { people.Last(); })};
    // Going back to the first row leaves room for 5,000 Next calls among 200,000 rows, so none of
    // them is a cheap call at the end of the table. Last() does the same for Prior below.
    people.First();
    moves << perCallMs(5000, [&](int) { people.Next(); });
    people.Last();
    moves << perCallMs(5000, [&](int) { people.Prior(); });
    // This is the slowest of four averages, one for each kind of move, not the slowest single
    // call.
    f.MoveMs = *std::max_element(moves.begin(), moves.end());
    QRandomGenerator rng(7);
    // bounded(Rows) gives 0 to 199,999, so adding 1 covers each number from 1 to 200,000. The seed
    // makes both engines look for the same 200 numbers, and each hit adds one to Located.
    f.LocateMs = perCallMs(200, [&](int) {
        f.Located += people.Locate(QStringLiteral("MEMBERID"), {int(rng.bounded(Rows)) + 1});
    });

    TTable walk(db, QStringLiteral("QVPeople"));
    walk.SetIndexName(QStringLiteral("NAME"));
    walk.Open();
    walk.DisableControls();
    t.restart();
    // Reading two fields in each row makes the walk pay for fetching values as well as moving.
    // rawWalkRowsPerS() reads its columns 3 and 1 in the same way; the sum itself is not reported.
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
    // The connection is made before the timer starts, so the rate covers the query, the transfer
    // and the reading of the result, but not connecting.
    PGconn* c = PQconnectdb(server.toUtf8().constData());
    QElapsedTimer t;
    t.start();
    PGresult* r = PQexec(
        c,
        "SELECT memberid, lastname, firstname, familyid, birthdate, city, gift, active FROM qvpeople "
        "ORDER BY lastname COLLATE qvnocase NULLS FIRST, firstname COLLATE qvnocase NULLS FIRST, memberid");
    *rows = PQresultStatus(r) == PGRES_TUPLES_OK ? PQntuples(r) : 0;
    qint64 sum = 0;
    // libpq hands the values over as text here, so the family number is parsed and the length of
    // the last name added, to match the work done in measure().
    for (int i = 0; i < *rows; ++i)
        sum += QByteArray(PQgetvalue(r, i, 3)).toLongLong() + PQgetlength(r, i, 1);
    const double perS = *rows / (bench::ms(t) / 1000.0);
    PQclear(r);
    PQfinish(c);
    // Using the sum in the result keeps the reading loop from being optimised away. Family numbers
    // and lengths are not negative, so the rate is what comes back; a failed query has no rows and
    // gives 0.
    return sum >= 0 ? perS : 0;
}

// libpq doing the read of opening: the first window of numbers in name order, the median of
// five on a connection that has read before (as the program's has).
double rawOpenMs(const QString& server, int window) {
    PGconn* c = PQconnectdb(server.toUtf8().constData());
    // The limit is the count of record numbers the program itself read on opening, so both fetch
    // the same amount.
    const QByteArray sql =
        "SELECT memberid FROM qvpeople ORDER BY lastname COLLATE qvnocase NULLS FIRST, firstname "
        "COLLATE qvnocase NULLS FIRST, memberid LIMIT " +
        QByteArray::number(window);
    PQclear(PQexec(c, sql.constData()));
    QVector<double> took;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        PGresult* r = PQexec(c, sql.constData());
        QVector<qint64> ids;
        for (int row = 0; row < PQntuples(r); ++row)
            ids << QByteArray(PQgetvalue(r, row, 0)).toLongLong();
        // The time is taken after the numbers are converted to integers and before the result is
        // freed.
        took << bench::ms(t);
        PQclear(r);
    }
    PQfinish(c);
    return median(took);
}

constexpr int Workstations = 10;
constexpr int GiftsEach = 1000;

// One workstation, as a treasurer uses it: its gifts typed one by one into the batch of the
// contributions (with the batch's own rules: stamps, the giver found by envelope), then its
// batch posted. Exit status 0 when every gift was posted.
int enterAndPostGifts(const QString& connection, int workstation) {
    try {
        TdmDatabase db(QStringLiteral("workstation"));
        db.OpenServer(connection);
        db.SetBusyTimeout(20000);
        TQVGlobals g;
        // The loop below never sets ADDEDBY, yet the filter looks for this number in it. The
        // batch's stamps have to take it from here, so each workstation needs a number of its own.
        g.CurrentUserId = workstation;
        TdmContributions contributions(db, g);
        auto batch = contributions.NewUnpostedTable();
        batch->Open();
        for (int i = 0; i < GiftsEach; ++i) {
            batch->Insert();
            (*batch)[QStringLiteral("ENVELOPE")].SetValue(1000 + i % 300);
            (*batch)[QStringLiteral("FUNDID")].SetValue(1);
            (*batch)[QStringLiteral("CONDATE")].SetValue(QDate(2026, 12, 13));
            (*batch)[QStringLiteral("AMOUNT")].SetValue(QStringLiteral("%1.25").arg(i % 90 + 1));
            batch->Post();
        }
        // This workstation's own gifts: the batch is shared by the office.
        TTableFilter mine;
        mine.Root = TFilterNode::MakeGroup(
            TFilterNode::And,
            {TFilterNode::MakeCondition(QStringLiteral("ADDEDBY"), TFilterOperator::Equal, {workstation})});
        batch->SetFilter(mine);
        // Post gets the filtered batch, so the count must be exactly GiftsEach: fewer means that
        // gifts were lost, more that another workstation's gifts were taken along.
        const int posted = TContributionPosting(db).Post(*batch);
        if (posted != GiftsEach) {
            std::fprintf(stderr, "workstation %d: %d of %d gifts posted\n", workstation, posted, GiftsEach);
            return 1;
        }
    } catch (const EQvError& e) {
        std::fprintf(stderr, "workstation %d: %s\n", workstation, qPrintable(e.Message()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // Must come before the rest of main: the posting stage starts this same program with three
    // arguments, which makes argc 4. Without this branch each child would run the whole benchmark
    // and start children of its own.
    if (argc == 4 && QByteArray(argv[1]) == "--post-gifts")
        return enterAndPostGifts(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
    QString server = qEnvironmentVariable("QV_TEST_PG");
    const QStringList args = app.arguments();
    // The option wins over QV_TEST_PG; as the last argument, with no value after it, it is
    // ignored.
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

    // Declared before the embedded database, so it is destroyed after it and the folder is still
    // there while the database is open.
    QTemporaryDir dir;
    TDatabase embedded(QStringLiteral("embedded"));
    embedded.OpenFile(dir.filePath(QStringLiteral("bench.db")));
    const QString database = QStringLiteral("qv_bench_engines");
    {
        // Connects to the database named in the server string, because PostgreSQL cannot drop the
        // database a session is using. Dropping first clears what an interrupted run left behind.
        TPgEngine admin(server);
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))->Step();
        admin.Prepare(QStringLiteral("CREATE DATABASE %1").arg(database))->Step();
    }
    // libpq takes the last value when a keyword is repeated, so this dbname replaces the one
    // given. It works for the keyword=value form of the string.
    const QString onServer = server + QStringLiteral(" dbname=") + database;
    TdmDatabase remote(QStringLiteral("server"));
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
    const double rawOpen = rawOpenMs(onServer, s.FirstRead);
    const auto versus = [](double embeddedValue, const QString& unit) {
        return QStringLiteral("embedded %1 %2").arg(embeddedValue, 0, 'f', 3).arg(unit);
    };

    table.Info(QStringLiteral("fill 200,000 rows, embedded"), fillEmbedded, QStringLiteral("ms"));
    table.Info(QStringLiteral("fill 200,000 rows, server"), fillServer, QStringLiteral("ms"));
    // The embedded time counts as at least 1 ms: if it opens in 0.2 ms, the server may take up to
    // 3 ms instead of 0.6. The move and Locate rows below have floors of 0.01 and 0.05 ms for the
    // same reason.
    table.Add(
        QStringLiteral("server: open with index (first %1 read; embedded %2; median of 5)")
            .arg(s.FirstRead)
            .arg(e.FirstRead),
        s.OpenMs, QStringLiteral("ms"), QStringLiteral("< 3x embedded"), s.OpenMs < 3 * qMax(e.OpenMs, 1.0),
        versus(e.OpenMs, QStringLiteral("ms")) + QStringLiteral("; libpq %1 ms").arg(rawOpen, 0, 'f', 2));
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

    // Ten workstations entering and posting gifts in one dataset at once: a dataset of its own.
    remote.Close();
    const QString postingDatabase = QStringLiteral("qv_bench_posting");
    {
        TPgEngine admin(server);
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(postingDatabase))->Step();
        admin.Prepare(QStringLiteral("CREATE DATABASE %1").arg(postingDatabase))->Step();
    }
    const QString posting = server + QStringLiteral(" dbname=") + postingDatabase;
    remote.OpenServer(posting);
    {
        TQVGlobals g;
        // The tables are made once, before any workstation starts, so the ten processes do not
        // compete to create them.
        TdmPeople(remote, g).CreateTables();
        TdmContributions(remote, g).CreateTables();
    }
    {
        std::printf("Ten workstations entering and posting %d gifts each...\n", GiftsEach);
        std::fflush(stdout);
        QVector<QProcess*> clients;
        t.restart();
        for (int w = 1; w <= Workstations; ++w) {
            // The application object owns the processes and deletes them at the end of main.
            auto* p = new QProcess(&app);
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--post-gifts"), posting, QString::number(w)});
            clients << p;
        }
        int failed = 0;
        // The processes run side by side, so waiting for them in turn takes about as long as the
        // slowest. One that times out, crashes or returns a status other than 0 counts as one
        // failure.
        for (QProcess* p : clients)
            if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
                ++failed;
        const double postedMs = bench::ms(t);
        const qint64 posted = remote.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVCOP")).toLongLong();
        const qint64 left = remote.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVCON")).toLongLong();
        // Fewer distinct keys than posted rows would mean that two workstations were given the
        // same COID.
        const qint64 keys =
            remote.ScalarQuery(QStringLiteral("SELECT COUNT(DISTINCT COID) FROM QVCOP")).toLongLong();
        table.Add(QStringLiteral("server: %1 workstations x %2 gifts entered and posted at once (%3 posted, "
                                 "%4 keys, %5 left, %6 failed)")
                      .arg(Workstations)
                      .arg(GiftsEach)
                      .arg(posted)
                      .arg(keys)
                      .arg(left)
                      .arg(failed),
                  postedMs / 1000.0, QStringLiteral("s"), QStringLiteral("< 30 s, all posted"),
                  failed == 0 && posted == Workstations * GiftsEach && keys == posted && left == 0 &&
                      postedMs < 30000);
    }
    remote.Close();

    // The large congregation moved to the server and back.
    QString large;
    // A failed generation leaves the name empty, which the block below turns into an error.
    if (const int at = static_cast<int>(args.indexOf(QStringLiteral("--dataset")));
        at >= 0 && at + 1 < args.size())
        large = args[at + 1];
    else
        large = bench::GenerateLarge(dir.filePath(QStringLiteral("Large")))
                    ? dir.filePath(QStringLiteral("Large"))
                    : QString();
    // These starting values stand if the copy throws. Its time would then be 0 and within the
    // limit, so both result rows also ask for copied.
    bool copied = false;
    double toServerMs = 0, backMs = 0;
    qint64 copiedRows = 0;
    const QString copyDatabase = QStringLiteral("qv_bench_copy");
    try {
        {
            TPgEngine admin(server);
            admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copyDatabase))->Step();
            admin.Prepare(QStringLiteral("CREATE DATABASE %1").arg(copyDatabase))->Step();
        }
        if (large.isEmpty())
            throw EQvError(QStringLiteral("no large congregation"));
        std::printf("Copying the large congregation to the server and back...\n");
        std::fflush(stdout);
        TDatabase file(QStringLiteral("large"));
        file.OpenFile(TdmDatabase::DatabaseFileName(large), true);
        TDatabase there(QStringLiteral("there"));
        there.OpenServer(server + QStringLiteral(" dbname=") + copyDatabase);
        t.restart();
        const QVector<TTableSum> sent = TDatasetCopy::Copy(file, there);
        toServerMs = bench::ms(t);
        TDatabase back(QStringLiteral("back"));
        back.OpenFile(dir.filePath(QStringLiteral("back.db")));
        t.restart();
        // The second copy reads what the first one wrote, so equal sums for the tables show that
        // the data came through both trips unchanged.
        const QVector<TTableSum> returned = TDatasetCopy::Copy(there, back);
        backMs = bench::ms(t);
        for (const TTableSum& sum : sent)
            copiedRows += sum.Rows;
        // The row count guards against two empty lists, which would also compare as equal.
        copied = sent == returned && copiedRows > 0;
    } catch (const EQvError& failure) {
        std::fprintf(stderr, "copy: %s\n", qPrintable(failure.Message()));
    }
    table.Add(QStringLiteral("copy the large congregation to the server (%1 rows, compared)").arg(copiedRows),
              toServerMs / 1000.0, QStringLiteral("s"), QStringLiteral("< 60 s, identical"),
              copied && toServerMs < 60000);
    table.Add(QStringLiteral("copy it back into a file (compared, sums as sent)"), backMs / 1000.0,
              QStringLiteral("s"), QStringLiteral("< 60 s, identical"), copied && backMs < 60000);

    table.Info(QStringLiteral("peak memory"), bench::peakMemoryMb(), QStringLiteral("MB"));
    const int missed = table.Print();
    {
        // PostgreSQL refuses to drop a database that is still in use. By now remote has been
        // closed and the copy's connection has gone out of scope.
        TPgEngine admin(server);
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database))->Step();
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(copyDatabase))->Step();
    }
    return missed == 0 ? 0 : 1;
}
