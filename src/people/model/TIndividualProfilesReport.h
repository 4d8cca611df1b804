#pragma once

#include "shared/model/TTSReport.h"

class TDatabase;
class TQVGlobals;
class TTable;

// Individual Profiles: one page for each person of a people table (with its filter and the
// household lookups), with everything known about them — household, status, dates, phones,
// address — and, as chosen, their notes, small groups, activities and pastoral care visits.
// The pastoral care section is printed for administrators only, whatever is asked.
class TIndividualProfilesReport : public TTSReport {
public:
    // people: an open table object of people with the household lookups and status lookup; the
    // report reads it from its first row, in its index order.
    TIndividualProfilesReport(const TQVGlobals& globals, TDatabase& database, TTable& people);

    bool IncludeNotes = false;
    bool IncludeSmallGroups = false;
    bool IncludeActivities = false;
    bool IncludePastoralCare = false;
    // Whether this user may see the pastoral care section at all.
    bool MayIncludePastoralCare() const;

protected:
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    void printProfile(ReportCanvas& canvas);
    void printSection(ReportCanvas& canvas, const QString& caption, const QStringList& lines);
    void printVisits(ReportCanvas& canvas, int memberId);
    QStringList names(const QString& sql, int memberId) const;

    const TQVGlobals& m_globals;
    TDatabase& m_db;
    TTable& m_people;
};
