#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

// A PDF file drawn by the same painter as the preview, fonts embedded.
class ReportPdfExporter {
public:
    // Writes the whole document; false with *error set when the file cannot be written.
    static bool Write(const ReportDocument& document, const QString& fileName, QString* error);
};
