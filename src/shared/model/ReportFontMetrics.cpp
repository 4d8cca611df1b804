#include "shared/model/ReportFontMetrics.h"

#include <QImage>

namespace {
// Fonts are measured at a printer's resolution, unhinted, so that the figures are those the
// glyph outlines have rather than those of a screen's pixel grid.
constexpr double measureDpi = 1200;

const QImage& measureDevice() {
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(measureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return device;
}
} // namespace

ReportFontMetrics::ReportFontMetrics(const ReportFont& font)
    : m_fm(std::make_unique<QFontMetricsF>(font.ToQFont(), &measureDevice())) {
    m_ascent = m_fm->ascent() / measureDpi;
    m_descent = m_fm->descent() / measureDpi;
    m_lineHeight = m_fm->lineSpacing() / measureDpi;
    for (int c = 0; c < tableSize; ++c)
        m_table[c] = c < 32 ? 0 : m_fm->horizontalAdvance(QChar(c)) / measureDpi;
}

double ReportFontMetrics::advance(QChar c) const {
    return c.unicode() < tableSize ? m_table[c.unicode()] : m_fm->horizontalAdvance(c) / measureDpi;
}

double ReportFontMetrics::Width(const QString& text) const {
    double w = 0;
    for (QChar c : text) {
        if (c.unicode() >= tableSize)
            return m_fm->horizontalAdvance(text) / measureDpi;
        w += m_table[c.unicode()];
    }
    return w;
}

QString ReportFontMetrics::Fit(const QString& text, double width) const {
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        int len = 1;
        double a;
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            a = m_fm->horizontalAdvance(text.mid(i, 2)) / measureDpi;
            len = 2;
        } else {
            a = advance(text[i]);
        }
        if (w + a > width + 1e-9)
            return text.left(i);
        w += a;
        i += len - 1;
    }
    return text;
}
