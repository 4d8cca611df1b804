#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TTable;

// Small groups (called cells in the data): the groups, their members, their meetings and the
// attendance at those meetings. Windows and reports get table objects of their own from the
// factories below, with labels and rules attached, and add the lookups they show.
class TdmCells : public TDataModule {
public:
    explicit TdmCells(TDatabase& db);

    QString ModuleName() const override { return QStringLiteral("TdmCells"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec CellsTableSpec();
    static TTableSpec CellMembersTableSpec();
    static TTableSpec CellMeetingsTableSpec();
    static TTableSpec CellAttendTableSpec();

    // Closed table objects, owned by the caller.
    std::unique_ptr<TTable> NewCellsTable() const;
    std::unique_ptr<TTable> NewCellMembersTable() const;
    std::unique_ptr<TTable> NewCellMeetingsTable() const;
    std::unique_ptr<TTable> NewCellAttendTable() const;

    // Lookups; each must be added before the table object is opened.
    // LEADER, INTERN1, INTERN2 and PARENT, bound later with SetCellLookupSources.
    static void AddCellLookups(TTable& groups);
    static void SetCellLookupSources(TTable& groups, TTable* people, TTable* parentGroups);
    static void AddLeaderLookup(TTable& groups, TTable* people);
    // MEMBER of a membership or attendance object.
    static void AddMemberLookup(TTable& membersOrAttend, TTable* people);
    // CELLNAME of a membership or attendance object.
    static void AddCellNameLookup(TTable& membersOrAttend, TTable* groups);

    // A new group is active, started today and meets weekly at seven in the evening.
    static void tblCellsNewRecord(TTable& table);
    // A deleted group takes its memberships, meetings and attendance with it, and a deleted
    // meeting its attendance. They run inside the delete's own transaction, so a delete that
    // fails anywhere leaves every row as it was. Groups that named the deleted one as parent
    // keep its number.
    static void tblCellsBeforeDelete(TTable& groups);
    static void tblCellMeetingsBeforeDelete(TTable& meetings);
};
