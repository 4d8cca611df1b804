/*
 * Opens three linked tables and walks one of them row by row for an export callback. The codes and
 * households are opened first, then connected to the people table as lookup sources before it
 * opens. In households mode the walk can first collect the family ids found in the people table
 * and skip the households outside that set. It moves the cursor of the same table objects that the
 * accessors hand out.
 */
#include "people/model/TExportRows.h"

#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>

TExportRows::TExportRows(const TQVDataset& dataset, TMode mode) : m_mode(mode) {
    const auto& people = dataset.Require<TdmPeople>(
        QCoreApplication::translate("TExportRows", "The people of this dataset are not open."));
    const auto& codes = dataset.Require<TdmCodes>(
        QCoreApplication::translate("TExportRows", "The status codes of this dataset are not open."));
    m_codes = codes.NewCodesTable();
    m_codes->Open();
    m_households = people.NewHouseholdTable();
    m_households->Open();
    // This member is declared last and so destroyed first, before the two tables its lookups were
    // given; keep that order.
    m_people = people.NewPeopleTable();
    TdmPeople::AddHouseholdLookups(*m_people);
    TdmPeople::SetHouseholdLookupSources(*m_people, m_codes.get(), m_households.get());
    // The full address is offered among the fields, so it is filled rather than left empty.
    m_people->OnCalcFields.append(&TdmPeople::tblMembersCalcFields);
    m_people->SetIndexName(mode == mPeople ? QStringLiteral("FAMILY") : QStringLiteral("FAMILYID"));
    m_people->Open();
}

TExportRows::~TExportRows() = default;

QSet<qint64> TExportRows::FamiliesWithPeople() {
    QSet<qint64> families;
    TTable& people = *m_people;
    const int familyField = people.FieldByName(QStringLiteral("FAMILYID"))->Index();
    const int count = people.RecordCount();
    for (int i = 0; i < count; ++i) {
        const QVariant id = people.ValueAt(i, familyField);
        // A null id would otherwise turn into 0 and be taken for a household.
        if (id.isValid() && !id.isNull())
            families.insert(id.toLongLong());
    }
    return families;
}

int TExportRows::ForEach(const QString& indexName, const std::function<bool(TTable&)>& each,
                         const std::function<void(int, int)>& progress) {
    TTable& rows = Rows();
    const QString before = rows.IndexName();
    QSet<qint64> families;
    const bool byMembers = m_mode == mHouseholds && PeopleFilterEnabled;
    if (byMembers)
        families = FamiliesWithPeople();
    int visited = 0;
    rows.DisableControls();
    try {
        rows.SetIndexName(indexName);
        const int total = rows.RecordCount();
        int done = 0;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            ++done;
            const bool skip =
                byMembers && !families.contains(rows[QStringLiteral("FAMILYID")].Value().toLongLong());
            if (!skip) {
                // Skipped households still advance progress but not the result: of 10 households
                // with 4 matching, progress reaches 10 and 4 is returned. If the callback stops
                // the walk, its row counts as visited but gets no progress call.
                ++visited;
                if (!each(rows))
                    break;
            }
            if (progress)
                progress(done, total);
        }
        rows.SetIndexName(before);
    } catch (...) {
        // An exception from a callback must not leave the table on the export's index or with its
        // controls disabled.
        rows.SetIndexName(before);
        rows.EnableControls();
        throw;
    }
    rows.EnableControls();
    return visited;
}
