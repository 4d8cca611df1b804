// The register on paper, on the large congregation: the People Report of every person with six
// columns, the Household Address List of every household, and the Household Photo Directory of
// 500 households each with its own camera-sized photo (1600 by 1200 pixels), each to PDF.
// "--dataset <folder>" measures a large dataset made before (by qvgen --size large); "--keep
// <folder>" keeps the PDFs there to look at.
#include "BenchLarge.h"
#include "BenchRaw.h"
#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "people/model/TAddressListReport.h"
#include "people/model/TPeopleReport.h"
#include "people/model/TPhotoDirectoryReport.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"
#include "shared/model/ReportFormats.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>
#include <sqlite3.h>

using bench::ms;

namespace {

// A report generated and written as PDF: the seconds of both together, the pages, the file.
struct TRun {
    double Seconds = 0;
    int Pages = 0;
    qint64 FileBytes = 0;
    bool Ok = false;
};

TRun toPdf(TTSReport& report, const QString& file, const std::function<void()>& before = {}) {
    TRun r;
    QElapsedTimer t;
    t.start();
    ReportDocument doc;
    try {
        if (before)
            before();
        r.Ok = report.Generate(doc);
    } catch (const EQvError& e) {
        std::printf("failed: %s\n", qPrintable(e.Message()));
        return r;
    }
    r.Pages = doc.PageCount();
    QString error;
    r.Ok = r.Ok && ReportFormats::ByExtension(QStringLiteral("pdf"))->Write(doc, file, &error);
    if (!error.isEmpty())
        std::printf("PDF failed: %s\n", qPrintable(error));
    r.Seconds = t.nsecsElapsed() / 1e9;
    r.FileBytes = QFileInfo(file).size();
    return r;
}

const char* const SixColumns[][2] = {{"LASTNAME", "1.2"}, {"FIRSTNAME", "1.0"}, {"HOMEPHONE", "1.1"},
                                     {"CITY", "1.2"},     {"BIRTHDATE", "0.9"}, {"EMAIL", "2.0"}};

// The raw library reading the same rows as the report: the six columns, the household's
// through a join, in the order of the people's names (the NAME index's, without case).
double rawSixColumnsMs(sqlite3* h, int* rows) {
    QElapsedTimer t;
    t.start();
    const char* sql =
        "SELECT P.LASTNAME, P.FIRSTNAME, H.HOMEPHONE, H.CITY, P.BIRTHDATE, P.EMAIL FROM QVPeople P "
        "LEFT JOIN QVHouse H ON (H.FAMILYID = P.FAMILYID) ORDER BY P.LASTNAME COLLATE QVNOCASE, "
        "P.FIRSTNAME COLLATE QVNOCASE";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql, -1, &st, nullptr) != SQLITE_OK)
        return -1;
    qint64 bytes = 0;
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++*rows;
        for (int c = 0; c < 6; ++c)
            bytes += sqlite3_column_bytes(st, c);
    }
    sqlite3_finalize(st);
    volatile qint64 keep = bytes;
    (void)keep;
    return ms(t);
}

// Gives count households a photo of their own, and one member of each the status the
// directory is printed for; returns that status's CODEID.
qint64 givePhotos(TDatabase& db, const QString& folder, int count) {
    constexpr int pictures = 10; // drawn once, each copied to files of their own
    QStringList sources;
    QRandomGenerator rng(7);
    for (int i = 0; i < pictures; ++i) {
        // Grain, as a camera's photos have, so that they do not shrink to nothing in a file.
        QImage image(1600, 1200, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = qRgb((x / 7 + i * 25 + int(rng.bounded(30))) & 255,
                               (y / 5 + int(rng.bounded(30))) & 255, (i * 40 + int(rng.bounded(30))) & 255);
        }
        sources << QDir(folder).filePath(QStringLiteral("source%1.jpg").arg(i));
        image.save(sources.last(), "JPEG", 90);
    }
    TTransaction tx(db);
    db.ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR) VALUES ('In the directory')"));
    const qint64 status = db.ScalarQuery(QStringLiteral("SELECT max(CODEID) FROM QVCodes")).toLongLong();
    auto families =
        db.OpenQuery(QStringLiteral("SELECT H.FAMILYID FROM QVHouse H WHERE EXISTS (SELECT 1 FROM "
                                    "QVPeople P WHERE P.FAMILYID = H.FAMILYID AND P.DIRECTORDER IN "
                                    "(1, 2)) ORDER BY H.FAMILYID LIMIT ?"),
                     {count});
    QVector<qint64> ids;
    while (families->next())
        ids << families->value(0).toLongLong();
    families.reset();
    for (int i = 0; i < ids.size(); ++i) {
        const QString photo =
            QDir(folder).filePath(QStringLiteral("photo%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        QFile::copy(sources[i % pictures], photo);
        db.ExecQuery(QStringLiteral("UPDATE QVHouse SET PHOTO = ? WHERE FAMILYID = ?"), {photo, ids[i]});
        db.ExecQuery(
            QStringLiteral("UPDATE QVPeople SET STATUSID = ? WHERE MEMBERID = (SELECT min(MEMBERID) FROM "
                           "QVPeople WHERE FAMILYID = ?)"),
            {status, ids[i]});
    }
    tx.Commit();
    return status;
}

// Starts the peak memory count afresh (the kernel's high-water mark of this process).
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
    QStringList args = QCoreApplication::arguments();
    QString keep;
    if (const int k = int(args.indexOf(QStringLiteral("--keep"))); k > 0 && k + 1 < args.size()) {
        keep = args[k + 1];
        args.remove(k, 2);
    }
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;
    const QString out = keep.isEmpty() ? dir.path() : keep;
    QDir().mkpath(out);

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    const int people = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();
    const int households = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVHouse")).toInt();
    std::printf("%d people, %d households\n", people, households);

    // The tables as the windows open them.
    const auto& dmPeople = dataset.Require<TdmPeople>();
    auto codes = dataset.Require<TdmCodes>().NewCodesTable();
    codes->Open();
    auto householdTable = dmPeople.NewHouseholdTable();
    householdTable->SetIndexName(QStringLiteral("NAME"));
    householdTable->Open();
    auto peopleTable = [&](const QString& index) {
        auto t = dmPeople.NewPeopleTable();
        TdmPeople::AddHouseholdLookups(*t);
        TdmPeople::SetHouseholdLookupSources(*t, codes.get(), householdTable.get());
        t->SetIndexName(index);
        t->Open();
        return t;
    };

    BenchTable results;
    {
        auto table = peopleTable(QStringLiteral("NAME"));
        TPeopleReport report(g.ReportSetup, false, *table);
        TMemberReport t;
        t.Name = t.Title = QStringLiteral("Register");
        for (const auto& f : SixColumns)
            t.Fields.append({QLatin1String(f[0]), QLatin1String(f[1])});
        report.SetTemplate(t);
        const TRun r = toPdf(report, QDir(out).filePath(QStringLiteral("people-report.pdf")),
                             [&] { report.CheckTemplate(); });
        // The raw read on a connection of its own each time (not on the one the report just read
        // through), three times, the median.
        int rawRows = 0;
        const double raw = bench::medianOf(3, [&] {
            const auto fresh = bench::freshConnection(TdmDatabase::DatabaseFileName(folder));
            return rawSixColumnsMs(RawHandle(*fresh), &rawRows);
        });
        std::printf("People Report: %d pages\n", r.Pages);
        results.Add(QStringLiteral("People Report, %1 people, six columns, to PDF").arg(people), r.Seconds,
                    QStringLiteral("s"), QStringLiteral("< 20 s"), r.Ok && r.Pages > 0 && r.Seconds < 20,
                    QStringLiteral("%1 rows read in %2 s").arg(rawRows).arg(raw / 1000, 0, 'f', 2));
    }
    {
        auto table = peopleTable(QStringLiteral("FAMILYID"));
        TAddressListReport report(g.ReportSetup, false, *householdTable, *table);
        const TRun r = toPdf(report, QDir(out).filePath(QStringLiteral("address-list.pdf")));
        std::printf("Address List: %d pages\n", r.Pages);
        results.Add(QStringLiteral("Address List, %1 households, to PDF").arg(households), r.Seconds,
                    QStringLiteral("s"), QStringLiteral("< 15 s"), r.Ok && r.Pages > 0 && r.Seconds < 15);
    }
    {
        constexpr int withPhotos = 500;
        const QString photos = dir.filePath(QStringLiteral("photos"));
        QDir().mkpath(photos);
        const qint64 status = givePhotos(db, photos, withPhotos);
        auto table = dmPeople.NewPeopleTable();
        table->SetIndexName(QStringLiteral("FAMILYID"));
        table->Open();
        TPhotoDirectoryReport report(g.ReportSetup, false, db, *table);
        report.StatusIds = {status};
        resetPeakMemory();
        const long before = bench::peakMemoryMb();
        const TRun r = toPdf(report, QDir(out).filePath(QStringLiteral("photo-directory.pdf")));
        const long peak = bench::peakMemoryMb();
        std::printf("Photo Directory: %d pages, memory %ld MB before the run\n", r.Pages, before);
        results.Add(QStringLiteral("Photo Directory, %1 households with photos, to PDF").arg(withPhotos),
                    r.Seconds, QStringLiteral("s"), QStringLiteral("< 30 s"),
                    r.Ok && r.Pages > 0 && r.Seconds < 30);
        results.Add(QStringLiteral("Photo Directory: peak memory"), double(peak), QStringLiteral("MB"),
                    QStringLiteral("< 1024 MB"), r.Ok && peak >= 0 && peak < 1024);
        results.Add(QStringLiteral("Photo Directory: the PDF"), r.FileBytes / 1048576.0, QStringLiteral("MB"),
                    QStringLiteral("< 50 MB"), r.Ok && r.FileBytes > 0 && r.FileBytes < 50 * 1048576LL);
    }
    return results.Print();
}
