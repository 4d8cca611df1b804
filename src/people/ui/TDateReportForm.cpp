/*
 * Builds the window that prints birthdays and anniversaries falling in a range of days. The
 * constructor opens the tables, creates the report on the people table and lays out the range, the
 * option groups and a filter box bound to that same table. The report sees nothing of these
 * controls until PrepareReport applies the filter and copies their values into it. btnPrintClick
 * does that before each run and shows an EQvError as a message.
 */
#include "people/ui/TDateReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "people/model/TPeopleReportTables.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TReportFilterBox.h"

#include <QButtonGroup>
#include <QDate>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Makes a spin box that accepts 1 to maximum. The range is set before the value because QSpinBox
// clamps a value to the range in force at that moment.
QSpinBox* numberBox(QWidget* parent, const char* name, int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(1, maximum);
    box->setValue(value);
    return box;
}

// Makes a titled box of radio buttons and adds them to the group with their position in captions
// as id. The third caption of "rgSortBy", for example, gets id 2 and the object name "rgSortBy2".
// The captions must not be empty, because the first button is checked at the end and button(0)
// would be null.
QGroupBox* choices(QWidget* parent, const QString& title, const char* name, QButtonGroup* group,
                   const QStringList& captions) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < captions.size(); ++i) {
        auto* b = new QRadioButton(captions[i], box);
        b->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(i));
        group->addButton(b, i);
        layout->addWidget(b);
    }
    group->button(0)->setChecked(true);
    return box;
}
} // namespace

TDateReportForm::TDateReportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                                 TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_program(globals), m_messages(messages) {
    setObjectName(QStringLiteral("DateReportForm"));
    setWindowTitle(tr("People Birthday/Anniversary Report"));
    TPeopleReportTables tables = TPeopleReportTables::Open(dataset, QString());
    // The report and the filter box keep using the people table, so the form owns the tables. They
    // are declared before m_report and therefore outlive it on destruction.
    m_codes = std::move(tables.Codes);
    m_households = std::move(tables.Households);
    m_people = std::move(tables.People);

    m_report = std::make_unique<TDateReport>(globals.ReportSetup, globals.Settings.UseMetric, *m_people);
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    // Today is read once, so the month and its last day agree even if midnight passes meanwhile.
    // The range starts as the whole current month: opened on 10 April, it shows 4/1 through 4/30.
    const QDate today = QDate::currentDate();
    auto* range = new QGridLayout;
    seFromMonth = numberBox(this, "seFromMonth", 12, today.month());
    seFromDay = numberBox(this, "seFromDay", 31, 1);
    seThruMonth = numberBox(this, "seThruMonth", 12, today.month());
    seThruDay = numberBox(this, "seThruDay", 31, today.daysInMonth());
    // The buddy gives the label's shortcut a target: Alt+F moves the focus to seFromMonth and
    // Alt+T to seThruMonth.
    auto label = [this](const QString& text, QWidget* buddy) {
        auto* l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    range->addWidget(label(tr("&From Month"), seFromMonth), 0, 0);
    range->addWidget(seFromMonth, 0, 1);
    range->addWidget(label(tr("Day"), seFromDay), 0, 2);
    range->addWidget(seFromDay, 0, 3);
    range->addWidget(label(tr("&Thru Month"), seThruMonth), 1, 0);
    range->addWidget(seThruMonth, 1, 1);
    range->addWidget(label(tr("Day"), seThruDay), 1, 2);
    range->addWidget(seThruDay, 1, 3);
    // The empty fifth column takes the spare width, which keeps the labels and spin boxes together
    // at the left.
    range->setColumnStretch(4, 1);
    layout->addLayout(range);

    auto* options = new QHBoxLayout;
    rgDateType = new QButtonGroup(this);
    rgDateType->setObjectName(QStringLiteral("rgDateType"));
    // PrepareReport casts the checked id to TDateType, so the order of these captions has to match
    // the values of that enum. Inserting or moving a caption changes what the others select.
    options->addWidget(choices(this, tr("Select &Date Type"), "rgDateType", rgDateType,
                               {tr("Birthdays"), tr("Anniversaries"), tr("Both")}));
    rgSortBy = new QButtonGroup(this);
    rgSortBy->setObjectName(QStringLiteral("rgSortBy"));
    // The same rule ties these captions to TSortBy.
    options->addWidget(
        choices(this, tr("Sort By"), "rgSortBy", rgSortBy, {tr("Name"), tr("Month + Day"), tr("Date")}));
    layout->addLayout(options);

    gbFilter = new TReportFilterBox(tr("Filter People"), m_people.get(), filters,
                                    QStringLiteral("DateReport"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    gbFilter->RemoveHouseholdItems();
    gbFilter->TellLoadProblem(m_messages);
    layout->addWidget(gbFilter, 1);

    const TPrintButtons buttons = AddPrintButtons(
        this, layout, HelpTopic, [this] { btnPrintClick(); }, QString(), tr("&Print"));
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;
    resize(640, 520);
}

// The delete can't be left to the QWidget destructor, which removes child widgets only after
// m_people is gone.
TDateReportForm::~TDateReportForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

void TDateReportForm::PrepareReport() {
    gbFilter->ApplyFilter();
    TDateReport& r = *m_report;
    r.FromMonth = seFromMonth->value();
    r.FromDay = seFromDay->value();
    r.ThruMonth = seThruMonth->value();
    r.ThruDay = seThruDay->value();
    // Both casts rely on a checked button in each group. choices() checks the first one, and an
    // exclusive group doesn't let the user clear the selection.
    r.DateType = static_cast<TDateReport::TDateType>(rgDateType->checkedId());
    r.SortBy = static_cast<TDateReport::TSortBy>(rgSortBy->checkedId());
    // This setting is read again for each report, so a change made while the window is open counts
    // at the next print. Title1, in contrast, is set once in the constructor.
    r.ShowBirthdateYear = m_program.Settings.ShowBirthdateYear;
}

// If PrepareReport throws, ExecuteReport is skipped, and the window stays open with its choices
// for another attempt.
void TDateReportForm::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
