#pragma once

#include "shared/model/ReportDocument.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPointF>
#include <QVector>
#include <memory>

class QPainter;
class QPaintDevice;

// Draws the pages of a generated report on any paint device: an image for the preview and
// tests, a PDF writer, a printer. Right-aligned and centred texts are measured on the device
// itself so that their edges land exactly where the report put them.
class ReportPainter {
public:
    explicit ReportPainter(const ReportDocument& document);
    ~ReportPainter();

    // dpi: device pixels per inch; origin: where the page's top left corner goes.
    void PaintPage(QPainter& painter, int pageIndex, double dpi, QPointF origin = QPointF()) const;
    // The page on a white image of dpi pixels per inch.
    QImage RenderPage(int pageIndex, double dpi) const;

private:
    struct DeviceFont {
        QFont font;
        std::unique_ptr<QFontMetricsF> metrics;
    };
    const DeviceFont& fontFor(int index, const QPaintDevice* device, double dpi) const;

    const ReportDocument& m_document;
    mutable QVector<std::shared_ptr<DeviceFont>> m_fonts;
    mutable const QPaintDevice* m_device = nullptr;
    mutable double m_dpi = 0;
};
