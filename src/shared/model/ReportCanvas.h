#pragma once

#include "shared/model/ReportDocument.h"
#include "shared/model/ReportFontMetrics.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

// One tab stop of the current line layout.
struct ReportTab {
    enum Box { BoxLeft = 1, BoxRight = 2, BoxTop = 4, BoxBottom = 8, BoxAll = 15 };
    double Pos = 0; // inches from the page's left edge
    ReportAlign Justify = ReportAlign::Left;
    double Width = 0; // inches; 0 = no clipping, text anchored at Pos
    int Margin = 0;   // inner margin, hundredths of an inch
    int Lines = 0;    // Box flags
    int Shade = 0;    // percent of grey behind the cell
};

// The drawing surface of a report run. Reports draw through it in inches; it records the
// pages into a ReportDocument. The cursor holds the top of the current line and an X
// position; text sits on the baseline of the current font below the line top.
//
// Output on a line that does not fit above the section bottom first moves to the next column,
// or ends the page: the footer event runs, a page begins, the header event runs.
class TFontSetup;

class ReportCanvas {
public:
    static constexpr double NA = std::numeric_limits<double>::quiet_NaN(); // "directly after"

    ReportCanvas(ReportDocument& document, double pageWidth, double pageHeight);
    ~ReportCanvas();

    // Page events, run by NewPage and by Begin/Finish.
    std::function<void(ReportCanvas&)> OnHeader;
    std::function<void(ReportCanvas&)> OnFooter;
    std::function<void(int page)> OnPageStarted; // status reports and the chance to cancel

    void Begin();  // starts the first page (runs the header)
    void Finish(); // ends the last page (runs the footer)

    // Margins (distance from the page edges) and the print area they give.
    double MarginLeft() const { return m_marginLeft; }
    double MarginRight() const { return m_marginRight; }
    double MarginTop() const { return m_marginTop; }
    double MarginBottom() const { return m_marginBottom; }
    void SetMargins(double left, double top, double right, double bottom);
    void SetMarginLeft(double v) { m_marginLeft = v; }
    void SetMarginRight(double v) { m_marginRight = v; }
    void SetMarginTop(double v) { m_marginTop = v; }
    void SetMarginBottom(double v) { m_marginBottom = v; }
    double SectionLeft() const;
    double SectionRight() const;
    double SectionTop() const { return m_marginTop; }
    double SectionBottom() const { return m_pageHeight - m_marginBottom; }
    void SetSectionBottom(double y) { m_marginBottom = m_pageHeight - y; }
    double SectionMiddle() const { return (SectionLeft() + SectionRight()) / 2; }

    double PageWidth() const { return m_pageWidth; }
    double PageHeight() const { return m_pageHeight; }
    double LineHeight() const { return metrics().LineHeight(); }
    double XPos() const { return m_x; }
    double YPos() const { return m_lineTop; } // top of the current line
    double Baseline() const { return m_lineTop + metrics().Ascent(); }
    int CurrentPage() const { return m_document.Pages.size(); }

    // Cursor
    void Home();
    void GotoHeader() { Home(); }
    void GotoFooter();
    void GotoXY(double x, double y);
    void SetXPos(double x) { m_x = x; }
    void NewLine();
    void NewPage();
    int LinesLeft() const;

    // Text
    void PrintLeft(const QString& text, double x);
    void PrintCenter(const QString& text, double x);
    void PrintRight(const QString& text, double x);
    void Print(const QString& text); // embedded tab characters move to the next tab stop
    void PrintLn(const QString& text);
    void PrintTab(const QString& text);
    // Word-wrapped text between two X positions, one line after another (each ends with a
    // new line, so pages break as needed). Line breaks in the text are kept.
    void PrintMemo(const QString& text, double fromX, double toX);
    double TextWidth(const QString& text) const { return metrics().Width(text); }
    // The lines a text takes when it is wrapped at width in the current font: words stay
    // whole where they fit; a word wider than the width (an e-mail address, a long street
    // name) is broken after the last dot, dash, slash or underscore that fits, before an "@",
    // or else where it reaches the edge. Line breaks in the text are kept.
    QStringList WrapText(const QString& text, double width) const;

    // One row of cells, a text for each of the next tab stops. A text wider than its cell is
    // printed in a smaller font, down to MinFitScale of the current size; one that does not
    // fit even then wraps onto further lines within its cell in that size. Nothing is cut off
    // and nothing crosses into the next cell. The whole row moves to the next column or page
    // when its lines do not fit in what is left, and the cursor ends at the start of the line
    // after it. Returns the number of lines the row took.
    int PrintTabRow(const QStringList& cells);
    static constexpr double MinFitScale = 0.75;
    static constexpr double MinFitPoints = 6;

    // Tab stops
    void ClearTabs();
    void SetTab(double pos, ReportAlign justify, double width, int margin = 0, int lines = 0, int shade = 0);
    // Left-aligned stops side by side from x, one per width; a stop that would reach past the
    // print area (wide margins) is narrowed to end at it, down to MinColumn.
    void SetColumnTabs(double x, const QVector<double>& widths, int margin = 0);
    static constexpr double MinColumn = 0.5;
    void SetTabShade(int percent) { m_tabShade = percent; } // for stops printed without a shade of their own
    const QVector<ReportTab>& Tabs() const { return m_tabs; }
    // Puts back stops kept aside from Tabs(): a report that switches between layouts on one
    // page (a row and a note under it) sets each of them again this way.
    void RestoreTabs(const QVector<ReportTab>& tabs) {
        m_tabs = tabs;
        m_tabIndex = -1;
    }
    void ResetTabIndex() { m_tabIndex = -1; }

    // Columns: the print area flows top to bottom through equal columns.
    void SetColumns(int count, double gap);
    void ClearColumns();
    int Columns() const { return m_columns; }
    int CurrentColumn() const { return m_column; }

    // Font
    void SetFont(const QString& name, double size); // also resets colour and styles
    void SetBold(bool on) {
        changeFont([&](ReportFont& f) { f.Bold = on; });
    }
    void SetItalic(bool on) {
        changeFont([&](ReportFont& f) { f.Italic = on; });
    }
    void SetUnderline(bool on) {
        changeFont([&](ReportFont& f) { f.Underline = on; });
    }
    void SetFontColor(const QColor& color) { m_fontColor = color.rgba(); }
    // Makes a report element's font of the setup the current one: face and size first (which
    // resets colour and styles), then bold, italic and colour.
    void ApplyFont(const TFontSetup& font);
    const ReportFont& Font() const { return m_font; }
    QColor FontColor() const { return QColor::fromRgba(m_fontColor); }

    // Pen and lines. A negative width is in hundredths of an inch, a positive one in
    // pixels of a 96-dpi screen, 0 a hairline.
    void SetPen(const QColor& color, Qt::PenStyle style, int width);
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void Rectangle(double x1, double y1, double x2, double y2, int shadePercent, bool border);

    // A picture stretched over the rectangle. The document keeps it at no more than
    // MaxImageDpi of the printed size (a larger one is scaled down to ImageDpi), and keeps a
    // picture drawn again at the same size only once. A report that makes its own bitmap for a
    // rectangle makes it ImagePixels large.
    void Picture(double x1, double y1, double x2, double y2, const QImage& image);
    static constexpr double ImageDpi = 150;
    static constexpr double MaxImageDpi = 200;
    static QSize ImagePixels(double width, double height);

    // Ends the run: nothing more is drawn, and the run's result is discarded.
    void Abort() { m_aborted = true; }
    bool Aborted() const { return m_aborted; }

private:
    const ReportFontMetrics& metrics() const;
    void changeFont(const std::function<void(ReportFont&)>& change);
    void addText(const QString& text, double x, ReportAlign align, int tab);
    void addTextAt(const QString& text, double x, double baseline, ReportAlign align, int tab);
    void drawCell(const ReportTab& tab, double left, double right, double top, double height);
    void setFont(const ReportFont& font, QRgb color);
    void startPage();
    void runPageEvent(const std::function<void(ReportCanvas&)>& event);
    void nextColumnOrPage();
    void ensureRoom();
    double columnShift() const;
    ReportPage& page() { return m_document.Pages.last(); }

    ReportDocument& m_document;
    double m_pageWidth, m_pageHeight;
    double m_marginLeft = 0.5, m_marginRight = 0.5, m_marginTop = 0.5, m_marginBottom = 0.5;
    double m_x = 0, m_lineTop = 0;
    double m_penX = 0, m_penY = 0;
    ReportFont m_font;
    int m_fontIndex = -1;
    QRgb m_fontColor = 0xff000000;
    QRgb m_penColor = 0xff000000;
    Qt::PenStyle m_penStyle = Qt::SolidLine;
    double m_penWidth = 0.01;
    QVector<ReportTab> m_tabs;
    int m_tabIndex = -1;
    int m_tabShade = 0;
    int m_columns = 1;
    int m_column = 0;
    double m_columnGap = 0;
    double m_columnTop = 0;
    bool m_inPageEvent = false;
    bool m_aborted = false;
    mutable QHash<int, std::shared_ptr<ReportFontMetrics>> m_metrics;
    // Pictures already in the document: by the picture given and the size it is kept at.
    QHash<std::pair<qint64, qint64>, int> m_images;
    mutable const ReportFontMetrics* m_current = nullptr;
};
