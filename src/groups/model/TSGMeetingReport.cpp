/*
 * Prints a week's small-group meetings in two stages. ReportSystemBeforePrint reads the meetings
 * of the chosen week into m_meetings, and ReportSystemPrint then walks that list and hands each
 * one to printMeeting, which queries the attendance only when its page is due. The list is rebuilt
 * on every run, so changed options take effect at the next print.
 */
#include "groups/model/TSGMeetingReport.h"

#include "core/model/TDatabase.h"
#include "core/model/TFieldDef.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

TSGMeetingReport::TSGMeetingReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = QCoreApplication::translate("TSGMeetingReport", "Small Group Meeting Report");
}

void TSGMeetingReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    m_meetings.clear();
    // The group's name comes with the meeting: a meeting nobody was recorded at still names
    // its group.
    QString sql = QStringLiteral("SELECT M.MEETID, C.NAME, M.MEETDATE, M.LOCATION, M.NOTES FROM QVCelMet M "
                                 "LEFT JOIN QVCells C ON (C.CELLID = M.CELLID) "
                                 "WHERE (M.MEETDATE >= ?) AND (M.MEETDATE <= ?)");
    // Both ends count: a WeekEnding of 14 June gives 8 June to 14 June, seven days.
    QVariantList params{ToStorage(TFieldType::Date, WeekBegin(WeekEnding), 0),
                        ToStorage(TFieldType::Date, WeekEnding, 0)};
    // The condition and its value are added together, so CellId becomes the third parameter and
    // matches the third placeholder.
    if (SingleGroup) {
        sql += QStringLiteral(" AND (M.CELLID = ?)");
        params << CellId;
    }
    sql += QStringLiteral(" ORDER BY M.MEETDATE, C.NAME, M.MEETID");
    auto q = m_db.OpenQuery(sql, params);
    while (q->next()) {
        TMeeting m;
        m.MeetId = q->value(0).toLongLong();
        m.GroupName = q->value(1).toString();
        m.Date = FromStorage(TFieldType::Date, q->value(2)).toDate();
        m.Location = q->value(3).toString();
        m.Notes = q->value(4).toString();
        m_meetings << m;
    }
}

void TSGMeetingReport::ReportSystemPrint(ReportCanvas& c) {
    bool first = true;
    for (const TMeeting& m : std::as_const(m_meetings)) {
        if (c.Aborted())
            return;
        // The break comes before every meeting but the first, so no empty page is left at either
        // end.
        if (!first)
            c.NewPage();
        first = false;
        printMeeting(c, m);
    }
}

void TSGMeetingReport::printMeeting(ReportCanvas& c, const TMeeting& m) {
    auto line = [&](const char* label, const QString& value) {
        c.SetBold(true);
        c.Print(QCoreApplication::translate("TSGMeetingReport", label));
        c.SetBold(false);
        c.Print(value);
        c.NewLine();
    };
    c.ApplyFont(Setup().Item);
    c.NewLine();
    line("Group Name: ", m.GroupName);
    line("Meeting Date: ", TUserValues().FormatDate(m.Date));
    line("Meeting Location: ", m.Location);
    c.NewLine();
    line("Attendance: ", QString());

    auto q = m_db.OpenQuery(QStringLiteral("SELECT A.PRESENT, P.FULLNAME FROM QVCelAtt A "
                                           "LEFT JOIN QVPeople P ON (A.MEMBERID = P.MEMBERID) "
                                           "WHERE (A.MEETID = ?) ORDER BY P.FULLNAME, A.ATTID"),
                            {m.MeetId});
    // The names stand in one column whether or not the mark is there.
    const double markWidth = c.TextWidth(PresentMark() + QLatin1Char(' '));
    // Everyone recorded is listed, present or not; only the mark differs. The left join keeps an
    // attendance row whose person is not found, which then prints with an empty name.
    while (q->next() && !c.Aborted()) {
        const double left = c.SectionLeft();
        if (q->value(0).toBool())
            c.PrintLeft(PresentMark(), left);
        c.PrintLeft(q->value(1).toString(), left + markWidth);
        c.NewLine();
    }
    q.reset();
    c.NewLine();
    line("Meeting Notes:", QString());
    c.PrintMemo(m.Notes, c.SectionLeft(), c.SectionRight());
}
