#pragma once

#include "shared/model/TTSReport.h"

#include "core/model/TQuery.h"
#include <QString>
#include <memory>

class TTable;

// The small group list: one line per group (name, type, day, time, leader), in the order and
// with the filter of the groups table it is given, optionally with each group's members and
// their phone and e-mail under it.
class TSmallGroupListReport : public TTSReport {
public:
    // The three orders the list is printed in, and the groups index of each.
    enum TSortOrder { ByName, ByType, ByDay };
    static QString IndexOf(TSortOrder order);
    static TSortOrder SortOrderOf(const QString& indexName); // ByName for any other index

    // groups: an open groups table with the LEADER lookup, filtered and ordered as chosen.
    TSmallGroupListReport(const TReportSetup& setup, bool useMetric, TTable& groups);

    bool IncludeMembers = false;
    // With IncludeMembers: inactive memberships too.
    bool IncludeInactive = false;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;
    void ReportSystemAfterPrint(ReportCanvas& canvas) override;

private:
    void printMembers(ReportCanvas& c);

    TTable& m_groups;
    std::unique_ptr<TQuery> m_members;
    QVector<ReportTab> m_groupTabs, m_memberTabs;
};
