/*
 * Adds a week-ending date to the shared group choice and hands both to the meeting report when
 * Print calls PrepareReport(). The date starts as today.
 */
#include "groups/ui/TSGMeetingReportForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "groups/model/TSGMeetingReport.h"
#include "shared/ui/TDateBox.h"

#include <QFormLayout>

TSGMeetingReportForm::TSGMeetingReportForm(TQVGlobals& globals, TUserMessages& messages,
                                           const TdmCells& cells, QWidget* parent)
    : TSGGroupChoiceForm(globals, messages, cells, parent),
      m_report(std::make_unique<TSGMeetingReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                  Groups().Database())) {
    setObjectName(QStringLiteral("SGMeetingReportForm"));
    setWindowTitle(tr("Small Group Meeting Report"));
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());
    edWeekEnding = new TDateBox(this);
    edWeekEnding->setObjectName(QStringLiteral("edWeekEnding"));
    edWeekEnding->SetDate(QDate::currentDate());
    Choices()->addRow(tr("Week Ending"), edWeekEnding);
}

TSGMeetingReportForm::~TSGMeetingReportForm() = default;

// Copied afresh at each print. CellId is filled in even when all groups are wanted, and is 0 when
// there are none, so SingleGroup has to be set along with it.
void TSGMeetingReportForm::PrepareReport() {
    m_report->SingleGroup = SingleGroup();
    m_report->CellId = SelectedGroupId();
    m_report->WeekEnding = edWeekEnding->RequiredDate();
}
