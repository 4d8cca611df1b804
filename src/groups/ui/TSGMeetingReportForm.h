#pragma once

#include "groups/ui/TSGGroupChoiceForm.h"

#include <memory>

class TDateBox;
class TSGMeetingReport;

// The Small Group Meeting Report dialog: the meetings of the week ending on the chosen day,
// of one group or of every group.
class TSGMeetingReportForm : public TSGGroupChoiceForm {
    Q_OBJECT
public:
    TSGMeetingReportForm(TQVGlobals& globals, TUserMessages& messages, const TdmCells& cells,
                         QWidget* parent = nullptr);
    ~TSGMeetingReportForm() override;

    TSGMeetingReport& MeetingReport() const { return *m_report; }
    void PrepareReport() override;

private:
    std::unique_ptr<TSGMeetingReport> m_report;

    TDateBox* edWeekEnding = nullptr;
};
