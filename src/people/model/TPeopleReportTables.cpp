/*
 * Requires both modules before making a table, so a missing one throws with nothing opened, then
 * builds the people last because their lookups draw on the other two tables.
 */
#include "people/model/TPeopleReportTables.h"

#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>

TPeopleReportTables TPeopleReportTables::Open(const TQVDataset& dataset, const QString& peopleIndex,
                                              bool calcFields) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("TPeopleReportTables", text); };
    const auto& people = dataset.Require<TdmPeople>(tr("The people of this dataset are not open."));
    const auto& codes = dataset.Require<TdmCodes>(tr("The status codes of this dataset are not open."));
    TPeopleReportTables t;
    t.Codes = codes.NewCodesTable();
    t.Codes->Open();
    t.Households = people.NewHouseholdTable();
    t.Households->SetIndexName(QStringLiteral("NAME"));
    t.Households->Open();
    t.People = people.NewPeopleTable();
    TdmPeople::AddHouseholdLookups(*t.People);
    // The lookups are given plain pointers: moving the struct leaves the tables where they are,
    // and People, declared last, is destroyed before the two it refers to.
    TdmPeople::SetHouseholdLookupSources(*t.People, t.Codes.get(), t.Households.get());
    if (calcFields)
        t.People->OnCalcFields.append(&TdmPeople::tblMembersCalcFields);
    if (!peopleIndex.isEmpty())
        t.People->SetIndexName(peopleIndex);
    // Opened only once lookups, handler and order are set.
    t.People->Open();
    return t;
}
