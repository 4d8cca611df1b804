// A 1,000-page tabbed list through the report engine: generating the pages, writing them as
// PDF and as a workbook, and showing the first page in the preview window.
#include "BenchTable.h"

#include "../tests/common/QvSampleReport.h"
#include "core/model/TQVGlobals.h"
#include "shared/model/ReportFontMetrics.h"
#include "shared/model/ReportFormats.h"
#include "shared/ui/TTSPreviewForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    TReportSetup setup;
    // Enough rows for exactly 1,000 pages of the sample list on this locale's paper: count
    // the item rows of a full first page (the caption row is the header's).
    const int rowsPerPage = [&] {
        qvtest::SampleListReport probe(setup, 500);
        ReportDocument doc;
        probe.Generate(doc);
        int rows = 0;
        for (const ReportItem& it : doc.Pages[0].Items)
            rows += it.kind == ReportItem::Text && it.tab == 0;
        return rows - 1;
    }();
    qvtest::SampleListReport report(setup, 1000 * rowsPerPage);

    BenchTable table;
    ReportDocument doc;
    QElapsedTimer t;
    t.start();
    report.Generate(doc);
    double genSeconds = t.nsecsElapsed() / 1e9;
    const int pages = doc.PageCount();
    std::printf("generated %d pages (%d rows)\n", pages, 1000 * rowsPerPage);
    // Fewer pages than asked for would be a faster run of less work.
    table.Add(QStringLiteral("generate the pages (%1 made)").arg(pages), pages / genSeconds,
              QStringLiteral("pages/s"), QStringLiteral("> 500 pages/s"),
              pages == 1000 && pages / genSeconds > 500);

    t.restart();
    QString error;
    const bool pdfOk = ReportFormats::ByExtension(QStringLiteral("pdf"))
                           ->Write(doc, home.filePath(QStringLiteral("r.pdf")), &error);
    const double pdfSeconds = t.nsecsElapsed() / 1e9;
    if (!pdfOk)
        std::printf("PDF failed: %s\n", qPrintable(error));
    table.AtLeast(QStringLiteral("write PDF"), pdfOk ? pages / pdfSeconds : 0, QStringLiteral("pages/s"),
                  100);

    t.restart();
    const bool xlsxOk = ReportFormats::ByExtension(QStringLiteral("xlsx"))
                            ->Write(doc, home.filePath(QStringLiteral("r.xlsx")), &error);
    const double xlsxSeconds = t.nsecsElapsed() / 1e9;
    if (!xlsxOk)
        std::printf("XLSX failed: %s\n", qPrintable(error));
    // No goal of its own: shown beside the PDF's.
    table.Info(QStringLiteral("write XLSX"), xlsxOk ? pages / xlsxSeconds : 0, QStringLiteral("pages/s"),
               xlsxOk ? QString() : QStringLiteral("failed"));

    TQVGlobals globals;
    t.restart();
    {
        TTSPreviewForm preview(globals, &doc);
        preview.show();
        QApplication::processEvents();
        const bool drawn = !preview.RenderedPage().isNull(); // the first page drawn at the window's zoom
        const double ms = t.nsecsElapsed() / 1e6;
        table.Add(QStringLiteral("preview: first page shown (1,000-page report)"), ms, QStringLiteral("ms"),
                  QStringLiteral("< 300 ms"), drawn && ms < 300);
        // bench_reports --screenshot file.png keeps a picture of the preview window.
        const int shot = int(QApplication::arguments().indexOf(QStringLiteral("--screenshot")));
        if (shot > 0 && shot + 1 < QApplication::arguments().size()) {
            preview.resize(1000, 760);
            preview.SetZoom(75);
            QApplication::processEvents();
            preview.grab().save(QApplication::arguments().at(shot + 1));
        }
        preview.close();
    }
    return table.Print();
}
