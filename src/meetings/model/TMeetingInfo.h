#pragma once

#include "meetings/model/TMeetingAttendance.h"

#include <QString>
#include <QStringList>

class TTable;

// What the meeting reports print of the meeting itself: its key, description and the counts
// it stores.
struct TMeetingInfo : TMeetingKey {
    QString Descr;
    int Visitors = 0;
    int Total = 0;

    // From the current record of a meetings object.
    static TMeetingInfo From(const TTable& meetings);
    // Names (and lines beginning with names) in the alphabetical order the lists print them:
    // letters compared without regard to case.
    static void SortNames(QStringList& names);
    // The title of a page of a meeting's report: its description, the part, and its date.
    QString PageTitle(const QString& part) const;
};
