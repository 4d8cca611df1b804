#include "app/QVManagers.h"

#include "core/model/TQVDataset.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TUsersSetup.h"

QVector<TManagerKind> ManagerKinds() {
    return {
        {1, QStringLiteral("Users"), QStringLiteral("Program Users Setup"), true,
         [](TMainForm& main) -> TTSBaseEntry2* {
             auto* users = dynamic_cast<TdmUsers*>(main.Dataset().Module(QStringLiteral("TdmUsers")));
             return users ? new TUsersSetup(*users, main.Globals(), main.Messages()) : nullptr;
         }},
        {2, QStringLiteral("StatusCodes"), QStringLiteral("Status Codes Setup"), false, {}},
        {3, QStringLiteral("ContributionFunds"), QStringLiteral("Contribution Funds Setup"), false, {}},
        {4, QStringLiteral("People"), QStringLiteral("People Manager"), false, {}},
        {5, QStringLiteral("Equipping"), QStringLiteral("Equipping Manager"), false, {}},
        {6, QStringLiteral("SmallGroups"), QStringLiteral("Small Group Manager"), false, {}},
        {7, QStringLiteral("PastoralCare"), QStringLiteral("Pastoral Care Manager"), true, {}},
        {8, QStringLiteral("Activities"), QStringLiteral("Activities Manager"), false, {}},
        {9, QStringLiteral("Meetings"), QStringLiteral("Meeting Manager"), false, {}},
        {10, QStringLiteral("Contributions"), QStringLiteral("Contribution Manager"), true, {}},
        {11, QStringLiteral("Library"), QStringLiteral("Library Manager"), false, {}},
        {12, QStringLiteral("PostedContributions"), QStringLiteral("Posted Contribution Manager"), true, {}},
    };
}
