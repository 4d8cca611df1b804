/*
 * A report whose texts depend only on the row index, so the same row count gives the same rows on
 * every run. The header step prints the caption and leaves the item font and unboxed tabs set; the
 * row step relies on this and sets neither. Both take their columns from one tab layout, so
 * captions and rows line up.
 */
#pragma once

#include "shared/model/TTSReport.h"

#include <QString>

namespace qvtest {

// A tabbed list like the program's people lists: a caption line in the header, then one
// line per row (name, city, phone, a right-aligned amount), with a shaded, boxed caption.
class SampleListReport : public TTSReport {
public:
    SampleListReport(const TReportSetup& setup, int rows, bool useMetric = false)
        : TTSReport(setup, useMetric), m_rows(rows) {
        Title1 = QStringLiteral("Grace Fellowship Church");
        Title2 = QStringLiteral("Member Giving List");
    }

    // Seven last and eight first names share no factor, so a pair comes back only after 56 rows:
    // row 0 is Abbott, Anna, row 7 is Abbott, Henry, and row 56 is Abbott, Anna again. The index
    // must not be negative.
    static QString Name(int i) {
        static const char* first[] = {"Anna", "Bert", "Clara", "David", "Edith", "Frank", "Grace", "Henry"};
        static const char* last[] = {"Abbott",  "Bennett",     "Carver", "Dunmore",
                                     "Ellison", "Fairweather", "Gray"};
        return QStringLiteral("%1, %2").arg(QLatin1String(last[i % 7]), QLatin1String(first[i % 8]));
    }
    static QString City(int i) {
        static const char* cities[] = {"Springfield", "Riverton", "Oakdale", "Lakeside", "Maple Grove"};
        return QLatin1String(cities[i % 5]);
    }
    // Whole amounts from 10.00 to 999.00: row 1 gives 47.00, row 27 gives 10 + 999 % 990 = 19.00.
    static QString Amount(int i) { return QString::number(10 + (i * 37) % 990) + QStringLiteral(".00"); }

protected:
    void setTabs(ReportCanvas& c, int lines) {
        // Without this the second call for a header would add its tabs to the first four.
        c.ClearTabs();
        c.SetTab(c.SectionLeft(), ReportAlign::Left, 2.2, 4, lines);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.6, 4, lines);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.3, 4, lines);
        c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1.0, 4, lines);
    }
    void ReportSystemPrintHeader(ReportCanvas& c) override {
        PrintStandardHeader(c);
        c.ApplyFont(Setup().Caption);
        c.SetPen(Qt::black, Qt::SolidLine, -1);
        setTabs(c, ReportTab::BoxAll);
        c.SetTabShade(15);
        c.PrintTab(QStringLiteral("Name"));
        c.PrintTab(QStringLiteral("City"));
        c.PrintTab(QStringLiteral("Phone"));
        c.PrintTab(QStringLiteral("Amount"));
        c.NewLine();
        c.ApplyFont(Setup().Item);
        setTabs(c, 0);
    }
    void ReportSystemPrint(ReportCanvas& c) override {
        // Aborted is asked before each row, so a cancelled report stops without printing the rest.
        for (int i = 0; i < m_rows && !c.Aborted(); ++i) {
            c.PrintTab(Name(i));
            c.PrintTab(City(i));
            c.PrintTab(QStringLiteral("555-%1").arg(1000 + i % 9000));
            c.PrintTab(Amount(i));
            c.NewLine();
        }
    }

private:
    int m_rows;
};

} // namespace qvtest
