#include "people/model/TPhoneListReport.h"

#include "core/model/TTable.h"
#include "people/model/TFamilyInfo.h"

#include <QCoreApplication>

TPhoneListReport::TPhoneListReport(const TReportSetup& setup, bool useMetric, TTable& households,
                                   TTable& people)
    : TTSReport(setup, useMetric), m_households(households), m_people(people) {
    Title2 = QCoreApplication::translate("TPhoneListReport", "Phone List");
    Landscape = true;
}

void TPhoneListReport::SetFormat(TFormat format, bool twoColumns) {
    m_format = format;
    m_twoColumns = twoColumns;
    Landscape = format == LandscapeHalfPage;
}

void TPhoneListReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    if (m_format == LandscapeHalfPage)
        // The list fills the left half of the page.
        c.SetMarginRight(c.MarginRight() + c.PageWidth() / 2);
    // The titles stand on the first page only; later pages start at the margin.
    c.SetMarginTop(c.MarginTop() - HeaderBand);
    m_bodyTop = c.MarginTop();
    m_people.Refresh();
    m_households.First();
}

void TPhoneListReport::ReportSystemPrintHeader(ReportCanvas& c) {
    c.Home();
    if (c.CurrentPage() == 1) {
        PrintCentredTitles(c);
        c.GotoXY(c.SectionLeft(), m_bodyTop + HeaderBand);
    }
    c.ApplyFont(Setup().Item);
}

void TPhoneListReport::ReportSystemPrint(ReportCanvas& c) {
    if (m_twoColumns)
        c.SetColumns(2, ColumnGap);
    const TField& familyId = m_households[QStringLiteral("FAMILYID")];
    const TField& fullName = m_households[QStringLiteral("FULLNAME")];
    const TField& lastName = m_households[QStringLiteral("LASTNAME")];
    const TField& salutation = m_households[QStringLiteral("SALUTATION")];
    const TField& homePhone = m_households[QStringLiteral("HOMEPHONE")];
    m_households.DisableControls();
    m_people.DisableControls();
    for (; !m_households.Eof() && !c.Aborted(); m_households.Next()) {
        const QString phone = homePhone.AsString().trimmed();
        if (phone.isEmpty() || !HasFamilyMembers(m_people, familyId.AsInteger()))
            continue;
        QString name = fullName.AsString();
        if (NameFormat == LastNameSalutation) {
            name = lastName.AsString();
            if (!salutation.AsString().isEmpty())
                name += QStringLiteral(", ") + salutation.AsString();
        }
        // Printing at the line start moves on to the next column, then the next page, when no
        // line is left; the phone then goes to the right edge of wherever the name went. A name
        // too long for the room beside the phone is shortened so that the two never overlap.
        const double room =
            c.SectionRight() - c.SectionLeft() - c.TextWidth(phone) - c.TextWidth(QStringLiteral("  "));
        if (c.TextWidth(name) > room) {
            while (!name.isEmpty() && c.TextWidth(name + QChar(0x2026)) > room)
                name.chop(1);
            name = name.trimmed() + QChar(0x2026);
        }
        c.Print(name.isEmpty() ? QStringLiteral(" ") : name);
        c.PrintRight(phone, c.SectionRight());
        c.NewLine();
    }
    m_people.CancelRange();
    m_people.EnableControls();
    m_households.EnableControls();
}
