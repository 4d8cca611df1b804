/*
 * Prints pastoral visits from rows read in one query at the start of the run.
 * ReportSystemBeforePrint calls ReadRows, which checks access, picks the visits by VisitId or
 * MemberId and keeps each as a map from column name to value. ReportSystemPrint then walks those
 * rows, using printPerson for the heading and printVisit for the visit itself.
 */
#include "care/model/TVisitationsReport.h"

#include "care/model/TdmVisits.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QDate>

namespace {
// The person's, the household's and the status code's columns under names of their own, so
// that those the joined tables share stay apart.
const char* const VisitsSql =
    "SELECT V.VISITID, V.PERSONID, V.VISITDATE, V.NOTES, P.FIRSTNAME, P.LASTNAME, P.FULLNAME, P.RELATION, "
    "P.OCCUPATION, P.EMPLOYER, P.WORKPHONE, H.FULLNAME AS HOUSEHOLD, H.ADDRESS1, H.ADDRESS2, H.CITY, "
    "H.STATE, H.ZIP, H.HOMEPHONE, C.DESCR, PP.FULLNAME AS PASTOR "
    "FROM QVVisits V JOIN QVPeople P ON (V.PERSONID = P.MEMBERID) "
    "JOIN QVHouse H ON (P.FAMILYID = H.FAMILYID) JOIN QVCodes C ON (C.CODEID = P.STATUSID) "
    "LEFT OUTER JOIN QVPeople PP ON (V.PASTORID = PP.MEMBERID) ";

// A column that is null or absent gives an empty string, so a visit without a pastor prints an
// empty name.
QString text(const QVariantMap& row, const char* field) {
    return row.value(QLatin1String(field)).toString();
}
} // namespace

TVisitationsReport::TVisitationsReport(const TReportSetup& setup, bool useMetric, const TdmVisits& visits)
    : TTSReport(setup, useMetric), m_visits(visits) {
    Title2 = QStringLiteral("Pastoral Care Report");
}

// Checks access before the old rows are cleared or the database is asked. Clearing lets the same
// report object run again without doubling its rows.
void TVisitationsReport::ReadRows() {
    m_visits.RequireAccess();
    m_rows.clear();
    QString sql = QLatin1String(VisitsSql);
    QVariantList params;
    // VisitId wins when both are set, and 0 counts as set. With VisitId 12 and MemberId 7 just
    // visit 12 is read; with VisitId -1 and MemberId 7 the whole history of person 7 is.
    if (VisitId >= 0) {
        sql += QStringLiteral("WHERE (V.VISITID = ?)");
        params << VisitId;
    } else if (MemberId >= 0) {
        // Newest first; visits of one day in the order they were entered, the latest first.
        sql += QStringLiteral("WHERE (V.PERSONID = ?) ORDER BY V.VISITDATE DESC, V.VISITID DESC");
        params << MemberId;
    } else {
        // Without a selector the query would have no WHERE and would read the visits of everybody.
        throw EQvError(QStringLiteral("No visit or person was chosen for the Pastoral Care Report."));
    }
    auto q = m_visits.Database().OpenQuery(sql, params);
    while (q->next()) {
        QVariantMap row;
        const TQueryRow r = q->record();
        // Names are put in upper case because the printing code looks them up that way and map
        // keys are case-sensitive. The aliases HOUSEHOLD and PASTOR keep those names apart from
        // the person's own FULLNAME.
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toUpper(), q->value(i));
        m_rows << row;
    }
}

void TVisitationsReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    // Read before printing begins, so a refusal or a missing selector stops the run before a visit
    // is printed.
    ReadRows();
}

// Prints nothing when no rows were found, and looks for an abort before each visit.
void TVisitationsReport::ReportSystemPrint(ReportCanvas& c) {
    const bool oneVisit = VisitId >= 0;
    for (int i = 0; i < m_rows.size() && !c.Aborted(); ++i) {
        const QVariantMap& row = m_rows[i];
        if (oneVisit && i > 0)
            c.NewPage();
        // In a history every row belongs to the same person, so the particulars are taken from the
        // first row and printed once. Three visits give one heading and three visit blocks.
        if (oneVisit || i == 0)
            printPerson(c, row);
        printVisit(c, row);
        // A thin line closes each visit of a history; a single visit needs no divider.
        if (!oneVisit) {
            c.SetPen(Qt::black, Qt::SolidLine, 1);
            c.MoveTo(c.SectionLeft(), c.YPos());
            c.LineTo(c.SectionRight(), c.YPos());
            c.NewLine();
        }
        c.NewLine();
    }
}

// Any row of the person will do, since the query repeats the person's and household's columns on
// each visit.
void TVisitationsReport::printPerson(ReportCanvas& c, const QVariantMap& row) const {
    c.ClearTabs();
    c.ApplyFont(Setup().Title2);
    c.PrintLeft(text(row, "FIRSTNAME") + QLatin1Char(' ') + text(row, "LASTNAME"), c.SectionLeft());
    c.NewLine();
    // Worked out once and used for both ends, which keeps the heavy rule level and a little below
    // the name.
    const double y = c.YPos() + 0.1;
    c.SetPen(Qt::black, Qt::SolidLine, 10);
    c.MoveTo(c.SectionLeft(), y);
    c.LineTo(c.SectionRight(), y);
    // Back to the thin pen, so the heavy one does not carry over into later lines.
    c.SetPen(Qt::black, Qt::SolidLine, 1);
    c.ApplyFont(Setup().Caption);
    c.NewLine();
    c.NewLine();
    // Caption and value stay on the current line; the caller ends it, which lets Household and
    // Relation share one.
    auto boldThen = [&](const QString& caption, const QString& value) {
        c.SetBold(true);
        c.Print(caption);
        c.SetBold(false);
        c.Print(value);
    };
    c.PrintLn(text(row, "FULLNAME"));
    boldThen(QStringLiteral("Status: "), text(row, "DESCR"));
    c.NewLine();
    boldThen(QStringLiteral("Household: "), text(row, "HOUSEHOLD"));
    boldThen(QStringLiteral("   Relation: "), text(row, "RELATION"));
    c.NewLine();
    c.NewLine();
    c.SetBold(true);
    c.PrintLn(QStringLiteral("Address:"));
    c.SetBold(false);
    c.PrintLn(text(row, "ADDRESS1"));
    // Skipped when empty, so that no blank line splits the address.
    if (!text(row, "ADDRESS2").isEmpty())
        c.PrintLn(text(row, "ADDRESS2"));
    c.PrintLn(text(row, "CITY") + QStringLiteral(", ") + text(row, "STATE") + QLatin1Char(' ') +
              text(row, "ZIP"));
    boldThen(QStringLiteral("Home Phone: "), text(row, "HOMEPHONE"));
    c.NewLine();
    c.NewLine();
    boldThen(QStringLiteral("Occupation: "), text(row, "OCCUPATION"));
    if (!text(row, "EMPLOYER").isEmpty()) {
        boldThen(QStringLiteral("    Employer: "), text(row, "EMPLOYER"));
        boldThen(QStringLiteral("Work Phone: "), text(row, "WORKPHONE"));
    }
    c.NewLine();
    c.NewLine();
}

void TVisitationsReport::printVisit(ReportCanvas& c, const QVariantMap& row) const {
    c.ApplyFont(Setup().Caption);
    c.SetBold(true);
    c.SetUnderline(true);
    const QDate date = row.value(QStringLiteral("VISITDATE")).toDate();
    c.Print(QStringLiteral("Date: ") + TUserValues().FormatDate(date) + QStringLiteral("   Contacted By: ") +
            text(row, "PASTOR"));
    c.NewLine();
    // Bold and underline are switched off before the notes, which would otherwise inherit them
    // from the date line.
    c.SetBold(false);
    c.SetUnderline(false);
    c.ApplyFont(Setup().Item);
    // The canvas breaks the page between lines whenever the notes need more than are left.
    QString notes;
    notes = text(row, "NOTES");
    if (!notes.isEmpty())
        c.PrintMemo(notes, c.SectionLeft(), c.SectionRight());
}
