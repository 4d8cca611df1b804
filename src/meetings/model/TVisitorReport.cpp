/*
 * Prints who visited one activity between two dates, with the number of visits and how to reach
 * each person. The caller sets ActId, the dates and TimesVisited before printing; the before-print
 * step then reads the rows once into m_rows, and the print step walks through them. The page
 * header sets the column tabs and the item font that the rows rely on, while notes are printed
 * without tabs, so the two layouts have to be switched back and forth.
 */
#include "meetings/model/TVisitorReport.h"

#include "core/model/TDatabase.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

#include <algorithm>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TVisitorReport", text);
}
} // namespace

TVisitorReport::TVisitorReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = tr("Visitors Report");
}

bool TVisitorReport::Fits(TTimesVisited times, int visits) {
    // Once and Twice are exact, so three visits fit neither of them, while ThreeOrMore has no
    // upper limit. Any accepts every count.
    switch (times) {
    case Once:
        return visits == 1;
    case Twice:
        return visits == 2;
    case ThreeOrMore:
        return visits >= 3;
    case Any:
        break;
    }
    return true;
}

QDate TVisitorReport::LastSunday(const QDate& today) {
    // Qt numbers the days from Monday as 1 to Sunday as 7, and the remainder turns Sunday into 0:
    // a Wednesday goes back 3 days, a Saturday 6, and a Sunday stays where it is.
    return today.addDays(-(today.dayOfWeek() % 7));
}

QString TVisitorReport::RangeTitle() const {
    // TimesVisited is the index into this array, so the texts must stay in the order of the enum,
    // and a new enum value needs a text here.
    const char* texts[] = {QT_TRANSLATE_NOOP("TVisitorReport", "(One visit between %1 and %2)"),
                           QT_TRANSLATE_NOOP("TVisitorReport", "(Two visit between %1 and %2)"),
                           QT_TRANSLATE_NOOP("TVisitorReport", "(Three or more visits between %1 and %2)"),
                           QT_TRANSLATE_NOOP("TVisitorReport", "(Any number of visits between %1 and %2)")};
    return tr(texts[TimesVisited])
        .arg(TUserValues().FormatDate(BeginDate), TUserValues().FormatDate(EndDate));
}

QVector<TVisitorReport::TRow> TVisitorReport::Rows() const {
    // The count is of attendance rows, not of different days, so two visitor rows of one person on
    // the same day count as two visits. Both end dates belong to the range.
    QVector<TRow> rows;
    // Inner joins: a visitor without a household is not listed.
    auto q = m_db.OpenQuery(
        QStringLiteral(
            "SELECT P.FULLNAME, H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, H.ZIP, H.HOMEPHONE, P.EMAIL, "
            "P.VISITNOTES, P.USER1, COUNT(A.PERSONID) AS ACOUNT, P.LASTNAME, P.FIRSTNAME "
            "FROM QVAttend A "
            "JOIN QVGroups G ON G.ACTID = A.ACTID "
            "JOIN QVPeople P ON P.MEMBERID = A.PERSONID "
            "JOIN QVHouse H ON P.FAMILYID = H.FAMILYID "
            "WHERE A.VISITOR = 1 AND A.ACTID = ? AND A.MEETDATE BETWEEN ? AND ? "
            "GROUP BY A.PERSONID, P.FULLNAME, H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, H.ZIP, "
            "H.HOMEPHONE, P.EMAIL, P.VISITNOTES, P.USER1, P.LASTNAME, P.FIRSTNAME "
            "ORDER BY P.LASTNAME, P.FIRSTNAME"),
        {ActId, BeginDate.toString(Qt::ISODate), EndDate.toString(Qt::ISODate)});
    while (q->next()) {
        const int visits = q->value(10).toInt();
        // The count is tested here and not in the SQL, so one query serves all the choices: with
        // Twice, a person with three visits in the range is skipped altogether.
        if (!Fits(TimesVisited, visits))
            continue;
        TRow r;
        r.Visits = visits;
        r.FullName = q->value(0).toString();
        r.Address = q->value(1).toString() + QLatin1Char(' ') + q->value(2).toString() + QLatin1Char(' ') +
                    q->value(3).toString() + QStringLiteral(", ") + q->value(4).toString() +
                    QLatin1Char(' ') + q->value(5).toString();
        r.Phone = q->value(6).toString();
        r.Email = q->value(7).toString();
        // The visit notes come first; USER1 is printed only for a person who has none.
        r.Comment = q->value(8).toString().isEmpty() ? q->value(9).toString() : q->value(8).toString();
        rows << r;
    }
    return rows;
}

void TVisitorReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    m_rows = Rows();
}

void TVisitorReport::setTabs(ReportCanvas& c) {
    c.ClearTabs();
    // Name, address, phone and e-mail side by side; a column that would reach past the
    // print area (wide margins) is narrowed to end at it.
    c.SetColumnTabs(0.5, {1.8, 3.0, 1.0, 1.7});
}

void TVisitorReport::PrintNote(ReportCanvas& c, const TReportSetup& setup, const QString& note) {
    // Indented by three blanks and wrapped within the print area; a note that runs onto the
    // next page stays in italics below that page's captions.
    const QString indent = QStringLiteral("   ");
    c.ApplyFont(setup.Item);
    c.SetItalic(true);
    c.ClearTabs();
    // The indent is printed in front of each wrapped line, so its width is taken off before
    // wrapping. The item font and italics must be set by now, since the text is measured with
    // them.
    const double width = c.SectionRight() - c.SectionLeft() - c.TextWidth(indent);
    for (const QString& line : c.WrapText(note, width)) {
        if (c.Aborted())
            return;
        if (c.LinesLeft() < 1) {
            c.NewPage();
            // The header of the new page leaves the upright item font and the column tabs behind,
            // so the note's own settings are made again.
            c.ApplyFont(setup.Item);
            c.SetItalic(true);
            c.ClearTabs();
        }
        c.PrintLn(indent + line);
    }
    c.SetItalic(false);
}

void TVisitorReport::ReportSystemPrintHeader(ReportCanvas& c) {
    // Built here, at printing, so the title follows the dates and the choice set after
    // construction.
    Title3 = RangeTitle();
    PrintStandardHeader(c);
    c.ApplyFont(Setup().Caption);
    setTabs(c);
    c.PrintTabRow({tr("Name/Comments"), tr("Address"), tr("Phone"), tr("E-mail")});
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
    c.ApplyFont(Setup().Item);
}

void TVisitorReport::ReportSystemPrint(ReportCanvas& c) {
    for (const TRow& r : m_rows) {
        if (c.Aborted())
            return;
        if (c.LinesLeft() < 1)
            c.NewPage();
        c.ApplyFont(Setup().Item);
        // Long addresses and e-mail addresses are made smaller, then wrapped, within their columns.
        c.PrintTabRow({r.FullName + QStringLiteral(" (") + QString::number(r.Visits) + QLatin1Char(')'),
                       r.Address, r.Phone, r.Email});
        if (!r.Comment.isEmpty()) {
            PrintNote(c, Setup(), r.Comment);
            // PrintNote has cleared the tabs, and the next row would lose its columns without
            // this.
            setTabs(c);
        }
    }
}
