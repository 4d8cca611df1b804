// Generator benchmark: makes the large congregation (20,000 households, 50,000 people, a
// million posted gifts) in a child process, then checks the table layer's goals on it:
// opening table objects with an index and with a range, moving, locating and jumping to
// bookmarks, and the memory all that takes.
#include "BenchLarge.h"
#include "BenchRaw.h"
#include "BenchTable.h"

#include "app/QVDataModules.h"
#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include <sqlite3.h>

namespace {

using bench::ms;
using bench::peakMemoryMb;
using bench::perCallMs;

// The child: makes the large congregation in the folder.
int generate(const QString& folder) {
    // The result becomes the child's exit code, so the parent sees a failed generation as a
    // non-zero exitCode().
    return bench::GenerateLarge(folder) ? 0 : 1;
}

} // namespace

// Returns 2 when there is no dataset to measure; otherwise the exit code is whatever table.Print()
// gives.
int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // The parent starts this same program again with --generate. The check comes before everything
    // else, so the child makes the data and ends without measuring or starting a child of its own.
    if (args.size() == 3 && args[1] == QLatin1String("--generate"))
        return generate(args[2]);

    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large) instead
    // of generating one.
    const bool reuse = args.size() == 3 && args[1] == QLatin1String("--dataset");
    // Made for a reused dataset too, but then left empty. It is declared before the database and
    // the tables, so they are destroyed first and the folder is removed after them.
    QTemporaryDir dir;
    const QString folder = reuse ? args[2] : dir.filePath(QStringLiteral("Large"));
    BenchTable table;
    QElapsedTimer timer;
    if (!reuse) {
        QDir().mkpath(folder);
        std::printf("Generating the large congregation...\n");
        // Without the flush the line could stay in the buffer for the whole wait when the output
        // goes to a pipe or a file.
        std::fflush(stdout);
        timer.start();
        QProcess child;
        // Errors of the child go straight to this program's error output, while its standard
        // output is held back to be read as figures below.
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--generate"), folder});
        // -1 waits without a limit. The default limit of 30 seconds is shorter than the 60 seconds
        // the goal allows.
        child.waitForFinished(-1);
        const double generateS = ms(timer) / 1000.0;
        // The child's output is split at single spaces and read by position: people at 1,
        // households at 3, gifts at 5, peak memory at 7. A change in what the child prints must
        // keep these places.
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        // Place 7 is the last one read, so eight parts are needed. A child that printed nothing
        // gives one empty part and is caught here as well.
        if (child.exitCode() != 0 || figures.size() < 8) {
            std::fprintf(stderr, "The generator failed.\n");
            return 2;
        }
        std::printf("%s households, %s people, %s posted gifts\n", qPrintable(figures[3]),
                    qPrintable(figures[1]), qPrintable(figures[5]));
        table.AtMost(QStringLiteral("generate the large dataset"), generateS, QStringLiteral("s"), 60);
        // The last figure may carry the line end, which trimmed() takes off before the conversion.
        table.AtMost(QStringLiteral("  peak memory of the generator"), figures[7].trimmed().toDouble(),
                     QStringLiteral("MB"), 150);
    } else if (!TdmDatabase::FolderHoldsData(folder)) {
        std::fprintf(stderr, "%s holds no dataset.\n", qPrintable(folder));
        return 2;
    }

    TDatabase db(QStringLiteral("bench"));
    db.OpenFile(TdmDatabase::DatabaseFileName(folder));
    // Both counts are also the upper bounds for the random row positions drawn further down:
    // bounded(n) gives 0 to n - 1, which are the valid positions.
    const int gifts = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOP")).toInt();
    const int people = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();

    const QString file = TdmDatabase::DatabaseFileName(folder);
    // Builds the step that opens a table on an index. The name is captured by value because the
    // returned function outlives the string passed in. The index is set before Open(), so the
    // table opens in that order from the start.
    const auto opening = [](const QString& index) {
        return [index](TTable& t) {
            t.SetIndexName(index);
            t.Open();
        };
    };

    // Opening with an index: each beside the raw library running the same statements.
    const bench::TCompared byNameOpen =
        bench::compareTableWork(file, QStringLiteral("QVPeople"), nullptr, opening(QStringLiteral("NAME")));
    table.AtMost(
        QStringLiteral("open QVPeople on NAME (%1 rows; first %2 read)").arg(people).arg(TTable::IdWindow()),
        byNameOpen.Program, QStringLiteral("ms"), 100, bench::rawMsText(byNameOpen.Raw));
    const bench::TCompared envelopeOpen =
        bench::compareTableWork(file, QStringLiteral("QVCOP"), nullptr, opening(QStringLiteral("ENVELOPE")));
    table.AtMost(
        QStringLiteral("open QVCOP on ENVELOPE (%1 rows; first %2 read)").arg(gifts).arg(TTable::IdWindow()),
        envelopeOpen.Program, QStringLiteral("ms"), 100, bench::rawMsText(envelopeOpen.Raw));

    // The first Last() of a table just opened reads the count and the end of its order, not the
    // middle.
    bench::AddColdLast(table, file, QStringLiteral("  first Last() after opening (cold, alone)"),
                       QStringLiteral("QVCOP"), QStringLiteral("ENVELOPE"));

    // Opening with a range: one year of gifts, and a block of households. A count that differs
    // from the one SQL gives fails the goal whatever the time.
    const QDate lastDay = db.ScalarQuery(QStringLiteral("SELECT max(CONDATE) FROM QVCOP")).toDate();
    const bench::TCompared dateOpen =
        bench::compareTableWork(file, QStringLiteral("QVCOP"), nullptr, opening(QStringLiteral("CONDATE")));
    table.AtMost(QStringLiteral("open QVCOP on CONDATE"), dateOpen.Program, QStringLiteral("ms"), 100,
                 bench::rawMsText(dateOpen.Raw));
    int yearRows = 0;
    // The opening is passed as a step of its own, apart from the range, because the row above
    // already reports it.
    const bench::TCompared year = bench::compareTableWork(file, QStringLiteral("QVCOP"),
                                                          opening(QStringLiteral("CONDATE")), [&](TTable& t) {
                                                              // Both ends belong to the range, as with BETWEEN in
                                                              // the check below. A last gift on 30 June 2023 gives
                                                              // 30 June 2022 to 30 June 2023, 366 days.
                                                              t.SetRange({lastDay.addYears(-1)}, {lastDay});
                                                              // Assigned, not added up, so the count stays right
                                                              // however often the work is repeated.
                                                              yearRows = t.RecordCount();
                                                          });
    const int yearExpected =
        db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOP WHERE CONDATE BETWEEN ? AND ?"),
                       {lastDay.addYears(-1), lastDay})
            .toInt();
    // Add() takes a ready verdict, which lets the row count decide along with the time. The test
    // for more than zero rows keeps two empty counts from passing as equal.
    table.Add(QStringLiteral("  then a range of one year, counted (%1 rows)").arg(yearRows), year.Program,
              QStringLiteral("ms"), QStringLiteral("< 100 ms"),
              yearRows == yearExpected && yearRows > 0 && year.Program < 100, bench::rawMsText(year.Raw));
    int familyRows = 0;
    const bench::TCompared families =
        bench::compareTableWork(file, QStringLiteral("QVPeople"), nullptr, [&](TTable& t) {
            // Here opening, range and count are measured together, unlike the year of gifts above.
            // The range covers 10,001 household numbers, but the rows counted are people.
            t.SetIndexName(QStringLiteral("FAMILYID"));
            t.Open();
            t.SetRange({5000}, {15000});
            familyRows = t.RecordCount();
        });
    const int familyExpected =
        db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople WHERE FAMILYID BETWEEN 5000 AND 15000"))
            .toInt();
    table.Add(QStringLiteral("open QVPeople on FAMILYID with a range, counted (%1 rows)").arg(familyRows),
              families.Program, QStringLiteral("ms"), QStringLiteral("< 100 ms"),
              familyRows == familyExpected && familyRows > 0 && families.Program < 100,
              bench::rawMsText(families.Raw));

    // These two tables stay open, each on its index, for all the measurements below.
    TTable byName(db, QStringLiteral("QVPeople"));
    opening(QStringLiteral("NAME"))(byName);
    TTable posted(db, QStringLiteral("QVCOP"));
    opening(QStringLiteral("ENVELOPE"))(posted);

    // Moving, one call at a time; the slowest kind counts.
    // Moves once the order is read (the first Last() is measured on its own above).
    QVector<double> moves;
    for (TTable* t : {&byName, &posted}) {
        // Reads the order before the clock runs, so that the 1,000 calls of each kind are not
        // charged for it.
        t->Last();
        moves << perCallMs(1000, [&](int) { t->First(); }) << perCallMs(1000, [&](int) { t->Last(); });
        // Next() has to start at the first row and Prior() at the last, so that the 20,000 steps
        // have rows ahead of them: 50,000 people allow that many in either direction.
        t->First();
        moves << perCallMs(20000, [&](int) { t->Next(); });
        t->Last();
        moves << perCallMs(20000, [&](int) { t->Prior(); });
    }
    // The two tables give eight averages, four each. The worst one is held to the goal, so a slow
    // kind of move cannot hide behind fast ones.
    table.AtMost(QStringLiteral("First / Last / Next / Prior (slowest, per call)"),
                 *std::max_element(moves.begin(), moves.end()), QStringLiteral("ms"), 1);

    // The fixed seed repeats the same choices on the same data. All draws below share this
    // generator, so adding or removing one changes those after it.
    QRandomGenerator rng(11);
    QVector<int> ids;
    // The numbers are picked before the timing starts, from random positions in NAME order; the
    // same person may come up twice.
    for (int i = 0; i < 500; ++i)
        ids << byName
                   .ValueAt(int(rng.bounded(people)), byName.FieldByName(QStringLiteral("MEMBERID"))->Index())
                   .toInt();
    // Each hit adds 1. The call number i picks the id, so the number of calls must not exceed the
    // ids drawn.
    int located = 0;
    const double locateMs =
        perCallMs(500, [&](int i) { located += byName.Locate(QStringLiteral("MEMBERID"), {ids[i]}); });
    // Every number asked for is one of the register's.
    table.Add(QStringLiteral("Locate a person by MEMBERID (%1 of 500 found)").arg(located), locateMs,
              QStringLiteral("ms"), QStringLiteral("< 1 ms"), located == 500 && locateMs < 1);
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names << byName
                     .ValueAt(int(rng.bounded(people)),
                              byName.FieldByName(QStringLiteral("LASTNAME"))->Index())
                     .toString();
    int namesFound = 0;
    // The key is a last name alone. Several people may share it, and any match counts as found.
    const double findMs = perCallMs(500, [&](int i) { namesFound += byName.FindKey({names[i]}); });
    table.Add(QStringLiteral("FindKey on the people's NAME index (%1 of 500 found)").arg(namesFound), findMs,
              QStringLiteral("ms"), QStringLiteral("< 1 ms"), namesFound == 500 && findMs < 1);
    // Envelopes that have gifts (read with SQL, so that the table object reads nothing ahead):
    // every one is found.
    QVector<int> withGifts;
    for (auto q =
             db.OpenQuery(QStringLiteral("SELECT DISTINCT ENVELOPE FROM QVCOP WHERE ENVELOPE IS NOT NULL"));
         q->next();)
        withGifts << q->value(0).toInt();
    // The query above is DISTINCT, so an envelope with one gift is as likely to be drawn as one
    // with hundreds.
    QVector<int> envelopes;
    for (int i = 0; i < 200; ++i)
        envelopes << withGifts[int(rng.bounded(int(withGifts.size())))];
    int giftsFound = 0;
    // This table is open on ENVELOPE, the field searched, whereas the search by MEMBERID ran on a
    // table in NAME order.
    const double giftMs = perCallMs(
        200, [&](int i) { giftsFound += posted.Locate(QStringLiteral("ENVELOPE"), {envelopes[i]}); });
    table.Add(QStringLiteral("Locate a gift by envelope (ENVELOPE index; %1 of 200 found)").arg(giftsFound),
              giftMs, QStringLiteral("ms"), QStringLiteral("< 1 ms"), giftsFound == 200 && giftMs < 1);
    // Bookmarks are taken from random positions beforehand, so the timing covers the jumps alone
    // and they land far apart as well as close together.
    QVector<TTable::TBookmark> marks;
    for (int i = 0; i < 500; ++i)
        marks << posted.BookmarkAt(int(rng.bounded(gifts)));
    int jumped = 0;
    const double jumpMs = perCallMs(500, [&](int i) { jumped += posted.GotoBookmark(marks[i]); });
    table.Add(QStringLiteral("bookmark jump in QVCOP"), jumpMs, QStringLiteral("ms"),
              QStringLiteral("< 1 ms"), jumped == 500 && jumpMs < 1);

    // Read last, so that the peak includes all the table work above. The generator ran in its own
    // process and does not count here.
    table.AtMost(QStringLiteral("peak memory (table objects on the large data)"),
                 static_cast<double>(peakMemoryMb()), QStringLiteral("MB"), 150);
    return table.Print();
}
