/*
 * Records a visit by someone who may be new to the register. Save works from the outside in: the
 * household gives a FAMILYID, the person who may carry it gives a MEMBERID, the attendance row
 * that needs the person gives an ATTID, and the note is filed under that. Each step uses the key
 * returned by the one before, so the order is fixed. The four tables are borrowed references and
 * are read again after a failure, so their rows match the database.
 */
#include "meetings/model/TVisitorEntry.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"

#include <QCoreApplication>

namespace {

// The text as the field will hold it, so that a long name typed again finds the stored one.
QString cut(const TTable& t, const char* field, const QString& text) {
    // A field size of 0 sets no limit and the text passes whole; with a size of 30, a name of 35
    // characters is compared and stored as its first 30.
    const TField& f = t[QLatin1String(field)];
    return f.Size() > 0 ? text.left(f.Size()) : text;
}

void set(TTable& t, const char* field, const QString& text) {
    t[QLatin1String(field)].SetValue(text);
}

// After a refused save: the edit given up and the rows read again, since what was posted
// before the failure has been rolled back.
void reread(TTable& t) {
    // This runs while the first error is being handled, so a second failure is swallowed here and
    // Save can rethrow the error that tells why the visitor was refused.
    try {
        if (t.Active() && t.State() != TDataSetState::Browse)
            t.Cancel();
        if (t.Active())
            t.Refresh();
    } catch (...) {
    }
}

} // namespace

TVisitorEntry::TVisitorEntry(TTable& people, TTable& households, TTable& counting, TTable& notes)
    : m_people(people), m_households(households), m_counting(counting), m_notes(notes) {}

int TVisitorEntry::saveHousehold(const TNewVisitor& v, bool& existed) {
    const QString last = cut(m_households, "LASTNAME", v.LastName);
    const QString first = cut(m_households, "FIRSTNAME", v.FirstName);
    existed = m_households.Locate(QStringLiteral("LASTNAME;FIRSTNAME"), {last, first});
    // A household found by name keeps its stored address and phone; those typed in are not written
    // to it.
    if (existed)
        return m_households[QStringLiteral("FAMILYID")].AsInteger();
    m_households.Append();
    set(m_households, "LASTNAME", last);
    set(m_households, "FIRSTNAME", first);
    set(m_households, "ADDRESS1", v.Address1);
    set(m_households, "ADDRESS2", v.Address2);
    set(m_households, "CITY", v.City);
    set(m_households, "STATE", v.State);
    set(m_households, "ZIP", v.Zip);
    set(m_households, "COUNTRY", v.Country);
    set(m_households, "HOMEPHONE", v.HomePhone);
    m_households.Post();
    return m_households[QStringLiteral("FAMILYID")].AsInteger();
}

int TVisitorEntry::savePerson(const TNewVisitor& v, int familyId, const QDate& firstVisit, bool& existed) {
    const QString last = cut(m_people, "LASTNAME", v.LastName);
    const QString first = cut(m_people, "FIRSTNAME", v.FirstName);
    existed = m_people.Locate(QStringLiteral("LASTNAME;FIRSTNAME"), {last, first});
    // A person found by name is left as stored: e-mail, status, household, first visit and notes
    // are set on a new record only.
    if (existed)
        return m_people[QStringLiteral("MEMBERID")].AsInteger();
    m_people.Append();
    set(m_people, "LASTNAME", last);
    set(m_people, "FIRSTNAME", first);
    set(m_people, "EMAIL", v.Email);
    if (v.StatusId > 0)
        m_people[QStringLiteral("STATUSID")].SetValue(v.StatusId);
    if (familyId > 0)
        m_people[QStringLiteral("FAMILYID")].SetValue(familyId);
    if (firstVisit.isValid())
        m_people[QStringLiteral("FIRSTVISIT")].SetValue(firstVisit);
    set(m_people, "VISITNOTES", v.VisitNotes);
    m_people.Post();
    return m_people[QStringLiteral("MEMBERID")].AsInteger();
}

TVisitorSaved TVisitorEntry::Save(const TNewVisitor& v, const TMeetingKey& meeting, TUserMessages& messages) {
    if (meeting.MeetId <= 0)
        throw EQvError(QCoreApplication::translate("TVisitorEntry", "The meeting has not been saved yet."));
    // A household needs a name as much as its person does; checked before anything is written.
    if (v.LastName.trimmed().isEmpty() && v.FirstName.trimmed().isEmpty())
        throw EQvError(
            QCoreApplication::translate("TVisitorEntry", "Please enter a last name or a first name."));
    TVisitorSaved saved;
    try {
        // tx lives inside the try block, so on an error it is destroyed uncommitted before the
        // handler below reads the tables again.
        TTransaction tx(m_people.Database());
        // An existing household that cannot be located leaves saved.FamilyId at 0, and a new
        // person is then posted without one.
        if (v.CreateHousehold)
            saved.FamilyId = saveHousehold(v, saved.HouseholdExisted);
        else if (v.FamilyId > 0 && m_households.Locate(QStringLiteral("FAMILYID"), {v.FamilyId}))
            saved.FamilyId = v.FamilyId;
        saved.MemberId = savePerson(v, saved.FamilyId, meeting.MeetDate, saved.PersonExisted);

        m_counting.Append();
        m_counting[QStringLiteral("MEETID")].SetValue(meeting.MeetId);
        m_counting[QStringLiteral("ACTID")].SetValue(meeting.ActId);
        // An invalid date is stored as null; such a visit falls outside every date range in
        // TVisitorReport, because null fails its BETWEEN test.
        m_counting[QStringLiteral("MEETDATE")].SetValue(
            meeting.MeetDate.isValid() ? QVariant(meeting.MeetDate) : QVariant());
        m_counting[QStringLiteral("PERSONID")].SetValue(saved.MemberId);
        m_counting[QStringLiteral("PRESENT")].SetValue(true);
        m_counting[QStringLiteral("VISITOR")].SetValue(true);
        m_counting.Post();
        // ATTID is an automatic number, so it is read after the post; the note below needs it as
        // its link to this visit.
        saved.AttId = m_counting[QStringLiteral("ATTID")].AsInteger();

        if (!v.MeetingNote.trimmed().isEmpty())
            TMeetingAttendance::SetNote(m_notes, saved.AttId, v.MeetingNote);
        tx.Commit();
    } catch (...) {
        for (TTable* t : {&m_households, &m_people, &m_counting, &m_notes})
            reread(*t);
        throw;
    }
    // Told after the commit, so the transaction is not held open while a message is on the screen.
    if (saved.HouseholdExisted)
        messages.ShowInformation(QStringLiteral("A household by this name has already been entered!"));
    if (saved.PersonExisted)
        messages.ShowInformation(QStringLiteral("A person by this name has already been entered!"));
    return saved;
}
