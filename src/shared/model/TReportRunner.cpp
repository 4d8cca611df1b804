/*
 * Generates a report into m_document and writes that to a file. The document stays available
 * afterwards.
 */
#include "shared/model/TReportRunner.h"

#include "shared/model/ReportFormats.h"
#include "shared/model/TTSReport.h"

#include <QFileInfo>

bool TReportRunner::RunToFile(TTSReport& report, const QString& fileName, const ReportFormat* format) {
    m_error.clear();
    // The format is settled before generating, so an unknown extension fails without running the
    // report.
    if (!format)
        format = ReportFormats::ByExtension(QFileInfo(fileName).suffix());
    if (!format) {
        m_error = QStringLiteral("No report file format has the extension of %1.").arg(fileName);
        return false;
    }
    if (!report.Generate(m_document)) {
        m_error = QStringLiteral("The report was cancelled.");
        return false;
    }
    return format->Write(m_document, fileName, &m_error);
}
