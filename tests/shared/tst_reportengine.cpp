/*
 * Generates small reports into a ReportDocument and checks the positioned items page by page, then
 * runs a longer sample list through the exporters and reads the files back. For layout tests the
 * body is a lambda that draws on the ReportCanvas while Generate runs, so values it captures by
 * reference are valid only after that call. Positions are in inches from the top left corner of
 * the page, and a text's y is its baseline. Expected heights come from ReportFontMetrics rather
 * than fixed numbers, because they depend on the fonts installed. Checks that need an outside tool
 * are skipped when it is absent.
 */
#include "QvSampleReport.h"
#include "QvTest.h"
#include "core/model/TUserValues.h"

#include "core/model/TIniFile.h"
#include "shared/model/ReportCanvas.h"
#include "shared/model/ReportFontMetrics.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/ReportPainter.h"
#include "shared/model/TReportRunner.h"
#include "shared/model/TTSReport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <functional>

// The page model of the report engine: where the standard parts land, how tabs, columns and
// page breaks behave, and the files the exporters write.
namespace {

// A report whose body is given by the test.
class BodyReport : public TTSReport {
public:
    // Sets everything that the expected positions and texts depend on: the titles, a Letter page
    // of 8.5 by 11 inches and a fixed print time for the footer. A test may change these public
    // members between construction and Generate.
    BodyReport(const TReportSetup& setup, std::function<void(ReportCanvas&)> body, bool metric = false)
        : TTSReport(setup, metric), m_body(std::move(body)) {
        Title1 = QStringLiteral("First Church");
        Title2 = QStringLiteral("Test Report");
        PageSize = QPageSize(QPageSize::Letter);
        PrintTime = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 0));
    }

protected:
    // Called by the engine during Generate, with the header and footer handled outside the lambda.
    void ReportSystemPrint(ReportCanvas& c) override { m_body(c); }

private:
    std::function<void(ReportCanvas&)> m_body;
};

// Returns the first text item that matches exactly, or null. The pointer leads into page.Items, so
// it holds only while the document is alive and unchanged.
const ReportItem* findText(const ReportPage& page, const QString& text) {
    for (const ReportItem& it : page.Items)
        if (it.kind == ReportItem::Text && it.text == text)
            return &it;
    return nullptr;
}

// Keeps the order in which the items were added to the page, which the footer check relies on when
// it takes the last one. The pointers have the same lifetime as those of findText.
QList<const ReportItem*> texts(const ReportPage& page) {
    QList<const ReportItem*> out;
    for (const ReportItem& it : page.Items)
        if (it.kind == ReportItem::Text)
            out << &it;
    return out;
}

// Distance from the top of a line to its baseline. Adding it to the top of a band gives the y
// expected for the first text in that band.
double ascentOf(const TFontSetup& f) {
    ReportFont rf;
    rf.Name = f.Name;
    rf.Size = f.Size;
    rf.Bold = f.Bold;
    rf.Italic = f.Italic;
    return ReportFontMetrics(rf).Ascent();
}

// Distance from one line's baseline to the next in the same font, used to step down past a printed
// line.
double lineOf(const TFontSetup& f) {
    ReportFont rf;
    rf.Name = f.Name;
    rf.Size = f.Size;
    rf.Bold = f.Bold;
    return ReportFontMetrics(rf).LineHeight();
}

} // namespace

// The tests share only the temporary folder and the default setup, which they copy before
// changing. Each builds its own report and document and writes its own file names, so they can run
// alone or in any order.
class TestReportEngine : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    TReportSetup m_setup; // the defaults an empty settings file gives

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void headerAndFooterLandInTheirBands_data() {
        QTest::addColumn<QString>("title3");
        QTest::addColumn<bool>("metric");
        QTest::newRow("inches, no third title") << QString() << false;
        QTest::newRow("inches, third title") << QStringLiteral("For 2025") << false;
        QTest::newRow("centimetres") << QString() << true;
    }
    void headerAndFooterLandInTheirBands() {
        QFETCH(QString, title3);
        QFETCH(bool, metric);
        TReportSetup setup = m_setup;
        if (metric) // a stored 2.54 is one inch while the measures are metric
            setup.LeftMargin = setup.RightMargin = setup.TopMargin = setup.BottomMargin = 2.54;
        // Expected margin in inches: 2.54 / 2.54 = 1.0 for the metric row, and the default of 0.5
        // for the others.
        const double margin = metric ? 1.0 : 0.5;
        BodyReport report(
            setup, [](ReportCanvas& c) { c.PrintLn(QStringLiteral("Body")); }, metric);
        report.Title3 = title3;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 1);
        const ReportPage& page = doc.Pages[0];

        const ReportItem* t1 = findText(page, QStringLiteral("First Church"));
        const ReportItem* t2 = findText(page, QStringLiteral("Test Report"));
        QVERIFY(t1 && t2);
        QCOMPARE(t1->align, ReportAlign::Center);
        // A centred item stores its centre, not its left edge: 8.5 / 2 = 4.25. This holds for both
        // margin sizes because left and right are equal.
        QCOMPARE(t1->x, 4.25);
        QVERIFY(qAbs(t1->y - (margin + ascentOf(setup.Title1))) < 1e-9);
        // The second title's line starts one Title1 line below the margin, and its own ascent then
        // leads down to the baseline.
        QVERIFY(qAbs(t2->y - (margin + lineOf(setup.Title1) + ascentOf(setup.Title2))) < 1e-9);
        QVERIFY(doc.Fonts[t1->font].Bold && doc.Fonts[t1->font].Size == 14);
        QVERIFY(doc.Fonts[t2->font].Bold && doc.Fonts[t2->font].Size == 12);

        // The body starts below the 0.75-inch header band whether or not a third title is printed.
        const ReportItem* body = findText(page, QStringLiteral("Body"));
        QVERIFY(body);
        QCOMPARE(body->x, margin);
        QVERIFY(qAbs(body->y - (margin + 0.75 + ascentOf(setup.Item))) < 1e-9);
        QCOMPARE(doc.Fonts[body->font].Size, 10.0);
        QVERIFY(!doc.Fonts[body->font].Bold);
        // Two titles, the body line, the page number and the time make 5. An empty third title
        // must add no item at all, not an empty one.
        QCOMPARE(texts(page).size(), title3.isEmpty() ? 5 : 6);
        if (!title3.isEmpty()) {
            const ReportItem* t3 = findText(page, title3);
            QVERIFY(t3);
            // The third title is one Title2 line below the second, baseline to baseline.
            QVERIFY(qAbs(t3->y - (t2->y + lineOf(setup.Title2))) < 1e-9);
        }

        // The footer sits at the bottom of the print area, "Page n" left, the time right.
        const ReportItem* pageNo = findText(page, QStringLiteral("Page 1"));
        QVERIFY(pageNo);
        QCOMPARE(pageNo->x, margin);
        QCOMPARE(doc.Fonts[pageNo->font].Size, 8.0);
        // The baseline must fall in the last 0.2 inch above the bottom margin: between 10.3 and
        // 10.5 with a 0.5-inch margin, between 9.8 and 10 with a 1-inch one.
        QVERIFY(pageNo->y < 11 - margin && pageNo->y > 11 - margin - 0.2);
        // The time is the last text put on the page, after the body and the page number. A
        // right-aligned item stores its right edge, here 8.5 less the margin.
        const ReportItem* time = texts(page).last();
        QCOMPARE(time->align, ReportAlign::Right);
        QCOMPARE(time->x, 8.5 - margin);
        // The expected text is built with TUserValues, so it follows the date and time format in
        // use instead of assuming one.
        QCOMPARE(time->text, TUserValues().FormatDate(QDate(2026, 3, 1)) + QLatin1Char(' ') +
                                 TUserValues().FormatTime(QTime(9, 30)));
    }

    // With no settings stored the first title is bold at 14 points. Once its section has a Size
    // but no bold key, the title must come out plain.
    void sizeWithoutBoldKeyIsNotBold() {
        TIniFile ini;
        ini.WriteInteger(QStringLiteral("DefaultReportTitle1"), QStringLiteral("Size"), 16);
        TReportSetup setup;
        setup.LoadFromIni(ini);
        BodyReport report(setup, [](ReportCanvas&) {});
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        const ReportItem* t1 = findText(doc.Pages[0], QStringLiteral("First Church"));
        QVERIFY(t1);
        QCOMPARE(doc.Fonts[t1->font].Size, 16.0);
        QVERIFY(!doc.Fonts[t1->font].Bold);
    }

    void linesLeftAndPageBreaks() {
        int first = -1, atEnd = -1;
        int pagesSeen = 0;
        BodyReport report(m_setup, [&](ReportCanvas& c) {
            first = c.LinesLeft();
            // Prints exactly as many lines as the canvas promised, so the body is full but not
            // overrun. Only the extra line after it may open page 2.
            for (int i = 0; i < first; ++i)
                c.PrintLn(QStringLiteral("Line %1").arg(i));
            atEnd = c.LinesLeft();
            pagesSeen = c.CurrentPage();
            c.PrintLn(QStringLiteral("Overflow"));
        });
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        // Letter, 0.5-inch margins and the two bands: 11 - 1 - 1.25 inches of body.
        const double lh = lineOf(m_setup.Item);
        // The small addition keeps an exact fit from losing a line to rounding. With a line height
        // of 0.175 inch the quotient should be 50, but floating point could give 49.9999999, which
        // floor would turn into 49.
        QCOMPARE(first, int(std::floor(8.75 / lh + 1e-6)));
        QCOMPARE(atEnd, 0);
        QCOMPARE(pagesSeen, 1); // a full page does not start the next one by itself
        QCOMPARE(doc.PageCount(), 2);
        const ReportItem* overflow = findText(doc.Pages[1], QStringLiteral("Overflow"));
        QVERIFY(overflow);
        // Body text on a new page starts below the 0.5-inch margin and the 0.75-inch header band,
        // so at 1.25 inches.
        QVERIFY(qAbs(overflow->y - (1.25 + ascentOf(m_setup.Item))) < 1e-9);
        QVERIFY(findText(doc.Pages[1], QStringLiteral("Page 2")));
        QVERIFY(findText(doc.Pages[1], QStringLiteral("First Church"))); // header on every page
    }

    void tabsClipAlignAndBox() {
        BodyReport report(m_setup, [](ReportCanvas& c) {
            c.ClearTabs();
            // The first cell runs from 1.0 to 2.0 inches with a box and 20 percent shading. The
            // fourth argument is the inner margin in hundredths of an inch: 5 puts the text at
            // 1.05.
            c.SetTab(1.0, ReportAlign::Left, 1.0, 5, ReportTab::BoxAll, 20);
            // NA places a cell directly after the one before it, so this one spans 2.0 to 3.0 and
            // the next 3.0 to 5.0.
            c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1.0, 10);
            c.SetTab(ReportCanvas::NA, ReportAlign::Center, 2.0, 0);
            // Each tab character moves on to the next cell. The leading one is needed to put the
            // long text in the first cell.
            c.Print(QStringLiteral("\tA very long text that cannot fit in one inch\t12.50\tMiddle"));
            c.NewLine();
        });
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        const ReportPage& page = doc.Pages[0];
        QList<const ReportItem*> cells;
        // Text printed outside the cells, such as the titles and the footer, has a negative tab
        // number and is left out.
        for (const ReportItem* t : texts(page))
            if (t->tab >= 0)
                cells << t;
        QCOMPARE(cells.size(), 3);
        ReportFontMetrics m(doc.Fonts[cells[0]->font]);
        // Text that does not fit is cut at the end, so what remains must be a beginning of the
        // original.
        QVERIFY(QStringLiteral("A very long text that cannot fit in one inch").startsWith(cells[0]->text));
        QVERIFY(cells[0]->text.size() < 20 && !cells[0]->text.isEmpty());
        // The cell is 1.0 inch wide and loses 0.05 on each side, which leaves 0.9 for the text.
        QVERIFY(m.Width(cells[0]->text) <= 0.9 + 1e-9);
        QCOMPARE(cells[0]->x, 1.05);
        QCOMPARE(cells[1]->align, ReportAlign::Right);
        QCOMPARE(cells[1]->x, 2.9); // right edge 3.0 less the 0.1-inch inner margin
        QCOMPARE(cells[2]->align, ReportAlign::Center);
        // The third cell spans 3.0 to 5.0 with no inner margin, so its centre is at 4.0.
        QCOMPARE(cells[2]->x, 4.0);
        int lines = 0, shades = 0;
        for (const ReportItem& it : page.Items) {
            lines += it.kind == ReportItem::Line;
            if (it.kind == ReportItem::Rect) {
                ++shades;
                QCOMPARE(it.x, 1.0);
                QCOMPARE(it.x2, 2.0);
                // Shading of 20 percent takes 20 * 255 / 100 = 51 off white, which leaves 204.
                QCOMPARE(qRed(it.color), 255 - 20 * 255 / 100);
            }
        }
        // Only the first cell asked for a box, so the page holds its four sides and no other
        // lines.
        QCOMPARE(lines, 4);
        QCOMPARE(shades, 1);
    }

    void columnsFlowDownThenAcross() {
        int perColumn = 0;
        double columnTop = 0;
        BodyReport report(m_setup, [&](ReportCanvas& c) {
            c.SetColumns(2, 0.5);
            columnTop = c.YPos();
            // Must be read after SetColumns, as it then counts the lines of one column rather than
            // of the whole page.
            perColumn = c.LinesLeft();
            c.ClearTabs();
            // The tab is set once, in the first column, where SectionLeft is 0.5. The engine must
            // shift it for the second column, which the check for 4.5 below relies on.
            c.SetTab(c.SectionLeft(), ReportAlign::Left, 1.0);
            // Fills both columns and adds one line. With 50 lines to a column, items 0 to 49 go in
            // the first, 50 to 99 in the second, and item 100 opens page 2.
            for (int i = 0; i < 2 * perColumn + 1; ++i)
                c.PrintLn(QStringLiteral("\tItem %1").arg(i));
        });
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 2);
        // 7.5 inches less the gap, halved: columns of 3.5 inches at 0.5 and 4.5.
        const ReportItem* a = findText(doc.Pages[0], QStringLiteral("Item 0"));
        // The last item of the first column. Together with the next one it fixes the exact point
        // where the text changes column.
        const ReportItem* b = findText(doc.Pages[0], QStringLiteral("Item %1").arg(perColumn - 1));
        const ReportItem* c = findText(doc.Pages[0], QStringLiteral("Item %1").arg(perColumn));
        const ReportItem* d = findText(doc.Pages[1], QStringLiteral("Item %1").arg(2 * perColumn));
        QVERIFY(a && b && c && d);
        QCOMPARE(a->x, 0.5);
        QCOMPARE(b->x, 0.5);
        QCOMPARE(c->x, 4.5);
        QCOMPARE(c->y, a->y);
        QCOMPARE(d->x, 0.5);
        QCOMPARE(d->y, a->y);
        // Header and footer keep the whole width.
        QCOMPARE(findText(doc.Pages[1], QStringLiteral("First Church"))->x, 4.25);
    }

    void memoWrapsBetweenItsEdges() {
        // The repeated sentence is far wider than the 2-inch memo, so it must wrap, while the line
        // break must start a new line of its own.
        const QString text = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(6) +
                             QStringLiteral("\nSecond paragraph");
        BodyReport report(m_setup, [&](ReportCanvas& c) { c.PrintMemo(text, 1.0, 3.0); });
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        // Memo lines are picked out by their left edge at 1.0. The titles are centred at 4.25 and
        // the footer stands at the margins, so neither gets in.
        QStringList lines;
        for (const ReportItem* t : texts(doc.Pages[0]))
            if (t->x == 1.0) {
                QVERIFY(ReportFontMetrics(doc.Fonts[t->font]).Width(t->text) <= 2.0 + 1e-9);
                lines << t->text;
            }
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.last(), QStringLiteral("Second paragraph"));
        // Joining the wrapped lines with single spaces must give back the first paragraph, which
        // shows that a wrap drops only the space it breaks at. The trim removes the space left
        // after the last repeated sentence.
        QCOMPARE(lines.mid(0, lines.size() - 1).join(QLatin1Char(' ')),
                 text.section(QLatin1Char('\n'), 0, 0).trimmed());
    }

    // A row of cells: a text a little too wide is made smaller; one far too wide wraps within
    // its cell (an e-mail address broken before its "@"); nothing crosses into the next cell,
    // and the next row starts under the tallest cell.
    void tabRowShrinksThenWrapsWithinItsCells() {
        const QString name = QStringLiteral("Bellamy, Keith");
        const QString address = QStringLiteral("1234 Longfellow Boulevard Apartment 17");
        const QString mail = QStringLiteral("keith.bellamy.family@averyverylongdomainname.example.org");
        int rowLines = 0;
        BodyReport report(m_setup, [&](ReportCanvas& c) {
            c.ClearTabs();
            c.SetTab(0.5, ReportAlign::Left, 1.5);
            // The cell offers 90 percent of the address's width, and the extra 0.1 makes up for
            // the inner margins. The text is thus about 11 percent too wide, which is little
            // enough to be solved by a smaller font.
            c.SetTab(ReportCanvas::NA, ReportAlign::Left, 0.9 * c.TextWidth(address) + 0.1);
            c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.5);
            // Returns the number of lines the row took, which is set by its tallest cell.
            rowLines = c.PrintTabRow({name, address, mail});
            c.PrintTabRow({QStringLiteral("Next row")});
        });
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        const ReportPage& page = doc.Pages[0];
        QList<const ReportItem*> cells[3];
        const ReportItem* next = nullptr;
        for (const ReportItem* t : texts(page)) {
            // Tested before the tab number, because this text also stands in the first cell and
            // would otherwise be counted as a second piece of the name.
            if (t->text == QStringLiteral("Next row"))
                next = t;
            else if (t->tab >= 0 && t->tab < 3)
                cells[t->tab] << t;
        }
        QVERIFY(next);
        QCOMPARE(cells[0].size(), 1);
        QCOMPARE(cells[0][0]->text, name);
        // The name fits as it is, so its font size is the one the others are compared with.
        const double base = doc.Fonts[cells[0][0]->font].Size;
        // Too wide by a little: whole, on one line, smaller.
        QCOMPARE(cells[1].size(), 1);
        QCOMPARE(cells[1][0]->text, address);
        QVERIFY(doc.Fonts[cells[1][0]->font].Size < base);
        // The shrunken address must end before the text of the next cell begins.
        QVERIFY(ReportFontMetrics(doc.Fonts[cells[1][0]->font]).Width(address) <=
                cells[2][0]->x - cells[1][0]->x + 1e-9);
        // Far too wide: wrapped, every piece inside the cell, nothing lost.
        QVERIFY(cells[2].size() >= 2);
        QStringList pieces;
        for (const ReportItem* t : cells[2]) {
            QVERIFY(ReportFontMetrics(doc.Fonts[t->font]).Width(t->text) <= 1.5 - 0.1 + 1e-9);
            QCOMPARE(t->x, cells[2][0]->x); // each piece at the cell's own left edge
            pieces << t->text;
        }
        // Joined with nothing between, the pieces must equal the address exactly. Unlike a memo
        // line, a break here has no space to drop, and no hyphen may be added.
        QCOMPARE(pieces.join(QString()), mail);
        // Accepts a break before the "@" or after a dot, since the installed font decides how much
        // fits on the first line. Reading pieces[1] depends on the earlier check for at least two
        // pieces, which ends the test if it fails.
        QVERIFY(pieces[1].startsWith(QLatin1Char('@')) || pieces[0].endsWith(QLatin1Char('.')));
        QVERIFY(rowLines >= 2);
        QVERIFY(next->y > cells[2].last()->y);
        // The next row's baseline lies at least rowLines full-size lines below the first row's, so
        // a wrapped cell pushes down everything under it.
        QVERIFY(next->y >= cells[0][0]->y +
                               rowLines * ReportFontMetrics(doc.Fonts[cells[0][0]->font]).LineHeight() -
                               1e-9);
    }

    // An aborted run must report failure and leave the document empty, even though a line was
    // printed before the abort.
    void abortLeavesNoPages() {
        BodyReport report(m_setup, [](ReportCanvas& c) {
            c.PrintLn(QStringLiteral("Before"));
            c.Abort();
            c.PrintLn(QStringLiteral("After"));
        });
        ReportDocument doc;
        QVERIFY(!report.Generate(doc));
        QCOMPARE(doc.PageCount(), 0);
        // Cancelling from the status callback while pages are made stops the run as well.
        qvtest::SampleListReport list(m_setup, 500);
        // The callback receives the page number while the report is being made. The list must be
        // long enough to reach page 3, or nothing would cancel it.
        QVERIFY(!list.Generate(doc, [&](int page) {
            if (page == 3)
                list.Abort();
        }));
        QCOMPARE(doc.PageCount(), 0);
    }

    void landscapeSwapsThePage() {
        BodyReport report(m_setup, [](ReportCanvas& c) { c.PrintLn(QStringLiteral("Wide")); });
        // PageSize stays Letter. The flag alone turns 8.5 by 11 into 11 by 8.5 and moves the
        // centre to 5.5.
        report.Landscape = true;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageWidth, 11.0);
        QCOMPARE(doc.PageHeight, 8.5);
        QCOMPARE(findText(doc.Pages[0], QStringLiteral("First Church"))->x, 5.5);
    }

    // Each row gives the typed name, the extension of the chosen format and the name to be used.
    void defaultExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no dot") << QStringLiteral("/home/anna/report") << QStringLiteral("pdf")
                                << QStringLiteral("/home/anna/report.pdf");
        QTest::newRow("own extension")
            << QStringLiteral("/tmp/list.txt") << QStringLiteral("pdf") << QStringLiteral("/tmp/list.txt");
        // A dot anywhere in the typed path keeps the name unchanged, even when it belongs to a
        // folder.
        QTest::newRow("dot in folder") << QStringLiteral("/home/a.b/report") << QStringLiteral("pdf")
                                       << QStringLiteral("/home/a.b/report");
        QTest::newRow("spreadsheet") << QStringLiteral("gifts") << QStringLiteral("xlsx")
                                     << QStringLiteral("gifts.xlsx");
    }
    void defaultExtension() {
        QFETCH(QString, typed);
        QFETCH(QString, extension);
        QFETCH(QString, expected);
        const ReportFormat* f = ReportFormats::ByExtension(extension);
        // The lookup returns a pointer, so an extension without a format has to stop the test
        // before it is dereferenced.
        QVERIFY(f);
        QCOMPARE(ReportFormats::ApplyDefaultExtension(typed, *f), expected);
    }

    // Checks the PDF through an independent reader, which finds the text only if the fonts in the
    // file map back to characters.
    void pdfReadsBack() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        qvtest::SampleListReport report(m_setup, 120);
        report.PageSize = QPageSize(QPageSize::Letter);
        TReportRunner runner;
        QVERIFY2(runner.RunToFile(report, path(QStringLiteral("list.pdf"))),
                 qPrintable(runner.ErrorString()));
        const int pages = runner.Document().PageCount();
        // The list has to run over at least one page break, or the page checks below would prove
        // little.
        QVERIFY(pages >= 2);
        QProcess p;
        // The final "-" sends the text to standard output, and -layout keeps the columns side by
        // side as on the page.
        p.start(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), path(QStringLiteral("list.pdf")), QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Grace Fellowship Church")));
        QVERIFY(text.contains(QStringLiteral("Member Giving List")));
        QVERIFY(text.contains(qvtest::SampleListReport::Name(5)));
        QVERIFY(text.contains(QStringLiteral("Page %1").arg(pages)));
        // pdftotext ends each page with a form feed, so their number equals the page count.
        QCOMPARE(text.count(QLatin1Char('\f')), pages);
    }

    void xlsxHasOneCellPerTabColumn() {
        qvtest::SampleListReport report(m_setup, 30);
        TReportRunner runner;
        QVERIFY2(runner.RunToFile(report, path(QStringLiteral("list.xlsx"))),
                 qPrintable(runner.ErrorString()));
        // An xlsx file is a zip archive. The -p switch writes one member to standard output, so
        // nothing has to be unpacked on disk.
        auto unzip = [&](const QString& member) {
            QProcess p;
            p.start(QStringLiteral("unzip"),
                    {QStringLiteral("-p"), path(QStringLiteral("list.xlsx")), member});
            p.waitForFinished(30000);
            return QString::fromUtf8(p.readAllStandardOutput());
        };
        const QString strings = unzip(QStringLiteral("xl/sharedStrings.xml"));
        const QString sheet = unzip(QStringLiteral("xl/worksheets/sheet1.xml"));
        if (sheet.isEmpty())
            QSKIP("unzip is not installed");
        // The name may be stored in the shared strings or in the sheet itself, so both are
        // searched. It is escaped first because the XML holds characters such as "&" in escaped
        // form.
        QVERIFY((strings + sheet).contains(qvtest::SampleListReport::Name(0).toHtmlEscaped()));
        // Rows 1-2 titles, 3 captions, 4 the first item: name, city, phone in A-C, the amount a number in D.
        QXmlStreamReader xml(sheet);
        QStringList row4;
        QString amount;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == QLatin1String("c")) {
                const QString ref = xml.attributes().value(QLatin1String("r")).toString();
                // The length check keeps row 4 apart from rows 14 and 24: "A4" has two characters,
                // "A14" has three.
                if (ref.endsWith(QLatin1String("4")) && ref.size() == 2) {
                    row4 << ref;
                    if (ref == QLatin1String("D4")) {
                        // Steps into the first child element of the cell, whose text is the plain
                        // number.
                        xml.readNextStartElement();
                        amount = xml.readElementText();
                    }
                }
            }
        }
        QVERIFY(!xml.hasError());
        QCOMPARE(row4, (QStringList{"A4", "B4", "C4", "D4"}));
        QCOMPARE(amount.toDouble(), qvtest::SampleListReport::Amount(0).toDouble());
    }

    void htmlParsesAndPlacesText() {
        qvtest::SampleListReport report(m_setup, 80);
        TReportRunner runner;
        QVERIFY(runner.RunToFile(report, path(QStringLiteral("list.htm"))));
        QFile f(path(QStringLiteral("list.htm")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray html = f.readAll();
        // Written well-formed, so an XML reader is a strict check of its structure.
        QXmlStreamReader xml(html.mid(html.indexOf("<html")));
        int pages = 0;
        QStringList spans;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() &&
                xml.attributes().value(QLatin1String("class")) == QLatin1String("page"))
                ++pages;
            if (xml.isStartElement() && xml.name() == QLatin1String("span"))
                spans << xml.readElementText();
        }
        // Also catches markup nested in a span: readElementText raises an error when it meets a
        // child element, so each span must hold plain text only.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(pages, runner.Document().PageCount());
        QVERIFY(spans.contains(qvtest::SampleListReport::Name(3)));
        // An extra check by a real HTML parser, made only where the tool is installed. The checks
        // above do not need it.
        if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty()) {
            QProcess p;
            p.start(QStringLiteral("xmllint"),
                    {QStringLiteral("--html"), QStringLiteral("--noout"), path(QStringLiteral("list.htm"))});
            QVERIFY(p.waitForFinished(30000));
            QCOMPARE(p.exitCode(), 0);
        }
    }

    void rtfAndTextKeepTheLines() {
        qvtest::SampleListReport report(m_setup, 10);
        TReportRunner runner;
        QVERIFY(runner.RunToFile(report, path(QStringLiteral("list.rtf"))));
        QFile rtf(path(QStringLiteral("list.rtf")));
        QVERIFY(rtf.open(QIODevice::ReadOnly));
        const QByteArray r = rtf.readAll();
        QVERIFY(r.startsWith("{\\rtf1"));
        // Counts open groups. The count may never drop below zero and must end at zero, or the RTF
        // groups are not balanced.
        int depth = 0;
        for (qsizetype i = 0; i < r.size(); ++i) {
            if (r[i] == '\\')
                ++i; // an escaped brace is text
            else if (r[i] == '{')
                ++depth;
            else if (r[i] == '}')
                QVERIFY(--depth >= 0);
        }
        QCOMPARE(depth, 0);
        QVERIFY(r.contains(qvtest::SampleListReport::Name(2).toUtf8()));
        // \tqr is the RTF control word for a right-aligned tab stop, which keeps the amounts
        // aligned in a word processor.
        QVERIFY(r.contains("\\tqr"));

        // The same report and runner are used again, so a second run must not be disturbed by the
        // first.
        QVERIFY(runner.RunToFile(report, path(QStringLiteral("list.txt"))));
        QFile txt(path(QStringLiteral("list.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(txt.readAll()).split(QLatin1Char('\n'));
        // Right-aligned amounts end in one column; names start in one column.
        QList<int> ends, starts;
        // Takes the first line that holds both the name and the amount of each item, and adds one
        // entry to each list for it.
        for (int i = 0; i < 10; ++i)
            for (const QString& line : lines)
                if (line.contains(qvtest::SampleListReport::Name(i)) &&
                    line.contains(qvtest::SampleListReport::Amount(i))) {
                    // The column just after the last visible character: the trimmed length plus
                    // the indent. For "  ab " that is 2 + 2 = 4, so spaces at the end do not
                    // count.
                    ends << line.trimmed().size() + line.indexOf(line.trimmed());
                    starts << line.indexOf(qvtest::SampleListReport::Name(i));
                    break;
                }
        // Shows that every item was found. Without it, a missing line would go unnoticed in the
        // sets below, and starts.first() could meet an empty list.
        QCOMPARE(ends.size(), 10);
        // A set drops duplicates, so a size of 1 means that all ten lines end in the same column.
        QCOMPARE(QSet<int>(ends.begin(), ends.end()).size(), 1);
        QCOMPARE(QSet<int>(starts.begin(), starts.end()).size(), 1);
        QCOMPARE(starts.first(), 0);
    }

    void snapshotRoundTripAndRendering() {
        qvtest::SampleListReport report(m_setup, 70);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QVERIFY(doc.SaveToFile(path(QStringLiteral("list.qvr"))));
        ReportDocument back;
        QVERIFY(back.LoadFromFile(path(QStringLiteral("list.qvr"))));
        QCOMPARE(back.PageCount(), doc.PageCount());
        QCOMPARE(back.Fonts.size(), doc.Fonts.size());
        // Compares the second page, so the list must be long enough to have one. A fault that only
        // shows after the first page would be missed otherwise.
        QCOMPARE(back.Pages[1].Items.size(), doc.Pages[1].Items.size());
        QCOMPARE(back.Pages[1].Items[7].text, doc.Pages[1].Items[7].text);
        QString error;
        QFile junk(path(QStringLiteral("junk.qvr")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("not a report");
        junk.close();
        // The load goes into the document that is already filled, so that the check below can tell
        // whether a failed load touched it.
        QVERIFY(!back.LoadFromFile(path(QStringLiteral("junk.qvr")), &error));
        QVERIFY(error.contains(QLatin1String("not a report file")));
        QCOMPARE(back.PageCount(), doc.PageCount()); // a bad file loses nothing already loaded

        // The rendered page shows ink in the header band and in the body, nothing in the margin.
        const QImage img = ReportPainter(doc).RenderPage(0, 50);
        QCOMPARE(img.width(), qRound(doc.PageWidth * 50));
        // Looks for at least one dark pixel. Grey below 128 counts as ink, so light shading and
        // faint edges of smoothed letters do not. QRect's bottom and right are inclusive, hence
        // the <= in both loops.
        auto inkIn = [&](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(img.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        // The 0.5-inch margin is 25 pixels high. Only the first 20 rows are tested, which leaves
        // some room for rounding.
        QVERIFY(!inkIn(QRect(0, 0, img.width(), 20)));        // top margin
        // Rows 25 to 59 lie inside the header band, which runs from 0.5 to 1.25 inches, or pixel
        // 25 to about 62.
        QVERIFY(inkIn(QRect(0, 25, img.width(), 35)));        // header band
        // Starts at row 80, well below the header band, so the titles cannot pass for body text.
        QVERIFY(inkIn(QRect(25, 80, img.width() - 50, 300))); // body
    }
};

QV_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
