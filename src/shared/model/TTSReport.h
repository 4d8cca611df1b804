#pragma once

#include "core/model/TReportSetup.h"
#include "shared/model/ReportCanvas.h"
#include "shared/model/ReportDocument.h"

#include <QDateTime>
#include <QPageSize>
#include <QString>
#include <functional>

enum class ReportDestination { Printer, Preview, File };

// What every report shares, without any window: the titles, the margins and fonts of the
// program-wide report setup, the standard header and footer, and the run that turns the
// report's drawing into pages. A report derives from it, sets its titles and draws its body
// in the print events; the report window (or a test, or a command-line tool) runs it.
class TTSReport {
public:
    TTSReport(const TReportSetup& setup, bool useMetric);
    virtual ~TTSReport();

    QString Title1; // the church's name for most reports
    QString Title2; // the report's own title; also the caption of its windows
    QString Title3; // printed only when not empty
    bool Landscape = false;
    QPageSize PageSize = DefaultPageSize();
    // What a run may offer; a report may change them in its definition.
    struct Options {
        bool AllowPrinter = true, AllowPreview = true, AllowFile = true;
        bool AllowSetupDialog = true, AllowPrinterSetup = true;
        bool AllowCopies = true, AllowCollate = true, AllowDuplex = true;
        bool ShowStatus = true, WaitForOk = false;
        bool AllowPrintFromPreview = true, AllowSaveFromPreview = true, PreviewModal = true;
        ReportDestination DefaultDestination = ReportDestination::Preview;
    } EngineOptions;
    // When the footer says the report was printed; the start of the run when not set.
    QDateTime PrintTime;

    const TReportSetup& Setup() const { return m_setup; }
    bool UseMetric() const { return m_useMetric; }

    // Generates the pages into document. onPage is called as each page begins (the status
    // window shows it and may cancel through Abort). Returns false when the run was aborted;
    // the document is then empty.
    bool Generate(ReportDocument& document, const std::function<void(int page)>& onPage = {});
    // Cancels the run in progress (from the status window or the report itself).
    void Abort();
    bool Aborted() const { return m_aborted; }

    // Letter where the locale measures in inches, A4 elsewhere.
    static QPageSize DefaultPageSize();

    // The header and footer bands added to the top and bottom margins.
    static constexpr double HeaderBand = 0.75;
    static constexpr double FooterBand = 0.5;

protected:
    // The events of a run, in the order they happen.
    virtual void ReportSystemBeforePrint(ReportCanvas& canvas) { SetupMargins(canvas); }
    virtual void ReportSystemPrintHeader(ReportCanvas& canvas) { PrintStandardHeader(canvas); }
    // The body; by default one ReportSystemPrintPage call per page while it returns true.
    virtual void ReportSystemPrint(ReportCanvas& canvas);
    virtual bool ReportSystemPrintPage(ReportCanvas& canvas) { return false; }
    virtual void ReportSystemPrintFooter(ReportCanvas& canvas) { PrintStandardFooter(canvas); }
    virtual void ReportSystemAfterPrint(ReportCanvas& canvas) {}

    // The base's margin setup, header and footer, for reports that handle the events themselves.
    void SetupMargins(ReportCanvas& canvas) const;
    void PrintStandardHeader(ReportCanvas& canvas) const;
    void PrintStandardFooter(ReportCanvas& canvas) const;
    // Title1 and Title2 centred on the print area, each on a line of its own, from the cursor:
    // the titles of lists that print them on their first page only.
    void PrintCentredTitles(ReportCanvas& canvas) const;

private:
    TReportSetup m_setup;
    bool m_useMetric;
    bool m_aborted = false;
    ReportCanvas* m_canvas = nullptr;
};
