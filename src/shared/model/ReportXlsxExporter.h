#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

// A workbook with one row per printed line and one cell per tab-stop column, so that a
// tabbed list opens as a table.
class ReportXlsxExporter {
public:
    // Writes the whole document; false with *error set when the file cannot be written.
    static bool Write(const ReportDocument& document, const QString& fileName, QString* error);
};
