/*
 * Turns drawing calls made in inches into items on the last page of a ReportDocument. Text goes by
 * a cursor (m_x, m_lineTop, m_tabIndex), is measured in the current font and is recorded in
 * addTextAt; lines, rectangles and pictures take page coordinates and leave that cursor alone.
 * Body text asks for room first, which may move it to another column or page and run the footer
 * and header events, so position, font and tab stops can differ afterwards. Begin comes before the
 * drawing, since an item without a page is dropped, and Finish comes last. After Abort no more
 * items are recorded.
 */
#include "shared/model/ReportCanvas.h"

#include "core/model/TFontSetup.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// Slack for rounding when lengths are compared, so that text exactly as wide as its room still
// counts as fitting.
constexpr double eps = 1e-6;

// 0 percent is white and 100 is black: 25 gives 255 - 63 = 192 for each of the three channels.
// Values outside that range end at white or black.
QRgb greyForShade(int percent) {
    const int v = qBound(0, 255 - percent * 255 / 100, 255);
    return qRgb(v, v, v);
}
} // namespace

ReportCanvas::ReportCanvas(ReportDocument& document, double pageWidth, double pageHeight)
    : m_document(document), m_pageWidth(pageWidth), m_pageHeight(pageHeight) {
    m_document.PageWidth = pageWidth;
    m_document.PageHeight = pageHeight;
    // A font has to be current from the start: metrics() dereferences m_current, which is null
    // until changeFont has run once.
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
    // With a page 8.5 wide, margins of 0.5 and two columns 0.5 apart, each column is (8.5 - 1 -
    // 0.5) / 2 = 3.5 wide, and the second one starts at 0.5 + 1 * 4 = 4.5.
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

// Tab stops are kept as positions in the first column. Printing adds this shift, so one set of
// stops serves every column.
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
    // The line height is that of the current font, so the footer's font has to be set before this
    // call for its line to end at the section bottom.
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
    // 0.6 inches at 0.2 a line divides to 2.9999999999999996 in floating point; the slack makes
    // that 3 lines instead of 2.
    return left <= 0 ? 0 : int(std::floor(left + eps));
}

void ReportCanvas::NewLine() {
    if (m_aborted)
        return;
    // The step is the height of the font current now, not of the tallest one used on the line. The
    // line top may pass the section bottom here.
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

// A move to the next column stays on the page: no event runs, and font and stops remain.
// m_tabIndex is kept too, so a PrintTab that caused the move goes on with its next stop.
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
    // The footer runs while the old page is still the last one, because items are added to the
    // last page and CurrentPage counts the pages.
    if (!m_document.Pages.isEmpty())
        runPageEvent(OnFooter);
    // The footer event may itself have called Abort, and then no further page is begun.
    if (m_aborted)
        return;
    startPage();
}

void ReportCanvas::startPage() {
    m_document.Pages.append(ReportPage{});
    m_document.Pages.last().Items.reserve(256);
    m_column = 0;
    // The page is appended first, so the number passed on counts from 1. The callback may abort,
    // in which case the header does not run.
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
    // A header that ends at 1.2 inches makes each column of this page start at 1.2.
    m_columnTop = m_lineTop;
    m_x = SectionLeft();
    m_tabIndex = -1;
}

// Only the column state is put back after the event. The line top must stay where a header left
// it, and the font, stops and pen an event sets also stay in force, so callers that need their own
// set them again.
void ReportCanvas::runPageEvent(const std::function<void(ReportCanvas&)>& event) {
    if (!event)
        return;
    // Headers and footers span the whole print area whatever columns the body uses, and
    // never break the page they are drawn on.
    const int columns = m_columns, column = m_column;
    m_columns = 1;
    m_column = 0;
    // While this is set ensureRoom does nothing. Otherwise a header printing below the section
    // bottom would start a page from within startPage, whose header would do the same again.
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
    // The baseline is read after the break, so the text lands on the new line. The x was worked
    // out by the caller and is not shifted, which is why Print and PrintTab ask for room before
    // they compute theirs.
    ensureRoom();
    addTextAt(text, x, Baseline(), align, tab);
}

// Records the text exactly where it is told, with no break and no cursor move. Font index and
// colour are stored with each item, so later font changes do not touch text already printed.
void ReportCanvas::addTextAt(const QString& text, double x, double baseline, ReportAlign align, int tab) {
    if (m_aborted || text.isEmpty() || m_document.Pages.isEmpty())
        return;
    ReportItem it;
    it.kind = ReportItem::Text;
    it.align = align;
    it.font = qint16(m_fontIndex);
    it.tab = qint16(tab);
    it.x = x;
    it.y = baseline;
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
    // The cursor goes to the end of the text: centred on 4 and 1 inch wide, it ends at 4.5.
    m_x = x + TextWidth(text) / 2;
}

void ReportCanvas::PrintRight(const QString& text, double x) {
    addText(text, x, ReportAlign::Right, -1);
    m_x = x;
}

// The first piece goes to the cursor and each later one to the next stop. An empty first piece is
// skipped, so a leading tab goes straight to the stop, while an empty piece between two tabs still
// uses up its stop and draws its cell.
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
    // m_tabIndex is the stop used last, -1 at the start of a line, so the next one is always one
    // further.
    if (m_tabIndex + 1 >= m_tabs.size()) {
        // No stop left on this line: the text follows what was printed, one space apart.
        PrintLeft(text, m_x + TextWidth(QStringLiteral(" ")));
        return;
    }
    ensureRoom();
    const ReportTab& tab = m_tabs[++m_tabIndex];
    const double left = tab.Pos + columnShift();
    const double right = left + tab.Width;
    // The shade and borders are recorded before the text, so that drawing the items in order puts
    // the text on top.
    drawCell(tab, left, right, m_lineTop, LineHeight());
    // A margin of 5 is 0.05 inches, which leaves 1.9 inches for text in a cell 2 inches wide.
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
        // Without a width there is no cell edge to keep away from: centred and right-aligned text
        // is anchored at the stop itself and the margin is not used.
        anchor = left;
    }
    addText(shown, anchor, tab.Justify, m_tabIndex);
    m_x = tab.Width > 0 ? right : anchor + TextWidth(shown);
}

void ReportCanvas::SetColumnTabs(double x, const QVector<double>& widths, int margin) {
    for (const double width : widths) {
        // With the print area ending at 8, a stop at 7 asking for 2 inches gets 1, and one at 7.8
        // gets the minimum of 0.5. The next stop still starts after the full width asked for.
        SetTab(x, ReportAlign::Left, std::max(MinColumn, std::min(width, SectionRight() - x)), margin);
        x += width;
    }
}

void ReportCanvas::PrintMemo(const QString& text, double fromX, double toX) {
    // A memo keeps its font on the pages it runs onto, whatever the page header set.
    const ReportFont font = m_font;
    const QRgb color = m_fontColor;
    for (const QString& line : WrapText(text, toX - fromX)) {
        if (m_aborted)
            return;
        if (!line.isEmpty()) {
            // Room first, then the font: the header run by a page break may leave another font
            // behind, and setFont has to come after it.
            ensureRoom();
            setFont(font, color);
            PrintLeft(line, fromX);
        }
        // An empty line only moves the cursor, so blank lines at the end of a memo do not start a
        // page by themselves.
        NewLine();
    }
}

namespace {
// Where a word too wide for its line may be broken: the length of its first piece, at most
// fit characters long. After a dot, dash, slash, comma or underscore, or before an "@", when
// that keeps at least half of what fits on the line; else where the line ends.
qsizetype breakAt(const QString& word, qsizetype fit) {
    // With 8 characters fitting, "long-streetname" breaks after the dash at 5. With 12 fitting,
    // the search ends at 6, so the dash is too far back and the first piece takes all 12.
    for (qsizetype i = fit; i > 0 && i * 2 >= fit; --i) {
        const QChar last = word[i - 1];
        if (last == QLatin1Char('.') || last == QLatin1Char('-') || last == QLatin1Char('/') ||
            last == QLatin1Char(',') || last == QLatin1Char('_'))
            return i;
        if (i < word.size() && word[i] == QLatin1Char('@'))
            return i;
    }
    return fit;
}

QStringList wrap(const ReportFontMetrics& fm, const QString& text, double width) {
    QStringList lines;
    const double space = fm.Width(QStringLiteral(" "));
    // Each paragraph gives at least one line, so "a\n\nb" makes three, the middle one empty.
    const QStringList paragraphs =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        QString line;
        double lineWidth = 0;
        // Runs of spaces count as one, and spaces at the start or end of a paragraph are dropped.
        const QStringList words = para.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString word : words) {
            double w = fm.Width(word);
            // At a width of 3, a line of 2.0 with a space of 0.05 takes a word of 0.9 (2.95) but
            // not one of 1.0 (3.05).
            if (!line.isEmpty() && lineWidth + space + w > width + eps) {
                lines << line;
                line.clear();
                lineWidth = 0;
            }
            // A single word wider than the line is broken into pieces that fit.
            while (line.isEmpty() && w > width + eps) {
                qsizetype fit = fm.Fit(word, width).size();
                // At least one character is taken even when none fits. Without that, a width of 0
                // would keep this loop running for ever.
                const qsizetype cut = fit > 0 ? breakAt(word, fit) : 1;
                lines << word.left(cut);
                // What is left of the word is measured again, and once it fits it starts a line
                // that the following words may join.
                word = word.mid(cut);
                w = fm.Width(word);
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
        lines << line;
    }
    return lines;
}
} // namespace

QStringList ReportCanvas::WrapText(const QString& text, double width) const {
    return wrap(metrics(), text, width);
}

int ReportCanvas::PrintTabRow(const QStringList& cells) {
    if (m_aborted || m_document.Pages.isEmpty())
        return 0;
    const ReportFont font = m_font;
    const QRgb color = m_fontColor;
    // A page break further down runs the header event, which may replace font and stops, so both
    // are kept aside here.
    const QVector<ReportTab> tabs = m_tabs;
    const int first = m_tabIndex + 1;
    const double lh = LineHeight();
    const double ascent = metrics().Ascent();

    // Each cell's font and lines first: the row is as tall as its tallest cell.
    struct TCell {
        // Index into the row's stops, stored with each text so that TextRows can order the cells.
        int Tab;
        ReportFont Font;
        QStringList Lines;
        // Distance between this cell's own lines, smaller than the row's when its font was
        // reduced.
        double LineHeight;
    };
    QVector<TCell> laid;
    int rowLines = 1;
    // Texts are matched to the stops after m_tabIndex; with three stops left, a fourth text is not
    // printed.
    for (int i = 0; i < cells.size() && first + i < tabs.size(); ++i) {
        const ReportTab& tab = tabs[first + i];
        TCell cell{first + i, font, {cells[i]}, lh};
        const double room = std::max(0.0, tab.Width - 2 * tab.Margin / 100.0);
        if (tab.Width > 0 && metrics().Width(cells[i]) > room + eps) {
            // A 10-point font may go down to 7.5 and a 7-point one to 6. One of 5 points stays at
            // 5, as the limit never exceeds the current size.
            const double smallest = std::min(font.Size, std::max(MinFitPoints, font.Size * MinFitScale));
            // Widths grow with the size: start where the text would just fit, then step down.
            double size = std::floor(font.Size * room / metrics().Width(cells[i]) * 2) / 2;
            size = std::clamp(size, smallest, font.Size);
            for (;;) {
                cell.Font.Size = size;
                // Text is measured in the current font only, so each size tried has to be made
                // current. The row's font is put back once the cell is laid out.
                setFont(cell.Font, color);
                if (metrics().Width(cells[i]) <= room + eps || size <= smallest)
                    break;
                size = std::max(smallest, size - 0.5);
            }
            if (metrics().Width(cells[i]) > room + eps)
                cell.Lines = WrapText(cells[i], room);
            cell.LineHeight = metrics().LineHeight();
            const double bottom = ascent + (cell.Lines.size() - 1) * cell.LineHeight + metrics().Descent();
            rowLines = std::max(rowLines, int(std::ceil(bottom / lh - eps)));
            setFont(font, color);
        }
        laid << cell;
    }

    // The row is kept whole: it goes to the next column or page when it does not fit here.
    if (!m_inPageEvent && LinesLeft() < rowLines) {
        nextColumnOrPage();
        if (m_aborted)
            return 0;
        // The cells were laid out with the kept font and stop indexes, so both must be back before
        // anything is drawn.
        setFont(font, color);
        m_tabs = tabs;
    }
    const double top = m_lineTop;
    for (const TCell& cell : laid) {
        const ReportTab& tab = m_tabs[cell.Tab];
        const double left = tab.Pos + columnShift();
        const double right = left + tab.Width;
        // Each cell is drawn at the height of the whole row, so shades and borders line up beside
        // a wrapped neighbour.
        drawCell(tab, left, right, top, rowLines * lh);
        const double margin = tab.Margin / 100.0;
        double anchor = left + margin;
        if (tab.Width > 0 && tab.Justify == ReportAlign::Center)
            anchor = (left + right) / 2;
        else if (tab.Width > 0 && tab.Justify == ReportAlign::Right)
            anchor = right - margin;
        else if (tab.Width <= 0 && tab.Justify != ReportAlign::Left)
            anchor = left;
        setFont(cell.Font, color);
        // All cells share the first baseline of the row's font, so reduced text still stands level
        // with its neighbours.
        double baseline = top + ascent;
        for (const QString& line : cell.Lines) {
            // Room was settled for the row as a whole, so its lines are placed directly; a break
            // here would tear the row apart.
            addTextAt(line, anchor, baseline, tab.Justify, cell.Tab);
            baseline += cell.LineHeight;
        }
    }
    setFont(font, color);
    m_lineTop = top + rowLines * lh;
    m_x = SectionLeft();
    m_tabIndex = -1;
    return rowLines;
}

void ReportCanvas::drawCell(const ReportTab& tab, double left, double right, double top, double height) {
    // A stop's own shade wins over the general one. A stop without width has no cell, so it gets
    // neither shade nor borders.
    const int shade = tab.Shade > 0 ? tab.Shade : m_tabShade;
    if (tab.Width > 0 && shade > 0)
        Rectangle(left, top, right, top + height, shade, false);
    if (tab.Width > 0 && tab.Lines) {
        // The borders are drawn with the report's own pen and move it, so its position is put back
        // for a line the report continues later.
        const double x = m_penX, y = m_penY;
        if (tab.Lines & ReportTab::BoxTop) {
            MoveTo(left, top);
            LineTo(right, top);
        }
        if (tab.Lines & ReportTab::BoxBottom) {
            MoveTo(left, top + height);
            LineTo(right, top + height);
        }
        if (tab.Lines & ReportTab::BoxLeft) {
            MoveTo(left, top);
            LineTo(left, top + height);
        }
        if (tab.Lines & ReportTab::BoxRight) {
            MoveTo(right, top);
            LineTo(right, top + height);
        }
        m_penX = x;
        m_penY = y;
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
    // NaN stands for "directly after". The first stop goes to the left margin, with the column
    // shift taken off because printing adds it again; after a stop at 0.5 that is 2 wide, the next
    // lies at 2.5.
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
    // At least one column, since the column width is divided by this number.
    m_columns = std::max(1, count);
    m_columnGap = std::max(0.0, gap);
    m_column = 0;
    // On this page the columns start at the current line, so a title printed above them keeps the
    // full width.
    m_columnTop = m_lineTop;
    m_x = SectionLeft();
}

void ReportCanvas::ClearColumns() {
    // The line top is left alone, so printing goes on at the height the current column had
    // reached.
    m_columns = 1;
    m_column = 0;
    m_x = SectionLeft();
}

// ---- font -----------------------------------------------------------------------------------

const ReportFontMetrics& ReportCanvas::metrics() const {
    return *m_current;
}

// Font changes go through here, which keeps m_font, its index in the document and its metrics in
// step. The metrics are cached by that index, so the document's font list may grow during a run
// but must not be cleared or reordered.
void ReportCanvas::changeFont(const std::function<void(ReportFont&)>& change) {
    change(m_font);
    m_fontIndex = m_document.FontIndex(m_font);
    auto it = m_metrics.find(m_fontIndex);
    if (it == m_metrics.end())
        it = m_metrics.insert(m_fontIndex, std::make_shared<ReportFontMetrics>(m_font));
    // The plain pointer stays valid when the hash grows, because the metrics themselves are held
    // by shared pointers.
    m_current = it->get();
}

void ReportCanvas::setFont(const ReportFont& font, QRgb color) {
    changeFont([&](ReportFont& f) { f = font; });
    m_fontColor = color;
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
    // -5 gives 0.05 inches, 0 gives 0.005 and 2 gives about 0.021.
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
    // The pen moves even when no line was recorded, so a chain of LineTo calls keeps its corners
    // with an invisible pen.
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
    // Colour 0 is fully transparent and stands for no fill, while a shade gives an opaque grey;
    // the border colour works the same way.
    it.color = shadePercent > 0 ? greyForShade(shadePercent) : 0;
    it.borderColor = border ? m_penColor : 0;
    it.penWidth = border ? m_penWidth : 0;
    it.penStyle = quint8(m_penStyle);
    page().Items.append(std::move(it));
}

QSize ReportCanvas::ImagePixels(double width, double height) {
    // 2 by 3 inches gives 300 by 450 pixels. At least one pixel each way keeps the size valid for
    // scaling.
    return QSize(std::max(1, int(std::lround(std::abs(width) * ImageDpi))),
                 std::max(1, int(std::lround(std::abs(height) * ImageDpi))));
}

void ReportCanvas::Picture(double x1, double y1, double x2, double y2, const QImage& image) {
    if (m_aborted || m_document.Pages.isEmpty() || image.isNull())
        return;
    const double w = std::abs(x2 - x1), h = std::abs(y2 - y1);
    if (w <= 0 || h <= 0)
        return;
    // A camera's picture is many times the resolution of its printed place: the document keeps
    // what paper shows, so that a directory of hundreds of photos stays small in memory and in
    // the files it is saved to.
    QSize kept = image.size();
    // For a place 2 inches wide the limit is 401 pixels: a picture 350 wide stays as it is, one
    // 800 wide is reduced to 300. Too many pixels in one direction reduce both.
    if (kept.width() > w * MaxImageDpi + 1 || kept.height() > h * MaxImageDpi + 1)
        kept = ImagePixels(w, h);
    // Copies of a QImage that share their data have the same cache key. The kept width and height
    // are packed into the second number, so the same picture at another kept size gets its own
    // entry.
    const std::pair<qint64, qint64> key(image.cacheKey(), (qint64(kept.width()) << 32) | kept.height());
    int index = m_images.value(key, -1);
    if (index < 0) {
        index = m_document.AddImage(
            kept == image.size() ? image
                                 : image.scaled(kept, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        m_images.insert(key, index);
    }
    ReportItem it;
    it.kind = ReportItem::Image;
    it.image = index;
    it.x = std::min(x1, x2);
    it.y = std::min(y1, y2);
    it.x2 = std::max(x1, x2);
    it.y2 = std::max(y1, y2);
    page().Items.append(std::move(it));
}

void ReportCanvas::ApplyFont(const TFontSetup& font) {
    SetFont(font.Name, font.Size > 0 ? font.Size : 10);
    SetBold(font.Bold);
    SetItalic(font.Italic);
    SetFontColor(font.TextColor());
}
