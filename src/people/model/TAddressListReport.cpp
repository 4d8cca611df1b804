/*
 * Prints households one after another by walking the household table and reading the matching
 * people for each row. The before-print step sets the margins and rewinds the households, the
 * header step puts titles on page one, and the print step composes and places the entries. Both
 * tables belong to the caller and are moved by the run.
 */
#include "people/model/TAddressListReport.h"

#include "core/model/TTable.h"
#include "people/model/TFamilyInfo.h"
#include "people/model/THouseholdEntry.h"

#include <QCoreApplication>

TAddressListReport::TAddressListReport(const TReportSetup& setup, bool useMetric, TTable& households,
                                       TTable& people)
    : TTSReport(setup, useMetric), m_households(households), m_people(people) {
    Title2 = QCoreApplication::translate("TAddressListReport", "Address List");
    Landscape = true;
}

void TAddressListReport::SetFormat(TFormat format) {
    m_format = format;
    Landscape = format == LandscapeHalfPage;
}

void TAddressListReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    // On a page 11 wide with a right margin of 0.5, the margin becomes 6, so the text ends 5 from
    // the left edge.
    if (m_format == LandscapeHalfPage)
        // The list fills the left half of the page, whatever the paper.
        c.SetMarginRight(c.MarginRight() + c.PageWidth() / 2);
    // The titles stand on the first page only, with the list right below them.
    c.SetMarginTop(c.MarginTop() - HeaderBand);
    m_people.Refresh();
    // The print loop starts at the current row and does not rewind, so without this a second run
    // would begin at the end of the table.
    m_households.First();
}

void TAddressListReport::ReportSystemPrintHeader(ReportCanvas& c) {
    c.Home();
    if (c.CurrentPage() == 1) {
        PrintCentredTitles(c);
    }
    c.ApplyFont(Setup().Item);
}

void TAddressListReport::ReportSystemPrint(ReportCanvas& c) {
    const QDate today = Today.isValid() ? Today : QDate::currentDate();
    const TField& familyId = m_households[QStringLiteral("FAMILYID")];
    const TField& lastName = m_households[QStringLiteral("LASTNAME")];
    const char* parts[] = {"ADDRESS1", "ADDRESS2", "CITY", "STATE", "ZIP", "HOMEPHONE"};
    const TField* fields[6];
    // The fields are looked up once; their values are read again for each household as the table
    // moves.
    for (int i = 0; i < 6; ++i)
        fields[i] = &m_households[QLatin1String(parts[i])];
    m_households.DisableControls();
    m_people.DisableControls();
    bool first = true;
    for (; !m_households.Eof() && !c.Aborted(); m_households.Next()) {
        const QVector<TFamilyMember> members = ReadFamilyMembers(m_people, familyId.AsInteger());
        if (members.isEmpty())
            continue;
        // A household whose adults the filter left out is still listed, under its last name.
        const TFamilyInfo info = ComposeFamilyInfo(members, lastName.AsString(), today);
        const THouseholdEntry entry{lastName.AsString(),   fields[0]->AsString(), fields[1]->AsString(),
                                    fields[2]->AsString(), fields[3]->AsString(), fields[4]->AsString(),
                                    fields[5]->AsString()};
        // An entry is kept together on one page.
        if (!first && c.LinesLeft() < entry.Lines(c, info))
            c.NewPage();
        // Until an entry has been printed no page break is made, so even an entry taller than the
        // page cannot leave a blank first page.
        first = false;
        entry.Print(c, info);
    }
    m_people.CancelRange();
    m_people.EnableControls();
    m_households.EnableControls();
}
