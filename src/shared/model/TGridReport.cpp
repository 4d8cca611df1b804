/*
 * Prints a grid as a boxed table, one report tab per column. The header pass sets the tabs, prints
 * both titles and the captions, and leaves the Item font and the column tabs in force. The row
 * pass relies on them, asking the RowBand and Value callbacks for each row as it goes. A band row
 * replaces the tabs for its own line and puts them back before the next row.
 */
#include "shared/model/TGridReport.h"

#include "core/model/TCurrency.h"
#include "core/model/TUserValues.h"

#include <QDateTime>

TGridReport::TGridReport(const TReportSetup& setup, bool useMetric) : TTSReport(setup, useMetric) {}

QString TGridReport::CellText(const QVariant& v, bool dateColumn) {
    if (!v.isValid() || v.isNull())
        return QString();
    // Money has its own registered type; without this test it would reach the default case and
    // print as an empty cell.
    if (v.userType() == qMetaTypeId<TCurrency>())
        return v.value<TCurrency>().ToString(2);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, and 1250.50 as
        // 1250.5.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Dates and times as the grid itself shows them.
    case QMetaType::QDate:
        return TUserValues().FormatDate(v.toDate());
    case QMetaType::QTime:
        return TUserValues().FormatTime(v.toTime());
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid())
            return QString();
        return dateColumn ? TUserValues().FormatDate(dt.date()) : TUserValues().FormatTime(dt.time());
    }
    case QMetaType::QString:
        return v.toString();
    default:
        return QString();
    }
}

void TGridReport::setTabs(ReportCanvas& canvas) const {
    canvas.ClearTabs();
    double x = canvas.MarginLeft();
    const double right = canvas.PageWidth() - canvas.MarginRight();
    for (const Column& c : Columns) {
        // Pixels become inches: 300 pixels at 96 per inch are 3.125. With a left margin of 0.5 and
        // a right edge at 8.0, three such columns start at 0.5, 3.625 and 6.75, and the third is
        // cut to 1.25. Columns past the edge still get a tab, so tabs and PrintTab calls stay
        // equal in number.
        double width = c.WidthPixels / (PixelsPerInch > 0 ? PixelsPerInch : 96.0);
        if (x >= right)
            width = 0.0001; // no room left on the page: an empty sliver, nothing printed beyond the margin
        else if (x + width > right)
            width = right - x; // the column that crosses the margin is cut there
        canvas.SetTab(x, c.Justify, width, 3, ReportTab::BoxAll, 0);
        x += width;
    }
}

void TGridReport::ReportSystemPrintHeader(ReportCanvas& canvas) {
    setTabs(canvas);
    // The titles go into the band above the table. The same amount is added back below, which
    // leaves the top margin as it was found.
    canvas.SetMarginTop(canvas.MarginTop() - HeaderBand);
    canvas.Home();
    canvas.ApplyFont(Setup().Title1);
    canvas.PrintCenter(GridTitle1, canvas.SectionMiddle());
    canvas.NewLine();
    canvas.ApplyFont(Setup().Title2);
    canvas.PrintCenter(GridTitle2, canvas.SectionMiddle());
    canvas.SetMarginTop(canvas.MarginTop() + HeaderBand);
    canvas.Home();
    canvas.ApplyFont(Setup().Caption);
    canvas.SetTabShade(10);
    for (const Column& c : Columns)
        canvas.PrintTab(c.Caption);
    canvas.NewLine();
    canvas.SetTabShade(0);
    canvas.ApplyFont(Setup().Item);
}

void TGridReport::printBand(ReportCanvas& canvas, const Band& band) const {
    double width = 0;
    for (const Column& c : Columns)
        width += c.WidthPixels / (PixelsPerInch > 0 ? PixelsPerInch : 96.0);
    const double left = canvas.MarginLeft();
    // The box is as wide as the columns together, but ends at the right margin like them.
    width = qMin(width, canvas.PageWidth() - canvas.MarginRight() - left);
    canvas.ClearTabs();
    canvas.SetTab(left, ReportAlign::Left, width, 3, ReportTab::BoxAll, 0);
    if (band.Bold)
        canvas.SetBold(true);
    canvas.PrintTab(band.Text);
    canvas.NewLine();
    canvas.ApplyFont(Setup().Item);
    setTabs(canvas);
}

void TGridReport::ReportSystemPrint(ReportCanvas& canvas) {
    for (int row = 0; row < RowCount && !canvas.Aborted(); ++row) {
        if (canvas.LinesLeft() < 1)
            canvas.NewPage();
        // Without a RowBand callback the band is empty and the row prints by its columns.
        const Band band = RowBand ? RowBand(row) : Band();
        if (!band.Text.isEmpty()) {
            printBand(canvas, band);
            continue;
        }
        for (int c = 0; c < Columns.size(); ++c) {
            QString text;
            if (Value)
                text = CellText(Value(row, c), IsDateColumn && IsDateColumn(c));
            canvas.PrintTab(text);
        }
        canvas.NewLine();
    }
}
