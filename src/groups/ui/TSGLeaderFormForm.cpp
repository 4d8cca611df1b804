/*
 * Couples the shared group choice to the leader form report, which is built on the dialog's own
 * Groups() table.
 */
#include "groups/ui/TSGLeaderFormForm.h"

#include "core/model/TQVGlobals.h"
#include "groups/model/TSGLeaderFormReport.h"

TSGLeaderFormForm::TSGLeaderFormForm(TQVGlobals& globals, TUserMessages& messages, const TdmCells& cells,
                                     QWidget* parent)
    : TSGGroupChoiceForm(globals, messages, cells, parent),
      m_report(std::make_unique<TSGLeaderFormReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                     Groups(), globals.Settings)) {
    setObjectName(QStringLiteral("SGLeaderFormForm"));
    setWindowTitle(tr("Small Group Leader Form"));
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());
}

TSGLeaderFormForm::~TSGLeaderFormForm() = default;

// The report already holds Groups(), whose current row is the chosen group, so only the flag is
// passed.
void TSGLeaderFormForm::PrepareReport() {
    m_report->SingleGroup = SingleGroup();
}
