// Contributions benchmark on the large congregation (20,000 households, 50,000 people, a
// million posted gifts): posting a batch of 10,000 gifts, the statements of every contributor
// for one calendar year into one PDF (pages per second beside the report engine's own rate on
// a plain list, and the peak memory), removing 1,000 planted duplicates among the million
// gifts, and the Contribution Manager opened and moved through a batch of 1,000 gifts with its
// running totals (offscreen when there is no display).
#include "BenchLarge.h"
#include "BenchTable.h"

#include "../tests/common/QvSampleReport.h"
#include "contributions/model/TContributionEntry.h"
#include "contributions/model/TContributionPosting.h"
#include "contributions/model/TContributionStatement.h"
#include "contributions/model/TDuplicateContributions.h"
#include "contributions/model/TdmContributions.h"
#include "contributions/ui/TContributionManager.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TTable.h"
#include "people/model/TdmPeople.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/TReportRunner.h"

#include <QApplication>
#include <QLineEdit>
#include <ctime>

using bench::ms;

namespace {

// The peak memory from now on: the kernel's high-water mark is reset, so that what the
// generation of the data took does not count.
void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The processor time this program has used, in seconds: beside a wall-clock figure it shows
// how much of the time the machine gave to it (on a busy machine the two part).
double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}
QString cpuNote(double from, double wall) {
    return QStringLiteral("processor %1 s of the %2 s")
        .arg(cpuSeconds() - from, 0, 'f', 2)
        .arg(wall, 0, 'f', 2);
}

// Gifts of the last Sunday into the unposted batch, as typed by envelope.
void fillBatch(TDatabase& db, int gifts) {
    QVector<int> envelopes, funds;
    auto q =
        db.OpenQuery(QStringLiteral("SELECT DISTINCT ENVELOPE FROM QVPeople WHERE ENVELOPE <> 0 ORDER BY 1"));
    while (q->next())
        envelopes << q->value(0).toInt();
    q = db.OpenQuery(QStringLiteral("SELECT FUNDID FROM QVCOF ORDER BY FUNDID"));
    while (q->next())
        funds << q->value(0).toInt();
    q.reset();
    const QDate sunday = TContributionEntry::LatestSunday(QDate::currentDate());
    TTransaction t(db);
    TBulkInsert batch(db, QLatin1String(TdmContributions::UnpostedTableName),
                      {"ENVELOPE", "FUNDID", "CONDATE", "AMOUNT", "CASH"});
    for (int i = 0; i < gifts; ++i)
        batch.Add({envelopes[(i * 7919) % envelopes.size()], funds[i % funds.size()], sunday,
                   QVariant::fromValue(TCurrency::FromUnits(50000 + (i % 40) * 25000)), i % 6 == 0});
    batch.Finish();
    t.Commit();
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large); the
    // work is done on a copy of it, which this program changes.
    const QStringList args = QCoreApplication::arguments();
    // "--only <post|statements|duplicates|manager>" measures one of the four.
    const qsizetype onlyAt = args.indexOf(QLatin1String("--only"));
    const QString only = onlyAt > 0 && onlyAt + 1 < args.size() ? args[onlyAt + 1] : QString();
    const auto measure = [&only](const char* part) { return only.isEmpty() || only == QLatin1String(part); };
    const bool reuse = args.size() >= 3 && args[1] == QLatin1String("--dataset");
    QTemporaryDir dir;
    const QString folder = reuse ? bench::WorkingCopy(args[2], dir, QStringLiteral("Large"))
                                 : dir.filePath(QStringLiteral("Large"));
    if (folder.isEmpty()) {
        std::fprintf(stderr, "Cannot copy %s.\n", qPrintable(args[2]));
        return 2;
    }
    if (!reuse) {
        std::printf("Generating the large congregation...\n");
        std::fflush(stdout);
        if (!bench::GenerateLarge(folder))
            return 2;
    }

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    g.Settings.ContributeByName = false;
    g.Settings.ChurchName = QStringLiteral("Grace Fellowship Church");
    g.Settings.ChurchAddress1 = QStringLiteral("100 Church Road");
    g.Settings.ChurchCity = QStringLiteral("Springfield");
    g.Settings.ChurchState = QStringLiteral("IL");
    g.Settings.ChurchZip = QStringLiteral("62701");
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    g.CurrentUserIsAdmin = true;
    const auto& contributions = dataset.Require<TdmContributions>();
    const auto& people = dataset.Require<TdmPeople>();
    const qint64 posted = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOP")).toLongLong();
    std::printf("posted gifts %lld, people %d\n", static_cast<long long>(posted),
                db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt());

    BenchTable table;
    QElapsedTimer timer;

    // Posting a batch of 10,000 gifts.
    if (measure("post")) {
        db.ExecQuery(QStringLiteral("DELETE FROM QVCON"));
        fillBatch(db, 10000);
        auto batch = contributions.NewUnpostedTable();
        batch->SetIndexName(QStringLiteral("CONDATE"));
        batch->Open();
        timer.start();
        const double cpu = cpuSeconds();
        int moved = 0;
        try {
            moved = TContributionPosting(db).Post(*batch);
        } catch (const EQvError& e) {
            std::fprintf(stderr, "Posting failed: %s\n", qPrintable(e.Message()));
        }
        const double seconds = ms(timer) / 1000;
        const bool complete =
            moved == 10000 && db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCON")).toInt() == 0;
        table.Add(QStringLiteral("post 10,000 unposted gifts (%1 moved)").arg(moved), seconds,
                  QStringLiteral("s"), QStringLiteral("< 2 s"), complete && seconds < 2,
                  cpuNote(cpu, seconds));
    }

    // Every contributor's statement for the last calendar year, into one PDF: the pages made
    // (the gifts read and drawn), then written by the PDF engine. The engine's raw rate is how
    // fast it writes these same pages, and a plain 500-page list from start to end.
    if (measure("statements")) {
        double listRate = 0;
        {
            TReportSetup setup;
            qvtest::SampleListReport list(setup, 500 * 48);
            TReportRunner runner;
            timer.restart();
            if (runner.RunToFile(list, home.filePath(QStringLiteral("list.pdf"))))
                listRate = runner.Document().PageCount() / (ms(timer) / 1000);
        }
        const int year = QDate::currentDate().year() - 1;
        resetPeakMemory();
        TContributionStatement statements(g, db, messages);
        statements.Selection.BeginDate = QDate(year, 1, 1);
        statements.Selection.EndDate = QDate(year, 12, 31);
        const QString pdf = home.filePath(QStringLiteral("statements.pdf"));
        ReportDocument doc;
        const double cpu = cpuSeconds();
        timer.restart();
        bool ok = statements.Generate(doc);
        const double generateSeconds = ms(timer) / 1000;
        QString error;
        timer.restart();
        ok = ok && ReportFormats::ByExtension(QStringLiteral("pdf"))->Write(doc, pdf, &error);
        const double writeSeconds = ms(timer) / 1000;
        const double seconds = generateSeconds + writeSeconds;
        const int pages = doc.PageCount();
        const long peak = bench::peakMemoryMb();
        if (!ok)
            std::fprintf(stderr, "Statements failed: %s\n", qPrintable(error));
        std::printf(
            "statements: %d contributors, %d pages, %.1f MB of PDF; made in %.1f s, written in %.1f s\n",
            statements.StatementCount(), pages, QFileInfo(pdf).size() / 1048576.0, generateSeconds,
            writeSeconds);
        table.Add(QStringLiteral("statements for %1, every contributor, to PDF").arg(year), seconds,
                  QStringLiteral("s"), QStringLiteral("< 60 s"), ok && pages > 0 && seconds < 60,
                  cpuNote(cpu, seconds));
        table.Info(QStringLiteral("  pages per second, statements to PDF"), seconds > 0 ? pages / seconds : 0,
                   QStringLiteral("pages/s"),
                   QStringLiteral("engine: PDF of these pages %1 pages/s; a plain list %2 pages/s")
                       .arg(writeSeconds > 0 ? pages / writeSeconds : 0, 0, 'f', 0)
                       .arg(listRate, 0, 'f', 0));
        table.Add(QStringLiteral("  peak memory while printing"), peak, QStringLiteral("MB"),
                  QStringLiteral("< 1024 MB"), ok && pages > 0 && peak >= 0 && peak < 1024);
    }

    // 1,000 duplicates planted among the million gifts (on top of any the data has), removed.
    if (measure("duplicates")) {
        const QString key =
            QStringLiteral("CONDATE, COALESCE(MEMBERID, 0), CASE WHEN COALESCE(MEMBERID, 0) = 0 "
                           "THEN COALESCE(ENVELOPE, 0) ELSE 0 END, COALESCE(FUNDID, 0), "
                           "COALESCE(AMOUNT, 0)");
        const int natural =
            db.ScalarQuery(QStringLiteral("SELECT (SELECT count(*) FROM QVCOP) - (SELECT count(*) FROM "
                                          "(SELECT DISTINCT %1 FROM QVCOP))")
                               .arg(key))
                .toInt();
        db.ExecQuery(QStringLiteral("INSERT INTO QVCOP (ENVELOPE, FUNDID, MEMBERID, CONDATE, AMOUNT, CASH) "
                                    "SELECT ENVELOPE, FUNDID, MEMBERID, CONDATE, AMOUNT, 1 - CASH FROM QVCOP "
                                    "WHERE COID % 997 = 0 ORDER BY COID LIMIT 1000"));
        const int rows = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOP")).toInt();
        timer.restart();
        const double cpu = cpuSeconds();
        TDuplicateContributions::TResult result;
        try {
            result = TDuplicateContributions(db).Remove();
        } catch (const EQvError& e) {
            std::fprintf(stderr, "Removing duplicates failed: %s\n", qPrintable(e.Message()));
        }
        const double seconds = ms(timer) / 1000;
        const bool right = result.Removed == natural + 1000 && result.Read == rows;
        std::printf("duplicates: %d of %d removed (1000 planted, %d in the data)\n", result.Removed,
                    result.Read, natural);
        table.Add(QStringLiteral("find and remove duplicates among %1 gifts").arg(rows), seconds,
                  QStringLiteral("s"), QStringLiteral("< 5 s"), right && seconds < 5, cpuNote(cpu, seconds));
    }

    // The Contribution Manager on a batch of 1,000 gifts: opening, then Next through all of
    // them with the running totals and the member name brought up to date on each.
    if (measure("manager")) {
        db.ExecQuery(QStringLiteral("DELETE FROM QVCON"));
        fillBatch(db, 1000);
        TContributionEntry entry;
        timer.restart();
        auto* manager = new TContributionManager(g, messages, contributions, people, entry);
        const bool started = manager->Start();
        manager->show();
        QApplication::processEvents();
        const double openMs = ms(timer);
        table.AtMost(QStringLiteral("open the Contribution Manager (1,000 gifts)"), started ? openMs : 1e9,
                     QStringLiteral("ms"), 1000);
        manager->First();
        QApplication::processEvents();
        double slowest = 0;
        int moves = 0;
        QString lastTotal;
        double slowestCpu = 0;
        const double cpu = cpuSeconds();
        QElapsedTimer all;
        all.start();
        while (started && manager->Action(TTSBaseEntry2::bbNext)->isEnabled()) {
            QElapsedTimer one;
            one.start();
            const double cpuOne = cpuSeconds();
            manager->Next();
            QApplication::processEvents();
            slowest = std::max(slowest, ms(one));
            slowestCpu = std::max(slowestCpu, (cpuSeconds() - cpuOne) * 1000);
            ++moves;
            lastTotal = manager->findChild<QLineEdit*>(QStringLiteral("edDateTotal"))->text();
        }
        const double mean = moves ? ms(all) / moves : 1e9;
        std::printf("moved %d times; the date total shown last: %s\n", moves, qPrintable(lastTotal));
        table.Add(QStringLiteral("  Next through the batch with totals (mean %1 ms)").arg(mean, 0, 'f', 2),
                  slowest, QStringLiteral("ms"), QStringLiteral("< 20 ms each"), moves == 999 && slowest < 20,
                  QStringLiteral("processor per move: mean %1 ms, most %2 ms")
                      .arg(moves ? (cpuSeconds() - cpu) * 1000 / moves : 0, 0, 'f', 2)
                      .arg(slowestCpu, 0, 'f', 2));
        delete manager;
    }

    dataset.CloseDataset();
    return table.Print();
}
