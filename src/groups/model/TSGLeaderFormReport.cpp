/*
 * Draws a one-page paper form for each small group, with its members filled in and blank boxes for
 * the leader to complete by hand. ReportSystemBeforePrint fixes the top left corner and prepares
 * two queries, which printGroup runs again for each group and ReportSystemAfterPrint releases.
 * ReportSystemPrint decides which groups are printed, and printGroup reads whichever group the
 * table currently stands on. Nearly everything is placed by distances from that corner, so the
 * parts of the form depend on each other's sizes.
 */
#include "groups/model/TSGLeaderFormReport.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TSettings.h"
#include "core/model/TTable.h"

#include <QCoreApplication>

namespace {

// Serves queries with a single placeholder; binding again replaces the key of the previous run.
void run(TQuery& q, const QVariant& key) {
    q.bindValue(0, key);
    q.exec();
}

// Expects the first name in column 0 and the last name in column 1. Trimming removes the space
// left over when one of them is empty.
QString fullName(const TQuery& q) {
    return (q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString()).trimmed();
}

} // namespace

TSGLeaderFormReport::TSGLeaderFormReport(const TReportSetup& setup, bool useMetric, TTable& groups,
                                         const TSettings& settings)
    : TTSReport(setup, useMetric), m_groups(groups) {
    Title2 = QCoreApplication::translate("TSGLeaderFormReport", "Small Group Leader Weekly Report");
    // The lines are put together once and are the same on each form; trimming keeps stray spaces
    // out when part of the city line is missing.
    m_churchLines << settings.ChurchName << settings.ChurchAddress1
                  << (settings.ChurchCity + QLatin1Char(' ') + settings.ChurchState + QLatin1Char(' ') +
                      settings.ChurchZip)
                         .trimmed()
                  << settings.ChurchPhone;
}

void TSGLeaderFormReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    // The form starts high on the page: it has no title lines above it.
    c.SetMarginTop(0.5);
    // Taken after the top margin is changed, since the whole form is measured from these two
    // values.
    m_left = c.MarginLeft();
    m_top = c.MarginTop();
    TDatabase& db = m_groups.Database();
    // The join leaves out memberships without a person, and UID settles the order of equal names.
    m_members = db.PrepareQuery(QStringLiteral("SELECT P.FIRSTNAME, P.LASTNAME FROM QVCelMem M, QVPeople P "
                                               "WHERE (M.CELLID = ?) AND (M.MEMBERID = P.MEMBERID) "
                                               "ORDER BY P.FULLNAME, M.UID"));
    m_leader = db.PrepareQuery(QStringLiteral("SELECT FIRSTNAME, LASTNAME FROM QVPeople WHERE MEMBERID = ?"));
}

void TSGLeaderFormReport::ReportSystemAfterPrint(ReportCanvas&) {
    m_members.reset();
    m_leader.reset();
}

void TSGLeaderFormReport::ReportSystemPrint(ReportCanvas& c) {
    // Prints the group the table stands on and does not move it.
    if (SingleGroup) {
        if (!m_groups.IsEmpty())
            printGroup(c);
        return;
    }
    // Printing all groups moves through the table itself, so its place is kept and its controls
    // are held still; both are put back on success and on failure.
    const TTable::TBookmark kept = m_groups.GetBookmark();
    m_groups.DisableControls();
    try {
        bool first = true;
        for (m_groups.First(); !m_groups.Eof() && !c.Aborted(); m_groups.Next()) {
            // The break comes before each group except the first, so no blank page follows the
            // last one.
            if (!first)
                c.NewPage();
            first = false;
            printGroup(c);
        }
    } catch (...) {
        m_groups.GotoBookmark(kept);
        m_groups.EnableControls();
        throw;
    }
    m_groups.GotoBookmark(kept);
    m_groups.EnableControls();
}

void TSGLeaderFormReport::printGroup(ReportCanvas& c) {
    const double L = m_left, T = m_top;
    const QString arial = QStringLiteral("Arial");
    const QColor blue(Qt::blue);
    c.SetPen(Qt::black, Qt::SolidLine, 1);

    // The church's address in a box at the top left.
    c.Rectangle(L, T, L + 2.5, T + 1, 0, true);
    c.SetFont(arial, 10);
    c.GotoXY(L + 0.25, T + 0.25);
    for (const QString& line : std::as_const(m_churchLines)) {
        c.PrintLeft(line, L + 0.25);
        // Each line goes one line height below the last, back at the same left edge.
        c.GotoXY(L + 0.25, c.YPos() + c.LineHeight());
    }

    // The form's name in a box beside it.
    c.Rectangle(L + 2.75, T, L + 7, T + 1, 0, true);
    c.SetFont(arial, 18);
    c.SetBold(true);
    c.SetFontColor(blue);
    c.GotoXY(L + 3, T + 0.25);
    c.PrintLeft(QCoreApplication::translate("TSGLeaderFormReport", "SMALL GROUP LEADER"), L + 3);
    c.GotoXY(L + 3, c.YPos() + c.LineHeight());
    c.PrintLeft(QCoreApplication::translate("TSGLeaderFormReport", "WEEKLY REPORT"), L + 3);
    c.SetFontColor(Qt::black);
    c.SetBold(false);

    // The group and its leader, with boxes for the date and the place of this week's meeting.
    c.GotoXY(L, T + 1.4);
    c.ClearTabs();
    // The four columns are 1, 2.5, 1 and 2 wide, so they end at L + 1, L + 3.5, L + 4.5 and L +
    // 6.5. Only the last has a box, the space for writing the date and the place.
    c.SetTab(L, ReportAlign::Right, 1, 5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 2.5, 5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1, 5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 2, 5, ReportTab::BoxAll);
    c.SetFont(arial, 12);
    // Bold is switched off again here, so that the value printed after a label is plain.
    auto label = [&](const QString& text) {
        c.SetBold(true);
        c.PrintTab(text);
        c.SetBold(false);
    };
    label(QCoreApplication::translate("TSGLeaderFormReport", "NAME"));
    c.SetFontColor(blue);
    c.PrintTab(m_groups[QStringLiteral("NAME")].AsString());
    c.SetFontColor(Qt::black);
    label(QCoreApplication::translate("TSGLeaderFormReport", "DATE"));
    // The empty text is deliberate: printing the tab draws its box and leaves it free for
    // handwriting.
    c.PrintTab(QString());
    c.NewLine();
    c.GotoXY(L, c.YPos() + 0.05);
    QString leader;
    // A group without a leader, or whose leader is not found, prints an empty name and keeps the
    // column.
    if (const QVariant id = m_groups[QStringLiteral("LEADERID")].Value(); !id.isNull()) {
        run(*m_leader, id);
        if (m_leader->next())
            leader = fullName(*m_leader);
        // Ends this result so that the prepared query can be run again for the next group.
        m_leader->finish();
    }
    label(QCoreApplication::translate("TSGLeaderFormReport", "LEADER"));
    c.PrintTab(leader);
    label(QCoreApplication::translate("TSGLeaderFormReport", "LOCATION"));
    c.PrintTab(QString());
    c.NewLine();

    // The attendance grid: members on the left, visitors and contacts on the right.
    c.SetFont(arial, 10);
    c.GotoXY(L, T + 2);
    // Kept for the heavy line, which is drawn once the bottom of the grid is known.
    const double gridTop = c.YPos();
    c.ClearTabs();
    bool first = true;
    // Each half is 2.2 + 0.65 + 0.65 = 3.5 wide, so the grid ends at L + 7, level with the box
    // around the form's name.
    for (double width : {2.2, 0.65, 0.65, 2.2, 0.65, 0.65}) {
        c.SetTab(first ? L : ReportCanvas::NA, ReportAlign::Left, width, 5, ReportTab::BoxAll);
        first = false;
    }
    c.SetBold(true);
    for (const char* caption : {"Name", "Meeting", "Contact", "Visitors/Contacts", "Meeting", "Contact"})
        c.PrintTab(QCoreApplication::translate("TSGLeaderFormReport", caption));
    c.SetBold(false);
    c.NewLine();
    run(*m_members, m_groups[QStringLiteral("CELLID")].Value());
    bool more = true;
    for (int row = 0; row < Rows; ++row) {
        // Once the members run out, more stays false and next is not called again. The grid always
        // has Rows lines: with three members, the fourth and later lines are empty boxes. At most
        // Rows members are printed.
        more = more && m_members->next();
        c.PrintTab(more ? fullName(*m_members) : QString());
        // Cells 1 to 5 are the rest of the six columns, left empty for the leader to mark.
        for (int cell = 1; cell < 6; ++cell)
            c.PrintTab(QString());
        c.NewLine();
    }
    m_members->finish();
    c.SetPen(Qt::black, Qt::SolidLine, 10);
    // L + 3.5 is where the member half ends and the visitor half begins. The line is drawn after
    // the rows because only now does YPos give the grid's lower edge.
    c.MoveTo(L + 3.5, gridTop);
    c.LineTo(L + 3.5, c.YPos());
    // Back to the thin pen, so that the heavy one serves for this line alone.
    c.SetPen(Qt::black, Qt::SolidLine, 1);

    // From here the text simply follows the grid, so it moves down if the grid gets more rows.
    c.NewLine();
    c.PrintLn(QCoreApplication::translate("TSGLeaderFormReport", "Total Attendance: _____"));
    c.NewLine();
    c.SetBold(true);
    c.Print(QCoreApplication::translate("TSGLeaderFormReport", "NOTES: "));
    c.SetBold(false);
}
