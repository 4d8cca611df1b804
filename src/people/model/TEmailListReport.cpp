#include "people/model/TEmailListReport.h"

#include "core/model/TTable.h"

#include <QCoreApplication>

TEmailListReport::TEmailListReport(const TReportSetup& setup, bool useMetric, TTable& people)
    : TTSReport(setup, useMetric), m_people(people) {
    Title2 = QCoreApplication::translate("TEmailListReport", "E-mail List");
}

void TEmailListReport::SetFormat(TFormat format, bool twoColumns) {
    m_format = format;
    m_twoColumns = twoColumns && format == Portrait;
    Landscape = format == LandscapeHalfPage;
}

void TEmailListReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    if (m_format == LandscapeHalfPage)
        // The list fills the left half of the page.
        c.SetMarginRight(c.MarginRight() + c.PageWidth() / 2);
    // The titles stand on the first page only; later pages start at the margin.
    c.SetMarginTop(c.MarginTop() - HeaderBand);
    m_bodyTop = c.MarginTop();
    m_people.First();
}

void TEmailListReport::ReportSystemPrintHeader(ReportCanvas& c) {
    c.Home();
    if (c.CurrentPage() == 1) {
        PrintCentredTitles(c);
        c.GotoXY(c.SectionLeft(), m_bodyTop + HeaderBand);
    }
    c.ApplyFont(Setup().Item);
}

void TEmailListReport::ReportSystemPrint(ReportCanvas& c) {
    if (m_twoColumns)
        c.SetColumns(2, ColumnGap);
    m_people.DisableControls();
    for (; !m_people.Eof() && !c.Aborted(); m_people.Next()) {
        const QString email = m_people[QStringLiteral("EMAIL")].AsString().trimmed();
        if (email.isEmpty())
            continue;
        // Printing at the line start moves on to the next column, then the next page, when no
        // line is left; the address then goes to the right edge of wherever the name went.
        // A name too long for the room beside its address is shortened, so the two never
        // print over each other; the address is what the list is for and stays whole.
        const double room =
            c.SectionRight() - c.SectionLeft() - c.TextWidth(email) - c.TextWidth(QStringLiteral("  "));
        QString name = m_people[QStringLiteral("FULLNAME")].AsString();
        if (c.TextWidth(name) > room) {
            while (!name.isEmpty() && c.TextWidth(name + QChar(0x2026)) > room)
                name.chop(1);
            name = name.trimmed() + QChar(0x2026);
        }
        c.Print(name.isEmpty() ? QStringLiteral(" ") : name);
        c.PrintRight(email, c.SectionRight());
        c.NewLine();
    }
    m_people.EnableControls();
}
