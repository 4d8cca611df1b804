#include "shared/model/ReportCanvas.h"

#include "core/model/TFontSetup.h"

#include <QStringList>
#include <cmath>

namespace {
constexpr double eps = 1e-6;

QRgb greyForShade(int percent) {
    const int v = qBound(0, 255 - percent * 255 / 100, 255);
    return qRgb(v, v, v);
}
} // namespace

ReportCanvas::ReportCanvas(ReportDocument& document, double pageWidth, double pageHeight)
    : m_document(document), m_pageWidth(pageWidth), m_pageHeight(pageHeight) {
    m_document.PageWidth = pageWidth;
    m_document.PageHeight = pageHeight;
    SetFont(QStringLiteral("Arial"), 10);
}

ReportCanvas::~ReportCanvas() = default;

void ReportCanvas::Begin() {
    startPage();
}

void ReportCanvas::Finish() {
    if (m_aborted || m_document.Pages.isEmpty())
        return;
    runPageEvent(OnFooter);
}

void ReportCanvas::SetMargins(double left, double top, double right, double bottom) {
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

double ReportCanvas::SectionLeft() const {
    if (m_columns <= 1)
        return m_marginLeft;
    const double width =
        (m_pageWidth - m_marginLeft - m_marginRight - m_columnGap * (m_columns - 1)) / m_columns;
    return m_marginLeft + m_column * (width + m_columnGap);
}

double ReportCanvas::SectionRight() const {
    if (m_columns <= 1)
        return m_pageWidth - m_marginRight;
    const double width =
        (m_pageWidth - m_marginLeft - m_marginRight - m_columnGap * (m_columns - 1)) / m_columns;
    return SectionLeft() + width;
}

double ReportCanvas::columnShift() const {
    return m_columns <= 1 ? 0 : SectionLeft() - m_marginLeft;
}

// ---- cursor ---------------------------------------------------------------------------------

void ReportCanvas::Home() {
    m_lineTop = SectionTop();
    m_x = SectionLeft();
    m_tabIndex = -1;
}

void ReportCanvas::GotoFooter() {
    m_lineTop = SectionBottom() - LineHeight();
    m_x = SectionLeft();
    m_tabIndex = -1;
}

void ReportCanvas::GotoXY(double x, double y) {
    m_x = x;
    m_lineTop = y;
}

int ReportCanvas::LinesLeft() const {
    const double left = (SectionBottom() - m_lineTop) / LineHeight();
    return left <= 0 ? 0 : int(std::floor(left + eps));
}

void ReportCanvas::NewLine() {
    if (m_aborted)
        return;
    m_lineTop += LineHeight();
    m_x = SectionLeft();
    m_tabIndex = -1;
}

void ReportCanvas::ensureRoom() {
    // The break waits for the first output on a line that does not fit, so that a report
    // filling its last page exactly does not end with an empty one.
    if (!m_inPageEvent && !m_aborted && LinesLeft() < 1)
        nextColumnOrPage();
}

void ReportCanvas::nextColumnOrPage() {
    if (m_columns > 1 && m_column < m_columns - 1) {
        ++m_column;
        m_lineTop = m_columnTop;
        m_x = SectionLeft();
        return;
    }
    NewPage();
}

void ReportCanvas::NewPage() {
    if (m_aborted)
        return;
    if (!m_document.Pages.isEmpty())
        runPageEvent(OnFooter);
    if (m_aborted)
        return;
    startPage();
}

void ReportCanvas::startPage() {
    m_document.Pages.append(ReportPage{});
    m_document.Pages.last().Items.reserve(256);
    m_column = 0;
    if (OnPageStarted)
        OnPageStarted(m_document.Pages.size());
    if (m_aborted)
        return;
    const int columns = m_columns;
    m_columns = 1;
    Home();
    m_columns = columns;
    runPageEvent(OnHeader);
    // Columns start again below whatever the header left on the page.
    m_column = 0;
    m_columnTop = m_lineTop;
    m_x = SectionLeft();
    m_tabIndex = -1;
}

void ReportCanvas::runPageEvent(const std::function<void(ReportCanvas&)>& event) {
    if (!event)
        return;
    // Headers and footers span the whole print area whatever columns the body uses, and
    // never break the page they are drawn on.
    const int columns = m_columns, column = m_column;
    m_columns = 1;
    m_column = 0;
    m_inPageEvent = true;
    event(*this);
    m_inPageEvent = false;
    m_columns = columns;
    m_column = column;
    m_tabIndex = -1;
}

// ---- text -----------------------------------------------------------------------------------

void ReportCanvas::addText(const QString& text, double x, ReportAlign align, int tab) {
    if (m_aborted || text.isEmpty() || m_document.Pages.isEmpty())
        return;
    ensureRoom();
    ReportItem it;
    it.kind = ReportItem::Text;
    it.align = align;
    it.font = qint16(m_fontIndex);
    it.tab = qint16(tab);
    it.x = x;
    it.y = Baseline();
    it.color = m_fontColor;
    it.text = text;
    page().Items.append(std::move(it));
}

void ReportCanvas::PrintLeft(const QString& text, double x) {
    addText(text, x, ReportAlign::Left, -1);
    m_x = x + TextWidth(text);
}

void ReportCanvas::PrintCenter(const QString& text, double x) {
    addText(text, x, ReportAlign::Center, -1);
    m_x = x + TextWidth(text) / 2;
}

void ReportCanvas::PrintRight(const QString& text, double x) {
    addText(text, x, ReportAlign::Right, -1);
    m_x = x;
}

void ReportCanvas::Print(const QString& text) {
    const QStringList pieces = text.split(QLatin1Char('\t'));
    for (int i = 0; i < pieces.size(); ++i) {
        if (i == 0) {
            if (!pieces[0].isEmpty()) {
                ensureRoom(); // may move to the next column, and with it the cursor
                PrintLeft(pieces[0], m_x);
            }
        } else {
            PrintTab(pieces[i]);
        }
    }
}

void ReportCanvas::PrintLn(const QString& text) {
    Print(text);
    NewLine();
}

void ReportCanvas::PrintTab(const QString& text) {
    if (m_aborted)
        return;
    if (m_tabIndex + 1 >= m_tabs.size()) {
        // No stop left on this line: the text follows what was printed, one space apart.
        PrintLeft(text, m_x + TextWidth(QStringLiteral(" ")));
        return;
    }
    ensureRoom();
    const ReportTab& tab = m_tabs[++m_tabIndex];
    const double left = tab.Pos + columnShift();
    const double right = left + tab.Width;
    const double lh = LineHeight();
    const int shade = tab.Shade > 0 ? tab.Shade : m_tabShade;
    if (tab.Width > 0 && shade > 0)
        Rectangle(left, m_lineTop, right, m_lineTop + lh, shade, false);
    if (tab.Width > 0 && tab.Lines) {
        const double x = m_penX, y = m_penY;
        if (tab.Lines & ReportTab::BoxTop) {
            MoveTo(left, m_lineTop);
            LineTo(right, m_lineTop);
        }
        if (tab.Lines & ReportTab::BoxBottom) {
            MoveTo(left, m_lineTop + lh);
            LineTo(right, m_lineTop + lh);
        }
        if (tab.Lines & ReportTab::BoxLeft) {
            MoveTo(left, m_lineTop);
            LineTo(left, m_lineTop + lh);
        }
        if (tab.Lines & ReportTab::BoxRight) {
            MoveTo(right, m_lineTop);
            LineTo(right, m_lineTop + lh);
        }
        m_penX = x;
        m_penY = y;
    }
    const double margin = tab.Margin / 100.0;
    QString shown = text;
    double anchor = left + margin;
    if (tab.Width > 0) {
        // A text wider than its cell is cut to the characters that fit, so that neither the
        // page nor an export shows it running into the next column.
        shown = metrics().Fit(text, std::max(0.0, tab.Width - 2 * margin));
        if (tab.Justify == ReportAlign::Center)
            anchor = (left + right) / 2;
        else if (tab.Justify == ReportAlign::Right)
            anchor = right - margin;
    } else if (tab.Justify != ReportAlign::Left) {
        anchor = left;
    }
    addText(shown, anchor, tab.Justify, m_tabIndex);
    m_x = tab.Width > 0 ? right : anchor + TextWidth(shown);
}

void ReportCanvas::PrintMemo(const QString& text, double fromX, double toX) {
    const double width = toX - fromX;
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    const double space = TextWidth(QStringLiteral(" "));
    for (const QString& para : paragraphs) {
        if (m_aborted)
            return;
        QString line;
        double lineWidth = 0;
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString word : words) {
            double w = TextWidth(word);
            if (!line.isEmpty() && lineWidth + space + w > width + eps) {
                PrintLeft(line, fromX);
                NewLine();
                line.clear();
                lineWidth = 0;
            }
            // A single word wider than the block is broken where it reaches the edge.
            while (line.isEmpty() && w > width + eps) {
                QString part = metrics().Fit(word, width);
                if (part.isEmpty())
                    part = word.left(1);
                PrintLeft(part, fromX);
                NewLine();
                word = word.mid(part.size());
                w = TextWidth(word);
            }
            if (word.isEmpty())
                continue;
            if (!line.isEmpty()) {
                line += QLatin1Char(' ');
                lineWidth += space;
            }
            line += word;
            lineWidth += w;
        }
        PrintLeft(line, fromX);
        NewLine();
    }
}

// ---- tabs and columns ------------------------------------------------------------------------

void ReportCanvas::ClearTabs() {
    m_tabs.clear();
    m_tabIndex = -1;
    m_tabShade = 0;
}

void ReportCanvas::SetTab(double pos, ReportAlign justify, double width, int margin, int lines, int shade) {
    ReportTab t;
    if (std::isnan(pos))
        pos = m_tabs.isEmpty() ? SectionLeft() - columnShift() : m_tabs.last().Pos + m_tabs.last().Width;
    t.Pos = pos;
    t.Justify = justify;
    t.Width = std::max(0.0, width);
    t.Margin = std::max(0, margin);
    t.Lines = lines;
    t.Shade = qBound(0, shade, 100);
    m_tabs.append(t);
}

void ReportCanvas::SetColumns(int count, double gap) {
    m_columns = std::max(1, count);
    m_columnGap = std::max(0.0, gap);
    m_column = 0;
    m_columnTop = m_lineTop;
    m_x = SectionLeft();
}

void ReportCanvas::ClearColumns() {
    m_columns = 1;
    m_column = 0;
    m_x = SectionLeft();
}

// ---- font -----------------------------------------------------------------------------------

const ReportFontMetrics& ReportCanvas::metrics() const {
    return *m_current;
}

void ReportCanvas::changeFont(const std::function<void(ReportFont&)>& change) {
    change(m_font);
    m_fontIndex = m_document.FontIndex(m_font);
    auto it = m_metrics.find(m_fontIndex);
    if (it == m_metrics.end())
        it = m_metrics.insert(m_fontIndex, std::make_shared<ReportFontMetrics>(m_font));
    m_current = it->get();
}

void ReportCanvas::SetFont(const QString& name, double size) {
    m_fontColor = 0xff000000;
    changeFont([&](ReportFont& f) {
        f = ReportFont{};
        f.Name = name;
        f.Size = size > 0 ? size : 10;
    });
}

// ---- pen and lines --------------------------------------------------------------------------

void ReportCanvas::SetPen(const QColor& color, Qt::PenStyle style, int width) {
    m_penColor = color.rgba();
    m_penStyle = style;
    m_penWidth = width < 0 ? -width / 100.0 : width == 0 ? 0.005 : width / 96.0;
}

void ReportCanvas::MoveTo(double x, double y) {
    m_penX = x;
    m_penY = y;
}

void ReportCanvas::LineTo(double x, double y) {
    if (!m_aborted && !m_document.Pages.isEmpty() && m_penStyle != Qt::NoPen) {
        ReportItem it;
        it.kind = ReportItem::Line;
        it.x = m_penX;
        it.y = m_penY;
        it.x2 = x;
        it.y2 = y;
        it.color = m_penColor;
        it.penStyle = quint8(m_penStyle);
        it.penWidth = m_penWidth;
        page().Items.append(std::move(it));
    }
    MoveTo(x, y);
}

void ReportCanvas::Rectangle(double x1, double y1, double x2, double y2, int shadePercent, bool border) {
    if (m_aborted || m_document.Pages.isEmpty())
        return;
    ReportItem it;
    it.kind = ReportItem::Rect;
    it.x = std::min(x1, x2);
    it.y = std::min(y1, y2);
    it.x2 = std::max(x1, x2);
    it.y2 = std::max(y1, y2);
    it.color = shadePercent > 0 ? greyForShade(shadePercent) : 0;
    it.borderColor = border ? m_penColor : 0;
    it.penWidth = border ? m_penWidth : 0;
    it.penStyle = quint8(m_penStyle);
    page().Items.append(std::move(it));
}

void ReportCanvas::ApplyFont(const TFontSetup& font) {
    SetFont(font.Name, font.Size > 0 ? font.Size : 10);
    SetBold(font.Bold);
    SetItalic(font.Italic);
    SetFontColor(font.TextColor());
}
