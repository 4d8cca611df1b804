/*
 * Asks for two options and prints the members of one activity. The caller names the activity with
 * SetActivity before showing the dialog. Print then copies the check boxes into the report and
 * runs it, and the dialog closes unless an error is caught.
 */
#include "groups/ui/TActivityReport.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TActivityMembersReport.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TActivityReport::TActivityReport(TQVGlobals& globals, TUserMessages& messages, TDatabase& db, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages),
      m_report(
          std::make_unique<TActivityMembersReport>(globals.ReportSetup, globals.Settings.UseMetric, db)) {
    setObjectName(QStringLiteral("ActivityReport"));
    setWindowTitle(tr("Activity Report"));
    AdjustFormFont(this);
    m_report->Title1 = globals.Settings.ChurchName;
    // The base class gets a plain pointer; m_report stays the owner.
    SetReport(m_report.get());
    auto* layout = new QVBoxLayout(this);
    cbIncludeInactive = new QCheckBox(tr("Include Inactive Members"), this);
    cbIncludeInactive->setObjectName(QStringLiteral("cbIncludeInactive"));
    cbPrintNotes = new QCheckBox(tr("Print Notes for Members"), this);
    cbPrintNotes->setObjectName(QStringLiteral("cbPrintNotes"));
    layout->addWidget(cbIncludeInactive);
    layout->addWidget(cbPrintNotes);
    layout->addStretch(1);
    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this]() { btnPrintClick(); }, QLatin1String(HelpSection));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
}

// Defined here because the header only declares TActivityMembersReport, and the unique_ptr needs
// the full type to delete it.
TActivityReport::~TActivityReport() = default;

void TActivityReport::SetActivity(qint64 actId) {
    m_report->ActId = actId;
}

// The boxes are read at the moment of printing, so this has to run before ExecuteReport.
void TActivityReport::PrepareReport() {
    m_report->IncludeInactive = cbIncludeInactive->isChecked();
    m_report->PrintNotes = cbPrintNotes->isChecked();
}

void TActivityReport::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        // After an error the dialog stays open with its options, so the user can try again.
        m_messages.ShowError(e.Message());
        return;
    }
    accept();
}
