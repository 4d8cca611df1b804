#pragma once

#include "core/model/TDataModule.h"

#include <QCoreApplication>
#include <memory>

class TField;
class TQVGlobals;
class TTable;

// Pastoral-care contacts: visits, calls and meetings with people, with free notes.
//
// The notes are the most confidential data of the program, so the module is the one gate to
// them: it hands out table objects on the visits, and answers whether the logged-in user may
// see them, only for an administrator. Every window, page and report that shows visits asks
// here first.
class TdmVisits : public TDataModule {
    Q_DECLARE_TR_FUNCTIONS(TdmVisits)
public:
    // A module for the logged-in user of the program-wide values (asked at each request).
    TdmVisits(TDatabase& db, const TQVGlobals& globals);
    // A module that only creates and upgrades the table: nobody may read the visits through it.
    explicit TdmVisits(TDatabase& db);

    QString ModuleName() const override { return QStringLiteral("TdmVisits"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec VisitsTableSpec();

    // Whether the logged-in user may see visits (an administrator).
    bool MayReadVisits() const;
    // Throws EQvError with AccessRefusedMessage unless MayReadVisits.
    void RequireAccess() const;
    static QString AccessRefusedMessage();

    // A closed table object on the visits, owned by the caller; a new visit is dated today.
    // Throws EQvError for a user who may not see visits.
    std::unique_ptr<TTable> NewVisitsTable() const;
    // PERSON ("Contact") and PASTOR ("Contacted By"), both looked up in the people table
    // (which the caller may also bind later through the fields' LookupDataSet).
    static void AddVisitLookups(TTable& visits, TTable* people = nullptr);
    // The text of a notes field, for printing word-wrapped in a report.
    static void LoadMemoBuffer(QString& buffer, const TField& memoField);

    // Starts a new visit repeating the current one: the person, the contact maker, type,
    // subject, location and notes always; the date, the times and the follow-up date only
    // when they are set (otherwise the new visit keeps its defaults). The table must be
    // open on a visit and not editing.
    static void InsertCopy(TTable& visits);

    static void tblVisitsNewRecord(TTable& table);

private:
    const TQVGlobals* m_globals = nullptr;
};
