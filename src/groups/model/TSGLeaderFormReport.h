#pragma once

#include "shared/model/TTSReport.h"

#include "core/model/TQuery.h"
#include <QStringList>
#include <memory>

class TTable;
struct TSettings;

// The small-group leader's weekly form: one page per group that the leader fills in by hand —
// the church's address, the group's name and leader, a grid of 30 rows with the members' names
// for marking who came and who was contacted, beside the visitors, then the total and notes.
class TSGLeaderFormReport : public TTSReport {
public:
    static constexpr int Rows = 30;

    // groups: an open groups table; settings: where the church's address comes from.
    TSGLeaderFormReport(const TReportSetup& setup, bool useMetric, TTable& groups, const TSettings& settings);

    // Only the groups table's current group; otherwise every group, in the table's order.
    bool SingleGroup = true;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    // The form carries its own heading; no title lines.
    void ReportSystemPrintHeader(ReportCanvas& canvas) override {}
    void ReportSystemPrint(ReportCanvas& canvas) override;
    void ReportSystemAfterPrint(ReportCanvas& canvas) override;

private:
    void printGroup(ReportCanvas& c);

    TTable& m_groups;
    QStringList m_churchLines;
    double m_left = 0, m_top = 0;
    std::unique_ptr<TQuery> m_members, m_leader;
};
