/*
 * Builds one set of tables for the person pages, taking each from its dataset module and wiring
 * the lookups between them. Tables that serve as lookup sources are made before the wiring that
 * points at them, and both ends are returned together in one structure. The household members
 * table comes from the caller, which keeps ownership; the visits lookups hold its address.
 */
#include "app/QVPersonPages.h"

#include "care/model/TdmVisits.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "equipping/model/TdmEquip.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"
#include "meetings/model/TdmMeetings.h"

namespace {

// Sets the source only when the table has the field; a missing field is passed over without an
// error.
void useLookup(TTable& table, const char* field, TTable* source) {
    if (TField* f = table.FindField(QLatin1String(field)))
        f->LookupDataSet = source;
}

} // namespace

TPersonPageTables NewPersonPageTables(const TQVDataset& dataset, TTable& householdMembers) {
    const auto& cells = dataset.Require<TdmCells>();
    const auto& activities = dataset.Require<TdmActivities>();
    const auto& meetings = dataset.Require<TdmMeetings>();
    const auto& visits = dataset.Require<TdmVisits>();
    const auto& equip = dataset.Require<TdmEquip>();
    TPersonPageTables t;

    t.Cells = cells.NewCellsTable();
    t.CellMembers = cells.NewCellMembersTable();
    TdmCells::AddCellNameLookup(*t.CellMembers, t.Cells.get());
    t.CellAttend = cells.NewCellAttendTable();
    TdmCells::AddCellNameLookup(*t.CellAttend, t.Cells.get());

    t.Activities = activities.NewActivitiesTable();
    t.ActMembers = activities.NewActMembersTable();
    TdmActivities::AddActivityNameLookup(*t.ActMembers, t.Activities.get());
    t.Meetings = meetings.NewMeetingsTable();
    t.Attendance = meetings.NewAttendanceTable();
    TdmMeetings::AddMeetingDescLookup(*t.Attendance, t.Meetings.get());

    // Without the right to read visits, t.Visits stays empty, so users of the result must test it
    // before use.
    if (visits.MayReadVisits()) {
        t.Visits = visits.NewVisitsTable();
        TdmVisits::AddVisitLookups(*t.Visits, &householdMembers);
    }

    t.Equip = equip.NewEquipTable();
    t.Sessions = equip.NewEquipSessionsTable();
    t.Participants = equip.NewEquipAttendeesTable();
    TdmEquip::AddEquipSessionLookups(*t.Participants);
    TdmEquip::AddSessionDateLookup(*t.Participants, t.Sessions.get());
    useLookup(*t.Participants, "EQUIP", t.Equip.get());
    useLookup(*t.Participants, "SESSION", t.Sessions.get());
    return t;
}
