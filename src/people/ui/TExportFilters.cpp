/*
 * Builds the filter widgets of an export dialog and returns pointers to them. The mode of the rows
 * decides the shape: people rows use one filter box, while household rows also get a separate
 * dialog that filters their people. The widgets belong to the dialog, so the pointers are good
 * only as long as it lives. No signal is connected here.
 */
#include "people/ui/TExportFilters.h"

#include "shared/ui/TReportFilterBox.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>

TExportFilters TExportFilters::Add(QDialog* dialog, QBoxLayout* layout, TExportRows& rows, TDatabase* filters,
                                   TUserMessages& messages, const QString& rowsFilter,
                                   const QString& peopleFilter) {
    // The struct is not a QObject and has no tr of its own; the context name given here is the one
    // translations are looked up under.
    const auto tr = [](const char* text) { return QCoreApplication::translate("TExportFilters", text); };
    const bool people = rows.Mode() == TExportRows::mPeople;
    TExportFilters f{};
    f.Rows = new TReportFilterBox(people ? tr("Filter People") : tr("Filter Households"), &rows.Rows(),
                                  filters, rowsFilter, dialog);
    f.Rows->setObjectName(QStringLiteral("gbFilter"));
    if (people)
        f.Rows->RemoveHouseholdItems();
    f.RowsEditor = f.Rows->Editor();
    layout->addWidget(f.Rows, 1);

    f.PeopleGroup = new QGroupBox(tr("People Filter"), dialog);
    f.PeopleGroup->setObjectName(QStringLiteral("gbPeopleFilter"));
    auto* peopleRow = new QHBoxLayout(f.PeopleGroup);
    f.Enable = new QCheckBox(tr("Enable"), f.PeopleGroup);
    f.Enable->setObjectName(QStringLiteral("cbEnable"));
    f.Setup = new QPushButton(tr("Setup"), f.PeopleGroup);
    f.Setup->setObjectName(QStringLiteral("btnSetup"));
    f.Setup->setAutoDefault(false);
    peopleRow->addWidget(f.Enable);
    peopleRow->addWidget(f.Setup);
    peopleRow->addStretch();
    layout->addWidget(f.PeopleGroup);
    f.PeopleDialog = new TTSFilterDialog(filters, messages, dialog);
    f.PeopleDialog->setWindowTitle(tr("Filter People"));
    // For people rows the group and its dialog are still made, so no pointer in the result is
    // null, but the dialog gets no table and loads no filter.
    f.PeopleGroup->setVisible(!people);
    if (!people) {
        f.PeopleDialog->BindDataSet(&rows.People());
        f.PeopleDialog->RemoveHouseholdItems();
        f.PeopleDialog->LoadNamedFilter(peopleFilter);
    }
    return f;
}
