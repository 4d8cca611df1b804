#pragma once

#include "shared/model/TTSReport.h"

class TTable;

// The E-mail List: each person of a people table (with its filter) who has an e-mail address,
// the full name at the left and the address at the right, on full pages in portrait or down
// the left half of landscape pages, in one column or two. The titles are on the first page
// only.
class TEmailListReport : public TTSReport {
public:
    enum TFormat { Portrait, LandscapeHalfPage };

    // people: an open table object of people; the report reads it from its first row.
    TEmailListReport(const TReportSetup& setup, bool useMetric, TTable& people);

    // A half page has room for one column only: two columns are refused there.
    void SetFormat(TFormat format, bool twoColumns);
    TFormat Format() const { return m_format; }
    bool TwoColumns() const { return m_twoColumns; }

    static constexpr double ColumnGap = 0.25;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    TTable& m_people;
    TFormat m_format = Portrait;
    bool m_twoColumns = true;
    double m_bodyTop = 0;
};
