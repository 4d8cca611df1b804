/*
 * Reads the printed part of a meeting record and gives the meeting reports their shared name order
 * and page titles.
 */
#include "meetings/model/TMeetingInfo.h"

#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include <QCollator>
#include <algorithm>

TMeetingInfo TMeetingInfo::From(const TTable& meetings) {
    TMeetingInfo m;
    // Fills the inherited key fields by assigning to the base part alone.
    static_cast<TMeetingKey&>(m) = TMeetingKey::From(meetings);
    m.Descr = meetings[QStringLiteral("DESCR")].AsString();
    m.Visitors = meetings[QStringLiteral("VISITORS")].AsInteger();
    m.Total = meetings[QStringLiteral("TOTAL")].AsInteger();
    return m;
}

void TMeetingInfo::SortNames(QStringList& names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names that compare equal keep their earlier order.
    std::stable_sort(names.begin(), names.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
}

QString TMeetingInfo::PageTitle(const QString& part) const {
    // An empty part leaves one space, not two, before the date.
    return Descr + QLatin1Char(' ') + (part.isEmpty() ? QString() : part + QLatin1Char(' ')) +
           TUserValues().FormatDate(MeetDate);
}
