/*
 * Builds and prints one household's entry from its address fields and the composed family texts. A
 * single width test decides between the two layouts, and both the line count and the printing ask
 * it, so they agree as long as column and font stay the same in between.
 */
#include "people/model/THouseholdEntry.h"

#include "shared/model/ReportCanvas.h"

QString THouseholdEntry::NameLine(const TFamilyInfo& info) const {
    const QString last = LastName.toUpper();
    return info.Adults.isEmpty() ? last : last + QStringLiteral(", ") + info.Adults;
}

QString THouseholdEntry::AddressLine() const {
    const QChar blank = QLatin1Char(' ');
    return Address1 + blank + Address2 + blank + City + blank + State + blank + Zip;
}

bool THouseholdEntry::ChildrenOnFirstLine(const ReportCanvas& c, const TFamilyInfo& info) const {
    const QChar blank = QLatin1Char(' ');
    // The comparison is strict: text exactly as wide as the column sends the children to their own
    // line.
    return c.SectionRight() - c.SectionLeft() >
           c.TextWidth(NameLine(info) + blank + info.Children + blank + HomePhone);
}

int THouseholdEntry::Lines(const ReportCanvas& c, const TFamilyInfo& info) const {
    return ChildrenOnFirstLine(c, info) ? 2 : 3;
}

void THouseholdEntry::Print(ReportCanvas& c, const TFamilyInfo& info) const {
    const QString indent = QLatin1String(Indent);
    const bool together = ChildrenOnFirstLine(c, info);
    const QString name = NameLine(info);
    c.Print(together && !info.Children.isEmpty() ? name + QLatin1Char(' ') + info.Children : name);
    c.PrintRight(HomePhone, c.SectionRight());
    c.NewLine();
    if (!together) {
        c.Print(indent + info.Children);
        c.NewLine();
    }
    c.Print(indent + AddressLine());
    c.NewLine();
    c.NewLine();
}
