#pragma once

#include "shared/model/TTSReport.h"

class TTable;

// The Household Phone List: each household with a home phone and at least one member who
// passes the people filter, by household name, the name at the left and the phone at the
// right, on full pages in portrait or down the left half of landscape pages, in one column
// or two. The titles are on the first page only.
class TPhoneListReport : public TTSReport {
public:
    enum TFormat { Portrait, LandscapeHalfPage };
    enum TNameFormat { LastNameFirstName, LastNameSalutation };

    // households: an open household table with index "NAME"; people: an open people table with
    // index "FAMILYID" and the filter that chooses who is listed.
    TPhoneListReport(const TReportSetup& setup, bool useMetric, TTable& households, TTable& people);

    void SetFormat(TFormat format, bool twoColumns);
    TFormat Format() const { return m_format; }
    bool TwoColumns() const { return m_twoColumns; }
    TNameFormat NameFormat = LastNameFirstName;

    static constexpr double ColumnGap = 0.25;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    TTable& m_households;
    TTable& m_people;
    TFormat m_format = Portrait;
    bool m_twoColumns = true;
    double m_bodyTop = 0;
};
