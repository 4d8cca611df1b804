/*
 * Collects a people filter, a page format and a column choice, and runs the e-mail list report
 * with them. The constructor opens the tables, builds the report on the people table and binds the
 * filter box to that same table. The widgets hold the choices until Print: btnPrintClick calls
 * PrepareReport, which applies the filter and copies the format into the report, and then
 * ExecuteReport.
 */
#include "people/ui/TEmailListForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "people/model/TPeopleReportTables.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TReportFilterBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TEmailListForm::TEmailListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                               TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("EmailListForm"));
    setWindowTitle(tr("Email List"));
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QStringLiteral("FAMILY"));
    // The form takes over the tables, because the report and the filter box are built on m_people
    // and need it for as long as they live. m_report is declared after m_people and is therefore
    // destroyed before it.
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    m_report = std::make_unique<TEmailListReport>(globals.ReportSetup, globals.Settings.UseMetric, *m_people);
    m_report->Title1 = globals.Settings.ChurchName;
    // The report needs the people table, which is opened only in this constructor's body, so the
    // base form gets the report here and not through its own constructor.
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter =
        new TReportFilterBox(tr("People Filter"), m_people.get(), filters, QStringLiteral("EmailList"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    gbFilter->RemoveHouseholdItems();
    FilterControl = gbFilter->Editor();
    gbFilter->TellLoadProblem(m_messages);
    layout->addWidget(gbFilter, 1);

    auto* format = new QGroupBox(tr("Format"), this);
    format->setObjectName(QStringLiteral("rgFormat"));
    auto* formatLayout = new QVBoxLayout(format);
    rgFormat = new QButtonGroup(this);
    rgFormat->setObjectName(QStringLiteral("rgFormat"));
    rbPortrait = new QRadioButton(tr("Portrait"), format);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(tr("Landscape (Half-Page)"), format);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    // The button ids are the TFormat values, so PrepareReport can cast checkedId straight back. A
    // new format needs a button with its own id.
    rgFormat->addButton(rbPortrait, TEmailListReport::Portrait);
    rgFormat->addButton(rbLandscape, TEmailListReport::LandscapeHalfPage);
    formatLayout->addWidget(rbPortrait);
    formatLayout->addWidget(rbLandscape);
    rbPortrait->setChecked(true);
    layout->addWidget(format);
    cbTwoColumns = new QCheckBox(tr("Two Columns"), this);
    cbTwoColumns->setObjectName(QStringLiteral("cbTwoColumns"));
    cbTwoColumns->setChecked(true);
    layout->addWidget(cbTwoColumns);

    // idClicked comes from clicks, not from setChecked. Code that checks a format button itself
    // must call formatChanged too, or the column box falls out of step.
    connect(rgFormat, &QButtonGroup::idClicked, this, [this] { formatChanged(); });
    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QLatin1String(HelpSection), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(640, 460);
}

// As a child widget the box would otherwise be deleted by the QWidget destructor, after m_people
// is gone. Deleting it here also takes it out of the parent's children, so it is not deleted
// twice.
TEmailListForm::~TEmailListForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

void TEmailListForm::formatChanged() {
    // A half page has room for one column: the box is cleared and locked there, and unlocked
    // (left as it is) again for portrait.
    if (rbLandscape->isChecked()) {
        cbTwoColumns->setChecked(false);
        cbTwoColumns->setEnabled(false);
    } else {
        cbTwoColumns->setEnabled(true);
    }
}

void TEmailListForm::PrepareReport() {
    gbFilter->ApplyFilter();
    // The group is exclusive and starts with Portrait checked, so checkedId is a real format and
    // not -1.
    m_report->SetFormat(static_cast<TEmailListReport::TFormat>(rgFormat->checkedId()),
                        cbTwoColumns->isChecked());
}

void TEmailListForm::btnPrintClick() {
    // An EQvError from the filter ends up here as well, and the report is then not run.
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
