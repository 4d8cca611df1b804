#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

// One HTML page holding every report page as a sheet, texts placed where they were printed,
// lines and shading drawn with inline SVG.
class ReportHtmlExporter {
public:
    // Writes the whole document; false with *error set when the file cannot be written.
    static bool Write(const ReportDocument& document, const QString& fileName, QString* error);
};
