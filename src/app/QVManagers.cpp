#include "app/QVManagers.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TUsersSetup.h"
#include "people/model/TdmCodes.h"
#include "people/ui/TStatusCodesSetup.h"

QVector<TManagerKind> ManagerKinds() {
    return {
        {1, QStringLiteral("Users"), QStringLiteral("Program Users Setup"), true,
         [](TMainForm& main) -> TTSBaseEntry2* {
             auto* users = dynamic_cast<TdmUsers*>(main.Dataset().Module(QStringLiteral("TdmUsers")));
             if (!users)
                 throw EQvError(QStringLiteral("The program users of this dataset are not open."));
             return new TUsersSetup(*users, main.Globals(), main.Messages());
         }},
        {2, QStringLiteral("StatusCodes"), QStringLiteral("Status Codes Setup"), false,
         [](TMainForm& form) -> TTSBaseEntry2* {
             const auto* codes =
                 dynamic_cast<const TdmCodes*>(form.Dataset().Module(QStringLiteral("TdmCodes")));
             if (!codes)
                 throw EQvError(QStringLiteral("The status codes of this dataset are not open."));
             return new TStatusCodesSetup(form.Globals(), form.Messages(), *codes);
         }},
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
