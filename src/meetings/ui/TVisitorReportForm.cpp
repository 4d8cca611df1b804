#include "meetings/ui/TVisitorReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "groups/model/TdmActivities.h"
#include "meetings/model/TdmMeetings.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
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
    const auto& meetings = dataset.RequireModule<TdmMeetings>(
        QStringLiteral("TdmMeetings"), QStringLiteral("The meetings of this dataset are not open."));
    const auto& activities = dataset.RequireModule<TdmActivities>(
        QStringLiteral("TdmActivities"), QStringLiteral("The activities of this dataset are not open."));
    m_report = std::make_unique<TVisitorReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                meetings.Database());
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());

    cbActivity = new QComboBox(this);
    cbActivity->setObjectName(QStringLiteral("cbActivity"));
    auto list = activities.NewActivitiesTable();
    SelectIndex(*list, QStringLiteral("DESCR"));
    list->Open();
    for (list->First(); !list->Eof(); list->Next())
        cbActivity->addItem((*list)[QStringLiteral("DESCR")].AsString(),
                            (*list)[QStringLiteral("ACTID")].AsInteger());
    cbActivity->setCurrentIndex(-1);

    const QDate end = TVisitorReport::LastSunday(today);
    auto dateEdit = [this](const char* name, const QDate& d) {
        auto* e = new QDateEdit(d, this);
        e->setObjectName(QLatin1String(name));
        e->setCalendarPopup(true);
        return e;
    };
    edEndDate = dateEdit("edEndDate", end);
    edBeginDate = dateEdit("edBeginDate", end.addDays(-21));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Activity"), cbActivity);
    form->addRow(QStringLiteral("Begin Date"), edBeginDate);
    form->addRow(QStringLiteral("End Date"), edEndDate);

    auto* times = new QGroupBox(QStringLiteral("Times Visited"), this);
    times->setObjectName(QStringLiteral("rgTimesVisited"));
    auto* timesLayout = new QHBoxLayout(times);
    rgTimesVisited = new QButtonGroup(this);
    const char* choices[] = {"1", "2", "3+", "Any"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QRadioButton(QLatin1String(choices[i]), times);
        b->setObjectName(QStringLiteral("rbTimes%1").arg(i));
        rgTimesVisited->addButton(b, i);
        timesLayout->addWidget(b);
    }
    rgTimesVisited->button(TVisitorReport::Once)->setChecked(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(times);
    const TPrintButtons buttons = AddPrintButtons(this, layout, HelpTopic, [this]() { btnPrintClick(); });
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(360, 230);
}

TVisitorReportForm::~TVisitorReportForm() = default;

bool TVisitorReportForm::PrepareReport() {
    if (cbActivity->currentIndex() < 0) {
        m_messages.ShowWarning(QStringLiteral("Please choose the activity whose visitors are to be listed."));
        cbActivity->setFocus();
        return false;
    }
    m_report->ActId = cbActivity->currentData().toInt();
    m_report->BeginDate = edBeginDate->date();
    m_report->EndDate = edEndDate->date();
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
