#pragma once

#include "shared/model/TTSReport.h"

class TTable;

// The library's printed lists, drawn from a table object of library items (with whatever
// filter its caller applied): the whole catalogue by title, the newest items first, or the
// items out on loan by the date they are due back.
class TLibraryReport : public TTSReport {
public:
    enum TFormat { AllItems, NewItems, CheckedOut };

    // items: an open table object from NewLibraryTable; the report changes its order.
    TLibraryReport(const TReportSetup& setup, bool useMetric, TTable& items);

    TFormat Format() const { return m_format; }
    // Chooses the list: its title and the order the items are printed in.
    void SetFormat(TFormat format);

    static QString FormatTitle(TFormat format);
    static QString FormatIndex(TFormat format);
    // Whether an item belongs on the list at all (new items need an acquired date, items
    // checked out a date they are due back).
    static bool Includes(TFormat format, const TTable& items);

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    struct Column {
        QString Caption;
        double Width; // inches
        QString Field;
    };
    static QVector<Column> columns(TFormat format);

    TTable& m_items;
    TFormat m_format = AllItems;
};
