#include "app/QVManagers.h"

#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TUsersSetup.h"
#include "library/model/TdmLibrary.h"
#include "library/ui/TLibraryManager.h"
#include "library/ui/TLibraryReportForm.h"
#include "people/model/TdmCodes.h"
#include "people/ui/TPeopleManager.h"
#include "people/ui/TStatusCodesSetup.h"

namespace {
const TdmLibrary& LibraryModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmLibrary>(
        QStringLiteral("TdmLibrary"), QStringLiteral("The library of this dataset is not open."));
}
} // namespace

QVector<TManagerKind> ManagerKinds() {
    return {
        {1, QStringLiteral("Users"), QStringLiteral("Program Users Setup"), true,
         [](TMainForm& main) -> TTSBaseEntry2* {
             auto& users = main.Dataset().RequireModule<TdmUsers>(
                 QStringLiteral("TdmUsers"),
                 QStringLiteral("The program users of this dataset are not open."));
             return new TUsersSetup(users, main.Globals(), main.Messages());
         }},
        {2, QStringLiteral("StatusCodes"), QStringLiteral("Status Codes Setup"), false,
         [](TMainForm& form) -> TTSBaseEntry2* {
             const auto& codes = form.Dataset().RequireModule<TdmCodes>(
                 QStringLiteral("TdmCodes"),
                 QStringLiteral("The status codes of this dataset are not open."));
             return new TStatusCodesSetup(form.Globals(), form.Messages(), codes);
         }},
        {3, QStringLiteral("ContributionFunds"), QStringLiteral("Contribution Funds Setup"), false, {}},
        {4, QStringLiteral("People"), QStringLiteral("People Manager"), false,
         [](TMainForm& form) -> TTSBaseEntry2* {
             return new TPeopleManager(form.Globals(), form.Messages(), form.Dataset());
         }},
        {5, QStringLiteral("Equipping"), QStringLiteral("Equipping Manager"), false, {}},
        {6, QStringLiteral("SmallGroups"), QStringLiteral("Small Group Manager"), false, {}},
        {7, QStringLiteral("PastoralCare"), QStringLiteral("Pastoral Care Manager"), true, {}},
        {8, QStringLiteral("Activities"), QStringLiteral("Activities Manager"), false, {}},
        {9, QStringLiteral("Meetings"), QStringLiteral("Meeting Manager"), false, {}},
        {10, QStringLiteral("Contributions"), QStringLiteral("Contribution Manager"), true, {}},
        {11, QStringLiteral("Library"), QStringLiteral("Library Manager"), false,
         [](TMainForm& form) -> TTSBaseEntry2* {
             return new TLibraryManager(form.Globals(), form.Messages(), LibraryModule(form));
         }},
        {12, QStringLiteral("PostedContributions"), QStringLiteral("Posted Contribution Manager"), true, {}},
    };
}

void InstallReportCommands(TMainForm& form) {
    form.SetCommand(QStringLiteral("acLibraryReports"), [&form]() {
        try {
            TLibraryReportForm dialog(form.Globals(), form.Messages(), LibraryModule(form),
                                      form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    });
}
