/*
 * Prints one meeting in three sections, each starting on a new page: regular attendance, visitors,
 * and members not seen for a while. Before printing, Collect reads the database into three sorted
 * lists, and the print methods work from those. The page header takes its title from m_section, so
 * ReportSystemPrint changes that field before it asks for the next page. The attendance totals
 * come from the counts held in the meeting info, apart from the number of names listed.
 */
#include "meetings/model/TMeetingReport.h"

#include "meetings/model/TVisitorReport.h"

#include "core/model/TDatabase.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QCollator>
#include <QHash>
#include <algorithm>

namespace {

// Reads just the first ten characters, so 2024-03-03 and 2024-03-03T10:00 give the same day. Null
// or unreadable text gives an invalid date, which Collect tests for.
QDate storedDate(const QVariant& v) {
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// What one pass over the attendance rows yields for a person. LastPresent is the latest day marked
// present, as visitor or regular, up to this meeting's date, and stays invalid when there is none.
struct TPersonRows {
    QVector<bool> Marks; // the regular rows at this meeting
    QDate LastPresent;
};

} // namespace

TMeetingReport::TMeetingReport(const TReportSetup& setup, bool useMetric, TDatabase& db,
                               const TMeetingInfo& meeting, int absentDays)
    : TTSReport(setup, useMetric), m_db(db), m_meeting(meeting), m_absentDays(absentDays) {
    Title2 = QStringLiteral("Meeting Report");
}

// Someone last present before the returned day has been away for at least absentDays days. For a
// meeting on 29 March and 28 days the limit is 2 March: a last visit on 1 March is listed, one on
// 2 March is not.
QDate TMeetingReport::AbsentBefore(const QDate& meetDate, int absentDays) {
    return meetDate.addDays(-(absentDays - 1));
}

void TMeetingReport::Collect() {
    m_attendees.clear();
    m_absentees.clear();
    m_visitors.clear();
    const TMeetingInfo& m = m_meeting;

    // Every attendance row of the activity's members, of any meeting of any activity.
    QHash<int, TPersonRows> rows;
    {
        auto q = m_db.OpenQuery(
            QStringLiteral("SELECT PERSONID, MEETID, VISITOR, PRESENT, MEETDATE FROM QVAttend "
                           "WHERE PERSONID IN (SELECT MEMBERID FROM QVGrpMem WHERE ACTID = ?)"),
            {m.ActId});
        while (q->next()) {
            TPersonRows& r = rows[q->value(0).toInt()];
            const bool visitor = q->value(2).toInt() != 0;
            const bool present = q->value(3).toInt() != 0;
            if (q->value(1).toInt() == m.MeetId && !visitor)
                r.Marks << present;
            const QDate d = storedDate(q->value(4));
            // Later meetings do not count toward the last attendance.
            if (present && d.isValid() && d <= m.MeetDate && (!r.LastPresent.isValid() || d > r.LastPresent))
                r.LastPresent = d;
        }
    }
    const QDate limit = AbsentBefore(m.MeetDate, m_absentDays);
    {
        auto q = m_db.OpenQuery(QStringLiteral("SELECT G.MEMBERID, P.FULLNAME, H.HOMEPHONE FROM QVGrpMem G "
                                               "LEFT JOIN QVPeople P ON P.MEMBERID = G.MEMBERID "
                                               "LEFT JOIN QVHouse H ON H.FAMILYID = P.FAMILYID "
                                               "WHERE G.ACTID = ? ORDER BY G.UID"),
                                {m.ActId});
        while (q->next()) {
            // A member without attendance rows gets an empty record here, with no marks and no
            // last date, and so appears in neither list. Two regular rows at this meeting give two
            // attendance lines.
            const TPersonRows r = rows.value(q->value(0).toInt());
            const QString name = q->value(1).toString();
            for (bool present : r.Marks)
                m_attendees << TAttendee{name, present};
            if (r.LastPresent.isValid() && r.LastPresent < limit) {
                const QString phone = name.isEmpty() ? QString() : q->value(2).toString();
                // A tab follows each of name, phone and date, and printAbsentees splits the line
                // there. The name stands first, so sorting the whole lines puts them in name
                // order.
                m_absentees << name + QLatin1Char('\t') + phone + QLatin1Char('\t') +
                                   TUserValues().FormatDate(r.LastPresent) + QLatin1Char('\t');
            }
        }
    }
    TMeetingInfo::SortNames(m_absentees);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(m_attendees.begin(), m_attendees.end(), [&](const TAttendee& a, const TAttendee& b) {
        return collator.compare(a.Name, b.Name) < 0;
    });

    // The inner join drops visitor rows whose person is not in QVPeople, while the left join keeps
    // visitors without a household. The subquery takes one note per row, the one with the lowest
    // ATTNOTEID, so several notes cannot repeat a visitor.
    auto q = m_db.OpenQuery(
        QStringLiteral(
            "SELECT P.FULLNAME, P.VISITNOTES, H.FAMILYID, H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, "
            "H.ZIP, H.HOMEPHONE, "
            "(SELECT N.ATTNOTE FROM QVAttNot N WHERE N.ATTID = A.ATTID ORDER BY N.ATTNOTEID LIMIT 1) "
            "FROM QVAttend A JOIN QVPeople P ON P.MEMBERID = A.PERSONID "
            "LEFT JOIN QVHouse H ON H.FAMILYID = P.FAMILYID "
            "WHERE A.MEETID = ? AND A.VISITOR = 1 ORDER BY A.ATTID"),
        {m.MeetId});
    while (q->next()) {
        TVisitor v;
        v.Name = q->value(0).toString().left(50);
        v.Comment1 = q->value(1).toString().left(256);
        v.Comment2 = q->value(9).toString().left(256);
        // FAMILYID is null when the join found no household, and address and phone then stay
        // empty. Columns 3 to 7 run from ADDRESS1 to ZIP; a blank one still adds its joining
        // space.
        if (!q->value(2).isNull()) {
            QStringList parts;
            for (int i = 3; i <= 7; ++i)
                parts << q->value(i).toString();
            v.Address = parts.join(QLatin1Char(' ')).left(50);
            v.Phone = q->value(8).toString().left(20);
        }
        m_visitors << v;
    }
    std::stable_sort(m_visitors.begin(), m_visitors.end(), [&](const TVisitor& a, const TVisitor& b) {
        return collator.compare(a.Name, b.Name) < 0;
    });
}

void TMeetingReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    Collect();
    // Set back to the start, so that printing again does not begin with the title of the last
    // section.
    m_section = Attendance;
}

void TMeetingReport::ReportSystemPrintHeader(ReportCanvas& c) {
    // Indexed by m_section, so the order must match the values of Attendance, VisitorList and
    // AbsenteeList.
    const char* parts[] = {"Attendance", "Visitors", "Absentees"};
    Title2 = m_meeting.PageTitle(QLatin1String(parts[m_section]));
    PrintStandardHeader(c);
}

void TMeetingReport::ReportSystemPrint(ReportCanvas& c) {
    printAttendance(c);
    m_section = VisitorList;
    c.NewPage();
    printVisitors(c);
    m_section = AbsenteeList;
    c.NewPage();
    printAbsentees(c);
}

void TMeetingReport::printAttendance(ReportCanvas& c) {
    c.ApplyFont(Setup().Item);
    c.SetColumns(3, 0.25);
    const QString mark = CheckMark();
    for (const TAttendee& a : m_attendees) {
        if (c.Aborted())
            return;
        // Columns are numbered from 0, so 2 is the last of the three. A page is started here only
        // when that column is full, and the columns are then set up again.
        if (c.LinesLeft() < 1 && c.CurrentColumn() >= 2) {
            c.NewPage();
            c.SetColumns(3, 0.25);
        }
        if (a.Present) {
            c.Print(mark);
        } else {
            c.Print(QStringLiteral(" ")); // the line is claimed (and broken) as for a mark
            c.SetXPos(c.SectionLeft() + c.TextWidth(mark));
        }
        c.PrintLn(a.Name);
    }
    // With 42 in all and 5 visitors, Total Regulars is 37. Total Listed can differ from it, since
    // absent members are listed too, and a regular from outside the activity is counted but not
    // listed.
    const QStringList totals = {QStringLiteral("Total Listed: ") + QString::number(m_attendees.size()),
                                QStringLiteral("Total Regulars: ") +
                                    QString::number(m_meeting.Total - m_meeting.Visitors),
                                QStringLiteral("Total Visitors: ") + QString::number(m_meeting.Visitors),
                                QStringLiteral("Total Attendance: ") + QString::number(m_meeting.Total)};
    c.NewLine();
    for (const QString& line : totals)
        c.PrintLn(line);
    c.ClearColumns();
}

void TMeetingReport::ruleBelowCaptions(ReportCanvas& c) {
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
}

void TMeetingReport::visitorTabs(ReportCanvas& c) {
    c.ClearTabs();
    c.SetTab(0.5, ReportAlign::Left, 2);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 3.5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.5);
}

void TMeetingReport::printVisitors(ReportCanvas& c) {
    visitorTabs(c);
    c.ApplyFont(Setup().Caption);
    c.PrintTab(QStringLiteral("Name/Comments"));
    c.PrintTab(QStringLiteral("Address"));
    c.PrintTab(QStringLiteral("Phone"));
    c.NewLine();
    ruleBelowCaptions(c);
    c.ApplyFont(Setup().Item);
    for (const TVisitor& v : m_visitors) {
        if (c.Aborted())
            return;
        // Asks for two lines, so that a visitor's row is not begun on the last line of a page.
        if (c.LinesLeft() < 2)
            c.NewPage();
        c.ApplyFont(Setup().Item);
        c.PrintTabRow({v.Name, v.Address, v.Phone});
        const QString notes[] = {v.Comment1.trimmed(), v.Comment2.trimmed()};
        if (!notes[0].isEmpty() || !notes[1].isEmpty()) {
            // Blank notes are skipped. Once a note has been printed the visitor tabs are set
            // again, so the next row does not depend on the tabs PrintNote leaves.
            for (const QString& n : notes)
                if (!n.isEmpty())
                    TVisitorReport::PrintNote(c, Setup(), n);
            visitorTabs(c);
        }
        c.NewLine();
    }
}

void TMeetingReport::printAbsentees(ReportCanvas& c) {
    c.ClearTabs();
    c.SetTab(0.5, ReportAlign::Left, 2);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.5);
    c.ApplyFont(Setup().Caption);
    c.PrintTab(QStringLiteral("Name"));
    c.PrintTab(QStringLiteral("Phone"));
    c.PrintTab(QStringLiteral("Last Date Attended"));
    c.NewLine();
    ruleBelowCaptions(c);
    c.ApplyFont(Setup().Item);
    for (const QString& line : m_absentees) {
        if (c.Aborted())
            return;
        if (c.LinesLeft() < 1)
            c.NewPage();
        const QStringList parts = line.split(QLatin1Char('\t'));
        // The tab that ends each line makes split return a fourth, empty part; stopping one short
        // prints just the name, phone and date.
        for (int i = 0; i + 1 < parts.size(); ++i)
            c.PrintTab(parts[i]);
        c.NewLine();
    }
    c.ClearTabs();
}
