/*
 * Keeps events, their sessions and their attendees in step. The events table belongs to the
 * caller, while the sessions and attendees tables are owned here and restricted by range to the
 * current event and the current session. Handlers attached in the constructor fill in defaults and
 * delete dependent rows. Bulk work goes through separate table objects inside a transaction, after
 * which the shown tables are refreshed and their ranges set again. Open has to run before the
 * session and attendee operations.
 */
#include "equipping/model/TEquipEvents.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "equipping/model/TdmEquip.h"

#include "core/model/TQuery.h"

namespace {

const QString EquipId = QStringLiteral("EQUIPID");
const QString SessionId = QStringLiteral("SESSIONID");
const QString PersonId = QStringLiteral("PERSONID");

bool inserting(const TTable& t) {
    return t.Active() && t.State() == TDataSetState::Insert;
}

// A row still being entered is saved and edited on, so that rows below it can name it.
void saveAndEditOn(TTable& t) {
    // Post gives the row its place in the database, and Edit lets the user go on typing in it.
    // Rows in any other state are left alone.
    if (inserting(t)) {
        t.Post();
        t.Edit();
    }
}

// Deletes, through a table object of its own, every row whose indexed field holds value.
void deleteRows(std::unique_ptr<TTable> rows, const QString& index, const QVariant& value) {
    rows->SetIndexName(index);
    rows->Open();
    // Equal lower and upper bounds restrict the table to exactly this value of the index field, so
    // the loop below can't reach other rows.
    rows->SetRange({value}, {value});
    rows->First();
    // Each pass deletes the first row left in the range, so the loop needs no Next and ends when
    // the range is empty.
    while (!rows->IsEmpty()) {
        rows->First();
        rows->Delete();
    }
}

// Gives a null value instead of reading a field of a closed table.
QVariant idOf(const TTable& t, const QString& field) {
    if (!t.Active() || t.State() == TDataSetState::Inactive)
        return QVariant();
    return t[field].Value();
}

} // namespace

// The handlers added to the caller's events table capture this object, so that table must not
// insert or delete rows once the object is gone.
TEquipEvents::TEquipEvents(const TdmEquip& equip, TTable& events, TTable* people)
    : m_equip(equip), m_events(events), m_people(people), m_sessions(equip.NewEquipSessionsTable()),
      m_attendees(equip.NewEquipAttendeesTable()) {
    TdmEquip::AddSessionInstructorLookup(*m_sessions, people);
    TdmEquip::AddEquipMemberLookup(*m_attendees, people);

    // The cost is never empty: a new event costs nothing until one is typed.
    m_events.OnNewRecord.append([](TTable& e) { e[QStringLiteral("COST")].SetValue(0); });
    // Deleting an event takes its sessions and their attendees along, in the same transaction.
    m_events.BeforeDelete.append([this](TTable& event) {
        const QVariant id = event[EquipId].Value();
        // The handler that removes a session's attendees is attached to m_sessions only, not to
        // the table opened here. The attendees are therefore deleted by event id, and before the
        // sessions they belong to.
        deleteRows(m_equip.NewEquipAttendeesTable(), EquipId, id);
        deleteRows(m_equip.NewEquipSessionsTable(), EquipId, id);
    });
    m_sessions->BeforeDelete.append([this](TTable& sessions) {
        deleteRows(m_equip.NewEquipAttendeesTable(), SessionId, sessions[SessionId].Value());
    });

    m_sessions->OnNewRecord.append([this](TTable& s) {
        s[EquipId].SetValue(m_events[EquipId].Value());
        // The last saved session wins over the event's date. After a session from 19:00 to 20:30,
        // the next new one starts with the same date and times; before any save, the times stay
        // unset.
        s[QStringLiteral("SESSIONDATE")].SetValue(m_haveLast ? m_lastDate
                                                             : m_events[QStringLiteral("EQUIPDATE")].Value());
        s[QStringLiteral("LOCATION")].SetValue(m_events[QStringLiteral("LOCATION")].Value());
        s[QStringLiteral("INSTRUCTID")].SetValue(m_events[QStringLiteral("INSTRUCTID")].Value());
        if (m_haveLast) {
            s[QStringLiteral("BEGINTIME")].SetValue(m_lastBegin);
            s[QStringLiteral("ENDTIME")].SetValue(m_lastEnd);
        }
    });
    // Runs for edited sessions as well as new ones, so changing an old session also changes the
    // defaults.
    m_sessions->AfterPost.append([this](TTable& s) {
        m_haveLast = true;
        m_lastDate = s[QStringLiteral("SESSIONDATE")].Value();
        m_lastBegin = s[QStringLiteral("BEGINTIME")].Value();
        m_lastEnd = s[QStringLiteral("ENDTIME")].Value();
    });

    m_attendees->OnNewRecord.append([this](TTable& a) {
        a[EquipId].SetValue(m_events[EquipId].Value());
        // Without a session the field is set to null instead of being read from an empty table.
        a[SessionId].SetValue(m_sessions->IsEmpty() ? QVariant() : (*m_sessions)[SessionId].Value());
        a[QStringLiteral("ATTEND")].SetValue(false);
        a[QStringLiteral("PAID")].SetValue(false);
    });
    // The attendees follow the current session.
    QObject::connect(m_sessions.get(), &TTable::RecordChanged, m_sessions.get(), [this]() {
        // A session still being inserted leaves the attendee range as it is.
        if (m_sessions->State() != TDataSetState::Insert)
            ApplyAttendeeRange();
    });
}

// Defined here because the header only declares TTable, and unique_ptr needs the full type to
// delete it.
TEquipEvents::~TEquipEvents() = default;

void TEquipEvents::Open() {
    // The index must be the field that SetRange is given values for: the event id here, the
    // session id for the attendees.
    m_sessions->SetIndexName(EquipId);
    m_sessions->Open();
    m_attendees->SetIndexName(SessionId);
    m_attendees->Open();
    ApplySessionRange();
}

// Returns -1 when the table is closed or the event has no id yet; callers treat a negative value
// as no event.
int TEquipEvents::CurrentEvent() const {
    if (!m_events.Active())
        return -1;
    const QVariant id = m_events[EquipId].Value();
    return id.isNull() ? -1 : id.toInt();
}

int TEquipEvents::CurrentSession() const {
    if (!m_sessions->Active() || m_sessions->IsEmpty())
        return -1;
    const QVariant id = (*m_sessions)[SessionId].Value();
    return id.isNull() ? -1 : id.toInt();
}

void TEquipEvents::ApplySessionRange() {
    if (!m_sessions->Active())
        return;
    const int event = CurrentEvent();
    // With no event the range runs from -1 to -1, which is empty as long as no row has that id.
    m_sessions->SetRange({event}, {event});
    m_sessions->First();
    // The current session has just changed, so the attendees must follow.
    ApplyAttendeeRange();
}

void TEquipEvents::ApplyAttendeeRange() {
    if (!m_attendees->Active())
        return;
    const int session = CurrentSession();
    m_attendees->SetRange({session}, {session});
    m_attendees->First();
}

void TEquipEvents::AppendSession() {
    // Posting first also runs AfterPost, so the values just typed become defaults for the session
    // appended below.
    if (m_sessions->State() == TDataSetState::Edit || inserting(*m_sessions))
        m_sessions->Post();
    if (inserting(m_events)) {
        saveAndEditOn(m_events);
        // The event has an id only now. The range has to move to it before Append, whose defaults
        // read the same id.
        ApplySessionRange();
    }
    // Saved at once with its defaults: the sessions grid shows saved rows, and each change
    // typed into it is saved as it is made.
    m_sessions->Append();
    m_sessions->Post();
}

// Makes sure the event and session exist in the database before attendee rows refer to them. A new
// event or session goes back into editing; an existing session that was being edited is posted and
// stays posted.
void TEquipEvents::prepareAttendee() {
    if (inserting(m_events)) {
        saveAndEditOn(m_events);
        ApplySessionRange();
    }
    if (m_sessions->State() == TDataSetState::Edit || inserting(*m_sessions)) {
        // Remembered before Post, which ends the insert state.
        const bool wasNew = inserting(*m_sessions);
        m_sessions->Post();
        if (wasNew)
            m_sessions->Edit();
    }
}

bool TEquipEvents::enrolled(int personId, int sessionId) const {
    return m_events.Database()
               .ScalarQuery(
                   QStringLiteral("SELECT count(*) FROM QVEquPeo WHERE PERSONID = ? AND SESSIONID = ?"),
                   {personId, sessionId})
               .toInt() > 0;
}

// Uses a table of its own, so the row shown in m_attendees is not disturbed. The defaults attached
// to m_attendees don't apply to it, which is why both marks are set here.
void TEquipEvents::addRow(int personId, int equipId, int sessionId) {
    auto row = m_equip.NewEquipAttendeesTable();
    row->Open();
    row->Insert();
    (*row)[PersonId].SetValue(personId);
    (*row)[EquipId].SetValue(equipId);
    (*row)[SessionId].SetValue(sessionId);
    (*row)[QStringLiteral("ATTEND")].SetValue(false);
    (*row)[QStringLiteral("PAID")].SetValue(false);
    row->Post();
}

// With sessions 4, 5 and 6 and the person already in 5, enrolling in all adds two rows and returns
// 2. With no current session and allSessions false, the list stays empty and the result is 0.
int TEquipEvents::AddPerson(int personId, bool allSessions) {
    prepareAttendee();
    const int event = CurrentEvent();
    const int current = CurrentSession();
    QVector<int> sessions;
    if (allSessions) {
        auto q = m_events.Database().OpenQuery(
            QStringLiteral("SELECT SESSIONID FROM QVEquSes WHERE EQUIPID = ? ORDER BY SESSIONID"), {event});
        while (q->next())
            sessions << q->value(0).toInt();
    } else if (current >= 0) {
        sessions << current;
    }
    int added = 0;
    {
        // All additions are committed together, so an exception part way never reaches the commit.
        TTransaction tx(m_events.Database());
        for (int session : std::as_const(sessions))
            if (!enrolled(personId, session)) {
                addRow(personId, event, session);
                ++added;
            }
        tx.Commit();
    }
    // The rows were written through other table objects, so the shown table has to read them
    // again.
    m_attendees->Refresh();
    return added;
}

int TEquipEvents::AddAll() {
    prepareAttendee();
    const int event = CurrentEvent();
    const int session = CurrentSession();
    if (session < 0)
        return 0;
    QVector<int> people;
    {
        // DISTINCT lists a person once however many sessions they attend. Null ids are left out
        // because toInt would turn them into person 0.
        auto q = m_events.Database().OpenQuery(
            QStringLiteral(
                "SELECT DISTINCT PERSONID FROM QVEquPeo WHERE EQUIPID = ? AND PERSONID IS NOT NULL "
                "ORDER BY PERSONID"),
            {event});
        while (q->next())
            people << q->value(0).toInt();
    }
    int added = 0;
    {
        TTransaction tx(m_events.Database());
        // If 3, 7 and 9 are enrolled in the event and 7 is already in this session, 3 and 9 are
        // added and the result is 2.
        for (int person : std::as_const(people))
            if (!enrolled(person, session)) {
                addRow(person, event, session);
                ++added;
            }
        tx.Commit();
    }
    m_attendees->Refresh();
    return added;
}

int TEquipEvents::DeleteAttendee(bool allSessions) {
    TTable& a = *m_attendees;
    if (!a.Active() || a.IsEmpty())
        return 0;
    // A row never saved is only cancelled and counts as no deletion, even when all sessions were
    // asked for.
    if (a.State() == TDataSetState::Insert) {
        a.Cancel();
        return 0;
    }
    if (!allSessions) {
        a.Delete();
        return 1;
    }
    // Taken before anything is deleted, since the current row may be among those removed.
    const QVariant person = a[PersonId].Value();
    const int event = CurrentEvent();
    int deleted = 0;
    {
        TTransaction tx(m_events.Database());
        auto rows = m_equip.NewEquipAttendeesTable();
        rows->SetIndexName(EquipId);
        rows->Open();
        rows->SetRange({event}, {event});
        // Next is called only when the row is kept: the loop relies on Delete leaving the cursor
        // on the following row, and a further step would skip that one.
        for (rows->First(); !rows->Eof();) {
            if ((*rows)[PersonId].Value() == person) {
                rows->Delete();
                ++deleted;
            } else {
                rows->Next();
            }
        }
        tx.Commit();
    }
    a.Refresh();
    ApplyAttendeeRange();
    return deleted;
}

void TEquipEvents::DeleteSession() {
    TTable& s = *m_sessions;
    if (!s.Active() || s.IsEmpty())
        return;
    // The BeforeDelete handler removes the attendees through another table object, so m_attendees
    // is refreshed and then moved to the session that is now current.
    s.Delete();
    m_attendees->Refresh();
    ApplyAttendeeRange();
}

// Returns -1 without a current event. On failure it puts the events table back on the old event
// and rethrows.
int TEquipEvents::CopyEvent(bool withAttendees) {
    const int old = CurrentEvent();
    if (old < 0)
        return -1;
    if (m_events.State() == TDataSetState::Edit)
        m_events.Post();
    TDatabase& db = m_events.Database();
    static const char* const eventFields[] = {"EQUIPDATE", "NAME", "COST", "LOCATION", "INSTRUCTID"};
    static const char* const sessionFields[] = {"SESSIONNR", "SESSIONDATE", "BEGINTIME", "ENDTIME",
                                                "TITLE",     "LOCATION",    "INSTRUCTID"};
    // Read before Insert, which moves the table to a new, blank row.
    QVector<QVariant> eventValues;
    for (const char* f : eventFields)
        eventValues << m_events[QLatin1String(f)].Value();
    int made = -1;
    try {
        TTransaction tx(db);
        m_events.Insert();
        for (int i = 0; i < eventValues.size(); ++i)
            m_events[QLatin1String(eventFields[i])].SetValue(eventValues[i]);
        m_events.Post();
        // The new id is read after Post, when the row has been saved; the sessions and attendees
        // below need it.
        made = m_events[EquipId].AsInteger();
        // Being separate from m_sessions, this table doesn't run its AfterPost handler, so copying
        // leaves the remembered date and times unchanged.
        auto sessions = m_equip.NewEquipSessionsTable();
        sessions->Open();
        auto oldSessions = db.OpenQuery(
            QStringLiteral("SELECT * FROM QVEquSes WHERE EQUIPID = ? ORDER BY SESSIONID"), {old});
        while (oldSessions->next()) {
            sessions->Insert();
            (*sessions)[EquipId].SetValue(made);
            for (const char* f : sessionFields)
                (*sessions)[QLatin1String(f)].SetValue(oldSessions->value(QLatin1String(f)));
            sessions->Post();
            if (!withAttendees)
                continue;
            // Attendees must point to the copied session. If old session 11 became 25, its
            // attendee rows are read with 11 and written with 25.
            const int newSession = (*sessions)[SessionId].AsInteger();
            auto attendees = m_equip.NewEquipAttendeesTable();
            attendees->Open();
            auto oldAttendees =
                db.OpenQuery(QStringLiteral("SELECT * FROM QVEquPeo WHERE SESSIONID = ? ORDER BY ATTID"),
                             {oldSessions->value(QStringLiteral("SESSIONID"))});
            while (oldAttendees->next()) {
                attendees->Insert();
                (*attendees)[EquipId].SetValue(made);
                (*attendees)[SessionId].SetValue(newSession);
                for (const char* f : {"PERSONID", "ROLE", "ATTEND", "PAID"})
                    (*attendees)[QLatin1String(f)].SetValue(oldAttendees->value(QLatin1String(f)));
                attendees->Post();
            }
        }
        tx.Commit();
    } catch (...) {
        // Nothing of the copy was kept: the events object shows the rows as they are.
        if (m_events.State() != TDataSetState::Browse)
            m_events.Cancel();
        m_events.Refresh();
        m_events.Locate(EquipId, {old});
        throw;
    }
    m_events.Refresh();
    // The new event has to be current before ApplySessionRange, which takes its id from this row.
    m_events.Locate(EquipId, {made});
    m_sessions->Refresh();
    m_attendees->Refresh();
    ApplySessionRange();
    // Comes last, because the refresh and the move above need the row out of editing.
    m_events.Edit();
    return made;
}

// A null id or a missing people table gives an empty name without a lookup.
QString TEquipEvents::nameOf(const QVariant& memberId) const {
    if (memberId.isNull() || !m_people)
        return QString();
    return m_people->Lookup(QStringLiteral("MEMBERID"), {memberId}, QStringLiteral("FULLNAME")).toString();
}

QString TEquipEvents::AttendeeName() const {
    if (!m_attendees->Active() || m_attendees->IsEmpty())
        return QString();
    return nameOf(idOf(*m_attendees, PersonId));
}

QString TEquipEvents::EventInstructorName() const {
    // The window opens the events table, so it may still be closed; idOf then gives null and the
    // name is empty.
    return nameOf(idOf(m_events, QStringLiteral("INSTRUCTID")));
}

QString TEquipEvents::SessionInstructorName() const {
    if (!m_sessions->Active() || m_sessions->IsEmpty())
        return QString();
    return nameOf((*m_sessions)[QStringLiteral("INSTRUCTID")].Value());
}
