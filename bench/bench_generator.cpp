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

// The same reading of ordered row ids done with the raw library, for comparison.
QString rawIds(TDatabase& db, const QByteArray& sql) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &st, nullptr);
    QVector<qint64> ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids.append(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return QStringLiteral("%1 ms").arg(ms(t), 0, 'f', 1);
}

// Opening a table object reads the first window of its record numbers: the raw read does the same.
QByteArray firstWindow(const QByteArray& sql) {
    return sql + " LIMIT " + QByteArray::number(TTable::IdWindow());
}

// The child: makes the large congregation in the folder.
int generate(const QString& folder) {
    return bench::GenerateLarge(folder) ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--generate"))
        return generate(args[2]);

    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large) instead
    // of generating one.
    const bool reuse = args.size() == 3 && args[1] == QLatin1String("--dataset");
    QTemporaryDir dir;
    const QString folder = reuse ? args[2] : dir.filePath(QStringLiteral("Large"));
    BenchTable table;
    QElapsedTimer timer;
    if (!reuse) {
        QDir().mkpath(folder);
        std::printf("Generating the large congregation...\n");
        std::fflush(stdout);
        timer.start();
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--generate"), folder});
        child.waitForFinished(-1);
        const double generateS = ms(timer) / 1000.0;
        const QStringList figures = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char(' '));
        if (child.exitCode() != 0 || figures.size() < 8) {
            std::fprintf(stderr, "The generator failed.\n");
            return 2;
        }
        std::printf("%s households, %s people, %s posted gifts\n", qPrintable(figures[3]),
                    qPrintable(figures[1]), qPrintable(figures[5]));
        table.AtMost(QStringLiteral("generate the large dataset"), generateS, QStringLiteral("s"), 60);
        table.AtMost(QStringLiteral("  peak memory of the generator"), figures[7].trimmed().toDouble(),
                     QStringLiteral("MB"), 150);
    } else if (!TdmDatabase::FolderHoldsData(folder)) {
        std::fprintf(stderr, "%s holds no dataset.\n", qPrintable(folder));
        return 2;
    }

    TDatabase db(QStringLiteral("bench"));
    db.OpenFile(TdmDatabase::DatabaseFileName(folder));
    const int gifts = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOP")).toInt();
    const int people = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();

    // Opening with an index.
    TTable byName(db, QStringLiteral("QVPeople"));
    timer.start();
    byName.SetIndexName(QStringLiteral("NAME"));
    byName.Open();
    const double nameMs = ms(timer);
    table.AtMost(
        QStringLiteral("open QVPeople on NAME (%1 rows; first %2 read)").arg(people).arg(TTable::IdWindow()),
        nameMs, QStringLiteral("ms"), 100,
        rawIds(db, firstWindow("SELECT rowid FROM QVPeople ORDER BY LASTNAME COLLATE QVNOCASE, "
                               "FIRSTNAME COLLATE QVNOCASE, rowid")));

    TTable posted(db, QStringLiteral("QVCOP"));
    timer.restart();
    posted.SetIndexName(QStringLiteral("ENVELOPE"));
    posted.Open();
    const double envelopeMs = ms(timer);
    const QByteArray envelopeOrder = "SELECT rowid FROM QVCOP ORDER BY ENVELOPE, CONDATE, FUNDID, rowid";
    table.AtMost(
        QStringLiteral("open QVCOP on ENVELOPE (%1 rows; first %2 read)").arg(gifts).arg(TTable::IdWindow()),
        envelopeMs, QStringLiteral("ms"), 100, rawIds(db, firstWindow(envelopeOrder)));

    // The first Last() of a table just opened reads the count and the end of its order, not the
    // middle.
    bench::AddColdLast(table, db, QStringLiteral("  first Last() after opening (cold, alone)"),
                       QStringLiteral("QVCOP"), QStringLiteral("ENVELOPE"),
                       "ENVELOPE DESC, CONDATE DESC, FUNDID DESC, rowid DESC");

    // Opening with a range: one year of gifts, and a block of households.
    const QDate lastDay = db.ScalarQuery(QStringLiteral("SELECT max(CONDATE) FROM QVCOP")).toDate();
    TTable year(db, QStringLiteral("QVCOP"));
    timer.restart();
    year.SetIndexName(QStringLiteral("CONDATE"));
    year.Open();
    const double yearOpenMs = ms(timer);
    timer.restart();
    year.SetRange({lastDay.addYears(-1)}, {lastDay});
    const int yearRows = year.RecordCount();
    const double yearMs = ms(timer);
    table.AtMost(
        QStringLiteral("open QVCOP on CONDATE"), yearOpenMs, QStringLiteral("ms"), 100,
        rawIds(db, firstWindow("SELECT rowid FROM QVCOP ORDER BY CONDATE, ENVELOPE, FUNDID, rowid")));
    const QByteArray yearSql =
        QStringLiteral("SELECT rowid FROM QVCOP WHERE CONDATE >= '%1' AND CONDATE <= '%2' "
                       "ORDER BY CONDATE, ENVELOPE, FUNDID, rowid")
            .arg(lastDay.addYears(-1).toString(Qt::ISODate), lastDay.toString(Qt::ISODate))
            .toUtf8();
    table.AtMost(QStringLiteral("  then a range of one year, counted (%1 rows)").arg(yearRows), yearMs,
                 QStringLiteral("ms"), 100, rawIds(db, yearSql));
    TTable families(db, QStringLiteral("QVPeople"));
    timer.restart();
    families.SetIndexName(QStringLiteral("FAMILYID"));
    families.Open();
    families.SetRange({5000}, {15000});
    const int familyRows = families.RecordCount();
    const double familiesMs = ms(timer);
    table.AtMost(QStringLiteral("open QVPeople on FAMILYID with a range, counted (%1 rows)").arg(familyRows),
                 familiesMs, QStringLiteral("ms"), 100,
                 rawIds(db,
                        "SELECT rowid FROM QVPeople WHERE FAMILYID BETWEEN 5000 AND 15000 ORDER BY FAMILYID, "
                        "rowid"));

    // Moving, one call at a time; the slowest kind counts.
    // Moves once the order is read (the first Last() is measured on its own above).
    QVector<double> moves;
    for (TTable* t : {&byName, &posted}) {
        t->Last();
        moves << perCallMs(1000, [&](int) { t->First(); }) << perCallMs(1000, [&](int) { t->Last(); });
        t->First();
        moves << perCallMs(20000, [&](int) { t->Next(); });
        t->Last();
        moves << perCallMs(20000, [&](int) { t->Prior(); });
    }
    table.AtMost(QStringLiteral("First / Last / Next / Prior (slowest, per call)"),
                 *std::max_element(moves.begin(), moves.end()), QStringLiteral("ms"), 1);

    QRandomGenerator rng(11);
    const int firstId = db.ScalarQuery(QStringLiteral("SELECT min(MEMBERID) FROM QVPeople")).toInt();
    table.AtMost(QStringLiteral("Locate a person by MEMBERID"),
                 perCallMs(500,
                           [&](int) {
                               byName.Locate(QStringLiteral("MEMBERID"),
                                             {firstId + int(rng.bounded(people))});
                           }),
                 QStringLiteral("ms"), 1);
    QStringList names;
    for (int i = 0; i < 500; ++i)
        names << byName
                     .ValueAt(int(rng.bounded(people)),
                              byName.FieldByName(QStringLiteral("LASTNAME"))->Index())
                     .toString();
    table.AtMost(QStringLiteral("FindKey on the people's NAME index"),
                 perCallMs(500, [&](int i) { byName.FindKey({names[i]}); }), QStringLiteral("ms"), 1);
    table.AtMost(
        QStringLiteral("Locate a gift by envelope (ENVELOPE index)"),
        perCallMs(200,
                  [&](int) { posted.Locate(QStringLiteral("ENVELOPE"), {1001 + int(rng.bounded(14000))}); }),
        QStringLiteral("ms"), 1);
    QVector<TTable::TBookmark> marks;
    for (int i = 0; i < 500; ++i)
        marks << posted.BookmarkAt(int(rng.bounded(gifts)));
    table.AtMost(QStringLiteral("bookmark jump in QVCOP"),
                 perCallMs(500, [&](int i) { posted.GotoBookmark(marks[i]); }), QStringLiteral("ms"), 1);

    table.AtMost(QStringLiteral("peak memory (table objects on the large data)"),
                 static_cast<double>(peakMemoryMb()), QStringLiteral("MB"), 150);
    return table.Print();
}
