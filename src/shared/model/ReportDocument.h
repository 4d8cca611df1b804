#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QVector>

// The font of a text run as the page model keeps it; the same description gives the same
// font on the screen, in a PDF file and on paper.
struct ReportFont {
    QString Name = QStringLiteral("Arial");
    double Size = 10; // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    // Kerning is off so that a text is exactly as wide as the sum of its characters, which
    // keeps measured and drawn widths equal on every device.
    QFont ToQFont() const;
    bool operator==(const ReportFont& o) const = default;
};

enum class ReportAlign : quint8 { Left, Center, Right };

// One primitive of a page. Positions are in inches from the page's left and top edges.
struct ReportItem {
    enum Kind : quint8 { Text, Line, Rect, Image };
    Kind kind = Text;
    ReportAlign align = ReportAlign::Left; // Text: how the run sits on X
    quint8 penStyle = Qt::SolidLine;       // Line, Rect border
    qint16 font = -1;                      // Text: index into ReportDocument::Fonts
    qint16 tab = -1;                       // Text: the tab stop it was printed in, -1 for none
    qint32 image = -1;                     // Image: index into ReportDocument::Images
    double x = 0, y = 0;                   // Text: anchor and baseline; Line: start; Rect, Image: top left
    double x2 = 0, y2 = 0;                 // Line: end; Rect, Image: bottom right
    double penWidth = 0;                   // Line, Rect border: inches (0 = none for a rect)
    QRgb color = 0xff000000;               // Text colour, line colour, rect fill
    QRgb borderColor = 0;                  // Rect: border colour (alpha 0 = no border)
    QString text;
};

struct ReportPage {
    QVector<ReportItem> Items;
};

// A generated report: its pages of primitives and the fonts they use.
class ReportDocument {
public:
    QString Title;
    double PageWidth = 8.5; // inches, as the paper is laid (landscape swaps them)
    double PageHeight = 11;
    bool Landscape = false;
    QVector<ReportFont> Fonts;
    QVector<ReportPage> Pages;
    // The pictures the Image items show, each kept once however often it is drawn, and already
    // at the resolution it is printed in (the canvas sees to that).
    QVector<QImage> Images;

    int PageCount() const { return Pages.size(); }
    int FontIndex(const ReportFont& font); // adds the font when it is new
    int AddImage(const QImage& image);     // the index of the new picture
    void Clear();

    // A text run of a page, grouped into rows by baseline for the text-based exporters.
    struct Row {
        double baseline = 0;
        QVector<const ReportItem*> texts; // ordered by their left edge
    };
    static QVector<Row> TextRows(const ReportPage& page);

    // Left edge of a text run, given its width.
    static double LeftOf(const ReportItem& text, double width);

    // Snapshots: the whole document in a file of our own, read back unchanged.
    bool SaveToFile(const QString& fileName, QString* error = nullptr) const;
    bool LoadFromFile(const QString& fileName, QString* error = nullptr);
};
