#include "shared/model/ReportPainter.h"

#include <QPaintDevice>
#include <QPainter>

ReportPainter::ReportPainter(const ReportDocument& document) : m_document(document) {}

ReportPainter::~ReportPainter() = default;

const ReportPainter::DeviceFont& ReportPainter::fontFor(int index, const QPaintDevice* device,
                                                        double dpi) const {
    if (device != m_device || dpi != m_dpi) {
        m_fonts.clear();
        m_device = device;
        m_dpi = dpi;
    }
    if (m_fonts.size() != m_document.Fonts.size())
        m_fonts.resize(m_document.Fonts.size());
    std::shared_ptr<DeviceFont>& slot = m_fonts[index];
    if (!slot) {
        slot = std::make_shared<DeviceFont>();
        const ReportFont& rf = m_document.Fonts[index];
        slot->font = rf.ToQFont();
        // Point sizes are turned into pixels with the device's own resolution; scale them so
        // that a point is 1/72 of the inch this page is drawn at.
        const double deviceDpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72.0;
        slot->font.setPointSizeF((rf.Size > 0 ? rf.Size : 10) * dpi / deviceDpi);
        slot->metrics = std::make_unique<QFontMetricsF>(slot->font, const_cast<QPaintDevice*>(device));
    }
    return *slot;
}

void ReportPainter::PaintPage(QPainter& painter, int pageIndex, double dpi, QPointF origin) const {
    if (pageIndex < 0 || pageIndex >= m_document.Pages.size())
        return;
    const ReportPage& page = m_document.Pages[pageIndex];
    QPaintDevice* device = painter.device();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    auto pt = [&](double x, double y) { return QPointF(origin.x() + x * dpi, origin.y() + y * dpi); };
    int currentFont = -2;
    for (const ReportItem& it : page.Items) {
        switch (it.kind) {
        case ReportItem::Text: {
            if (it.font < 0 || it.font >= m_document.Fonts.size())
                break;
            const DeviceFont& df = fontFor(it.font, device, dpi);
            if (it.font != currentFont) {
                painter.setFont(df.font);
                currentFont = it.font;
            }
            painter.setPen(QColor::fromRgba(it.color));
            QPointF at = pt(it.x, it.y);
            if (it.align != ReportAlign::Left) {
                const double w = df.metrics->horizontalAdvance(it.text);
                at.rx() -= it.align == ReportAlign::Right ? w : w / 2;
            }
            painter.drawText(at, it.text);
            break;
        }
        case ReportItem::Line: {
            QPen pen(QColor::fromRgba(it.color));
            pen.setStyle(Qt::PenStyle(it.penStyle));
            pen.setWidthF(std::max(it.penWidth * dpi, 0.5));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(pt(it.x, it.y), pt(it.x2, it.y2));
            break;
        }
        case ReportItem::Rect: {
            const QRectF r(pt(it.x, it.y), pt(it.x2, it.y2));
            if (qAlpha(it.color))
                painter.fillRect(r, QColor::fromRgba(it.color));
            if (qAlpha(it.borderColor) && it.penWidth > 0) {
                QPen pen(QColor::fromRgba(it.borderColor));
                pen.setStyle(Qt::PenStyle(it.penStyle));
                pen.setWidthF(std::max(it.penWidth * dpi, 0.5));
                painter.setPen(pen);
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case ReportItem::Image: {
            if (it.image < 0 || it.image >= m_document.Images.size())
                break;
            // The picture is kept at its printed resolution: a PDF file embeds it as it is, a
            // screen or a printer scales it to the rectangle.
            const QRectF r(pt(it.x, it.y), pt(it.x2, it.y2));
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
            painter.drawImage(r, m_document.Images[it.image]);
            painter.restore();
            break;
        }
        }
    }
    painter.restore();
}

QImage ReportPainter::RenderPage(int pageIndex, double dpi) const {
    const QSize size(qMax(1, qRound(m_document.PageWidth * dpi)),
                     qMax(1, qRound(m_document.PageHeight * dpi)));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, pageIndex, dpi);
    painter.end();
    return image;
}
