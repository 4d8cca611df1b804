#pragma once

#include "meetings/model/TMeetingInfo.h"
#include "shared/model/TTSReport.h"

#include <QStringList>
#include <QVector>

class TDatabase;

// What was recorded at one meeting: the activity's regular attendees with a mark for those
// present and the meeting's totals, the visitors with address, phone and notes, and the
// members who have not been present for a number of days (the absentees).
class TMeetingReport : public TTSReport {
public:
    // absentDays: the "AbsentDays" setting.
    TMeetingReport(const TReportSetup& setup, bool useMetric, TDatabase& db, const TMeetingInfo& meeting,
                   int absentDays);

    struct TAttendee {
        QString Name;
        bool Present = false;
    };
    // One visitor as printed; each value cut to the length the list keeps.
    struct TVisitor {
        QString Name;     // 50
        QString Comment1; // 256, the person's permanent notes
        QString Address;  // 50
        QString Phone;    // 20
        QString Comment2; // 256, the note of this visit
    };
    // Fills the three lists as they will be printed (run before printing; public for tests).
    void Collect();
    const QVector<TAttendee>& Attendees() const { return m_attendees; }
    // "name<TAB>phone<TAB>last date<TAB>", sorted.
    const QStringList& Absentees() const { return m_absentees; }
    const QVector<TVisitor>& Visitors() const { return m_visitors; }

    // The day before which a member's last attendance makes him an absentee.
    static QDate AbsentBefore(const QDate& meetDate, int absentDays);
    static QString CheckMark() { return QString(QChar(0x221A)); }

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    enum TSection { Attendance, VisitorList, AbsenteeList };
    void printAttendance(ReportCanvas& c);
    void printVisitors(ReportCanvas& c);
    void printAbsentees(ReportCanvas& c);
    void ruleBelowCaptions(ReportCanvas& c);
    void visitorTabs(ReportCanvas& c);

    TDatabase& m_db;
    TMeetingInfo m_meeting;
    int m_absentDays;
    TSection m_section = Attendance;
    QVector<TAttendee> m_attendees;
    QStringList m_absentees;
    QVector<TVisitor> m_visitors;
};
