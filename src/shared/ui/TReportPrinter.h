#pragma once

#include "shared/model/ReportDocument.h"

#include <QPrinter>
#include <QString>
#include <QVector>
#include <memory>

// The printer side of a report run: which printer, how many copies, collation, duplex and
// the page range, and sending a generated report to it.
class TReportPrinter {
public:
    // deviceName: the printer chosen in the settings; empty or unknown takes the default.
    explicit TReportPrinter(const QString& deviceName = QString());
    ~TReportPrinter();

    QPrinter& Printer() { return *m_printer; }
    // True when a printer is installed, or when the printer writes to a file.
    bool HasPrinter() const;
    // "name on port", the name alone, or "No printers installed!".
    QString PrinterCaption() const;
    void RefreshFromPrinter(); // after the printer's own setup dialog

    int Copies = 1;
    bool Collate = false;
    bool Duplex = false;
    int FirstPage = 1;
    int LastPage = 9999;
    QString Selection; // "1-3,7"; empty for none

    // The page numbers the range settings choose, in order.
    QVector<int> PagesToPrint(int pageCount) const;
    static QVector<int> ParseSelection(const QString& selection, int pageCount);

    // Sends the chosen pages. When the driver cannot make copies itself the report is sent
    // once per copy. False with *error set when the printer cannot be opened.
    bool Print(const ReportDocument& document, const QString& jobTitle, QString* error);
    int PassesSent() const { return m_passes; }

private:
    std::unique_ptr<QPrinter> m_printer;
    int m_passes = 0;
};
