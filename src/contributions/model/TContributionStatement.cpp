/*
 * Prints one statement per contributor, each from a heading, a three-column gift area and a fund
 * summary. The data and the page margins are taken before printing starts; the print pass then
 * walks the contributors. Every heading sets m_areaBottom anew, and the summary is placed from it,
 * so a heading must come before any gift or summary. The fund totals gather while the gifts print
 * and run on over continuation pages. An abort is noticed through the canvas, which the steps
 * check before going on.
 */
#include "contributions/model/TContributionStatement.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TUserValues.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TContributionStatement", text);
}

constexpr int GiftColumns = 3;
constexpr double ColumnGap = 0.25;
constexpr double RuleOverhang = 0.1;
constexpr int RuleWidth = -3;        // 0.03 inch
constexpr int SummaryFixedLines = 8; // rules, captions, total and the closing text's usual lines

} // namespace

TContributionStatement::TContributionStatement(const TQVGlobals& globals, TDatabase& db,
                                               TUserMessages& messages)
    : TTSReport(globals.ReportSetup, globals.Settings.UseMetric), m_db(db), m_messages(messages), m_data(db) {
    const TSettings& s = globals.Settings;
    Selection.ByName = s.ContributeByName;
    ChurchName = s.ChurchName;
    ChurchAddress1 = s.ChurchAddress1;
    ChurchAddress2 = s.ChurchAddress2;
    ChurchCity = s.ChurchCity;
    ChurchState = s.ChurchState;
    ChurchZip = s.ChurchZip;
    // The run's caption; the statements print no titles of their own.
    Title2 = tr("Contributions Report");
}

QString TContributionStatement::MemberName(int memberId) const {
    return m_db.ScalarQuery(QStringLiteral("SELECT FULLNAME FROM QVPeople WHERE MEMBERID = ?"), {memberId})
        .toString();
}

QString TContributionStatement::DefaultFooterText() {
    return tr("No goods or services have been provided in exchange for your contribution. The benefit to you "
              "consists solely of what the IRS considers ") +
           QLatin1Char('"') + tr("intangible religious benefits.") + QLatin1Char('"');
}

QString TContributionStatement::AmountText(TCurrency amount) {
    // Only the decimal point follows the locale: where it is a comma, "1234.50" becomes "1234,50".
    return amount.ToString(2).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString TContributionStatement::CityLine(const QString& city, const QString& state, const QString& zip) {
    // Without this test three empty parts would still print the pattern's comma.
    if (city.isEmpty() && state.isEmpty() && zip.isEmpty())
        return QString();
    return QStringLiteral("%1, %2 %3").arg(city, state, zip).trimmed();
}

void TContributionStatement::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    // The statements start at the top of the print area: no title band above them.
    m_top = Setup().TopMargin / (UseMetric() ? 2.54 : 1.0);
    // Read after SetupMargins has set it. Later steps change the canvas's bottom, and this kept
    // value is what they restore.
    m_pageBottom = canvas.MarginBottom();
    m_statements = 0;
    m_data.Load(Selection);
    m_funds.SetFunds(m_data.Funds());
    if (m_data.Contributors().isEmpty()) {
        m_messages.ShowInformation(
            tr("There are no contributions for this contributor in the specified date range"));
        Abort();
    }
}

void TContributionStatement::ReportSystemAfterPrint(ReportCanvas&) {
    m_data.Clear();
}

void TContributionStatement::ReportSystemPrint(ReportCanvas& c) {
    const QVector<TStatementContributor>& list = m_data.Contributors();
    for (int i = 0; i < list.size() && !c.Aborted(); ++i) {
        // The page break goes between statements, so neither a blank first page nor a blank last
        // one comes out.
        if (i > 0)
            c.NewPage();
        printStatement(c, list[i]);
        ++m_statements;
    }
}

void TContributionStatement::printStatement(ReportCanvas& c, const TStatementContributor& who) {
    // Reset once per contributor and not per page, so that the summary covers the gifts of all the
    // statement's pages.
    m_funds.Reset();
    int remaining = static_cast<int>(who.Gifts.size());
    printHeader(c, who, remaining);
    for (const TStatementGift& gift : who.Gifts) {
        if (c.Aborted())
            return;
        // Tested before a gift is printed, not after, so a last gift that just fills the area
        // starts no further page. A full column other than the last is no reason to break. The
        // current gift is still counted in remaining here, as it goes on the new page.
        if (c.CurrentColumn() == c.Columns() - 1 && c.LinesLeft() < 1)
            continueOnNewPage(c, who, remaining);
        m_funds.Add(gift.FundId, gift.Amount);
        c.PrintTab(TUserValues().FormatDate(gift.Date));
        c.PrintTab(AmountText(gift.Amount));
        c.NewLine();
        --remaining;
    }
    printSummary(c, who);
}

// Draws a line across the section at the current height, reaching 0.1 beyond it on both sides. It
// does not advance the position; callers add their own NewLine.
void TContributionStatement::rule(ReportCanvas& c) const {
    c.SetPen(Qt::black, Qt::SolidLine, RuleWidth);
    c.MoveTo(c.SectionLeft() - RuleOverhang, c.YPos());
    c.LineTo(c.SectionRight() + RuleOverhang, c.YPos());
}

// Serves first and continuation pages alike. Columns, margins and tabs are put back before
// anything prints, since the summary of the statement before leaves its own tabs set.
void TContributionStatement::printHeader(ReportCanvas& c, const TStatementContributor& who, int remaining) {
    c.ClearColumns();
    c.SetMarginBottom(m_pageBottom);
    c.SetMarginTop(m_top);
    c.Home();
    c.ClearTabs();
    c.ApplyFont(Setup().Item);

    c.PrintLn(ChurchName);
    c.PrintLn(ChurchAddress1);
    if (!ChurchAddress2.isEmpty())
        c.PrintLn(ChurchAddress2);
    c.PrintLn(QStringLiteral("%1, %2 %3").arg(ChurchCity, ChurchState, ChurchZip));
    c.NewLine();

    c.ApplyFont(Setup().Caption);
    c.PrintCenter(tr("CONTRIBUTION STATEMENT"), c.SectionMiddle());
    c.NewLine();

    c.ApplyFont(Setup().Item);
    c.PrintLeft((who.FirstName + QLatin1Char(' ') + who.LastName).trimmed(), c.SectionLeft());
    c.PrintRight(tr("Date: ") + TUserValues().FormatDate(PrintTime.date()), c.SectionRight());
    c.NewLine();
    c.PrintLeft(who.Address1, c.SectionLeft());
    // Envelope 0 means the contributor has none, so the caption is left out too.
    if (who.Envelope != 0)
        c.PrintRight(tr("Envelope #: ") + QString::number(who.Envelope), c.SectionRight());
    c.NewLine();
    if (!who.Address2.isEmpty())
        c.PrintLn(who.Address2);
    c.PrintLn(CityLine(who.City, who.State, who.Zip));
    c.NewLine();
    rule(c);

    c.ApplyFont(Setup().Caption);
    c.NewLine();
    c.PrintCenter(tr("CONTRIBUTIONS"), c.SectionMiddle());
    c.NewLine();
    c.NewLine();

    // The gift area: three columns of a date and an amount, as many lines as a third of the
    // gifts still to come and two more, as far as the page goes.
    c.ApplyFont(Setup().Item);
    const double top = c.YPos();
    const double pageEnd = c.PageHeight() - m_pageBottom;
    // With 10 gifts to come the area is 10 / 3 + 2 = 5 lines high, which is 15 places. The two
    // extra lines make up for the rounded-down division: unless the page end cuts the area short,
    // there are at least four places more than gifts. With 0 to come it is two lines.
    m_areaBottom = std::min(top + c.LineHeight() * (remaining / GiftColumns + 2), pageEnd);
    if (m_areaBottom - top < c.LineHeight()) {
        // Margins that leave no line for a gift would make every page a continuation page.
        m_messages.ShowError(tr("The page margins leave no room for the contributions on a statement."));
        // Both the report and the canvas are aborted; the canvas's flag is what the gift loop and
        // the summary look at after a heading returns.
        Abort();
        c.Abort();
        return;
    }
    // The columns are set up after the area's bottom and the starting position are known, so they
    // begin below the heading and end at m_areaBottom.
    c.SetSectionBottom(m_areaBottom);
    c.GotoXY(c.SectionLeft(), top);
    c.SetColumns(GiftColumns, ColumnGap);
    c.SetTab(c.SectionLeft(), ReportAlign::Left, 1, 1);
    c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1, 1);
}

// The caller passes the number of gifts not yet printed, which sizes the next gift area; the
// summary passes 0 when it alone moves on.
void TContributionStatement::continueOnNewPage(ReportCanvas& c, const TStatementContributor& who,
                                               int remaining) {
    // The footer of the page being left belongs at the page's own bottom, not the gift area's.
    c.ClearColumns();
    c.SetMarginBottom(m_pageBottom);
    c.NewPage();
    printHeader(c, who, remaining);
}

void TContributionStatement::printSummary(ReportCanvas& c, const TStatementContributor& who) {
    if (c.Aborted())
        return;
    const QVector<TFundSummary::TLine> lines = m_funds.NonZeroLines();
    c.ApplyFont(Setup().Item);
    // Four funds need 8 + 4 = 12 lines. Height is reckoned from the area's bottom, not from the
    // last gift, because the summary starts there whichever column the gifts ended in.
    const double needed = c.LineHeight() * (SummaryFixedLines + lines.size());
    // The small tolerance keeps a summary that fits exactly from being pushed to a new page by
    // floating-point rounding.
    if (m_areaBottom + needed > c.PageHeight() - m_pageBottom + 1e-6)
        continueOnNewPage(c, who, 0);
    // Checked a second time because the heading of the continuation page may itself have aborted.
    if (c.Aborted())
        return;
    c.ClearColumns();
    c.ClearTabs();
    // From the area's last line the NewLine below brings the position to m_areaBottom, where the
    // rule is drawn. This uses the new area when the summary has moved to another page.
    c.GotoXY(c.SectionLeft(), m_areaBottom - c.LineHeight()); // the gift area's last line
    c.SetMarginBottom(m_pageBottom);
    c.NewLine();
    rule(c);
    c.NewLine();

    c.ApplyFont(Setup().Caption);
    c.PrintCenter(tr("FUND SUMMARY"), c.SectionMiddle());
    c.NewLine();
    c.NewLine();

    c.SetTab(c.SectionLeft(), ReportAlign::Left, 2, 1);
    c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1, 1);
    c.ApplyFont(Setup().Item);
    // Added up from the fund lines as they print, so the total belongs to exactly the lines above
    // it.
    TCurrency sum;
    for (const TFundSummary::TLine& line : lines) {
        c.PrintTab(line.Name);
        c.PrintTab(AmountText(line.Amount));
        c.NewLine();
        sum += line.Amount;
    }
    c.SetBold(true);
    c.PrintTab(tr("Total Contributions"));
    c.PrintTab(AmountText(sum));
    c.NewLine();
    c.NewLine();
    // Bold is switched off before the closing text, which would otherwise print like the total.
    c.SetBold(false);
    c.PrintMemo(FooterText, c.SectionLeft(), c.SectionRight());
}
