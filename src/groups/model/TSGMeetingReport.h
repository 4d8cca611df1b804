#pragma once

#include "shared/model/TTSReport.h"

#include <QDate>
#include <QString>
#include <QVector>

class TDatabase;

// The small-group meeting report: one page per meeting held in the seven days that end on
// the chosen day, with the group, date, place, who was there (a mark before each one present)
// and the meeting's notes.
class TSGMeetingReport : public TTSReport {
public:
    TSGMeetingReport(const TReportSetup& setup, bool useMetric, TDatabase& db);

    QDate WeekEnding = QDate::currentDate();
    // Only the meetings of one group (CellId); otherwise those of every group.
    bool SingleGroup = true;
    qint64 CellId = 0;

    // The first day of the week that ends on the given day.
    static QDate WeekBegin(const QDate& weekEnding) { return weekEnding.addDays(-6); }
    // What stands before a person who was there.
    static QString PresentMark() { return QStringLiteral("\u221A"); }

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    struct TMeeting {
        qint64 MeetId = 0;
        QString GroupName, Location, Notes;
        QDate Date;
    };
    void printMeeting(ReportCanvas& c, const TMeeting& meeting);

    TDatabase& m_db;
    QVector<TMeeting> m_meetings;
};
