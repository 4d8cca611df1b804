#pragma once

#include "shared/model/ReportDocument.h"

#include <QFontMetricsF>
#include <array>
#include <memory>

// Measures report fonts in inches, independent of any screen or printer. Widths of the
// common characters are kept in a table because a long report measures hundreds of
// thousands of texts; others go through the font engine.
class ReportFontMetrics {
public:
    explicit ReportFontMetrics(const ReportFont& font);

    double Ascent() const { return m_ascent; }
    double Descent() const { return m_descent; }
    double LineHeight() const { return m_lineHeight; }
    double Width(const QString& text) const;
    // The longest beginning of text that is at most width wide.
    QString Fit(const QString& text, double width) const;

private:
    double advance(QChar c) const;

    static constexpr int tableSize = 0x250;
    std::unique_ptr<QFontMetricsF> m_fm;
    std::array<double, tableSize> m_table{};
    double m_ascent = 0, m_descent = 0, m_lineHeight = 0;
};
