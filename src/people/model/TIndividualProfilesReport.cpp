/*
 * Prints one profile per person by walking a people table from its first row and drawing each
 * current row on the report canvas. Fields of the person come straight from the table's current
 * row, while groups, activities and visits are queried by that person's MEMBERID. Optional
 * sections print their caption only when there is something below it. The globals, database and
 * table are held by reference and must outlive the report, and the table must stay on the same row
 * while a profile is being printed.
 */
#include "people/model/TIndividualProfilesReport.h"

#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TIndividualProfilesReport", text);
}
} // namespace

TIndividualProfilesReport::TIndividualProfilesReport(const TQVGlobals& globals, TDatabase& database,
                                                     TTable& people)
    : TTSReport(globals.ReportSetup, globals.Settings.UseMetric), m_globals(globals), m_db(database),
      m_people(people) {
    Title1 = globals.Settings.ChurchName;
    Title2 = tr("Individual Profile");
}

bool TIndividualProfilesReport::MayIncludePastoralCare() const {
    // Read from the globals at each call, so the answer follows the current user and is not fixed
    // when the report is created.
    return m_globals.CurrentUserIsAdmin;
}

void TIndividualProfilesReport::ReportSystemPrint(ReportCanvas& c) {
    // Keeps controls bound to the table from following the cursor through the whole run;
    // EnableControls after the loop is its counterpart. The cursor itself stays where the loop
    // ended.
    m_people.DisableControls();
    bool first = true;
    // An abort is noticed between two people, so a profile that has been started is still
    // finished.
    for (m_people.First(); !m_people.Eof() && !c.Aborted(); m_people.Next()) {
        // The break comes before each person but the first, which avoids a blank page at the start
        // or the end. An empty table prints nothing.
        if (!first)
            c.NewPage();
        first = false;
        printProfile(c);
    }
    m_people.EnableControls();
}

void TIndividualProfilesReport::printProfile(ReportCanvas& c) {
    auto text = [this](const char* field) { return m_people[QLatin1String(field)].AsString(); };
    const TUserValues values;
    auto date = [&](const char* field) { return values.FormatDate(m_people[QLatin1String(field)].AsDate()); };

    const double left = c.SectionLeft();
    // Three columns side by side: they start at 0, 2 and 5 from the left edge with widths 2, 3 and
    // 2.5, so each begins where the one before ends. A changed width means moving the columns to
    // its right as well.
    auto setTabs = [&](int shade) {
        c.ClearTabs();
        c.SetTab(left, ReportAlign::Left, 2, 1, 0, shade);
        c.SetTab(left + 2, ReportAlign::Left, 3, 1, 0, shade);
        c.SetTab(left + 5, ReportAlign::Left, 2.5, 1, 0, shade);
    };
    // The heading row is shaded with 10; the tabs are set again with 0 below because the shade
    // belongs to the tab.
    setTabs(10);
    c.ApplyFont(Setup().Caption);
    c.PrintTabRow(
        {text("FULLNAME"), tr("Household: ") + text("FAMILY"), tr("Relationship: ") + text("RELATION")});
    c.NewLine();

    setTabs(0);
    c.ApplyFont(Setup().Item);
    c.PrintTabRow({tr("Status: ") + text("STATUSST"), tr("Occupation: ") + text("OCCUPATION"),
                   tr("Home Phone: ") + text("HOMEPHONE")});
    c.PrintTabRow({tr("M/F: ") + text("GENDER"), tr("Employer: ") + text("EMPLOYER"),
                   tr("Cell Phone: ") + text("CELLPHONE")});
    c.PrintTabRow({tr("First Visit: ") + date("FIRSTVISIT"), tr("Anniversary: ") + date("MARRIED"),
                   tr("Work Phone: ") + text("WORKPHONE")});
    c.PrintTabRow({tr("Date Joined: ") + date("MEMBERSHIP"), tr("Birthdate: ") + date("BIRTHDATE"),
                   tr("E-Mail: ") + text("EMAIL")});
    c.NewLine();
    // The address and the sections after it are placed with PrintLeft and do not use the columns.
    c.ClearTabs();

    c.ApplyFont(Setup().Caption);
    c.PrintLeft(tr("Address"), left);
    c.NewLine();
    c.ApplyFont(Setup().Item);
    c.PrintLeft(text("ADDRESS1"), left);
    c.NewLine();
    // The second address line is left out when empty, so that no gap appears above the city.
    if (!text("ADDRESS2").isEmpty()) {
        c.PrintLeft(text("ADDRESS2"), left);
        c.NewLine();
    }
    c.PrintLeft(text("CITY") + QStringLiteral(", ") + text("STATE") + QLatin1Char(' ') + text("ZIP"), left);
    c.NewLine();

    // The key for the queries below, taken while the table is still on this person.
    const int memberId = m_people[QStringLiteral("MEMBERID")].AsInteger();
    if (IncludeNotes) {
        const QString notes = text("NOTES");
        // Notes of nothing but blanks count as none, and then the caption is left out too.
        if (!notes.trimmed().isEmpty()) {
            c.NewLine();
            c.ApplyFont(Setup().Caption);
            c.PrintLeft(tr("Notes"), left);
            c.NewLine();
            c.ApplyFont(Setup().Item);
            // The canvas starts a new page between two lines wherever the notes need one.
            c.PrintMemo(notes, left, c.SectionRight());
        }
    }
    if (IncludeSmallGroups)
        printSection(
            c, tr("Small Groups"),
            names(QStringLiteral("SELECT C.NAME FROM QVCelMem M JOIN QVCells C ON (M.CELLID = C.CELLID) "
                                 "WHERE (M.MEMBERID = ?) ORDER BY C.NAME"),
                  memberId));
    if (IncludeActivities)
        printSection(
            c, tr("Activities"),
            names(QStringLiteral("SELECT G.DESCR FROM QVGrpMem M JOIN QVGroups G ON (G.ACTID = M.ACTID) "
                                 "WHERE (M.MEMBERID = ?) ORDER BY G.DESCR"),
                  memberId));
    // The right is checked again at the moment of printing, so setting IncludePastoralCare is not
    // enough to get the section for a user who is no administrator.
    if (IncludePastoralCare && MayIncludePastoralCare())
        printVisits(c, memberId);
    c.NewLine();
}

// Runs a query with one placeholder, filled with the member's number, and collects its first
// column. The order is that of the query, and no rows give an empty list, which printSection then
// skips.
QStringList TIndividualProfilesReport::names(const QString& sql, int memberId) const {
    QStringList out;
    auto q = m_db.OpenQuery(sql, {memberId});
    while (q->next())
        out << q->value(0).toString();
    return out;
}

void TIndividualProfilesReport::printSection(ReportCanvas& c, const QString& caption,
                                             const QStringList& lines) {
    if (lines.isEmpty())
        return;
    c.NewLine();
    c.ApplyFont(Setup().Caption);
    c.PrintLeft(caption, c.SectionLeft());
    c.NewLine();
    c.ApplyFont(Setup().Item);
    for (const QString& line : lines) {
        c.PrintLeft(line, c.SectionLeft());
        c.NewLine();
    }
}

void TIndividualProfilesReport::printVisits(ReportCanvas& c, int memberId) {
    // The outer join keeps visits whose pastor is not among the people; the name is then empty and
    // the line ends in "()". VISITID settles the order of visits on the same date. The values are
    // read by position below, so a change to the selected columns must be carried over there.
    auto q = m_db.OpenQuery(QStringLiteral("SELECT V.VISITDATE, V.NOTES, P.FULLNAME FROM QVVisits V "
                                           "LEFT OUTER JOIN QVPeople P ON (V.PASTORID = P.MEMBERID) "
                                           "WHERE (V.PERSONID = ?) ORDER BY V.VISITDATE, V.VISITID"),
                            {memberId});
    const TUserValues values;
    bool any = false;
    while (q->next()) {
        // The caption waits for the first row, as the number of visits is not known beforehand;
        // without visits nothing is printed.
        if (!any) {
            c.NewLine();
            c.ApplyFont(Setup().Caption);
            c.PrintLeft(tr("Pastoral Care"), c.SectionLeft());
            c.NewLine();
            c.ApplyFont(Setup().Item);
            any = true;
        }
        c.NewLine();
        c.SetBold(true);
        const QString pastor = q->value(2).toString();
        c.PrintLeft(values.FormatDate(q->value(0).toDate()) + QStringLiteral(" (") + pastor +
                        QLatin1Char(')'),
                    c.SectionLeft());
        c.NewLine();
        // Bold covers the line with date and pastor and must be off again before the notes.
        c.SetBold(false);
        const QString notes = q->value(1).toString();
        if (!notes.trimmed().isEmpty())
            c.PrintMemo(notes, c.SectionLeft(), c.SectionRight());
    }
}
