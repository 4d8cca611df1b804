#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>

// Plain text: each printed line a line of text, runs placed at columns of twelve characters
// an inch with at least one space between them, a form feed between pages.
class ReportTextExporter {
public:
    // Writes the whole document; false with *error set when the file cannot be written.
    static bool Write(const ReportDocument& document, const QString& fileName, QString* error);
};
