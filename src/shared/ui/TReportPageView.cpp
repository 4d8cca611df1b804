/*
 * Shows one page of a report as an image inside a scroll area. SetDocument, SetPage and SetZoom
 * change the state, call render to redraw m_image and then emit their signal, so a slot that reads
 * PageImage gets the new picture. The canvas paints that same image by reference, and scrolling or
 * repainting does not render the page again. The document is held by plain pointer: the caller
 * keeps ownership and must replace it here before deleting it.
 */
#include "shared/ui/TReportPageView.h"

#include "shared/model/ReportPainter.h"

#include <QPainter>

namespace {
// Paints the rendered page with a shadow, on the grey of the page area.
class PageCanvas : public QWidget {
public:
    PageCanvas(const QImage& image, QWidget* parent) : QWidget(parent), m_image(image) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (m_image.isNull())
            return;
        const QPoint at(margin, margin);
        p.fillRect(QRect(at + QPoint(shadow, shadow), m_image.size()), QColor(60, 60, 60));
        p.drawImage(at, m_image);
    }

public:
    static constexpr int margin = 10;
    static constexpr int shadow = 5;

private:
    // Refers to the view's own m_image, so a newly rendered page needs no copying; render has to
    // call update for it to appear.
    const QImage& m_image;
};
} // namespace

TReportPageView::TReportPageView(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("ScrollBox1"));
    m_canvas = new PageCanvas(m_image, this);
    setWidget(m_canvas);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
}

// Defined here, where ReportPainter is a complete type, as unique_ptr needs to delete it.
TReportPageView::~TReportPageView() = default;

void TReportPageView::SetDocument(const ReportDocument* document) {
    m_document = document;
    m_painter = document ? std::make_unique<ReportPainter>(*document) : nullptr;
    // Starts at page 1, or 0 when there is no document or it has no pages.
    m_page = document && document->PageCount() > 0 ? 1 : 0;
    render();
    Q_EMIT PageChanged(m_page);
}

void TReportPageView::SetPage(int page) {
    if (!m_document || m_document->PageCount() == 0)
        return;
    // Out-of-range requests go to the nearest page: 12 in a report of 5 pages shows page 5.
    page = std::clamp(page, 1, m_document->PageCount());
    if (page == m_page)
        return;
    m_page = page;
    render();
    Q_EMIT PageChanged(m_page);
}

void TReportPageView::SetZoom(double percent) {
    percent = std::clamp(percent, MinZoom, MaxZoom);
    if (qFuzzyCompare(percent, m_zoom))
        return;
    m_zoom = percent;
    render();
    Q_EMIT ZoomChanged(m_zoom);
}

double TReportPageView::screenDpi() const {
    return logicalDpiX() > 0 ? logicalDpiX() : 96;
}

// Subtracts both margins and the shadow: a viewport 841 pixels wide leaves 816, which for a page
// 8.5 inches wide at 96 dpi gives 100 percent.
double TReportPageView::FitWidthZoom() const {
    if (!m_document)
        return m_zoom;
    const double room = viewport()->width() - 2 * PageCanvas::margin - PageCanvas::shadow;
    return std::clamp(room / (m_document->PageWidth * screenDpi()) * 100, MinZoom, MaxZoom);
}

// Takes the smaller of the two fits, so neither side of the page runs out of view unless MinZoom
// holds the zoom up.
double TReportPageView::FitPageZoom() const {
    if (!m_document)
        return m_zoom;
    const double roomH = viewport()->height() - 2 * PageCanvas::margin - PageCanvas::shadow;
    const double byHeight = roomH / (m_document->PageHeight * screenDpi()) * 100;
    return std::clamp(std::min(FitWidthZoom(), byHeight), MinZoom, MaxZoom);
}

void TReportPageView::render() {
    if (!m_painter || m_page < 1) {
        m_image = QImage();
        m_canvas->resize(0, 0);
        m_canvas->update();
        return;
    }
    // Page numbers start at 1 here and at 0 in the painter. Zoom is applied as resolution: 150
    // percent on a 96 dpi screen renders at 144 dpi.
    m_image = m_painter->RenderPage(m_page - 1, screenDpi() * m_zoom / 100);
    m_canvas->resize(m_image.size() + QSize(2 * PageCanvas::margin + PageCanvas::shadow,
                                            2 * PageCanvas::margin + PageCanvas::shadow));
    m_canvas->update();
}
