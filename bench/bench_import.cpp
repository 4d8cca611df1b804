// Moving in and out, on the large congregation: a 50,000-row CSV made from it (households by a
// Household ID column) imported into a new dataset, merging two people with a thousand
// references each, and the mail-merge and contacts files of every person.
// "--dataset <folder>" measures a large dataset made before (by qvgen --size large).
#include "BenchLarge.h"
#include "BenchMailMerge.h"
#include "BenchMerge.h"
#include "BenchRaw.h"
#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "people/model/TImportFile.h"
#include "people/model/TImportMapping.h"
#include "people/model/TPeopleImport.h"

#include <QApplication>
#include <QFile>
#include <sqlite3.h>

using bench::ms;

namespace {

// Quotes a value only when it holds a comma, a quote or a line feed, doubling the quotes inside:
// Smith, "Al" becomes "Smith, ""Al""". Other values are returned unchanged.
QString csvValue(QString v) {
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) || v.contains(QLatin1Char('\n')))
        v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return v;
}

// Every person of the dataset as a spreadsheet export writes them: the household by its
// number, the adults and children by their directory order. Returns the rows written.
int writeCsv(TDatabase& db, const QString& file) {
    QFile out(file);
    // With no file there are no rows, and the goal of 50,000 loaded rows in main then fails.
    if (!out.open(QIODevice::WriteOnly))
        return 0;
    // The column order is shared by three places: this heading, the values put together below, and
    // rawInsertMs, which reads columns 0 to 10 by position. The import proposes its mapping from
    // these heading names.
    out.write("Last Name,First Name,Household ID,Family Role,Address,City,State,Zip,Home Phone,Birth Date,"
              "E-mail\r\n");
    // The order keeps a household's rows together with the lowest DIRECTORDER first, so
    // rawInsertMs names each household after that person. The join leaves out people without a
    // household row.
    auto q = db.OpenQuery(QStringLiteral(
        "SELECT P.LASTNAME, P.FIRSTNAME, P.FAMILYID, P.DIRECTORDER, H.ADDRESS1, H.CITY, H.STATE, H.ZIP, "
        "H.HOMEPHONE, P.BIRTHDATE, P.EMAIL FROM QVPeople P JOIN QVHouse H ON (H.FAMILYID = P.FAMILYID) "
        "ORDER BY P.FAMILYID, P.DIRECTORDER"));
    int rows = 0;
    while (q->next()) {
        const int order = q->value(3).toInt();
        // 1 is the head and 2 the spouse; every other value, including a null read as 0, makes a
        // child.
        const QString role = order == 1   ? QStringLiteral("Head")
                             : order == 2 ? QStringLiteral("Spouse")
                                          : QStringLiteral("Child");
        QStringList v{q->value(0).toString(), q->value(1).toString(), q->value(2).toString(), role};
        for (int c = 4; c < 9; ++c)
            v << q->value(c).toString();
        // A missing birth date becomes an empty field, since an invalid QDate converts to an empty
        // string.
        v << q->value(9).toDate().toString(Qt::ISODate) << q->value(10).toString();
        for (QString& s : v)
            s = csvValue(s);
        out.write(v.join(QLatin1Char(',')).toUtf8() + "\r\n");
        ++rows;
    }
    return rows;
}

// The raw library inserting the same rows in one transaction (then taken back): a household
// for each Household ID, and each person with it.
double rawInsertMs(sqlite3* h, const TImportFile& file) {
    // The time covers BEGIN, preparing the statements and the inserts, and stops before the
    // ROLLBACK, so no commit is in it. The file is already parsed when this is called.
    QElapsedTimer t;
    t.start();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* house = nullptr;
    sqlite3_stmt* person = nullptr;
    sqlite3_prepare_v2(
        h,
        "INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, CITY, STATE, ZIP, HOMEPHONE) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &house, nullptr);
    sqlite3_prepare_v2(
        h,
        "INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID, RELATION, BIRTHDATE, EMAIL) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)",
        -1, &person, nullptr);
    // Maps the file's Household ID to the number the new row received; the file's own numbers are
    // not stored.
    QHash<QString, qint64> households;
    const auto& records = file.Records();
    // Record 0 is the heading.
    for (int i = 1; i < records.size(); ++i) {
        const QStringList& v = records[i].Values;
        // Columns up to 10 are read below, so a shorter record has to be skipped.
        if (v.size() < 11)
            continue;
        QByteArray b[11];
        for (int c = 0; c < 11; ++c)
            b[c] = v[c].toUtf8();
        const QByteArray full = b[0] + ", " + b[1];
        // -1 marks a Household ID not met yet. The first person with it creates the household, and
        // later ones find it in the map.
        qint64 family = households.value(v[2], -1);
        if (family < 0) {
            // The CSV column for each of the eight household parameters, with -1 for the composed
            // full name. For example c = 3 takes column 4, the address. Columns 2 and 3, household
            // number and role, are not stored in the household.
            const int cols[] = {0, 1, -1, 4, 5, 6, 7, 8};
            for (int c = 0; c < 8; ++c) {
                const QByteArray& x = cols[c] < 0 ? full : b[cols[c]];
                sqlite3_bind_text(house, c + 1, x.constData(), int(x.size()), SQLITE_TRANSIENT);
            }
            sqlite3_step(house);
            sqlite3_reset(house);
            // Must be read before the person is inserted, because that insert replaces the last
            // row id.
            family = sqlite3_last_insert_rowid(h);
            households.insert(v[2], family);
        }
        sqlite3_bind_text(person, 1, b[0].constData(), int(b[0].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(person, 2, b[1].constData(), int(b[1].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(person, 3, full.constData(), int(full.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(person, 4, family);
        sqlite3_bind_text(person, 5, b[3].constData(), int(b[3].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(person, 6, b[9].constData(), int(b[9].size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(person, 7, b[10].constData(), int(b[10].size()), SQLITE_TRANSIENT);
        sqlite3_step(person);
        // A reset keeps the old bindings, which does no harm because all seven parameters are
        // bound again for each person.
        sqlite3_reset(person);
    }
    sqlite3_finalize(house);
    sqlite3_finalize(person);
    const double elapsed = ms(t);
    // Leaves the tables empty again for the next repetition and for the program's own import.
    sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
    return elapsed;
}

// On Linux, writing 5 to this file sets the process's peak resident memory back to its current
// size. If the file cannot be opened, nothing happens and the peak still includes the earlier
// work.
void resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;
    BenchTable results;
    const QString csv = dir.filePath(QStringLiteral("congregation.csv"));
    {
        // The block ends the large dataset's objects before the import begins; only the CSV file
        // is carried over.
        TQVGlobals g;
        TRecordedMessages messages;
        bench::LoadProgramValues(g, messages, home, folder);
        TdmDatabase db;
        TQVDataset dataset(g, messages, db);
        if (!bench::OpenDataset(dataset, messages))
            return 2;
        g.CurrentUserIsAdmin = true;
        // Written before the merge rows run, so the CSV holds the people as they were before any
        // merge.
        std::printf("%d rows written to the CSV\n", writeCsv(db, csv));
        bench::AddMergeRows(results, db);
        // The people are counted after the merge rows ran, so the number matches the dataset as it
        // is then.
        AddMailMergeRows(results, dataset, dir.filePath(QStringLiteral("exports")),
                         db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt());
        dataset.CloseDataset();
    }

    // The import into a new dataset, as on a church's first day.
    const QString fresh = dir.filePath(QStringLiteral("New"));
    QDir().mkpath(fresh);
    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, fresh);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    // The raw library inserting the same rows first, while the new dataset's tables are as empty
    // as they are for the import: on a connection of its own each time, three times (each taken
    // back), the median.
    double raw = -1;
    // A failure here costs only the comparison figure: raw is shown beside the import time but
    // decides no goal.
    try {
        TImportFile rawFile;
        rawFile.Load(csv);
        raw = bench::medianOf(3, [&] {
            const auto connection = bench::freshConnection(TdmDatabase::DatabaseFileName(fresh), false);
            return rawInsertMs(RawHandle(*connection), rawFile);
        });
    } catch (const EQvError& e) {
        std::printf("the raw insert failed: %s\n", qPrintable(e.Message()));
    }
    // Comes after the raw inserts and before the load, so that the peak reported covers loading
    // and importing.
    resetPeakMemory();
    QElapsedTimer t;
    t.start();
    TImportFile file;
    // Used in two steps: LoadRows fills the temporary table, then Import writes from it to the
    // dataset.
    TPeopleImport import(db, g);
    bool loaded = false;
    try {
        // The load time includes parsing the file and proposing the mapping. If either call
        // throws, loaded stays false and the import is not tried.
        file.Load(csv);
        import.LoadRows(file, TImportMapping::Propose(file.FirstRecord()), true);
        loaded = true;
    } catch (const EQvError& e) {
        std::printf("loading failed: %s\n", qPrintable(e.Message()));
    }
    const double loadS = ms(t) / 1000;
    const int rows = int(import.Rows().size());
    results.Add(QStringLiteral("import: load %1 rows into the temporary table").arg(rows), loadS,
                QStringLiteral("s"), QStringLiteral("< 5 s"), loaded && rows >= 50000 && loadS < 5);
    t.restart();
    bool imported = false;
    TPeopleImport::TResult result;
    try {
        if (loaded) {
            // Duplicates are allowed so that every loaded row must become a person, which the goal
            // checks by comparing PeopleAdded with rows.
            result = import.Import(TPeopleImport::TDuplicates::Allow);
            imported = true;
        }
    } catch (const EQvError& e) {
        std::printf("import failed: %s\n", qPrintable(e.Message()));
    }
    const double importS = ms(t) / 1000;
    // Taken right after the import, before the counting and reporting below can add to it.
    const long peak = bench::peakMemoryMb();
    std::printf("imported: %s\n", qPrintable(TPeopleImport::ResultText(result)));
    const int households = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVHouse")).toInt();
    // Speed alone does not pass: all loaded rows must have been added, and at least 20,000
    // households must be in the new dataset.
    results.Add(
        QStringLiteral("import: write %1 people, %2 households").arg(result.PeopleAdded).arg(households),
        importS, QStringLiteral("s"), QStringLiteral("< 10 s"),
        imported && result.PeopleAdded == rows && households >= 20000 && importS < 10,
        QStringLiteral("%1 s in one transaction").arg(raw / 1000, 0, 'f', 2));
    results.Add(QStringLiteral("import: peak memory"), double(peak), QStringLiteral("MB"),
                QStringLiteral("< 500 MB"), imported && peak >= 0 && peak < 500);
    dataset.CloseDataset();
    return results.Print();
}
