/*
 * Holds a QPrinter together with the job settings a dialog edits, and sends a report's chosen
 * pages to it. RefreshFromPrinter copies copies, collation and duplex from the printer into the
 * public fields; Print writes them back before it starts. PagesToPrint settles the page list
 * first, so an empty choice fails before the printer is touched. PassesSent then tells how many
 * times the report was sent in the last Print.
 */
#include "shared/ui/TReportPrinter.h"

#include "shared/model/ReportPainter.h"

#include <QPainter>
#include <QPrinterInfo>

TReportPrinter::TReportPrinter(const QString& deviceName)
    : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    if (!deviceName.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::printerInfo(deviceName);
        // An unknown name is not set, which leaves the QPrinter on the default printer.
        if (!info.isNull())
            m_printer->setPrinterName(deviceName);
    }
    RefreshFromPrinter();
}

TReportPrinter::~TReportPrinter() = default;

bool TReportPrinter::HasPrinter() const {
    return !m_printer->outputFileName().isEmpty() || !QPrinterInfo::availablePrinters().isEmpty();
}

QString TReportPrinter::PrinterCaption() const {
    if (!HasPrinter())
        return QStringLiteral("No printers installed!");
    const QString name =
        m_printer->outputFileName().isEmpty() ? m_printer->printerName() : m_printer->outputFileName();
    const QPrinterInfo info = QPrinterInfo::printerInfo(m_printer->printerName());
    const QString port = info.isNull() ? QString() : info.location();
    return port.isEmpty() ? name : QStringLiteral("%1 on %2").arg(name, port);
}

void TReportPrinter::RefreshFromPrinter() {
    // The constructor ends here too, so the fields start with the printer's values and not with
    // the header's defaults.
    Copies = std::max(1, m_printer->copyCount());
    Collate = m_printer->collateCopies();
    Duplex = m_printer->duplex() != QPrinter::DuplexNone;
}

// Reads comma-separated numbers and ranges, where a missing end is open. With 10 pages, "1-3,7"
// gives 1, 2, 3, 7; "-3" gives 1 to 3; "8-" gives 8 to 10. Pages come in the order written and
// repeats are kept, so "7,1-2" gives 7, 1, 2.
QVector<int> TReportPrinter::ParseSelection(const QString& selection, int pageCount) {
    QVector<int> pages;
    for (const QString& part : selection.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString p = part.trimmed();
        const int dash = int(p.indexOf(QLatin1Char('-')));
        bool ok1 = true, ok2 = true;
        int from, to;
        if (dash < 0) {
            from = to = p.toInt(&ok1);
        } else {
            from = dash == 0 ? 1 : p.left(dash).toInt(&ok1);
            to = dash == p.size() - 1 ? pageCount : p.mid(dash + 1).toInt(&ok2);
        }
        // A part that is no number is dropped and the others still count.
        if (!ok1 || !ok2)
            continue;
        // Clipped to the report's pages; a backward range such as "5-2" adds nothing.
        for (int i = std::max(1, from); i <= std::min(to, pageCount); ++i)
            pages.append(i);
    }
    return pages;
}

// A Selection that is not blank replaces FirstPage and LastPage altogether. Otherwise LastPage is
// cut to the page count, so its default of 9999 means up to the end.
QVector<int> TReportPrinter::PagesToPrint(int pageCount) const {
    if (!Selection.trimmed().isEmpty())
        return ParseSelection(Selection, pageCount);
    QVector<int> pages;
    for (int i = std::max(1, FirstPage); i <= std::min(LastPage, pageCount); ++i)
        pages.append(i);
    return pages;
}

bool TReportPrinter::Print(const ReportDocument& document, const QString& jobTitle, QString* error) {
    m_passes = 0;
    const QVector<int> pages = PagesToPrint(document.PageCount());
    if (pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("The page range selects no page of this report.");
        return false;
    }
    QPrinter& printer = *m_printer;
    printer.setDocName(jobTitle);
    // Puts the origin at the paper's corner instead of inside the printer's margins.
    printer.setFullPage(true);
    // The size is given upright and the turn separately: a page 11 wide and 8.5 high becomes 8.5
    // by 11 in landscape.
    const double w = std::min(document.PageWidth, document.PageHeight);
    const double h = std::max(document.PageWidth, document.PageHeight);
    printer.setPageSize(QPageSize(QSizeF(w, h), QPageSize::Inch));
    printer.setPageOrientation(document.PageWidth > document.PageHeight ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait);
    printer.setCollateCopies(Collate);
    // A duplex mode already set on the printer, long or short side, is kept; DuplexAuto is used
    // just when there is none.
    if (!Duplex)
        printer.setDuplex(QPrinter::DuplexNone);
    else if (printer.duplex() == QPrinter::DuplexNone)
        printer.setDuplex(QPrinter::DuplexAuto);
    const int copies = std::max(1, Copies);
    // For 3 copies a capable driver gets one pass with a copy count of 3; otherwise the report is
    // sent in 3 passes with a count of 1, so copies are not multiplied twice.
    const bool driverCopies = printer.supportsMultipleCopies() || copies < 2;
    printer.setCopyCount(driverCopies ? copies : 1);
    const int passes = driverCopies ? 1 : copies;
    ReportPainter painter(document);
    for (int pass = 0; pass < passes; ++pass) {
        QPainter p;
        // When a later pass fails, those before it have already been sent; m_passes holds their
        // number.
        if (!p.begin(&printer)) {
            if (error)
                *error = QStringLiteral("The printer %1 cannot be opened.").arg(printer.printerName());
            return false;
        }
        const double dpi = printer.resolution();
        for (int i = 0; i < pages.size(); ++i) {
            // begin has already opened the first page, so a newPage before it would put out a
            // blank sheet.
            if (i > 0)
                printer.newPage();
            painter.PaintPage(p, pages[i] - 1, dpi);
        }
        p.end();
        ++m_passes;
    }
    return true;
}
