#pragma once

#include "shared/model/TTSReport.h"

#include <QDate>

class TTable;

// The Household Address List: each household with at least one member who passes the people
// filter, by household name: its name with the adults and children, home phone and address
// (THouseholdEntry), on full pages in portrait or down the left half of landscape pages. The
// titles are on the first page only.
class TAddressListReport : public TTSReport {
public:
    enum TFormat { Portrait, LandscapeHalfPage };

    // households: an open household table with index "NAME"; people: an open people table with
    // index "FAMILYID" and the filter that chooses who is listed.
    TAddressListReport(const TReportSetup& setup, bool useMetric, TTable& households, TTable& people);

    void SetFormat(TFormat format);
    TFormat Format() const { return m_format; }
    // The day children's ages are counted to; today when not set.
    QDate Today;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    TTable& m_households;
    TTable& m_people;
    TFormat m_format = Portrait;
};
