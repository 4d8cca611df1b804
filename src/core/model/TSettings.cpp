/*
 * Supplies the fixed list of manager names and the labels a new dataset settings object starts
 * with.
 */
#include "core/model/TSettings.h"

const QStringList& TSettings::ManagerKeys() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QStringList keys = {
        QStringLiteral("People"),        QStringLiteral("SmallGroups"),
        QStringLiteral("Activities"),    QStringLiteral("Meetings"),
        QStringLiteral("Equipping"),     QStringLiteral("PastoralCare"),
        QStringLiteral("Contributions"), QStringLiteral("PostedContributions"),
        QStringLiteral("Library"),       QStringLiteral("Users"),
        QStringLiteral("StatusCodes"),   QStringLiteral("ContributionFunds"),
    };
    return keys;
}

TDatasetSettings::TDatasetSettings() {
    // Slots count from 0, labels from 1: slot 3 gets "User Date 4". ProgramVer stays empty.
    for (int i = 0; i < 4; ++i) {
        UserDate[i] = DefaultUserDate(i);
        PeopleUser[i] = DefaultPeopleUser(i);
    }
    InstructorLabel = QStringLiteral("Instructor");
}
