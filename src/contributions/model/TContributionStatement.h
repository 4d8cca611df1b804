#pragma once

#include "contributions/model/TFundSummary.h"
#include "contributions/model/TStatementData.h"
#include "shared/model/TTSReport.h"

class TDatabase;
class TQVGlobals;
class TUserMessages;

// The yearly giving statement: for each contributor a page with the church's address, the
// contributor's, the gifts of the period in three columns, the totals by fund, the total and
// a closing text. A statement that does not fit goes on over further pages, each with the
// heading again; every statement begins on a page of its own, and the page numbers of the
// footer run through the whole report.
class TContributionStatement : public TTSReport {
public:
    TContributionStatement(const TQVGlobals& globals, TDatabase& db, TUserMessages& messages);

    TStatementSelection Selection;
    QString FooterText = DefaultFooterText();

    // The church's block at the top of every statement.
    QString ChurchName, ChurchAddress1, ChurchAddress2, ChurchCity, ChurchState, ChurchZip;

    const TStatementData& Data() const { return m_data; }
    int StatementCount() const { return m_statements; }
    // The name of a person whose statement alone is asked for by name (Selection.MemberId), for
    // the options to show; empty when nobody in the register has that MEMBERID. Throws EQvError
    // with the database's message.
    QString MemberName(int memberId) const;

    static QString DefaultFooterText();
    // An amount as the statement prints it: two decimals, no group separators ("1234.50").
    static QString AmountText(TCurrency amount);
    // "Springfield, IL 62701"; empty when all three are.
    static QString CityLine(const QString& city, const QString& state, const QString& zip);

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    // The statements draw their own heading; the titles are empty.
    void ReportSystemPrintHeader(ReportCanvas&) override {}
    void ReportSystemPrint(ReportCanvas& canvas) override;
    void ReportSystemAfterPrint(ReportCanvas& canvas) override;

private:
    void printStatement(ReportCanvas& c, const TStatementContributor& who);
    // The heading, then an empty gift area sized for the gifts still to be printed.
    void printHeader(ReportCanvas& c, const TStatementContributor& who, int remaining);
    void continueOnNewPage(ReportCanvas& c, const TStatementContributor& who, int remaining);
    void printSummary(ReportCanvas& c, const TStatementContributor& who);
    void rule(ReportCanvas& c) const;

    TDatabase& m_db;
    TUserMessages& m_messages;
    TStatementData m_data;
    TFundSummary m_funds;
    double m_top = 0;        // the top of the page's print area, without the header band
    double m_pageBottom = 0; // the bottom margin with the footer band
    double m_areaBottom = 0; // the bottom of the current gift area
    int m_statements = 0;
};
