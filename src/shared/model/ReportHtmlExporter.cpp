#include "shared/model/ReportHtmlExporter.h"

#include "core/model/TFileModes.h"
#include "shared/model/ReportFontMetrics.h"

#include <QBuffer>
#include <QImageWriter>
#include <QSaveFile>
#include <memory>
#include <vector>

namespace {
QString num(double v) {
    return QString::number(v, 'f', 4);
}

QString colorText(QRgb c) {
    return QStringLiteral("#%1").arg(c & 0xffffff, 6, 16, QLatin1Char('0'));
}

// A picture as a data address: JPEG for photos, PNG where it has transparent parts.
QString dataUrl(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool opaque = !image.hasAlphaChannel();
    QImageWriter writer(&buffer, opaque ? "jpeg" : "png");
    if (opaque)
        writer.setQuality(90);
    if (!writer.write(image))
        return QString();
    return (opaque ? QStringLiteral("data:image/jpeg;base64,") : QStringLiteral("data:image/png;base64,")) +
           QString::fromLatin1(bytes.toBase64());
}

QString dashFor(int style) {
    switch (Qt::PenStyle(style)) {
    case Qt::DashLine:
        return QStringLiteral(" stroke-dasharray=\"0.06 0.03\"");
    case Qt::DotLine:
        return QStringLiteral(" stroke-dasharray=\"0.015 0.03\"");
    case Qt::DashDotLine:
        return QStringLiteral(" stroke-dasharray=\"0.06 0.03 0.015 0.03\"");
    default:
        return QString();
    }
}
} // namespace

bool ReportHtmlExporter::Write(const ReportDocument& document, const QString& fileName, QString* error) {
    std::vector<std::unique_ptr<ReportFontMetrics>> metrics;
    QString out;
    out.reserve(1 << 20);
    out += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
           document.Title.toHtmlEscaped() + QStringLiteral("</title>\n<style>\n");
    out += QStringLiteral("body { background: #808080; margin: 0; padding: 0.2in 0; }\n"
                          ".page { position: relative; background: #ffffff; margin: 0 auto 0.2in auto; "
                          "overflow: hidden; width: %1in; height: %2in; }\n"
                          ".page svg { position: absolute; left: 0; top: 0; }\n"
                          ".page span { position: absolute; white-space: pre; line-height: normal; }\n"
                          ".page img { position: absolute; }\n"
                          ".c { transform: translateX(-50%); }\n")
               .arg(num(document.PageWidth), num(document.PageHeight));
    for (int i = 0; i < document.Fonts.size(); ++i) {
        const ReportFont& f = document.Fonts[i];
        out += QStringLiteral(".f%1 { font-family: '%2', sans-serif; font-size: %3pt; font-weight: %4; "
                              "font-style: %5; text-decoration: %6; }\n")
                   .arg(i)
                   .arg(QString(f.Name).remove(QLatin1Char('\'')).remove(QLatin1Char('<')).toHtmlEscaped())
                   .arg(f.Size)
                   .arg(f.Bold ? QStringLiteral("bold") : QStringLiteral("normal"),
                        f.Italic ? QStringLiteral("italic") : QStringLiteral("normal"),
                        f.Underline ? QStringLiteral("underline") : QStringLiteral("none"));
        metrics.push_back(std::make_unique<ReportFontMetrics>(f));
    }
    out += QStringLiteral("</style>\n</head>\n<body>\n");
    QVector<QString> images(document.Images.size()); // each encoded once, when first used
    for (int p = 0; p < document.PageCount(); ++p) {
        const ReportPage& page = document.Pages[p];
        out += QStringLiteral("<div class=\"page\" id=\"page%1\">\n").arg(p + 1);
        QString shapes;
        for (const ReportItem& it : page.Items) {
            if (it.kind == ReportItem::Line) {
                shapes += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" "
                                         "stroke-width=\"%6\"%7/>\n")
                              .arg(num(it.x), num(it.y), num(it.x2), num(it.y2), colorText(it.color),
                                   num(std::max(it.penWidth, 0.005)), dashFor(it.penStyle));
            } else if (it.kind == ReportItem::Rect) {
                shapes += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" fill=\"%5\"")
                              .arg(num(it.x), num(it.y), num(it.x2 - it.x), num(it.y2 - it.y),
                                   qAlpha(it.color) ? colorText(it.color) : QStringLiteral("none"));
                if (qAlpha(it.borderColor) && it.penWidth > 0)
                    shapes += QStringLiteral(" stroke=\"%1\" stroke-width=\"%2\"")
                                  .arg(colorText(it.borderColor), num(it.penWidth));
                shapes += QStringLiteral("/>\n");
            }
        }
        if (!shapes.isEmpty())
            out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1in\" height=\"%2in\" "
                                  "viewBox=\"0 0 %1 %2\">\n")
                       .arg(num(document.PageWidth), num(document.PageHeight)) +
                   shapes + QStringLiteral("</svg>\n");
        for (const ReportItem& it : page.Items) {
            if (it.kind != ReportItem::Image || it.image < 0 || it.image >= images.size())
                continue;
            QString& url = images[it.image];
            if (url.isEmpty())
                url = dataUrl(document.Images[it.image]);
            if (!url.isEmpty())
                out +=
                    QStringLiteral("<img alt=\"\" style=\"left: %1in; top: %2in; width: %3in; height: %4in\" "
                                   "src=\"%5\"/>\n")
                        .arg(num(it.x), num(it.y), num(it.x2 - it.x), num(it.y2 - it.y), url);
        }
        for (const ReportItem& it : page.Items) {
            if (it.kind != ReportItem::Text || it.font < 0 || it.font >= document.Fonts.size())
                continue;
            const double top = it.y - metrics[it.font]->Ascent();
            QString pos;
            switch (it.align) {
            case ReportAlign::Left:
                pos = QStringLiteral("left: %1in").arg(num(it.x));
                break;
            case ReportAlign::Right:
                pos = QStringLiteral("right: %1in").arg(num(document.PageWidth - it.x));
                break;
            case ReportAlign::Center:
                pos = QStringLiteral("left: %1in").arg(num(it.x));
                break;
            }
            out += QStringLiteral("<span class=\"f%1%2\" style=\"%3; top: %4in%5\">")
                       .arg(it.font)
                       .arg(it.align == ReportAlign::Center ? QStringLiteral(" c") : QString())
                       .arg(pos, num(top),
                            (it.color & 0xffffff) ? QStringLiteral("; color: ") + colorText(it.color)
                                                  : QString());
            out += it.text.toHtmlEscaped();
            out += QStringLiteral("</span>\n");
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body>\n</html>\n");
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    TFileModes::MakePrivate(fileName);
    return true;
}
