#include "equipping/model/TClassListReport.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>

namespace {
QString text(const QVariantMap& row, const char* field) {
    return row.value(QLatin1String(field)).toString();
}
QString mark(const QVariant& v) {
    return v.toBool() ? QStringLiteral("__X__") : QStringLiteral("_____");
}
} // namespace

TClassListReport::TClassListReport(const TReportSetup& setup, bool useMetric, TDatabase& db)
    : TTSReport(setup, useMetric), m_db(db) {
    Title2 = QStringLiteral("Equipping Report");
}

void TClassListReport::ReadRows() {
    m_rows.clear();
    std::unique_ptr<QSqlQuery> q;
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
        const QSqlRecord r = q->record();
        for (int i = 0; i < r.count(); ++i)
            row.insert(r.fieldName(i).toUpper(), q->value(i));
        m_rows << row;
    }
    // The header names the event even when no one is enrolled yet.
    if (m_rows.isEmpty()) {
        auto e =
            Mode == SessionMode
                ? m_db.OpenQuery(QStringLiteral("SELECT E.NAME, E.EQUIPDATE, ES.TITLE, ES.BEGINTIME FROM "
                                                "QVEquSes ES JOIN QVEquip E ON (ES.EQUIPID = E.EQUIPID) "
                                                "WHERE ES.SESSIONID = ?"),
                                 {SessionId})
                : m_db.OpenQuery(QStringLiteral("SELECT NAME, EQUIPDATE FROM QVEquip WHERE EQUIPID = ?"),
                                 {EquipId});
        if (e->next()) {
            QVariantMap head;
            const QSqlRecord r = e->record();
            for (int i = 0; i < r.count(); ++i)
                head.insert(r.fieldName(i).toUpper(), e->value(i));
            m_header = head;
        }
    }
}

QString TClassListReport::AddressText(const QVariantMap& row) {
    QString address;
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
    Title2 =
        Mode == SessionMode ? QStringLiteral("Session Attendee List") : QStringLiteral("Event Attendee List");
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
    auto boldThen = [&](const QString& caption, const QString& value) {
        c.SetBold(true);
        c.Print(caption);
        c.SetBold(false);
        c.Print(value);
    };
    boldThen(QStringLiteral("Event Name: "), text(m_header, "NAME"));
    c.NewLine();
    if (Mode == SessionMode) {
        boldThen(QStringLiteral("Session Title: "), text(m_header, "TITLE"));
        c.NewLine();
    }
    const QDate date = m_header.value(QStringLiteral("EQUIPDATE")).toDate();
    boldThen(QStringLiteral("Date: "), date.isValid() ? ShortDate(date) : QString());
    if (Mode == SessionMode) {
        const QTime begin = QTime::fromString(text(m_header, "BEGINTIME"), Qt::ISODate);
        boldThen(QStringLiteral("     Time: "),
                 begin.isValid() ? begin.toString(QStringLiteral("h:mm AP")) : QString());
    }
    boldThen(QStringLiteral("     ") + InstructorLabel + QStringLiteral(": "), InstructorName);
    c.NewLine();
    c.NewLine();
    c.ApplyFont(Setup().Caption);
    c.SetBold(true);
    const QVector<QPair<double, QString>> columns =
        Format == AddressFormat ? QVector<QPair<double, QString>>{{1.75, QStringLiteral("Name")},
                                                                  {3, QStringLiteral("Address")},
                                                                  {1, QStringLiteral("Phone")},
                                                                  {1.75, QStringLiteral("E-Mail")}}
                                : QVector<QPair<double, QString>>{{2, QStringLiteral("Name")},
                                                                  {1, QStringLiteral("Phone")},
                                                                  {1.5, QStringLiteral("Role")},
                                                                  {1, QStringLiteral("Attend")},
                                                                  {1, QStringLiteral("Paid")}};
    bool first = true;
    for (const auto& column : columns) {
        c.SetTab(first ? c.SectionLeft() : ReportCanvas::NA, ReportAlign::Left, column.first, 1);
        first = false;
    }
    for (const auto& column : columns)
        c.PrintTab(column.second);
    c.SetBold(false);
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    const double y = c.YPos(); // just under the captions
    c.MoveTo(c.SectionLeft() - 0.1, y);
    c.LineTo(c.SectionRight() + 0.1, y);
    c.SetPen(Qt::black, Qt::SolidLine, 1);
    c.ApplyFont(Setup().Item);
}

void TClassListReport::ReportSystemPrint(ReportCanvas& c) {
    for (const QVariantMap& row : std::as_const(m_rows)) {
        if (c.Aborted())
            return;
        if (c.LinesLeft() < 1)
            c.NewPage();
        if (Format == AddressFormat) {
            c.PrintTab(text(row, "FULLNAME"));
            c.PrintTab(AddressText(row));
            c.PrintTab(text(row, "HOMEPHONE"));
            c.PrintTab(text(row, "EMAIL"));
        } else {
            c.PrintTab(text(row, "FULLNAME"));
            c.PrintTab(text(row, "HOMEPHONE"));
            c.PrintTab(text(row, "ROLE"));
            c.PrintTab(mark(row.value(QStringLiteral("ATTEND"))));
            c.PrintTab(mark(row.value(QStringLiteral("PAID"))));
        }
        c.NewLine();
    }
}
