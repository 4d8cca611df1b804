#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;

// Meetings of activities, the attendance of members and visitors at them, and a note per
// attendance row. Every row is stamped with who made it and who changed it last.
class TdmMeetings : public TDataModule {
public:
    TdmMeetings(TDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmMeetings"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec MeetingsTableSpec();
    static TTableSpec AttendanceTableSpec();
    static TTableSpec AttendNotesTableSpec();

    // Closed table objects, owned by the caller, with the audit stamp attached; a new
    // meeting is dated today.
    std::unique_ptr<TTable> NewMeetingsTable() const;
    std::unique_ptr<TTable> NewAttendanceTable() const;
    std::unique_ptr<TTable> NewAttendNotesTable() const;

    // PERSON and NOTES of an attendance object; the caller binds them (LookupDataSet) to a
    // people table and an attendance-notes table.
    static void AddAttendanceLookups(TTable& attendance);
    // MEETDESC of an attendance object, from the given meetings object.
    static void AddMeetingDescLookup(TTable& attendance, TTable* meetings);
    // ACTIVITY of a meetings object; the caller binds it to an activities table.
    static void AddActivityLookup(TTable& meetings);

    static void tblMeetingsNewRecord(TTable& table);

private:
    TQVGlobals& m_g;
};
