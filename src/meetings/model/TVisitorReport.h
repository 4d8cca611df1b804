#pragma once

#include "shared/model/TTSReport.h"

#include <QDate>
#include <QVector>

class TDatabase;

// The people who came to an activity's meetings as visitors in a date range, with how often
// they came, their address, phone, e-mail and visitor notes.
class TVisitorReport : public TTSReport {
public:
    enum TTimesVisited { Once, Twice, ThreeOrMore, Any };

    TVisitorReport(const TReportSetup& setup, bool useMetric, TDatabase& db);

    int ActId = 0;
    QDate BeginDate, EndDate;
    TTimesVisited TimesVisited = Once;

    struct TRow {
        QString FullName, Address, Phone, Email, Comment;
        int Visits = 0;
    };
    // The visitors of the range whose number of visits fits TimesVisited, in the order of
    // their last and first names; only people with a household are listed.
    QVector<TRow> Rows() const;
    static bool Fits(TTimesVisited times, int visits);
    // The third title line for the choice and the range.
    QString RangeTitle() const;
    // The Sunday before today, or today on a Sunday.
    static QDate LastSunday(const QDate& today);
    // A visitor's note on the lines below the row, in italics, wrapped within the print area.
    static void PrintNote(ReportCanvas& canvas, const TReportSetup& setup, const QString& note);

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    void setTabs(ReportCanvas& c);

    TDatabase& m_db;
    QVector<TRow> m_rows;
};
