#pragma once

#include "shared/model/ReportDocument.h"

#include <QString>
#include <QVector>
#include <functional>

// One file format a generated report can be written in.
struct ReportFormat {
    QString Description; // shown in format lists and file dialogs
    QString Extension;   // without the dot
    std::function<bool(const ReportDocument&, const QString& fileName, QString* error)> Write;

    QString FileMask() const { return QStringLiteral("*.") + Extension; }
    QString DialogFilter() const;
};

// The export formats every report offers, in the order the windows list them.
class ReportFormats {
public:
    static const QVector<ReportFormat>& All();
    static const ReportFormat* ByExtension(const QString& extension);
    // "description (mask);;…" for a file dialog, one entry per format.
    static QString DialogFilter();
    static int IndexOfFilter(const QString& selectedFilter);

    // A file name with no dot anywhere (folders included) gets the format's extension;
    // any other name is taken as the user typed it.
    static QString ApplyDefaultExtension(const QString& fileName, const ReportFormat& format);
};
