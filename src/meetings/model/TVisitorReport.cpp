#include "meetings/model/TVisitorReport.h"

#include "core/model/TDatabase.h"

#include <QSqlQuery>

TVisitorReport::TVisitorReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = QStringLiteral("Visitors Report");
}

bool TVisitorReport::Fits(TTimesVisited times, int visits) {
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
    return today.addDays(-(today.dayOfWeek() % 7));
}

QString TVisitorReport::RangeTitle() const {
    const char* texts[] = {"(One visit between %1 and %2)", "(Two visit between %1 and %2)",
                           "(Three or more visits between %1 and %2)",
                           "(Any number of visits between %1 and %2)"};
    return QString::fromLatin1(texts[TimesVisited]).arg(ShortDate(BeginDate), ShortDate(EndDate));
}

QVector<TVisitorReport::TRow> TVisitorReport::Rows() const {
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
    c.SetTab(0.5, ReportAlign::Left, 1.8);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 3);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1.7);
}

void TVisitorReport::ReportSystemPrintHeader(ReportCanvas& c) {
    Title3 = RangeTitle();
    PrintStandardHeader(c);
    c.ApplyFont(Setup().Caption);
    setTabs(c);
    c.PrintTab(QStringLiteral("Name/Comments"));
    c.PrintTab(QStringLiteral("Address"));
    c.PrintTab(QStringLiteral("Phone"));
    c.PrintTab(QStringLiteral("E-mail"));
    c.NewLine();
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
        c.PrintTab(r.FullName + QStringLiteral(" (") + QString::number(r.Visits) + QLatin1Char(')'));
        c.PrintTab(r.Address);
        c.PrintTab(r.Phone);
        c.PrintTab(r.Email);
        c.NewLine();
        if (!r.Comment.isEmpty()) {
            c.SetItalic(true);
            c.ClearTabs();
            c.PrintLn(QStringLiteral("   ") + r.Comment);
            setTabs(c);
            c.SetItalic(false);
        }
    }
}
