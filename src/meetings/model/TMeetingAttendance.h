#pragma once

#include <QDate>
#include <QString>

class TDatabase;
class TTable;
struct TSettings;

// What identifies a meeting to its attendance rows: each row repeats the meeting's date and
// activity.
struct TMeetingKey {
    int MeetId = 0;
    int ActId = 0;
    QDate MeetDate;

    // From the current record of a meetings object.
    static TMeetingKey From(const TTable& meetings);
    // The meeting a meetings object shows; an empty key when it shows none (closed, or empty and
    // not adding one).
    static TMeetingKey Shown(TTable& meetings);
};

// The counts a meeting stores: every visitor row, and the visitors plus the regular
// attendees marked present.
struct TMeetingCounts {
    int Visitors = 0;
    int Present = 0;
    int Total() const { return Visitors + Present; }
};

// Taking attendance at one meeting: the activity's members added as regular attendees,
// visitors added and removed, a note per row, the counts, and the rows that go with a
// deleted meeting. Rows are written through the attendance table objects handed in, so the
// stamping rules of the meetings module run on them.
class TMeetingAttendance {
public:
    // The counts of the meeting's rows as they are stored.
    static TMeetingCounts Count(TDatabase& db, int meetId);

    // Adds every member of the meeting's activity (active or not) who has no row at the
    // meeting yet, regular or visitor, as a regular attendee marked present or not. All
    // rows go in one transaction; returns how many were added. counting: an open object from
    // NewAttendanceTable.
    static int AddMembers(TTable& counting, const TMeetingKey& meeting, bool present);

    // Records the person as a visitor of the meeting and, when the person's first visit is
    // unknown or later than the meeting, makes the meeting the first visit; both in one
    // transaction. Returns the new row's ATTID. people: an open object from NewPeopleTable.
    static int AddVisitor(TTable& counting, TTable& people, const TMeetingKey& meeting, int personId);
    // The first-visit rule alone, for a visitor row posted some other way.
    static void UpdateFirstVisit(TTable& people, int personId, const QDate& meetDate);

    // The note of an attendance row, or an empty text.
    static QString Note(TTable& notes, int attId);
    // Changes the row's note, or adds one when it has none. notes: an open object from
    // NewAttendNotesTable.
    static void SetNote(TTable& notes, int attId, const QString& text);

    // Deletes the current row of an attendance object and its note, in one transaction.
    static void DeleteRow(TTable& attendance);
    // Deletes the meeting's attendance rows and their notes (inside the caller's transaction
    // when there is one).
    static void DeleteMeetingRows(TDatabase& db, int meetId);
    // Makes deleting a meeting through this object delete its attendance rows and their notes
    // in the same transaction.
    static void AttachCascadeDelete(TTable& meetings);
    // Stores the meeting's VISITORS and TOTAL as its attendance rows give them (in the caller's
    // transaction) and returns them.
    static TMeetingCounts StoreCounts(TDatabase& db, int meetId);
    // The counts are kept from the rows, never by hand: every attendance row saved or deleted
    // stores its meeting's counts in the same transaction (a bulk of rows added with the table's
    // controls disabled stores them once, at its end); a meeting saved carries the counts its
    // rows give, which no other save's change to them can clash with.
    static void AttachCountKeeping(TTable& attendance);
    static void AttachMeetingCounts(TTable& meetings);
    // Brings the counts a meetings object shows to what the rows of the meeting it shows give:
    // read again while the meeting is not being changed (its rows stored them as they were
    // saved), set in the record while it is (and computed again when it is saved). Returns
    // whether they changed; nothing does when the object shows no meeting.
    static bool Recount(TTable& meetings);
    // Gives every new row of an attendance object the meeting the meetings object shows when the
    // row is made (see TMeetingKey::Shown), and the present mark the settings give then. Both
    // objects must outlive the attendance object.
    static void AttachRowDefaults(TTable& attendance, TTable& meetings, const TSettings& settings);
    // Makes a meeting posted through this object with another date or activity carry them
    // into its attendance rows (which repeat both) in the same transaction.
    static void AttachRowCopies(TTable& meetings);
};
