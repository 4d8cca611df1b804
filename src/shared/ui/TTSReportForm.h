#pragma once

#include "shared/model/ReportDocument.h"
#include "shared/model/TTSReport.h"

#include <QDialog>
#include <memory>

class TQVGlobals;
class TReportPrinter;
class TUserMessages;
struct ReportFormat;

// The window side of every report: runs a report once through the output options, the
// status window while pages are made, and its destination (printer, preview or file).
// A report with options derives from it and calls ExecuteReport from its Print button; a
// report without options is handed to one and run.
class TTSReportForm : public QDialog {
    Q_OBJECT
public:
    // The report is drawn by `report`, which the form does not own.
    TTSReportForm(TQVGlobals& globals, TUserMessages& messages, TTSReport* report, QWidget* parent = nullptr);
    ~TTSReportForm() override;

    void SetReport(TTSReport* report) { m_report = report; }
    TTSReport* Report() const { return m_report; }

    // Titles of the report being run (the second is also the caption of its windows).
    QString Title1() const;
    void SetTitle1(const QString& t);
    QString Title2() const;
    void SetTitle2(const QString& t);
    QString Title3() const;
    void SetTitle3(const QString& t);

    bool EmailAfterPrint = false;

    // Asks for the output options, then runs the report to its destination. Returns when the
    // output is complete, the preview is closed, or the run was cancelled: true when the
    // output was made (LastDestination says where to).
    bool ExecuteReport();
    ReportDestination LastDestination() const { return m_lastDestination; }
    QString LastFileName() const { return m_lastFileName; }
    // The run after the options are chosen; false when it was cancelled or failed (with a message).
    bool RunTo(ReportDestination destination, const QString& fileName = QString(),
               const ReportFormat* format = nullptr);

    TReportPrinter& Printer();
    const ReportDocument& Document() const { return m_document; }

private:
    bool generate();
    // The window the run belongs to, which its status, options and preview windows stand
    // above: this dialog while it is on the screen, else the window that made it.
    QWidget* runningWindow();
    void emailFile(const QString& fileName);

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    TTSReport* m_report;
    std::unique_ptr<TReportPrinter> m_printer;
    ReportDocument m_document;
    ReportDestination m_lastDestination = ReportDestination::Preview;
    QString m_lastFileName;
};
