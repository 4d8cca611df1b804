#pragma once

#include <QDate>
#include <memory>

class TTable;
class TdmCells;

// The Small Group Meeting dialog's own data: the groups its (fixed) group box names, and the
// one meeting being added or changed. Saving a new meeting also gives it its attendance, in
// the same transaction, so that a meeting never exists without the rows it started with.
class TCellMeetingData {
public:
    explicit TCellMeetingData(const TdmCells& cells);
    ~TCellMeetingData();

    TTable& Groups() const { return *m_groups; }
    TTable& Meeting() const { return *m_meeting; }

    // A new meeting of the group, held today unless the date is changed; not stored until Save.
    void NewMeeting(qint64 cellId);
    // The meeting, put into editing. Throws EQvError when it no longer exists.
    void EditMeeting(qint64 cellId, qint64 meetId);
    bool IsNew() const { return m_new; }

    // Stores the meeting and returns its number. A new meeting gets one attendance row per member
    // of the group, present as given; a meeting moved to another date takes its attendance
    // with it. When any of it fails nothing is stored and the meeting stays as typed.
    qint64 Save(bool defaultPresent);
    void Cancel();

private:
    std::unique_ptr<TTable> m_groups, m_meeting;
    bool m_new = false;
    QDate m_storedDate; // of the meeting being changed, as it was read
};
