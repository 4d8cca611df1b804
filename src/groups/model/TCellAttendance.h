#pragma once

#include <QDate>
#include <QtGlobal>

class TDatabase;

// The attendance a small-group meeting starts with: one row per member of the group, active
// or not, in the order they joined it, each marked present or absent as the office chose
// ("Attendance defaults to Present"). The leader then only changes the few who differ.
class TCellAttendance {
public:
    // Writes the rows for the meeting (its number, date and group copied into each) and returns
    // how many. A membership without a person gives no row: nobody could be marked on it. Runs
    // in the caller's transaction when there is one, else in its own.
    static int CreateForMeeting(TDatabase& db, qint64 meetId, const QDate& meetDate, qint64 cellId,
                                bool present);
};
