#pragma once

#include "meetings/model/TMeetingInfo.h"
#include "shared/model/TTSReport.h"

#include <QStringList>

class TDatabase;

// The sheet attendance is taken on by hand: the activity's members in three columns with a
// blank before each name, a total to fill in at the foot of every column and the totals
// after the last name, then a page of visitor cards.
class TMeetingChecklist : public TTSReport {
public:
    TMeetingChecklist(const TReportSetup& setup, bool useMetric, TDatabase& db, const TMeetingInfo& meeting);

    static constexpr int Columns = 3;
    static constexpr double ColumnGap = 0.25;
    static QString ColumnTotal() { return QStringLiteral("Column Total: _____"); }

    const QStringList& Names() const { return m_names; }

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    bool ReportSystemPrintPage(ReportCanvas& canvas) override;

private:
    bool printNames(ReportCanvas& c);
    void printCards(ReportCanvas& c);

    TDatabase& m_db;
    TMeetingInfo m_meeting;
    QStringList m_names;
    int m_next = 0;
    bool m_cards = false;
};
