#pragma once

#include "core/model/TCurrency.h"
#include "shared/model/TTSReport.h"

#include <memory>

class TQVGlobals;
class TTable;
class TdmContributions;

// The list of the batch not yet posted, in the order the gifts were entered, with its total:
// what the treasurer checks against the counted money before posting.
class TUnpostedConsReport : public TTSReport {
public:
    TUnpostedConsReport(const TQVGlobals& globals, const TdmContributions& contributions);
    ~TUnpostedConsReport() override;

    TCurrency Total() const { return m_total; }

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    std::unique_ptr<TTable> m_funds;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TTable> m_gifts;
    TCurrency m_total;
};
