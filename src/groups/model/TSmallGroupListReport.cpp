/*
 * Prints the rows of the groups table it is given, from first to last, with an optional block of
 * members under each. The preparation step rewinds the table and prepares one member query, which
 * printMembers runs again for each group. The page header builds the two tab layouts, so it has to
 * come before the rows that restore them.
 */
#include "groups/model/TSmallGroupListReport.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include <QCoreApplication>

QString TSmallGroupListReport::IndexOf(TSortOrder order) {
    switch (order) {
    case ByType:
        return QStringLiteral("CELLTYPE");
    case ByDay:
        return QStringLiteral("MEETDAY");
    case ByName:
        break;
    }
    // ByName ends up here, as does a value outside the enum.
    return QStringLiteral("NAME");
}

// Compares against IndexOf, so the two directions cannot drift apart: "meetday" gives ByDay, and
// an index not used by the list gives ByName.
TSmallGroupListReport::TSortOrder TSmallGroupListReport::SortOrderOf(const QString& indexName) {
    for (TSortOrder order : {ByType, ByDay})
        if (indexName.compare(IndexOf(order), Qt::CaseInsensitive) == 0)
            return order;
    return ByName;
}

TSmallGroupListReport::TSmallGroupListReport(const TReportSetup& setup, bool useMetric, TTable& groups)
    : TTSReport(setup, useMetric), m_groups(groups) {
    Title2 = QCoreApplication::translate("TSmallGroupListReport", "Small Group List");
}

void TSmallGroupListReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    m_groups.First();
    // Without members no query is prepared, so printMembers may only be called when IncludeMembers
    // is set.
    if (!IncludeMembers)
        return;
    // Members without a household are listed too, with an empty phone.
    m_members = m_groups.Database().PrepareQuery(
        QStringLiteral("SELECT P.FULLNAME, H.HOMEPHONE, P.EMAIL FROM QVCelMem CM "
                       "JOIN QVPeople P ON (CM.MEMBERID = P.MEMBERID) "
                       "LEFT JOIN QVHouse H ON (P.FAMILYID = H.FAMILYID) "
                       "WHERE (CM.CELLID = ?)%1 ORDER BY P.FULLNAME, CM.UID")
            .arg(IncludeInactive ? QString() : QStringLiteral(" AND (CM.ACTIVE = 1)")));
}

void TSmallGroupListReport::ReportSystemAfterPrint(ReportCanvas&) {
    m_members.reset();
}

// Builds the group and member layouts one after the other, saving each before the tabs are cleared
// for the next. It ends with the group tabs and the item font in force, ready for the rows below.
void TSmallGroupListReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    c.ClearTabs();
    c.SetTab(0.5, ReportAlign::Left, 2);
    for (double width : {1.5, 1.0, 1.0, 2.0})
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, width);
    m_groupTabs = c.Tabs();
    c.ClearTabs();
    c.SetTab(1, ReportAlign::Left, 2);
    for (double width : {1.5, 3.0})
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, width);
    m_memberTabs = c.Tabs();
    c.RestoreTabs(m_groupTabs);
    c.ApplyFont(Setup().Caption);
    // Five captions for the five group tabs; the order has to match the PrintTab calls in
    // ReportSystemPrint.
    for (const char* caption : {"NAME", "TYPE", "DAY", "TIME", "LEADER"})
        c.PrintTab(QCoreApplication::translate("TSmallGroupListReport", caption));
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
    c.ApplyFont(Setup().Item);
}

void TSmallGroupListReport::ReportSystemPrint(ReportCanvas& c) {
    // Controls bound to the table stay still while the loop moves through it. They are enabled
    // again on both ways out, and an exception is passed on.
    m_groups.DisableControls();
    try {
        bool first = true;
        for (; !m_groups.Eof() && !c.Aborted(); m_groups.Next()) {
            if (c.LinesLeft() < 1)
                c.NewPage();
            if (IncludeMembers) {
                if (!first)
                    c.NewLine();
                c.SetBold(true);
            }
            first = false;
            // The previous group's member lines leave their own tabs in force, so the group tabs
            // are set again for each group.
            c.RestoreTabs(m_groupTabs);
            const QTime time = m_groups[QStringLiteral("MEETTIME")].AsTime();
            c.PrintTab(m_groups[QStringLiteral("NAME")].AsString());
            c.PrintTab(m_groups[QStringLiteral("CELLTYPE")].AsString());
            c.PrintTab(m_groups[QStringLiteral("MEETDAY")].AsString());
            c.PrintTab(TUserValues().FormatTime(time));
            c.PrintTab(m_groups[QStringLiteral("LEADER")].AsString());
            c.NewLine();
            if (IncludeMembers) {
                c.SetBold(false);
                c.NewLine();
                printMembers(c);
            }
        }
    } catch (...) {
        m_groups.EnableControls();
        throw;
    }
    m_groups.EnableControls();
}

// Binds the current group's number to the prepared query and prints one line per member. When a
// page fills up, the group's name is repeated as "(continued)" so the remaining members still have
// a heading.
void TSmallGroupListReport::printMembers(ReportCanvas& c) {
    TQuery& q = *m_members;
    q.bindValue(0, m_groups[QStringLiteral("CELLID")].Value());
    q.exec();
    while (q.next() && !c.Aborted()) {
        if (c.LinesLeft() < 1) {
            c.NewPage();
            c.SetBold(true);
            c.Print(m_groups[QStringLiteral("NAME")].AsString() +
                    QCoreApplication::translate("TSmallGroupListReport", " (continued)"));
            c.NewLine();
            c.NewLine();
            c.SetBold(false);
        }
        // Set for every line, because the page header leaves the group tabs in force.
        c.RestoreTabs(m_memberTabs);
        c.PrintTab(q.value(0).toString());
        c.PrintTab(q.value(1).toString());
        c.PrintTab(q.value(2).toString());
        c.NewLine();
    }
    // Releases the result set but keeps the statement prepared for the next group.
    q.finish();
}
