/*
 * Lets the user filter, sort and print a list of groups from a table of its own. The constructor
 * restores the sort order and the check boxes from the settings, and the destructor writes them
 * back. The report reads m_groups directly, so the filter and the index put on that table decide
 * what is printed and in which order. Print applies the choices through PrepareReport(), runs the
 * report and leaves the dialog open.
 */
#include "groups/ui/TSmallGroupListForm.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TdmCells.h"
#include "people/model/TdmPeople.h"
#include "shared/ui/TReportFilterBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSmallGroupListForm::TSmallGroupListForm(TQVGlobals& globals, TUserMessages& messages,
                                         const TQVDataset& dataset, TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_globals(globals), m_messages(messages) {
    setObjectName(QStringLiteral("SmallGroupListForm"));
    setWindowTitle(tr("Small Group List"));
    AdjustFormFont(this);
    const auto& cells = dataset.Require<TdmCells>(tr("The small groups of this dataset are not open."));
    const auto& people = dataset.Require<TdmPeople>(tr("The people of this dataset are not open."));
    m_people = people.NewPeopleTable();
    m_people->Open();
    m_groups = cells.NewCellsTable();
    // The lookup is given a bare pointer to m_people. That table is declared before m_groups in
    // the class and is therefore destroyed after it; keep that order.
    TdmCells::AddLeaderLookup(*m_groups, m_people.get());
    const TSettings& s = globals.Settings;
    // The saved index name is turned into a sort order and back, so the table is asked for an
    // index the report knows. This is done before Open().
    SelectIndex(*m_groups,
                TSmallGroupListReport::IndexOf(TSmallGroupListReport::SortOrderOf(s.SmallGroupListIndex)));
    m_groups->Open();
    m_report = std::make_unique<TSmallGroupListReport>(globals.ReportSetup, s.UseMetric, *m_groups);
    m_report->Title1 = s.ChurchName;
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter = new TReportFilterBox(tr("&Filter Small Groups"), m_groups.get(), filters,
                                    QStringLiteral("SmallGroupList"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    FilterControl = gbFilter->Editor();
    layout->addWidget(gbFilter, 1);

    auto* options = new QHBoxLayout;
    auto* sort = new QGroupBox(tr("&Sort By"), this);
    sort->setObjectName(QStringLiteral("rgSortBy"));
    auto* sortLayout = new QHBoxLayout(sort);
    rgSortBy = new QButtonGroup(this);
    rgSortBy->setObjectName(QStringLiteral("rgSortBy"));
    // The sort order serves as the button's id, which is what lets SortOrder() cast checkedId()
    // straight back.
    auto radio = [&](const QString& caption, const char* name, TSmallGroupListReport::TSortOrder order) {
        auto* b = new QRadioButton(caption, sort);
        b->setObjectName(QLatin1String(name));
        rgSortBy->addButton(b, order);
        sortLayout->addWidget(b);
        return b;
    };
    rbName = radio(tr("Name"), "rbName", TSmallGroupListReport::ByName);
    rbType = radio(tr("Type"), "rbType", TSmallGroupListReport::ByType);
    rbDay = radio(tr("Day"), "rbDay", TSmallGroupListReport::ByDay);
    // Taken from the index the table really has, not from the setting, so the button agrees with
    // the table if the two differ.
    rgSortBy->button(TSmallGroupListReport::SortOrderOf(m_groups->IndexName()))->setChecked(true);
    options->addWidget(sort, 1);
    auto* include = new QVBoxLayout;
    cbIncludeMembers = new QCheckBox(tr("&Include Members"), this);
    cbIncludeMembers->setObjectName(QStringLiteral("cbIncludeMembers"));
    cbIncludeInactive = new QCheckBox(tr("Include Inactive"), this);
    cbIncludeInactive->setObjectName(QStringLiteral("cbIncludeInactive"));
    cbIncludeMembers->setChecked(s.SmallGroupListMembers);
    cbIncludeInactive->setChecked(s.SmallGroupListInactive);
    // Set by hand because the toggled connection is made below, after the saved state has been put
    // into the boxes.
    cbIncludeInactive->setEnabled(s.SmallGroupListMembers);
    connect(cbIncludeMembers, &QCheckBox::toggled, cbIncludeInactive, &QWidget::setEnabled);
    include->addWidget(cbIncludeMembers);
    include->addWidget(cbIncludeInactive);
    options->addLayout(include);
    layout->addLayout(options);
    // idClicked comes from the user's clicks only, so checking the initial button in code does not
    // reach this handler.
    connect(rgSortBy, &QButtonGroup::idClicked, this, [this](int order) {
        try {
            m_groups->SetIndexName(
                TSmallGroupListReport::IndexOf(static_cast<TSmallGroupListReport::TSortOrder>(order)));
        } catch (const EQvError& e) {
            m_messages.ShowError(e.Message());
        }
    });

    auto* buttons = new QDialogButtonBox(this);
    btnPrint = buttons->addButton(tr("&Print"), QDialogButtonBox::ActionRole);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefault(true);
    btnClose = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(buttons);
    connect(btnPrint, &QPushButton::clicked, this, [this]() { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(HelpTopic); });
    resize(600, 440);
}

// The choices are saved however the dialog is left, with or without printing. The filter box is a
// child widget, which Qt would delete only after the members, m_groups included, are gone; hence
// the explicit delete.
TSmallGroupListForm::~TSmallGroupListForm() {
    TSettings& s = m_globals.Settings;
    s.SmallGroupListIndex = TSmallGroupListReport::IndexOf(SortOrder());
    s.SmallGroupListMembers = cbIncludeMembers->isChecked();
    s.SmallGroupListInactive = cbIncludeInactive->isChecked();
    SaveSettings(m_globals, m_messages);
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

TSmallGroupListReport::TSortOrder TSmallGroupListForm::SortOrder() const {
    return static_cast<TSmallGroupListReport::TSortOrder>(rgSortBy->checkedId());
}

// The sort index is set again here, so the order is right even if the change made at the click
// failed.
void TSmallGroupListForm::PrepareReport() {
    gbFilter->ApplyFilter();
    m_groups->SetIndexName(TSmallGroupListReport::IndexOf(SortOrder()));
    m_report->IncludeMembers = cbIncludeMembers->isChecked();
    // A disabled box keeps its check, so both are tested. With members off and inactive still
    // ticked, the report gets false, while the tick itself is kept in the settings.
    m_report->IncludeInactive = cbIncludeMembers->isChecked() && cbIncludeInactive->isChecked();
}

// A failure in either step is shown and the dialog stays as it was; success does not close it
// either.
void TSmallGroupListForm::btnPrintClick() {
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
