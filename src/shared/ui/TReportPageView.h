#pragma once

#include "shared/model/ReportDocument.h"

#include <QImage>
#include <QScrollArea>
#include <memory>

class ReportPainter;

// The page area of the preview: one page of a generated report at a zoom, drawn once per
// page and zoom and scrolled inside the window.
class TReportPageView : public QScrollArea {
    Q_OBJECT
public:
    explicit TReportPageView(QWidget* parent = nullptr);
    ~TReportPageView() override;

    void SetDocument(const ReportDocument* document);
    int Page() const { return m_page; } // 1-based; 0 when there is none
    void SetPage(int page);
    double Zoom() const { return m_zoom; } // percent
    void SetZoom(double percent);
    double ZoomIncrement() const { return 10; }
    double FitWidthZoom() const;
    double FitPageZoom() const;
    const QImage& PageImage() const { return m_image; }

    static constexpr double MinZoom = 10;
    static constexpr double MaxZoom = 800;

Q_SIGNALS:
    void PageChanged(int page);
    void ZoomChanged(double zoom);

private:
    void render();
    double screenDpi() const;

    const ReportDocument* m_document = nullptr;
    std::unique_ptr<ReportPainter> m_painter;
    QWidget* m_canvas;
    QImage m_image;
    int m_page = 0;
    double m_zoom = 100;
};
