#pragma once

#include "shared/model/TTSReport.h"

#include <QDate>
#include <QVector>

class TTable;

// The Birthday/Anniversary Report: the people of a people table (with its filter and the
// household lookups) whose birth date or wedding anniversary falls between two days of the
// year, with the date and the home phone. A range whose From day comes after its Thru day
// runs over the year's end (15 December to 15 January) and lists December first.
class TDateReport : public TTSReport {
public:
    enum TDateType { Birthdays, Anniversaries, Both };
    enum TSortBy { ByName, ByMonthDay, ByDate };

    // One listed person.
    struct TRow {
        QString FullName;
        QDate Date;
        QString HomePhone;
    };

    // people: an open table object of people with the household lookups; the report reads it
    // from its first row.
    TDateReport(const TReportSetup& setup, bool useMetric, TTable& people);

    int FromMonth = 1, FromDay = 1, ThruMonth = 12, ThruDay = 31;
    TDateType DateType = Birthdays;
    TSortBy SortBy = ByName;
    // Birth dates with their year; without it "Jan 5".
    bool ShowBirthdateYear = true;

    // Whether month/day lies in the range From..Thru, which may run over the year's end.
    static bool InRange(int fromMonth, int fromDay, int thruMonth, int thruDay, const QDate& date);
    // The rows of one date field ("BIRTHDATE" or "MARRIED") in the report's range and order.
    QVector<TRow> Rows(const QString& dateField) const;
    // The title line for the date type.
    static QString TitleFor(TDateType type);

protected:
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    void printSection(ReportCanvas& canvas, const QString& dateField);

    TTable& m_people;
};
