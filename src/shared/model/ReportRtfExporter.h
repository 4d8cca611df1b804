#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

// A rich-text file: each printed line a paragraph at its baseline, each text run at a tab
// stop where it stood on the page, so word processors show the page as it was laid out.
class ReportRtfExporter {
public:
    // Writes the whole document; false with *error set when the file cannot be written.
    static bool Write(const ReportDocument& document, const QString& fileName, QString* error);
};
