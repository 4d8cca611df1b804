/*
 * Writes attendance rows, keeps a meeting's stored counts in step with them, and removes rows
 * together with their notes. Operations such as AddVisitor and DeleteRow act at once, while the
 * Attach methods hang handlers on table objects that run later, when a record is created, posted
 * or deleted. Count is the common source of the numbers: StoreCounts writes them straight to
 * QVMeet, and the meeting's own handler puts them into the record being posted. AddMembers
 * disables the table's controls, which silences the per-row count handler, and stores the counts
 * itself before it commits.
 */
#include "meetings/model/TMeetingAttendance.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TSettings.h"
#include "core/model/TTable.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>
#include <QSet>

namespace {

// Forced flushing off for a bulk of writes, on again however the work ends.
class TFlushPause {
public:
    // The earlier setting is read before flushing goes off, so a database that already had it off
    // stays that way afterwards.
    explicit TFlushPause(TDatabase& db) : m_db(db), m_was(db.FlushAfterWrite()) {
        m_db.SetFlushAfterWrite(false);
    }
    ~TFlushPause() {
        try {
            m_db.SetFlushAfterWrite(m_was);
        } catch (...) {
        }
    }

private:
    TDatabase& m_db;
    bool m_was;
};

// Goes through Append and Post rather than SQL, so handlers attached to the table see the row. A
// meeting without a valid date gives a null MEETDATE.
void appendRow(TTable& counting, const TMeetingKey& m, int personId, bool present, bool visitor) {
    counting.Append();
    counting[QStringLiteral("MEETID")].SetValue(m.MeetId);
    counting[QStringLiteral("ACTID")].SetValue(m.ActId);
    counting[QStringLiteral("MEETDATE")].SetValue(m.MeetDate.isValid() ? QVariant(m.MeetDate) : QVariant());
    counting[QStringLiteral("PERSONID")].SetValue(personId);
    counting[QStringLiteral("PRESENT")].SetValue(present);
    counting[QStringLiteral("VISITOR")].SetValue(visitor);
    counting.Post();
}

// Whether a meetings object shows a meeting: a saved one, or a new one being added.
bool showsMeeting(TTable& meetings) {
    return meetings.Active() && (!meetings.IsEmpty() || meetings.State() == TDataSetState::Insert);
}

void requireMeeting(const TMeetingKey& m) {
    if (m.MeetId <= 0)
        throw EQvError(
            QCoreApplication::translate("TMeetingAttendance", "The meeting has not been saved yet."));
}

} // namespace

TMeetingKey TMeetingKey::From(const TTable& meetings) {
    TMeetingKey k;
    k.MeetId = meetings[QStringLiteral("MEETID")].AsInteger();
    k.ActId = meetings[QStringLiteral("ACTID")].AsInteger();
    k.MeetDate = meetings[QStringLiteral("MEETDATE")].AsDate();
    return k;
}

TMeetingKey TMeetingKey::Shown(TTable& meetings) {
    return showsMeeting(meetings) ? From(meetings) : TMeetingKey{};
}

// Sums over no rows are null in SQL and read as 0, so a meeting without rows gives zero counts.
// With one visitor marked absent, one visitor present, two regulars present and one regular
// absent, Visitors is 2, Present is 2 and Total is 4.
TMeetingCounts TMeetingAttendance::Count(TDatabase& db, int meetId) {
    TMeetingCounts c;
    // A visitor row counts whether or not it is marked present.
    auto q = db.OpenQuery(QStringLiteral("SELECT "
                                         "SUM(CASE WHEN VISITOR = 1 THEN 1 ELSE 0 END), "
                                         "SUM(CASE WHEN (VISITOR IS NULL OR VISITOR = 0) AND PRESENT = 1 "
                                         "THEN 1 ELSE 0 END) "
                                         "FROM QVAttend WHERE MEETID = ?"),
                          {meetId});
    if (q->next()) {
        c.Visitors = q->value(0).toInt();
        c.Present = q->value(1).toInt();
    }
    return c;
}

TMeetingCounts TMeetingAttendance::StoreCounts(TDatabase& db, int meetId) {
    const TMeetingCounts c = Count(db, meetId);
    // IS NOT treats null as a value, so counts never stored are written even when they are 0,
    // while a record that is already right is not touched. For a meetId of 0 or less the counts
    // are returned without a write.
    if (meetId > 0)
        db.ExecQuery(QStringLiteral("UPDATE QVMeet SET VISITORS = ?, TOTAL = ? WHERE MEETID = ? AND "
                                    "(VISITORS IS NOT ? OR TOTAL IS NOT ?)"),
                     {c.Visitors, c.Total(), meetId, c.Visitors, c.Total()});
    return c;
}

void TMeetingAttendance::AttachCountKeeping(TTable& attendance) {
    attendance.AfterWrite.append([](TTable& t) {
        // Code that posts with the controls disabled must call StoreCounts itself, as AddMembers
        // does, or the meeting keeps its old counts.
        if (!t.ControlsDisabled())
            StoreCounts(t.Database(), t[QStringLiteral("MEETID")].AsInteger());
    });
}

void TMeetingAttendance::AttachMeetingCounts(TTable& meetings) {
    for (const char* field : {"VISITORS", "TOTAL"})
        meetings[QLatin1String(field)].SetDerived(true);
    // Counts are taken again at the moment of posting, so numbers set earlier in the record, by
    // Recount for instance, are replaced if the rows have changed since. An unsaved meeting gets
    // zeros.
    meetings.BeforePost.append([](TTable& t) {
        const int meetId = t[QStringLiteral("MEETID")].AsInteger();
        const TMeetingCounts c = meetId > 0 ? Count(t.Database(), meetId) : TMeetingCounts{};
        if (t[QStringLiteral("VISITORS")].IsNull() || t[QStringLiteral("VISITORS")].AsInteger() != c.Visitors)
            t[QStringLiteral("VISITORS")].SetValue(c.Visitors);
        if (t[QStringLiteral("TOTAL")].IsNull() || t[QStringLiteral("TOTAL")].AsInteger() != c.Total())
            t[QStringLiteral("TOTAL")].SetValue(c.Total());
    });
}

bool TMeetingAttendance::Recount(TTable& meetings) {
    if (!showsMeeting(meetings))
        return false;
    const int meetId = meetings[QStringLiteral("MEETID")].AsInteger();
    const TMeetingCounts c = meetId > 0 ? Count(meetings.Database(), meetId) : TMeetingCounts{};
    TField& visitors = meetings[QStringLiteral("VISITORS")];
    TField& total = meetings[QStringLiteral("TOTAL")];
    if (visitors.AsInteger() == c.Visitors && total.AsInteger() == c.Total() && !total.IsNull())
        return false;
    // In browse state the stored record is read again, which avoids starting an edit just to show
    // new numbers. Otherwise the fields are set in the open record, because a reread could not
    // show counts for changes still unsaved.
    if (meetings.State() == TDataSetState::Browse) {
        meetings.Refresh();
    } else {
        visitors.SetValue(c.Visitors);
        total.SetValue(c.Total());
    }
    return true;
}

void TMeetingAttendance::AttachRowDefaults(TTable& attendance, TTable& meetings, const TSettings& settings) {
    // The handler keeps the addresses of both objects and reads them when a row is created, so
    // moving to another meeting or changing the setting takes effect without attaching again. With
    // no meeting shown, the row gets 0 for MEETID and ACTID and a null date.
    attendance.OnNewRecord.append([meetings = &meetings, settings = &settings](TTable& row) {
        const TMeetingKey m = TMeetingKey::Shown(*meetings);
        row[QStringLiteral("MEETID")].SetValue(m.MeetId);
        row[QStringLiteral("ACTID")].SetValue(m.ActId);
        row[QStringLiteral("MEETDATE")].SetValue(m.MeetDate.isValid() ? QVariant(m.MeetDate) : QVariant());
        row[QStringLiteral("PRESENT")].SetValue(settings->DefaultPresent);
    });
}

int TMeetingAttendance::AddMembers(TTable& counting, const TMeetingKey& meeting, bool present) {
    requireMeeting(meeting);
    TDatabase& db = counting.Database();
    // Both lists are read to the end before the first row is written, so the added rows cannot
    // affect what the queries return.
    QVector<int> members;
    QSet<int> recorded;
    {
        // In the order of their names, which is the order the rows are shown in.
        auto q =
            // Memberships of people only: a row without one is nobody to mark present.
            db.OpenQuery(QStringLiteral("SELECT G.MEMBERID FROM QVGrpMem G "
                                        "JOIN QVPeople P ON P.MEMBERID = G.MEMBERID WHERE G.ACTID = ? "
                                        "ORDER BY P.FULLNAME, G.UID"),
                         {meeting.ActId});
        while (q->next())
            members << q->value(0).toInt();
        // Anyone with a row at the meeting already, regular or visitor, is left as is.
        auto r =
            db.OpenQuery(QStringLiteral("SELECT PERSONID FROM QVAttend WHERE MEETID = ?"), {meeting.MeetId});
        while (r->next())
            recorded.insert(r->value(0).toInt());
    }
    TFlushPause pause(db);
    counting.DisableControls();
    int added = 0;
    try {
        TTransaction tx(db);
        // Members 4, 7, 7 and 9, with a row already there for 9, give two new rows, for 4 and 7,
        // and a return value of 2.
        for (int member : members) {
            if (recorded.contains(member))
                continue;
            recorded.insert(member); // a person listed twice in the activity gets one row
            appendRow(counting, meeting, member, present, false);
            ++added;
        }
        // Done inside the transaction, so the rows and the counts are committed together.
        StoreCounts(db, meeting.MeetId);
        tx.Commit();
    } catch (...) {
        // Unwinding has already destroyed the transaction object when this runs. A half-filled
        // record is cancelled first, then the table is read again so that it does not go on
        // showing rows that were never committed.
        if (counting.State() != TDataSetState::Browse)
            counting.Cancel();
        counting.EnableControls();
        counting.Refresh();
        throw;
    }
    counting.EnableControls();
    return added;
}

int TMeetingAttendance::AddVisitor(TTable& counting, TTable& people, const TMeetingKey& meeting,
                                   int personId) {
    requireMeeting(meeting);
    if (personId <= 0)
        throw EQvError(QCoreApplication::translate("TMeetingAttendance", "Please choose the visitor first."));
    try {
        TTransaction tx(counting.Database());
        // The controls are left as they are here, so the count handler, where attached, stores the
        // new counts within this same transaction.
        appendRow(counting, meeting, personId, true, true);
        const int attId = counting[QStringLiteral("ATTID")].AsInteger();
        UpdateFirstVisit(people, personId, meeting.MeetDate);
        tx.Commit();
        return attId;
    } catch (...) {
        // Which table is left in the middle of a change depends on the step that failed, so both
        // are checked.
        if (counting.State() != TDataSetState::Browse)
            counting.Cancel();
        if (people.State() != TDataSetState::Browse)
            people.Cancel();
        counting.Refresh();
        throw;
    }
}

// Does nothing when the date is invalid or the person is not found. A first visit of 10 March
// moves to 3 March for a meeting on that day, but stays for a meeting on 17 March. Locate also
// makes this person the current record of the people object.
void TMeetingAttendance::UpdateFirstVisit(TTable& people, int personId, const QDate& meetDate) {
    if (!meetDate.isValid() || !people.Locate(QStringLiteral("MEMBERID"), {personId}))
        return;
    const TField& first = people[QStringLiteral("FIRSTVISIT")];
    if (!first.IsNull() && first.AsDate() <= meetDate)
        return;
    people.Edit();
    people[QStringLiteral("FIRSTVISIT")].SetValue(meetDate);
    people.Post();
}

QString TMeetingAttendance::Note(TTable& notes, int attId) {
    return notes.Locate(QStringLiteral("ATTID"), {attId}) ? notes[QStringLiteral("ATTNOTE")].AsString()
                                                          : QString();
}

void TMeetingAttendance::SetNote(TTable& notes, int attId, const QString& text) {
    if (notes.Locate(QStringLiteral("ATTID"), {attId})) {
        notes.Edit();
    } else {
        notes.Append();
        notes[QStringLiteral("ATTID")].SetValue(attId);
    }
    notes[QStringLiteral("ATTNOTE")].SetValue(text);
    try {
        notes.Post();
    } catch (...) {
        // Without the cancel, the object would be left in edit or insert state holding the failed
        // text.
        notes.Cancel();
        throw;
    }
}

void TMeetingAttendance::DeleteRow(TTable& attendance) {
    attendance.CheckBrowseMode();
    if (attendance.IsEmpty())
        return;
    // Read before Delete, which removes the record the id comes from.
    const int attId = attendance[QStringLiteral("ATTID")].AsInteger();
    TDatabase& db = attendance.Database();
    TTransaction tx(db);
    // A note nobody could reach again would be kept for nothing.
    db.ExecQuery(QStringLiteral("DELETE FROM QVAttNot WHERE ATTID = ?"), {attId});
    attendance.Delete();
    tx.Commit();
}

void TMeetingAttendance::DeleteMeetingRows(TDatabase& db, int meetId) {
    TTransaction tx(db);
    // Notes go first: they are found through the attendance rows, and once those are gone nothing
    // here links a note to the meeting.
    db.ExecQuery(
        QStringLiteral("DELETE FROM QVAttNot WHERE ATTID IN (SELECT ATTID FROM QVAttend WHERE MEETID = ?)"),
        {meetId});
    db.ExecQuery(QStringLiteral("DELETE FROM QVAttend WHERE MEETID = ?"), {meetId});
    tx.Commit();
}

void TMeetingAttendance::AttachCascadeDelete(TTable& meetings) {
    // Runs inside the transaction that deletes the meeting: all of it goes, or none.
    meetings.BeforeDelete.append([](TTable& t) {
        const int meetId = t[QStringLiteral("MEETID")].AsInteger();
        if (meetId > 0)
            DeleteMeetingRows(t.Database(), meetId);
    });
}

void TMeetingAttendance::AttachRowCopies(TTable& meetings) {
    meetings.BeforePost.append([](TTable& t) {
        const int meetId = t[QStringLiteral("MEETID")].AsInteger();
        if (meetId <= 0)
            return; // a new meeting has no rows yet
        const QDate date = t[QStringLiteral("MEETDATE")].AsDate();
        const QVariant stored = date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
        const QVariant actId = t[QStringLiteral("ACTID")].IsNull()
                                   ? QVariant()
                                   : QVariant(t[QStringLiteral("ACTID")].AsInteger());
        TDatabase& db = t.Database();
        // COALESCE lets a missing date or activity equal another missing one, where a plain
        // comparison would give null and hide a difference from the count. The update runs only
        // when some row differs, so a post that changes just the description rewrites no
        // attendance rows.
        const int stale =
            db.ScalarQuery(
                  QStringLiteral(
                      "SELECT COUNT(*) FROM QVAttend WHERE MEETID = ? AND NOT "
                      "(COALESCE(MEETDATE, '') = COALESCE(?, '') AND COALESCE(ACTID, 0) = COALESCE(?, 0))"),
                  {meetId, stored, actId})
                .toInt();
        if (stale > 0)
            db.ExecQuery(QStringLiteral("UPDATE QVAttend SET MEETDATE = ?, ACTID = ? WHERE MEETID = ?"),
                         {stored, actId, meetId});
    });
}
