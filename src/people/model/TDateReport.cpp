/*
 * Lists people whose birthday or wedding anniversary falls between two days of the year. The print
 * step runs one section for each requested kind of date, and each section has Rows scan the people
 * table, keep the dates that InRange accepts and sort them. Range test and sorting share one
 * month-and-day number, so a range may run over the year's end.
 */
#include "people/model/TDateReport.h"

#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include <QCollator>
#include <QCoreApplication>
#include <QLocale>
#include <algorithm>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TDateReport", text);
}

// Gives a number that sorts like the calendar, not a true count of days: 5 March is 305 and 31
// December is 1231. The gaps between months do no harm because the results are only compared.
int dayOfYear(int month, int day) {
    return month * 100 + day;
}
} // namespace

TDateReport::TDateReport(const TReportSetup& setup, bool useMetric, TTable& people)
    : TTSReport(setup, useMetric), m_people(people) {
    Title2 = tr("Birthday/Anniversary Report");
}

QString TDateReport::TitleFor(TDateType type) {
    switch (type) {
    case Birthdays:
        return tr("Birthday Report");
    case Anniversaries:
        return tr("Anniversary Report");
    case Both:
        break;
    }
    return tr("Birthday/Anniversary Report");
}

// The year of the date is ignored. From 15 December (1215) to 10 January (110), 20 December (1220)
// and 5 January (105) are in, while 1 March (301) is out. A person without a valid date is never
// in range.
bool TDateReport::InRange(int fromMonth, int fromDay, int thruMonth, int thruDay, const QDate& date) {
    if (!date.isValid())
        return false;
    const int from = dayOfYear(fromMonth, fromDay);
    const int thru = dayOfYear(thruMonth, thruDay);
    const int day = dayOfYear(date.month(), date.day());
    if (from <= thru)
        return day >= from && day <= thru;
    // Over the year's end: from the From day to 31 December, and from 1 January to Thru.
    return day >= from || day <= thru;
}

// Walks the table from its first row to its end and leaves it there, so the caller's current row
// is lost.
QVector<TDateReport::TRow> TDateReport::Rows(const QString& dateField) const {
    QVector<TRow> rows;
    m_people.DisableControls();
    const QString fullName = QStringLiteral("FULLNAME");
    const QString phone = QStringLiteral("HOMEPHONE");
    for (m_people.First(); !m_people.Eof(); m_people.Next()) {
        const QDate date = m_people[dateField].AsDate();
        if (InRange(FromMonth, FromDay, ThruMonth, ThruDay, date))
            rows << TRow{m_people[fullName].AsString(), date, m_people[phone].AsString()};
    }
    m_people.EnableControls();

    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const int from = dayOfYear(FromMonth, FromDay);
    // In calendar order from the From day: the days before it belong to the next year.
    auto calendarKey = [from](const QDate& d) {
        // Adding 10000 lifts a day above the largest plain key, 1231. With a From day of 1215, 20
        // December stays 1220 and 5 January becomes 10105, so it sorts after it.
        const int day = dayOfYear(d.month(), d.day());
        return day < from ? day + 10000 : day;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const TRow& a, const TRow& b) {
        if (SortBy == ByMonthDay && calendarKey(a.Date) != calendarKey(b.Date))
            return calendarKey(a.Date) < calendarKey(b.Date);
        // Here the year counts, so the earliest full date comes first. Equal dates, like equal
        // calendar days above, fall through to the name comparison.
        if (SortBy == ByDate && a.Date != b.Date)
            return a.Date < b.Date;
        return collator.compare(a.FullName, b.FullName) < 0;
    });
    return rows;
}

void TDateReport::ReportSystemPrintHeader(ReportCanvas& canvas) {
    // Set again for each header because DateType can be changed after construction.
    Title2 = TitleFor(DateType);
    PrintStandardHeader(canvas);
}

void TDateReport::ReportSystemPrint(ReportCanvas& c) {
    if (DateType != Anniversaries)
        printSection(c, QStringLiteral("BIRTHDATE"));
    if (DateType == Both)
        c.NewLine();
    if (DateType != Birthdays)
        printSection(c, QStringLiteral("MARRIED"));
}

void TDateReport::printSection(ReportCanvas& c, const QString& dateField) {
    const bool birthdays = dateField == QLatin1String("BIRTHDATE");
    const QVector<TRow> rows = Rows(dateField);
    c.ClearTabs();
    c.SetColumnTabs(c.SectionLeft(), {2, 2, 2});
    c.ApplyFont(Setup().Caption);
    c.PrintTab(tr("Name"));
    c.PrintTab(birthdays ? tr("Birth Date") : tr("Anniversary Date"));
    c.PrintTab(tr("Home Phone"));
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
    c.ApplyFont(Setup().Item);
    const TUserValues values;
    const QLocale locale;
    for (const TRow& row : rows) {
        if (c.Aborted())
            return;
        if (c.LinesLeft() < 1)
            c.NewPage();
        // Only birthdays can lose their year, printing as "Mar 5"; anniversaries are always
        // printed with FormatDate.
        const QString date = birthdays && !ShowBirthdateYear
                                 ? locale.toString(row.Date, QStringLiteral("MMM d"))
                                 : values.FormatDate(row.Date);
        c.PrintTabRow({row.FullName, date, row.HomePhone});
    }
}
