/*
 * Prints one activity's member list from data read in full beforehand. ReportSystemBeforePrint
 * turns the queries into two heading lines and a list of members; the header and body methods then
 * print from these and ask the database nothing. The header also defines the member columns and
 * saves them in m_memberTabs, which the body restores for each member because a note replaces the
 * tabs.
 */
#include "groups/model/TActivityMembersReport.h"

#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

namespace {
// Gives the free functions and methods here one translation context, the report's class name.
QString tr(const char* text) {
    return QCoreApplication::translate("TActivityMembersReport", text);
}
} // namespace

TActivityMembersReport::TActivityMembersReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = tr("Activity Report");
}

void TActivityMembersReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    // Emptied first, so that a second run that finds no activity does not print the heading of the
    // one before.
    m_activityLine.clear();
    m_detailLine.clear();
    {
        // The outer join keeps an activity that has no leader; the name after "Leader:" is then
        // blank.
        auto q =
            m_db.OpenQuery(QStringLiteral("SELECT G.DESCR, P.FULLNAME, G.CATEGORY, G.MEETING FROM QVGroups G "
                                          "LEFT OUTER JOIN QVPeople P ON (P.MEMBERID = G.LEADERID) "
                                          "WHERE (G.ACTID = ?)"),
                           {ActId});
        if (q->next()) {
            m_activityLine =
                tr("Activity: ") + q->value(0).toString() + tr("   Leader: ") + q->value(1).toString();
            QStringList details;
            if (const QString category = q->value(2).toString(); !category.isEmpty())
                details << tr("Category: ") + category;
            if (const QString meeting = q->value(3).toString(); !meeting.isEmpty())
                details << tr("Meeting: ") + meeting;
            // Only the filled-in parts are joined: a category "Youth" with no meeting gives
            // "Category: Youth" and no trailing gap. With neither, the line stays empty and the
            // header leaves it out.
            m_detailLine = details.join(QStringLiteral("   "));
        }
    }
    m_members.clear();
    // Outer joins keep a membership whose person or household is not found, with those columns
    // blank. The %1 becomes the active-only condition or nothing, and UID settles the order of
    // people with the same name.
    auto q =
        m_db.OpenQuery(QStringLiteral("SELECT M.ACTIVE, P.FULLNAME, M.ROLE, H.HOMEPHONE, P.EMAIL, M.NOTES "
                                      "FROM QVGrpMem M "
                                      "LEFT OUTER JOIN QVPeople P ON (P.MEMBERID = M.MEMBERID) "
                                      "LEFT OUTER JOIN QVHouse H ON (H.FAMILYID = P.FAMILYID) "
                                      "WHERE (M.ACTID = ?)%1 ORDER BY P.FULLNAME, M.UID")
                           .arg(IncludeInactive ? QString() : QStringLiteral(" AND (M.ACTIVE = 1)")),
                       {ActId});
    while (q->next())
        m_members << TMember{q->value(0).toBool(),   q->value(1).toString(), q->value(2).toString(),
                             q->value(3).toString(), q->value(4).toString(), q->value(5).toString()};
}

void TActivityMembersReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    c.ClearTabs();
    c.ApplyFont(Setup().Caption);
    c.PrintLn(m_activityLine);
    if (!m_detailLine.isEmpty())
        c.PrintLn(m_detailLine);
    c.NewLine();
    // NA starts a column where the one before it ends, so the columns begin at 0.5, 1.0, 3.0, 4.5
    // and 5.5 and the last ends at 8.0.
    c.SetTab(0.5, ReportAlign::Center, 0.5);
    for (double width : {2.0, 1.5, 1.0, 2.5})
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, width);
    m_memberTabs = c.Tabs();
    for (const char* caption : {"Active", "Name", "Role", "Phone", "E-Mail"})
        c.PrintTab(tr(caption));
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
    // A page can turn in the middle of the list, so the header must leave the item font set for
    // the rows that follow.
    c.ApplyFont(Setup().Item);
}

void TActivityMembersReport::ReportSystemPrint(ReportCanvas& c) {
    for (const TMember& m : std::as_const(m_members)) {
        if (c.Aborted())
            return;
        // A note of nothing but spaces counts as none and takes no line.
        const QString note = PrintNotes ? m.Notes.trimmed() : QString();
        // A member and the note under them stay on one page.
        if (c.LinesLeft() < 1 || (!note.isEmpty() && c.LinesLeft() < 2))
            c.NewPage();
        c.RestoreTabs(m_memberTabs);
        // An inactive member still prints an empty tab; skipping it would move the name into the
        // "Active" column.
        c.PrintTab(m.Active ? QStringLiteral("X") : QString());
        c.PrintTab(m.FullName);
        c.PrintTab(m.Role);
        c.PrintTab(m.Phone);
        c.PrintTab(m.Email);
        c.NewLine();
        if (!note.isEmpty()) {
            c.ClearTabs();
            // The note starts at 0.5 + 0.75 = 1.25, a little inside the name column, and ends at
            // 8.0 like the member's own line.
            c.SetTab(0.5, ReportAlign::Center, 0.75);
            c.SetTab(ReportCanvas::NA, ReportAlign::Left, 6.75);
            c.SetItalic(true);
            c.PrintTab(QString());
            c.PrintTab(note);
            c.NewLine();
            c.SetItalic(false);
            c.RestoreTabs(m_memberTabs);
        }
    }
}
