/*
 * Collects an activity, a date range and a visit count on screen and hands them to a report object
 * that the form owns. The constructor creates that report, registers it with the base form and
 * fills the boxes with starting values. A print click goes through btnPrintClick, which has
 * PrepareReport copy the choices into the report and runs it only if that succeeds.
 */
#include "meetings/ui/TVisitorReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "groups/model/TdmActivities.h"
#include "meetings/model/TdmMeetings.h"
#include "shared/ui/TDateBox.h"
#include "shared/ui/TLookupBox.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TVisitorReportForm::TVisitorReportForm(TQVGlobals& globals, TUserMessages& messages,
                                       const TQVDataset& dataset, QWidget* parent, const QDate& today)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("VisitorReportForm"));
    setWindowTitle(QStringLiteral("Visitor Report"));
    const auto& meetings = dataset.Require<TdmMeetings>(tr("The meetings of this dataset are not open."));
    const auto& activities =
        dataset.Require<TdmActivities>(tr("The activities of this dataset are not open."));
    m_report = std::make_unique<TVisitorReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                meetings.Database());
    m_report->Title1 = globals.Settings.ChurchName;
    // The base constructor was given a null report, so this one has to be registered before
    // anything can be run.
    SetReport(m_report.get());

    cbActivity = new TLookupBox(this);
    cbActivity->setObjectName(QStringLiteral("cbActivity"));
    m_activities = activities.NewActivitiesTable();
    SelectIndex(*m_activities, QStringLiteral("DESCR"));
    m_activities->Open();
    cbActivity->SetLookup(m_activities.get(), QStringLiteral("ACTID"), QStringLiteral("DESCR"));

    const QDate end = TVisitorReport::LastSunday(today);
    auto dateEdit = [this](const char* name, const QDate& d) {
        auto* e = new TDateBox(this);
        e->setObjectName(QLatin1String(name));
        e->SetDate(d);
        return e;
    };
    edEndDate = dateEdit("edEndDate", end);
    // Twenty-one days are three whole weeks, so both dates fall on the same weekday: an end on the
    // 29th gives a begin on the 8th.
    edBeginDate = dateEdit("edBeginDate", end.addDays(-21));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Activity"), cbActivity);
    form->addRow(QStringLiteral("Begin Date"), edBeginDate);
    form->addRow(QStringLiteral("End Date"), edEndDate);

    auto* times = new QGroupBox(QStringLiteral("Times Visited"), this);
    times->setObjectName(QStringLiteral("rgTimesVisited"));
    auto* timesLayout = new QHBoxLayout(times);
    rgTimesVisited = new QButtonGroup(this);
    rgTimesVisited->setObjectName(QStringLiteral("rgTimesVisited"));
    const char* choices[] = {"1", "2", "3+", "Any"};
    // The loop index becomes the button id, which PrepareReport casts straight to TTimesVisited.
    // The order of the choices must therefore follow the values of that enum; "3+" has id 2, for
    // instance.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QLatin1String(choices[i]), times);
        b->setObjectName(QStringLiteral("rbTimes%1").arg(i));
        rgTimesVisited->addButton(b, i);
        timesLayout->addWidget(b);
    }
    // With one button checked from the start in an exclusive group, checkedId() yields a real
    // choice instead of -1.
    rgTimesVisited->button(TVisitorReport::Once)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(times);
    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this]() { btnPrintClick(); }, QLatin1String(HelpSection));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(360, 230);
}

// Defined here, where TTable is a complete type: the header only forward-declares it, and
// unique_ptr cannot delete an incomplete type.
TVisitorReportForm::~TVisitorReportForm() = default;

bool TVisitorReportForm::PrepareReport() {
    const QVariant activity = cbActivity->Value();
    // Tested before anything is written, so a refusal leaves the report with its earlier choices.
    if (!activity.isValid()) {
        m_messages.ShowWarning(tr("Please choose the activity whose visitors are to be listed."));
        cbActivity->setFocus();
        return false;
    }
    m_report->ActId = activity.toInt();
    m_report->BeginDate = edBeginDate->RequiredDate();
    m_report->EndDate = edEndDate->RequiredDate();
    m_report->TimesVisited = TVisitorReport::TTimesVisited(rgTimesVisited->checkedId());
    return true;
}

void TVisitorReportForm::btnPrintClick() {
    try {
        if (PrepareReport())
            ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
