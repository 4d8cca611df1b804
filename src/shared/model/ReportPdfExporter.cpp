#include "shared/model/ReportPdfExporter.h"

#include "core/model/TFileModes.h"
#include "shared/model/ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

bool ReportPdfExporter::Write(const ReportDocument& document, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setTitle(document.Title);
        const double w = std::min(document.PageWidth, document.PageHeight);
        const double h = std::max(document.PageWidth, document.PageHeight);
        const bool landscape = document.PageWidth > document.PageHeight;
        writer.setPageLayout(QPageLayout(QPageSize(QSizeF(w, h), QPageSize::Inch),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        const double dpi = writer.resolution();
        QPainter painter;
        if (!painter.begin(&writer)) {
            if (error)
                *error = QStringLiteral("The PDF file %1 cannot be written.").arg(fileName);
            file.cancelWriting();
            return false;
        }
        ReportPainter pages(document);
        for (int i = 0; i < document.PageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            pages.PaintPage(painter, i, dpi);
        }
        painter.end();
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    TFileModes::MakePrivate(fileName);
    return true;
}
