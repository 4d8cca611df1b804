/*
 * Prints the unposted gifts as a table with their total. The constructor opens the funds, people
 * and gifts and ties the names to the gifts through lookup fields. Each print then rewinds the
 * gifts, sets up the columns in the header and walks the rows in the body. The tabs set in the
 * header and the PrintTab calls in the body must agree in number and order.
 */
#include "contributions/model/TUnpostedConsReport.h"

#include "contributions/model/TContributionStatement.h"
#include "contributions/model/TdmContributions.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include <QCoreApplication>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TUnpostedConsReport", text);
}
} // namespace

TUnpostedConsReport::TUnpostedConsReport(const TQVGlobals& globals, const TdmContributions& contributions)
    : TTSReport(globals.ReportSetup, globals.Settings.UseMetric) {
    Title1 = globals.Settings.ChurchName;
    Title2 = tr("Unposted Contributions");
    const bool byName = globals.Settings.ContributeByName;
    m_funds = contributions.NewFundsTable();
    m_funds->Open();
    // Names are looked up by envelope in the order of the envelope index, so that a shared
    // number shows the same person as the Contribution Manager does.
    m_people = std::make_unique<TTable>(contributions.Database(), QStringLiteral("QVPeople"));
    // Gifts entered by name are looked up by MEMBERID instead, which the primary index serves.
    m_people->SetIndexName(byName ? QString() : QStringLiteral("ENVELOPE"));
    m_people->Open();
    m_gifts = contributions.NewUnpostedTable();
    // The lookup fields have to be added while the gifts table is still closed, hence before its
    // Open.
    TdmContributions::AddContributionLookups(*m_gifts, byName);
    TdmContributions::SetContributionLookupSources(*m_gifts, m_funds.get(), m_people.get());
    m_gifts->Open(); // the primary index: the order of entry
}

TUnpostedConsReport::~TUnpostedConsReport() {
    // The gifts go first because their lookup fields point at the other two tables without owning
    // them.
    m_gifts.reset();
    m_people.reset();
    m_funds.reset();
}

void TUnpostedConsReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    // Picks up gifts entered since the last print. Without the rewind and the zeroed total, a
    // second print would find no rows left and show the old sum.
    m_gifts->Refresh();
    m_gifts->First();
    m_total = TCurrency();
}

void TUnpostedConsReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    c.ClearTabs();
    c.SetTab(c.SectionLeft(), ReportAlign::Left, 1);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 1);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 2);
    c.SetTab(ReportCanvas::NA, ReportAlign::Right, 1);
    // An empty column that keeps the right-aligned amounts apart from the names.
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 0.5);
    c.SetTab(ReportCanvas::NA, ReportAlign::Left, 2);
    c.ApplyFont(Setup().Caption);
    for (const QString& caption :
         {tr("Date"), tr("Envelope"), tr("Fund"), tr("Amount"), QString(), tr("Name")})
        c.PrintTab(caption);
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 1);
    c.MoveTo(c.SectionLeft(), c.YPos());
    c.LineTo(c.SectionRight(), c.YPos());
    c.ApplyFont(Setup().Item);
}

void TUnpostedConsReport::ReportSystemPrint(ReportCanvas& c) {
    TTable& t = *m_gifts;
    t.DisableControls();
    // After an abort, m_total covers only the gifts walked so far.
    for (; !t.Eof() && !c.Aborted(); t.Next()) {
        if (c.LinesLeft() < 1)
            c.NewPage();
        const TCurrency amount = t[QStringLiteral("AMOUNT")].AsCurrency();
        c.PrintTab(TUserValues().FormatDate(t[QStringLiteral("CONDATE")].AsDate()));
        c.PrintTab(t[QStringLiteral("ENVELOPE")].AsString());
        c.PrintTab(t[QStringLiteral("FUNDNAME")].AsString());
        c.PrintTab(TContributionStatement::AmountText(amount));
        c.PrintTab(QString());
        c.PrintTab(t[QStringLiteral("MEMBERNAME")].AsString());
        c.NewLine();
        m_total += amount;
    }
    t.EnableControls();
    // Three empty cells bring the rule, and below it the total, under the fourth column, the
    // amounts.
    for (int i = 0; i < 3; ++i)
        c.PrintTab(QString());
    c.PrintTab(QStringLiteral("======="));
    c.NewLine();
    for (int i = 0; i < 3; ++i)
        c.PrintTab(QString());
    c.PrintTab(TContributionStatement::AmountText(m_total));
    c.NewLine();
}
