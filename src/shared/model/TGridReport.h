#pragma once

#include "shared/model/TTSReport.h"

#include <QVariant>
#include <QVector>
#include <functional>

// A grid printed as it is shown: its visible columns with their captions, widths and
// alignment as a boxed table under two title lines of its own, then every row. A row may be a
// band of text across the table instead, such as a group's caption or footer.
class TGridReport : public TTSReport {
public:
    struct Column {
        QString Caption;
        int WidthPixels = 100;
        ReportAlign Justify = ReportAlign::Left;
    };

    TGridReport(const TReportSetup& setup, bool useMetric);

    QString GridTitle1;
    QString GridTitle2;
    QVector<Column> Columns;
    double PixelsPerInch = 96;
    int RowCount = 0;
    // The value of a row's column in its own type; the text follows the value's type.
    std::function<QVariant(int row, int column)> Value;
    // Whether a column holds dates only (shown as dates; other date-times as times).
    std::function<bool(int column)> IsDateColumn;
    struct Band {
        QString Text; // none: the row is printed by its columns
        bool Bold = false;
    };
    std::function<Band(int row)> RowBand;

    // The text of a cell for a value.
    static QString CellText(const QVariant& value, bool dateColumn);

protected:
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    void setTabs(ReportCanvas& canvas) const;
    void printBand(ReportCanvas& canvas, const Band& band) const;
};
