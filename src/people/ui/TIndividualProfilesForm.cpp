/*
 * Prints profile sheets for the people picked by a filter, or for one person set beforehand, with
 * optional sections chosen by check boxes. The form opens its own tables, builds the report over
 * the people table and hands it to the base class, which runs it. On Print, PrepareReport puts the
 * filter and the section choices into the table and the report, and ExecuteReport follows, so the
 * preparation has to come first. The filter box and the report work on the same people table,
 * which therefore has to outlive both.
 */
#include "people/ui/TIndividualProfilesForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFilter.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "people/model/TPeopleReportTables.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TReportFilterBox.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

TIndividualProfilesForm::TIndividualProfilesForm(TQVGlobals& globals, TUserMessages& messages,
                                                 const TQVDataset& dataset, TDatabase* filters,
                                                 QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages) {
    setObjectName(QStringLiteral("IndividualProfilesForm"));
    setWindowTitle(tr("Individual Profiles"));
    // By last name, each household's members together, then by first name.
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QStringLiteral("FAMILY"));
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    // The report works on the people table, so it is made after the table has moved into m_people.
    // The base class gets a plain pointer while m_report stays the owner; declared after the
    // tables, it is destroyed before them.
    m_report = std::make_unique<TIndividualProfilesReport>(globals, m_people->Database(), *m_people);
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter = new TReportFilterBox(tr("Select People"), m_people.get(), filters,
                                    QStringLiteral("IndividualProfiles"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    gbFilter->RemoveHouseholdItems();
    gbFilter->TellLoadProblem(m_messages);
    layout->addWidget(gbFilter, 1);
    auto box = [this, layout](const QString& caption, const char* name) {
        auto* b = new QCheckBox(caption, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    cbNotes = box(tr("Include Notes"), "cbNotes");
    cbSmallGroups = box(tr("Include Small Group Info"), "cbSmallGroups");
    cbActivities = box(tr("Include Activities"), "cbActivities");
    cbPastoralCare = box(tr("Include Pastoral Care Info"), "cbPastoralCare");
    // Pastoral care is closed to everyone but administrators, on paper as on the screen.
    cbPastoralCare->setVisible(m_report->MayIncludePastoralCare());

    const TPrintButtons buttons = AddPrintButtons(this, layout, HelpTopic, [this] { btnPrintClick(); });
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(640, 480);
}

TIndividualProfilesForm::~TIndividualProfilesForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

void TIndividualProfilesForm::PrepareReport() {
    TIndividualProfilesReport& r = *m_report;
    // Ids from 0 up select one person; -1, the starting value, leads to the filter below. With an
    // id of 7 the table is narrowed to MEMBERID = 7 and the method returns before the filter box
    // or the check boxes are read.
    if (m_memberId >= 0) {
        TTableFilter one;
        one.Root = TFilterNode::MakeGroup(
            TFilterNode::And,
            {TFilterNode::MakeCondition(QStringLiteral("MEMBERID"), TFilterOperator::Equal, {m_memberId})});
        m_people->SetFilter(one);
        r.IncludeNotes = r.IncludeSmallGroups = r.IncludeActivities = r.IncludePastoralCare = true;
        return;
    }
    gbFilter->ApplyFilter();
    r.IncludeNotes = cbNotes->isChecked();
    r.IncludeSmallGroups = cbSmallGroups->isChecked();
    r.IncludeActivities = cbActivities->isChecked();
    r.IncludePastoralCare = cbPastoralCare->isChecked();
}

// An EQvError from either step ends this print with a message.
void TIndividualProfilesForm::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
