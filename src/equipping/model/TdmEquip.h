#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TTable;

// Equipping (training) events, their numbered sessions and the people enrolled per session.
// The tables carry no audit fields and their rows are stored as entered.
class TdmEquip : public TDataModule {
public:
    explicit TdmEquip(TDatabase& db);

    QString ModuleName() const override { return QStringLiteral("TdmEquip"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec EquipTableSpec();
    static TTableSpec EquipSessionsTableSpec();
    static TTableSpec EquipAttendeesTableSpec();

    // Closed table objects, owned by the caller.
    std::unique_ptr<TTable> NewEquipTable() const;
    std::unique_ptr<TTable> NewEquipSessionsTable() const;
    std::unique_ptr<TTable> NewEquipAttendeesTable() const;

    // INSTRUCTOR of an events object; the caller binds it to a people table.
    static void AddInstructorLookup(TTable& events);
    // INSTRUCTOR of a sessions object.
    static void AddSessionInstructorLookup(TTable& sessions, TTable* people);
    // EQUIP and SESSION of an attendees object; the caller binds them to events and sessions.
    static void AddEquipSessionLookups(TTable& attendees);
    // DATE (the session's date) of an attendees object.
    static void AddSessionDateLookup(TTable& attendees, TTable* sessions);
    // MEMBER of an attendees object.
    static void AddEquipMemberLookup(TTable& attendees, TTable* people);
};
