/*
 * Prints the attendee list of one session or one event. Before printing, the rows are read into
 * memory as maps keyed by upper-case field name, and the first row also supplies the event details
 * for the header. The header step then prints those details and sets the column tabs, and the
 * print step writes one tab row per person into these columns. Mode picks the query and the header
 * lines, while Format picks the columns, so header and rows must agree on Format.
 */
#include "equipping/model/TClassListReport.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>
#include <QDate>
#include <QTime>

#include <algorithm>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TClassListReport", text);
}
QString text(const QVariantMap& row, const char* field) {
    return row.value(QLatin1String(field)).toString();
}
// A null or missing value converts to false and prints as the blank line.
QString mark(const QVariant& v) {
    return v.toBool() ? QStringLiteral("__X__") : QStringLiteral("_____");
}
} // namespace

TClassListReport::TClassListReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = tr("Equipping Report");
}

// Both queries use inner joins, so a person without a household row is left out. In event mode the
// lowest ATTID stands for the person: with enrolments 12 and 15 in one event, only 12 is listed,
// and its role, attended and paid values are the ones printed.
void TClassListReport::ReadRows() {
    m_rows.clear();
    std::unique_ptr<TQuery> q;
    if (Mode == SessionMode) {
        q = m_db.OpenQuery(
            QStringLiteral(
                "SELECT P.FULLNAME, H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, H.ZIP, H.HOMEPHONE, "
                "P.EMAIL, EP.ROLE, EP.ATTEND, EP.PAID, E.NAME, E.EQUIPDATE, ES.TITLE, ES.BEGINTIME "
                "FROM QVEquPeo EP JOIN QVEquSes ES ON (EP.SESSIONID = ES.SESSIONID) "
                "JOIN QVEquip E ON (ES.EQUIPID = E.EQUIPID) "
                "JOIN QVPeople P ON (EP.PERSONID = P.MEMBERID) "
                "JOIN QVHouse H ON (P.FAMILYID = H.FAMILYID) "
                "WHERE EP.SESSIONID = ? ORDER BY P.FULLNAME, EP.ATTID"),
            {SessionId});
    } else {
        // One row per person: the first enrolment of the person in the event.
        q = m_db.OpenQuery(
            QStringLiteral("SELECT P.FULLNAME, H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, H.ZIP, H.HOMEPHONE, "
                           "P.EMAIL, EP.ROLE, EP.ATTEND, EP.PAID, E.NAME, E.EQUIPDATE "
                           "FROM QVEquPeo EP JOIN QVEquip E ON (EP.EQUIPID = E.EQUIPID) "
                           "JOIN QVPeople P ON (EP.PERSONID = P.MEMBERID) "
                           "JOIN QVHouse H ON (P.FAMILYID = H.FAMILYID) "
                           "WHERE EP.EQUIPID = ? AND EP.ATTID = (SELECT min(X.ATTID) FROM QVEquPeo X "
                           "WHERE X.EQUIPID = EP.EQUIPID AND X.PERSONID = EP.PERSONID) "
                           "ORDER BY P.FULLNAME, EP.PERSONID"),
            {EquipId});
    }
    while (q->next()) {
        QVariantMap row;
        // Map keys are case-sensitive, so the names are stored in upper case to match the lookups
        // whatever case the database reports.
        const TQueryRow r = q->record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toUpper(), q->value(i));
        m_rows << row;
    }
    // The header names the event even when no one is enrolled yet.
    if (m_rows.isEmpty()) {
        // The same choice of mode as above, but without the attendee tables, whose joins would
        // give no row here.
        auto e =
            Mode == SessionMode
                ? m_db.OpenQuery(QStringLiteral("SELECT E.NAME, E.EQUIPDATE, ES.TITLE, ES.BEGINTIME FROM "
                                                "QVEquSes ES JOIN QVEquip E ON (ES.EQUIPID = E.EQUIPID) "
                                                "WHERE ES.SESSIONID = ?"),
                                 {SessionId})
                : m_db.OpenQuery(QStringLiteral("SELECT NAME, EQUIPDATE FROM QVEquip WHERE EQUIPID = ?"),
                                 {EquipId});
        // If the event or session doesn't exist either, m_header keeps what it had.
        if (e->next()) {
            QVariantMap head;
            const TQueryRow r = e->record();
            for (int i = 0; i < r.count(); ++i)
                head.insert(r.fieldName(i).toUpper(), e->value(i));
            m_header = head;
        }
    }
}

QString TClassListReport::AddressText(const QVariantMap& row) {
    QString address;
    // With "1 Elm St", no second line, "Troy", "NY" and "12180" the result is "1 Elm St Troy, NY
    // 12180 ". Empty parts add no separator, and the last part keeps its trailing space.
    for (const char* f : {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP"}) {
        const QString part = text(row, f);
        if (part.isEmpty())
            continue;
        address += part + (qstrcmp(f, "CITY") == 0 ? QStringLiteral(", ") : QStringLiteral(" "));
    }
    return address;
}

void TClassListReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    Title2 = Mode == SessionMode ? tr("Session Attendee List") : tr("Event Attendee List");
    // Cleared before reading because ReadRows sets the header only when there are no rows;
    // otherwise details from an earlier run could remain.
    m_header.clear();
    ReadRows();
    if (!m_rows.isEmpty())
        m_header = m_rows.first();
}

void TClassListReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    c.ClearTabs();
    c.NewLine();
    c.ApplyFont(Setup().Item);
    // Turns bold off again before the value, so captions stand out and the next text starts from
    // the normal weight.
    auto boldThen = [&](const QString& caption, const QString& value) {
        c.SetBold(true);
        c.Print(caption);
        c.SetBold(false);
        c.Print(value);
    };
    boldThen(tr("Event Name: "), text(m_header, "NAME"));
    c.NewLine();
    if (Mode == SessionMode) {
        boldThen(tr("Session Title: "), text(m_header, "TITLE"));
        c.NewLine();
    }
    const QDate date = m_header.value(QStringLiteral("EQUIPDATE")).toDate();
    boldThen(tr("Date: "), TUserValues().FormatDate(date));
    if (Mode == SessionMode) {
        // The time is read from its ISO text; an empty or unreadable text gives an invalid QTime,
        // which is passed on to FormatTime.
        const QTime begin = QTime::fromString(text(m_header, "BEGINTIME"), Qt::ISODate);
        boldThen(tr("     Time: "), TUserValues().FormatTime(begin));
    }
    boldThen(QStringLiteral("     ") + InstructorLabel + QStringLiteral(": "), InstructorName);
    c.NewLine();
    c.NewLine();
    c.ApplyFont(Setup().Caption);
    c.SetBold(true);
    // The widths add up to 7.5 for the address format and 6.5 for the attendance format.
    // ReportSystemPrint must supply its cells in the same order and number.
    const QVector<QPair<double, QString>> columns =
        Format == AddressFormat
            ? QVector<QPair<double, QString>>{{1.75, tr("Name")},
                                              {3, tr("Address")},
                                              {1, tr("Phone")},
                                              {1.75, tr("E-Mail")}}
            : QVector<QPair<double, QString>>{
                  {2, tr("Name")}, {1, tr("Phone")}, {1.5, tr("Role")}, {1, tr("Attend")}, {1, tr("Paid")}};
    // Side by side from the left edge of the print area; a column that would reach past its
    // right edge (wide margins) is narrowed to end there.
    QVector<double> widths;
    QStringList captions;
    for (const auto& column : columns) {
        widths << column.first;
        captions << column.second;
    }
    c.SetColumnTabs(c.SectionLeft(), widths, 1);
    c.PrintTabRow(captions);
    c.SetBold(false);
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    // Read after the captions are printed, because the rule is placed relative to the position
    // they leave behind.
    const double y = c.YPos(); // just under the captions
    c.MoveTo(c.SectionLeft() - 0.1, y);
    c.LineTo(c.SectionRight() + 0.1, y);
    c.SetPen(Qt::black, Qt::SolidLine, 1);
    // The rows are printed with the font that is active when the header ends, so the item font is
    // restored here.
    c.ApplyFont(Setup().Item);
}

void TClassListReport::ReportSystemPrint(ReportCanvas& c) {
    for (const QVariantMap& row : std::as_const(m_rows)) {
        if (c.Aborted())
            return;
        // Checked before each row, so that a row starts on a page with at least one line left.
        if (c.LinesLeft() < 1)
            c.NewPage();
        // A long address or e-mail address is made smaller, then wrapped, within its column.
        if (Format == AddressFormat)
            c.PrintTabRow(
                {text(row, "FULLNAME"), AddressText(row), text(row, "HOMEPHONE"), text(row, "EMAIL")});
        else
            c.PrintTabRow({text(row, "FULLNAME"), text(row, "HOMEPHONE"), text(row, "ROLE"),
                           mark(row.value(QStringLiteral("ATTEND"))),
                           mark(row.value(QStringLiteral("PAID")))});
    }
}
