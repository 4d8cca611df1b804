/*
 * Builds a print window around three open tables and one report that reads them. The constructor
 * opens the tables, makes the report from them, hands it to the base form and then lays out the
 * filter and option controls. The report's options are not updated as the user clicks:
 * PrepareReport reads the controls at print time, and ExecuteReport must come after it. The report
 * and the filter box both work on m_people, so that table has to outlive the two of them.
 */
#include "people/ui/TPhoneListForm.h"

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
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TPhoneListForm::TPhoneListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                               TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("PhoneListForm"));
    setWindowTitle(tr("Phone List"));
    // Moving the three tables out of the returned struct keeps them open as long as the window
    // lives. m_codes is only held here; no method of this class reads it.
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QStringLiteral("FAMILYID"));
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    // The report is built from the dereferenced tables, so they must already be in their members.
    // It is declared after them in the class and is therefore destroyed before them.
    m_report = std::make_unique<TPhoneListReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                  *m_households, *m_people);
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter =
        new TReportFilterBox(tr("People Filter"), m_people.get(), filters, QStringLiteral("PhoneList"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    gbFilter->RemoveHouseholdItems();
    FilterControl = gbFilter->Editor();
    gbFilter->TellLoadProblem(m_messages);
    layout->addWidget(gbFilter, 1);

    auto* options = new QHBoxLayout;
    auto* format = new QGroupBox(tr("Format"), this);
    format->setObjectName(QStringLiteral("rgFormat"));
    auto* formatLayout = new QVBoxLayout(format);
    rgFormat = new QButtonGroup(this);
    // The group box and the button group carry the same object name, so finding one of them by
    // name needs its type as well.
    rgFormat->setObjectName(QStringLiteral("rgFormat"));
    rbPortrait = new QRadioButton(tr("Portrait"), format);
    rbPortrait->setObjectName(QStringLiteral("rbPortrait"));
    rbLandscape = new QRadioButton(tr("Landscape (Half-Page)"), format);
    rbLandscape->setObjectName(QStringLiteral("rbLandscape"));
    // The button ids are the report's own enum values, which lets PrepareReport cast checkedId()
    // straight back to the enum.
    rgFormat->addButton(rbPortrait, TPhoneListReport::Portrait);
    rgFormat->addButton(rbLandscape, TPhoneListReport::LandscapeHalfPage);
    formatLayout->addWidget(rbPortrait);
    formatLayout->addWidget(rbLandscape);
    // One button must be checked from the start: checkedId() gives -1 when none is, and that is no
    // valid format.
    rbPortrait->setChecked(true);
    // This box sits in the same frame but not in rgFormat, so it can be ticked with either
    // orientation.
    cbTwoColumns = new QCheckBox(tr("Two Columns"), format);
    cbTwoColumns->setObjectName(QStringLiteral("cbTwoColumns"));
    cbTwoColumns->setChecked(true);
    formatLayout->addWidget(cbTwoColumns);
    options->addWidget(format);

    auto* names = new QGroupBox(tr("Display Household Names As"), this);
    names->setObjectName(QStringLiteral("rgNames"));
    auto* namesLayout = new QVBoxLayout(names);
    rgNames = new QButtonGroup(this);
    rgNames->setObjectName(QStringLiteral("rgNames"));
    rbLastFirst = new QRadioButton(tr("Last Name, First Name"), names);
    rbLastFirst->setObjectName(QStringLiteral("rbLastFirst"));
    rbLastSalutation = new QRadioButton(tr("Last Name, Salutation"), names);
    rbLastSalutation->setObjectName(QStringLiteral("rbLastSalutation"));
    rgNames->addButton(rbLastFirst, TPhoneListReport::LastNameFirstName);
    rgNames->addButton(rbLastSalutation, TPhoneListReport::LastNameSalutation);
    namesLayout->addWidget(rbLastFirst);
    namesLayout->addWidget(rbLastSalutation);
    namesLayout->addStretch(1);
    rbLastFirst->setChecked(true);
    options->addWidget(names);
    layout->addLayout(options);

    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QString(), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(640, 480);
}

// C++ destroys this class's members before the QWidget base deletes its children, so a filter box
// left to Qt would outlive m_people. Deleting a child also takes it off its parent's list, so Qt
// does not delete it a second time.
TPhoneListForm::~TPhoneListForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

void TPhoneListForm::PrepareReport() {
    gbFilter->ApplyFilter();
    // With Landscape chosen and Two Columns ticked, this passes LandscapeHalfPage and true.
    m_report->SetFormat(static_cast<TPhoneListReport::TFormat>(rgFormat->checkedId()),
                        cbTwoColumns->isChecked());
    m_report->NameFormat = static_cast<TPhoneListReport::TNameFormat>(rgNames->checkedId());
}

void TPhoneListForm::btnPrintClick() {
    // One try covers both steps, so an EQvError while the filter is applied shows its message and
    // nothing is printed.
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
