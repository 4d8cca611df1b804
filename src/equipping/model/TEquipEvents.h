#pragma once

#include <QVariant>
#include <memory>

class TTable;
class TdmEquip;

// What the Equipping Manager does to events, their sessions and the people enrolled, without
// the window: the sessions of the current event and the attendees of the current session,
// the defaults of a new session, enrolling people in one session or all, copying an event,
// and the deletes that take along whatever hangs on the deleted row (in the same
// transaction as the row itself).
class TEquipEvents {
public:
    // events: the window's open-to-be events object (from NewEquipTable); people: the people
    // table the names are looked up in. Both stay the caller's.
    TEquipEvents(const TdmEquip& equip, TTable& events, TTable* people);
    ~TEquipEvents();

    TTable& Events() const { return m_events; }
    TTable& Sessions() const { return *m_sessions; }
    TTable& Attendees() const { return *m_attendees; }

    // Opens the sessions (by EQUIPID) and attendees (by SESSIONID) and restricts them to the
    // current event and session. The events object is opened by its window.
    void Open();
    // The sessions of the current event, then the attendees of the current session.
    void ApplySessionRange();
    // The attendees of the current session.
    void ApplyAttendeeRange();

    int CurrentEvent() const;
    int CurrentSession() const;

    // A new session of the current event, with its defaults: the date and times of the last
    // session saved through this object (else the event's date and no times), the event's
    // location and instructor; it is saved at once and becomes the current session. An event
    // still being entered is saved first.
    void AppendSession();

    // Enrols the person in the current session, or in every session of the event; a person
    // already in a session is not added to it again. Returns the rows added.
    int AddPerson(int personId, bool allSessions);
    // Enrols in the current session everyone enrolled in any session of the event.
    int AddAll();
    // Takes the current attendee out of this session, or out of every session of the event.
    int DeleteAttendee(bool allSessions);
    // Deletes the current session with its attendees.
    void DeleteSession();
    // Copies the current event with its sessions (and, when asked, their attendees with
    // role, attended and paid marks) into a new event, which becomes the current one and
    // is left in editing. Returns its EQUIPID.
    int CopyEvent(bool withAttendees);

    // The instructor's full name of the current event or session; empty without one.
    QString EventInstructorName() const;
    // The full name of the attendee on the current row; empty without one.
    QString AttendeeName() const;
    QString SessionInstructorName() const;

private:
    void prepareAttendee();
    bool enrolled(int personId, int sessionId) const;
    void addRow(int personId, int equipId, int sessionId);
    QString nameOf(const QVariant& memberId) const;

    const TdmEquip& m_equip;
    TTable& m_events;
    TTable* m_people;
    std::unique_ptr<TTable> m_sessions;
    std::unique_ptr<TTable> m_attendees;
    // The date and times of the last session saved, for the next new one.
    bool m_haveLast = false;
    QVariant m_lastDate, m_lastBegin, m_lastEnd;
};
