#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TField;
class TTable;

// Pastoral-care contacts: visits, calls and meetings with people, with free notes.
class TdmVisits : public TDataModule {
public:
    explicit TdmVisits(TDatabase& db);

    QString ModuleName() const override { return QStringLiteral("TdmVisits"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec VisitsTableSpec();

    // A closed table object on the visits, owned by the caller; a new visit is dated today.
    std::unique_ptr<TTable> NewVisitsTable() const;
    // PERSON ("Contact") and PASTOR ("Contacted By"), both looked up in the people table
    // (which the caller may also bind later through the fields' LookupDataSet).
    static void AddVisitLookups(TTable& visits, TTable* people = nullptr);
    // The text of a notes field, for printing word-wrapped in a report.
    static void LoadMemoBuffer(QString& buffer, const TField& memoField);

    static void tblVisitsNewRecord(TTable& table);
};
