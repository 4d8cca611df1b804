/*
 * Runs one report from a dialog: optional setup, generation with an optional status window, then
 * printing, previewing or saving the result. ExecuteReport settles the destination and hands over
 * to RunTo, which fills m_document anew on each run before using it. The report object is borrowed
 * and holds the titles and options, while the printer is made on first use and shared by setup,
 * printing and preview. A cancelled setup or a failed generation ends the run with false before
 * any output.
 */
#include "shared/ui/TTSReportForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "shared/model/ReportFormats.h"
#include "shared/ui/TEmailForm.h"
#include "shared/ui/TReportPrinter.h"
#include "shared/ui/TTSPreviewForm.h"
#include "shared/ui/TTSSetupForm.h"
#include "shared/ui/TTSStatusForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

// Writes the church name into the caller's report itself, and only when no first title was set.
TTSReportForm::TTSReportForm(TQVGlobals& globals, TUserMessages& messages, TTSReport* report, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages), m_report(report) {
    if (m_report && m_report->Title1.isEmpty())
        m_report->Title1 = globals.Settings.ChurchName;
}

TTSReportForm::~TTSReportForm() = default;

// The titles live in the report; without one, reading gives an empty string and setting is
// ignored.
QString TTSReportForm::Title1() const {
    return m_report ? m_report->Title1 : QString();
}
void TTSReportForm::SetTitle1(const QString& t) {
    if (m_report)
        m_report->Title1 = t;
}
QString TTSReportForm::Title2() const {
    return m_report ? m_report->Title2 : QString();
}
void TTSReportForm::SetTitle2(const QString& t) {
    if (m_report)
        m_report->Title2 = t;
}
QString TTSReportForm::Title3() const {
    return m_report ? m_report->Title3 : QString();
}
void TTSReportForm::SetTitle3(const QString& t) {
    if (m_report)
        m_report->Title3 = t;
}

TReportPrinter& TTSReportForm::Printer() {
    if (!m_printer)
        m_printer = std::make_unique<TReportPrinter>(m_globals.Settings.PrinterDevice);
    return *m_printer;
}

// Can be null when this dialog is hidden and has no parent; the setup and e-mail dialogs then use
// this dialog as owner.
QWidget* TTSReportForm::runningWindow() {
    return isVisible() ? this : parentWidget();
}

bool TTSReportForm::ExecuteReport() {
    if (!m_report)
        return false;
    ReportDestination destination = m_report->EngineOptions.DefaultDestination;
    QString fileName;
    const ReportFormat* format = nullptr;
    if (m_report->EngineOptions.AllowSetupDialog) {
        QWidget* owner = runningWindow();
        TTSSetupForm setup(Printer(), m_report->EngineOptions, TTSSetupForm::DestinationMode, 0,
                           m_report->Title2, owner ? owner : this);
        const bool accepted = setup.exec() == QDialog::Accepted;
        // Taken over even when the setup is cancelled, and kept in a member because RunTo reads it
        // later.
        EmailAfterPrint = setup.EmailAfterPrint();
        if (!accepted)
            return false;
        destination = setup.Destination();
        fileName = setup.OutputFile();
        format = setup.Format();
    }
    return RunTo(destination, fileName, format);
}

bool TTSReportForm::generate() {
    std::unique_ptr<TTSStatusForm> status;
    if (m_report->EngineOptions.ShowStatus) {
        // Above the window the run was started from, which stays on the screen (a report
        // dialog is modal): a status window of the main window would open behind it, out of
        // sight and out of reach.
        status = std::make_unique<TTSStatusForm>(m_report->Title2, runningWindow());
        // The click is delivered by processEvents in the page callback, so the abort reaches the
        // report while Generate is still running.
        status->OnCancel = [this] { m_report->Abort(); };
        status->SetStatusText(tr("Generating page %1").arg(1));
        status->show();
        status->raise();
        status->activateWindow();
    }
    const bool ok = m_report->Generate(m_document, [&](int page) {
        if (!status)
            return;
        status->SetStatusText(tr("Generating page %1").arg(page));
        QApplication::processEvents(); // keeps Cancel working
    });
    if (ok && status && m_report->EngineOptions.WaitForOk)
        status->WaitForOk();
    return ok;
}

bool TTSReportForm::RunTo(ReportDestination destination, const QString& fileName,
                          const ReportFormat* format) {
    if (!m_report)
        return false;
    // Recorded before generating, so a cancelled run still leaves its destination and file name
    // here.
    m_lastDestination = destination;
    m_lastFileName = fileName;
    if (!generate())
        return false; // cancelled: nothing is printed, saved or previewed
    switch (destination) {
    case ReportDestination::Printer: {
        TReportPrinter& printer = Printer();
        if (!printer.HasPrinter()) {
            m_messages.ShowError(tr("No printers installed!"));
            return false;
        }
        QString error;
        if (!printer.Print(m_document, m_report->Title2, &error)) {
            m_messages.ShowError(error);
            return false;
        }
        return true;
    }
    case ReportDestination::Preview: {
        // The preview borrows m_document and the printer, which works because Execute does not
        // return while the window is open. The result is true whatever the user did there.
        TTSPreviewForm preview(m_globals, &m_document, runningWindow());
        preview.setWindowTitle(m_report->Title2);
        preview.SetPrinter(&Printer(), m_report->EngineOptions);
        preview.SetMessages(&m_messages);
        preview.Execute();
        return true;
    }
    case ReportDestination::File: {
        // Takes the part after the last dot, so "june.pdf" gives "pdf"; without a dot, section
        // returns the whole name and that is looked up.
        if (!format)
            format = ReportFormats::ByExtension(fileName.section(QLatin1Char('.'), -1));
        if (!format || fileName.isEmpty()) {
            m_messages.ShowError(tr("Choose a file name and a format for the report."));
            return false;
        }
        QString error;
        if (!format->Write(m_document, fileName, &error)) {
            m_messages.ShowError(tr("The report could not be saved as %1.\n%2").arg(fileName, error));
            return false;
        }
        // Reached only after the file was written, so a failed save is not mailed.
        if (EmailAfterPrint)
            emailFile(fileName);
        return true;
    }
    }
    return false;
}

void TTSReportForm::emailFile(const QString& fileName) {
    // Made absolute so that the attachment does not depend on the current directory.
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QWidget* owner = runningWindow();
    std::unique_ptr<TEmailForm> form = TEmailForm::Create(m_globals, owner ? owner : this);
    form->SetSubject(QDir::toNativeSeparators(path));
    form->AddAttachment(path);
    form->exec();
}
