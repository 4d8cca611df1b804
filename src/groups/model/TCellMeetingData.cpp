/*
 * Holds one meeting while it is typed and stores it together with its attendance. NewMeeting or
 * EditMeeting puts the record into Insert or Edit state and sets m_new, which Save uses to choose
 * between creating attendance and moving its date. Save or Cancel then ends the editing.
 */
#include "groups/model/TCellMeetingData.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "groups/model/TCellAttendance.h"
#include "groups/model/TdmCells.h"

#include <QCoreApplication>

namespace {
// The order matters: Save takes the group from position 0 and the date from position 1.
const char* const MeetingFields[] = {"CELLID", "MEETDATE", "LOCATION", "NOTES"};
}

TCellMeetingData::TCellMeetingData(const TdmCells& cells)
    : m_groups(cells.NewCellsTable()), m_meeting(cells.NewCellMeetingsTable()) {
    m_groups->SetIndexName(QStringLiteral("NAME"));
    m_groups->Open();
    m_meeting->Open();
}

TCellMeetingData::~TCellMeetingData() = default;

void TCellMeetingData::NewMeeting(qint64 cellId) {
    // Puts the group table on the meeting's group, so that the group box can name it.
    m_groups->Locate(QStringLiteral("CELLID"), {cellId});
    m_meeting->Insert();
    (*m_meeting)[QStringLiteral("CELLID")].SetValue(cellId);
    // A meeting without a date would be left out of every report; most are entered the day
    // they are held.
    (*m_meeting)[QStringLiteral("MEETDATE")].SetValue(QDate::currentDate());
    m_new = true;
}

void TCellMeetingData::EditMeeting(qint64 cellId, qint64 meetId) {
    m_groups->Locate(QStringLiteral("CELLID"), {cellId});
    if (!m_meeting->Locate(QStringLiteral("MEETID"), {meetId}))
        throw EQvError(
            QCoreApplication::translate("TCellMeetingData", "This meeting was deleted by another user."));
    m_meeting->Edit();
    // Read before the user changes anything; Save compares the typed date with it.
    m_storedDate = (*m_meeting)[QStringLiteral("MEETDATE")].AsDate();
    m_new = false;
}

qint64 TCellMeetingData::Save(bool defaultPresent) {
    TTable& m = *m_meeting;
    // Brings what is still pending in the window's controls into the record before its values are
    // copied.
    m.UpdateRecord();
    QVariantList typed;
    for (const char* f : MeetingFields)
        typed << m[QLatin1String(f)].Value();
    TDatabase& db = m.Database();
    qint64 meetId = 0;
    try {
        TTransaction tx(db);
        // With 3 May stored and 10 May typed this is true and the attendance is redated; a change
        // of notes alone leaves it untouched. A new meeting has no stored date to compare.
        const bool moved = !m_new && m_storedDate != typed[1].toDate();
        m.Post();
        // Read after Post, because the attendance rows need the number of the stored meeting.
        meetId = m[QStringLiteral("MEETID")].Value().toLongLong();
        const QDate date = m[QStringLiteral("MEETDATE")].AsDate();
        if (m_new)
            TCellAttendance::CreateForMeeting(db, meetId, date, typed[0].toLongLong(), defaultPresent);
        else if (moved)
            // Attendance repeats its meeting's date; the People Manager lists it by that date.
            db.ExecQuery(QStringLiteral("UPDATE QVCelAtt SET MEETDATE = ? WHERE MEETID = ?"),
                         {ToStorage(TFieldType::Date, date, 0), meetId});
        tx.Commit();
    } catch (...) {
        // Browse state means that Post had succeeded and a later step failed. If Post itself
        // failed, the record is still being inserted with its values in place.
        if (m_new && m.State() == TDataSetState::Browse) {
            // The meeting was written in the transaction that was just undone: it is typed again.
            m.Insert();
            for (int i = 0; i < typed.size(); ++i)
                m[QLatin1String(MeetingFields[i])].SetValue(typed[i]);
        }
        throw;
    }
    return meetId;
}

void TCellMeetingData::Cancel() {
    m_meeting->Cancel();
}
