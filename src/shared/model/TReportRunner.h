#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

class TTSReport;
struct ReportFormat;

// Runs a report without any window, straight into a file: for tests, benchmarks and
// command-line tools. The format comes from the file name's extension unless one is given.
class TReportRunner {
public:
    // Generates the report and writes it. False with ErrorString() set when the report was
    // aborted, the extension names no format, or the file cannot be written.
    bool RunToFile(TTSReport& report, const QString& fileName, const ReportFormat* format = nullptr);

    const ReportDocument& Document() const { return m_document; }
    QString ErrorString() const { return m_error; }

private:
    ReportDocument m_document;
    QString m_error;
};
