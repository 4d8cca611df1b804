/*
 * Runs a report from its drawing events to finished pages. Generate sets up the document and a
 * canvas, hooks the header and footer events to that canvas, and calls the before, body and after
 * events in turn. The canvas lives only as long as the run; m_canvas points to it meanwhile so
 * that Abort can reach it. The standard header and footer draw in bands that SetupMargins has kept
 * free around the body.
 */
#include "shared/model/TTSReport.h"

#include "core/model/TUserValues.h"

#include <QCoreApplication>
#include <QLocale>

TTSReport::TTSReport(const TReportSetup& setup, bool useMetric) : m_setup(setup), m_useMetric(useMetric) {}

TTSReport::~TTSReport() = default;

QPageSize TTSReport::DefaultPageSize() {
    return QLocale::system().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize(QPageSize::Letter)
                                                                              : QPageSize(QPageSize::A4);
}

bool TTSReport::Generate(ReportDocument& document, const std::function<void(int)>& onPage) {
    document.Clear();
    document.Title = Title2;
    document.Landscape = Landscape;
    QSizeF size = PageSize.size(QPageSize::Inch);
    if (Landscape)
        size.transpose();
    // Cleared at the start, so an Abort made before the run has no effect on it.
    m_aborted = false;
    const QDateTime keptTime = PrintTime;
    // One time is fixed for the whole run, so the footers of a long report agree. The caller's
    // value is put back at the end, and an unset PrintTime gets a fresh time on the next run.
    if (!PrintTime.isValid())
        PrintTime = QDateTime::currentDateTime();

    ReportCanvas canvas(document, size.width(), size.height());
    m_canvas = &canvas;
    canvas.OnHeader = [this](ReportCanvas& c) { ReportSystemPrintHeader(c); };
    canvas.OnFooter = [this](ReportCanvas& c) { ReportSystemPrintFooter(c); };
    canvas.OnPageStarted = [&](int page) {
        if (onPage)
            onPage(page);
    };
    ReportSystemBeforePrint(canvas);
    if (!canvas.Aborted() && !m_aborted) {
        canvas.Begin();
        if (!canvas.Aborted())
            ReportSystemPrint(canvas);
        canvas.Finish();
    }
    // Called after an aborted run too, so what a report set up in the before event can be released
    // here.
    ReportSystemAfterPrint(canvas);
    m_canvas = nullptr;
    PrintTime = keptTime;
    m_aborted = m_aborted || canvas.Aborted();
    if (m_aborted)
        document.Pages.clear();
    return !m_aborted;
}

void TTSReport::Abort() {
    m_aborted = true;
    if (m_canvas)
        m_canvas->Abort();
}

void TTSReport::ReportSystemPrint(ReportCanvas& canvas) {
    // A true result asks for another page: two true results and then false make three pages.
    while (!canvas.Aborted() && ReportSystemPrintPage(canvas))
        canvas.NewPage();
}

void TTSReport::SetupMargins(ReportCanvas& canvas) const {
    double left = m_setup.LeftMargin, right = m_setup.RightMargin;
    double top = m_setup.TopMargin, bottom = m_setup.BottomMargin;
    // Metric setups hold centimetres while the canvas works in inches: 2.54 becomes 1.
    if (m_useMetric) {
        left /= 2.54;
        right /= 2.54;
        top /= 2.54;
        bottom /= 2.54;
    }
    // The bands above and below the body hold the header and the footer.
    canvas.SetMargins(left, top + HeaderBand, right, bottom + FooterBand);
}

void TTSReport::PrintStandardHeader(ReportCanvas& c) const {
    // The top margin goes up by the band for the titles and back down afterwards. With a margin of
    // 0.5 the titles start at 0.5 and the body at 1.25.
    c.SetMarginTop(c.MarginTop() - HeaderBand);
    c.Home();
    PrintCentredTitles(c);
    if (!Title3.isEmpty()) {
        c.ApplyFont(m_setup.Title2);
        c.PrintCenter(Title3, c.SectionMiddle());
        c.NewLine();
    }
    c.ApplyFont(m_setup.Item);
    c.SetMarginTop(c.MarginTop() + HeaderBand);
    c.Home();
}

void TTSReport::PrintStandardFooter(ReportCanvas& c) const {
    c.SetMarginBottom(c.MarginBottom() - FooterBand);
    c.GotoFooter();
    c.ApplyFont(m_setup.Footer);
    c.PrintLeft(QCoreApplication::translate("TTSReport", "Page %1").arg(c.CurrentPage()), c.SectionLeft());
    // The date and time as every screen shows them.
    const QDateTime at = PrintTime.isValid() ? PrintTime : QDateTime::currentDateTime();
    const TUserValues values;
    c.PrintRight(values.FormatDate(at.date()) + QLatin1Char(' ') + values.FormatTime(at.time()),
                 c.SectionRight());
    c.SetMarginBottom(c.MarginBottom() + FooterBand);
}

void TTSReport::PrintCentredTitles(ReportCanvas& c) const {
    c.ApplyFont(m_setup.Title1);
    c.PrintCenter(Title1, c.SectionMiddle());
    c.NewLine();
    c.ApplyFont(m_setup.Title2);
    c.PrintCenter(Title2, c.SectionMiddle());
    c.NewLine();
}
