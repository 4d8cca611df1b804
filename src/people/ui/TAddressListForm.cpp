/*
 * Builds the window that prints the address list. The constructor opens the code, household and
 * people tables, gives the last two to the report and binds the filter box to the same people
 * table object. Print leads to btnPrintClick, which has PrepareReport apply the filter and the
 * chosen format before the report runs. An EQvError raised on that path ends as a message to the
 * user.
 */
#include "people/ui/TAddressListForm.h"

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
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TAddressListForm::TAddressListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                                   TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("AddressListForm"));
    setWindowTitle(tr("Address List"));
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QStringLiteral("FAMILYID"));
    // The form takes over the tables because the report and the filter box refer to them for as
    // long as the window exists. Members are destroyed in reverse order of declaration, so
    // m_report goes before the tables it was built on.
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    m_report = std::make_unique<TAddressListReport>(globals.ReportSetup, globals.Settings.UseMetric,
                                                    *m_households, *m_people);
    m_report->Title1 = globals.Settings.ChurchName;
    // The base class was constructed with a null report, since the report needs the open tables.
    // It now gets a plain pointer, and ownership stays with m_report.
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter = new TReportFilterBox(tr("People Filter"), m_people.get(), filters,
                                    QStringLiteral("AddressList"), this);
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
    // The button ids are the report's own format values, which lets PrepareReport cast checkedId()
    // straight back to TFormat.
    rgFormat->addButton(rbPortrait, TAddressListReport::Portrait);
    rgFormat->addButton(rbLandscape, TAddressListReport::LandscapeHalfPage);
    formatLayout->addWidget(rbPortrait);
    formatLayout->addWidget(rbLandscape);
    // With one button checked from the start, checkedId() never returns -1, the group's answer
    // when nothing is selected.
    rbPortrait->setChecked(true);
    layout->addWidget(format);

    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QString(), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(640, 460);
}

// Child widgets are normally deleted by the QWidget destructor, which runs after m_people has been
// released, hence the explicit delete. Deleting a child also detaches it from its parent, so it
// isn't deleted a second time.
TAddressListForm::~TAddressListForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

void TAddressListForm::PrepareReport() {
    gbFilter->ApplyFilter();
    m_report->SetFormat(static_cast<TAddressListReport::TFormat>(rgFormat->checkedId()));
}

// PrepareReport sits inside the try block too, so an EQvError from applying the filter is shown in
// the same way as one from the report run.
void TAddressListForm::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
