#include "meetings/model/TMeetingChecklist.h"

#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TMeetingChecklist", text);
}
const QString Rule = QString(38, QLatin1Char('_'));
} // namespace

TMeetingChecklist::TMeetingChecklist(const TReportSetup& setup, bool useMetric, TDatabase& db,
                                     const TMeetingInfo& meeting)
    : TTSReport(setup, useMetric), m_db(db), m_meeting(meeting) {
    Title2 = tr("Meeting Checklist");
}

void TMeetingChecklist::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    // Every membership of the activity, active or not; a member no longer in the register
    // keeps an empty line.
    m_names.clear();
    auto q = m_db.OpenQuery(QStringLiteral("SELECT P.FULLNAME FROM QVGrpMem G "
                                           "LEFT JOIN QVPeople P ON P.MEMBERID = G.MEMBERID "
                                           "WHERE G.ACTID = ? ORDER BY G.UID"),
                            {m_meeting.ActId});
    while (q->next())
        m_names << q->value(0).toString();
    TMeetingInfo::SortNames(m_names);
    m_next = 0;
    m_cards = false;
}

void TMeetingChecklist::ReportSystemPrintHeader(ReportCanvas& c) {
    Title2 = m_meeting.PageTitle(m_cards ? tr("Visitors") : QString());
    PrintStandardHeader(c);
    if (c.CurrentPage() == 1) {
        // The total of the whole meeting is asked for at the top of the first page.
        c.SetMarginTop(c.MarginTop() - HeaderBand);
        c.Home();
        c.ApplyFont(Setup().Caption);
        c.PrintRight(tr("Total Attendance: _____"), c.SectionRight());
        c.SetMarginTop(c.MarginTop() + HeaderBand);
        c.Home();
    }
    c.ApplyFont(Setup().Item);
}

bool TMeetingChecklist::ReportSystemPrintPage(ReportCanvas& c) {
    if (m_cards) {
        printCards(c);
        return false;
    }
    if (printNames(c))
        return true;
    m_cards = true; // the header of the next page already belongs to the cards
    return true;
}

bool TMeetingChecklist::printNames(ReportCanvas& c) {
    c.ApplyFont(Setup().Item);
    c.SetColumns(Columns, ColumnGap);
    while (m_next < m_names.size() && !c.Aborted()) {
        if (c.LinesLeft() < 1) {
            if (c.CurrentColumn() >= Columns - 1) {
                c.ClearColumns();
                return true; // the page is full: another name page
            }
        } else if (c.LinesLeft() == 2) {
            c.NewLine();
            c.PrintLn(ColumnTotal());
            continue;
        }
        c.PrintLn(QStringLiteral("_____ ") + m_names[m_next++]);
    }
    const QStringList totals = {ColumnTotal(), tr("Total Listed: ") + QString::number(m_names.size()),
                                tr("Total Regulars: _____"), tr("Total Visitors: _____"),
                                tr("Total Attendance: _____")};
    for (const QString& line : totals) {
        c.NewLine();
        c.PrintLn(line);
    }
    c.ClearColumns();
    return false;
}

void TMeetingChecklist::printCards(ReportCanvas& c) {
    c.ClearColumns();
    c.GotoXY(c.MarginLeft(), std::max(c.YPos(), 1.25));
    // A label wider than its 0.75-inch stop ("COMMENTS:") is printed a little smaller, whole,
    // rather than cut at the stop or run into the rule beside it.
    const auto labelled = [&](const QString& label) { c.PrintTabRow({label, Rule, label, Rule}); };
    for (int row = 0; row < 6 && !c.Aborted(); ++row) {
        c.ClearTabs();
        c.SetTab(0.5, ReportAlign::Left, 0.75);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 3);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 0.75);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 3);
        c.SetFont(QStringLiteral("Arial"), 10);
        labelled(tr("NAME(S):"));
        labelled(tr("ADDRESS:"));
        labelled(QString());
        labelled(tr("PHONE:"));
        labelled(tr("COMMENTS:"));
        c.NewLine();
        c.SetFont(QStringLiteral("Arial"), 8);
        c.ClearTabs();
        c.SetTab(0.5, ReportAlign::Left, 3.75);
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, 3.75);
        const QString boxes = tr("___ First time  ___ Have home church  ___ Pastoral visit desired");
        c.PrintTab(boxes);
        c.PrintTab(boxes);
        c.NewLine();
        c.NewLine();
        c.NewLine();
        c.NewLine();
    }
    c.ClearTabs();
}
