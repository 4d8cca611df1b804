#include "shared/model/ReportFormats.h"

#include "shared/model/ReportHtmlExporter.h"
#include "shared/model/ReportPdfExporter.h"
#include "shared/model/ReportRtfExporter.h"
#include "shared/model/ReportTextExporter.h"
#include "shared/model/ReportXlsxExporter.h"

QString ReportFormat::DialogFilter() const {
    // The description already names the mask when it carries one in brackets.
    return Description.contains(QLatin1Char('(')) ? Description
                                                  : QStringLiteral("%1 (%2)").arg(Description, FileMask());
}

const QVector<ReportFormat>& ReportFormats::All() {
    static const QVector<ReportFormat> formats = {
        {QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("pdf"), &ReportPdfExporter::Write},
        {QStringLiteral("Rich Text Format (*.rtf)"), QStringLiteral("rtf"), &ReportRtfExporter::Write},
        {QStringLiteral("HyperText Markup Language (*.htm)"), QStringLiteral("htm"),
         &ReportHtmlExporter::Write},
        {QStringLiteral("Excel Workbook (*.xlsx)"), QStringLiteral("xlsx"), &ReportXlsxExporter::Write},
        {QStringLiteral("Text Document (*.txt)"), QStringLiteral("txt"), &ReportTextExporter::Write},
    };
    return formats;
}

const ReportFormat* ReportFormats::ByExtension(const QString& extension) {
    QString ext = extension;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    for (const ReportFormat& f : All())
        if (f.Extension.compare(ext, Qt::CaseInsensitive) == 0)
            return &f;
    if (ext.compare(QLatin1String("html"), Qt::CaseInsensitive) == 0)
        return ByExtension(QStringLiteral("htm"));
    return nullptr;
}

QString ReportFormats::DialogFilter() {
    QStringList entries;
    for (const ReportFormat& f : All())
        entries << f.DialogFilter();
    return entries.join(QLatin1String(";;"));
}

int ReportFormats::IndexOfFilter(const QString& selectedFilter) {
    for (int i = 0; i < All().size(); ++i)
        if (All()[i].DialogFilter() == selectedFilter)
            return i;
    return -1;
}

QString ReportFormats::ApplyDefaultExtension(const QString& fileName, const ReportFormat& format) {
    if (fileName.contains(QLatin1Char('.')))
        return fileName;
    return fileName + QLatin1Char('.') + format.Extension;
}
