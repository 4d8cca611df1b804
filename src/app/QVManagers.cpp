#include "app/QVManagers.h"

#include "app/TContributionCommands.h"
#include "care/model/TVisitationsReport.h"
#include "care/model/TdmVisits.h"
#include "care/ui/TCareNotesForm.h"
#include "care/ui/TPastoralCareManager.h"
#include "contributions/model/TdmContributions.h"
#include "contributions/ui/TCoFundsForm.h"
#include "contributions/ui/TContributionManager.h"
#include "contributions/ui/TPostedContributionManager.h"
#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TManagerWindow.h"
#include "equipping/model/TdmEquip.h"
#include "equipping/ui/TEquippingManager.h"
#include "groups/model/TdmCells.h"
#include "groups/ui/TActivitiesManager.h"
#include "groups/ui/TSGLeaderFormForm.h"
#include "groups/ui/TSGMeetingReportForm.h"
#include "groups/ui/TSmallGroupListForm.h"
#include "groups/ui/TSmallGroupManager.h"
#include "library/model/TdmLibrary.h"
#include "library/ui/TLibraryManager.h"
#include "library/ui/TLibraryReportForm.h"
#include "meetings/ui/TMeetingManager.h"
#include "meetings/ui/TVisitorReportForm.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TAddressListForm.h"
#include "people/ui/TDateReportForm.h"
#include "people/ui/TEmailListForm.h"
#include "people/ui/TImportForm.h"
#include "people/ui/TIndividualProfilesForm.h"
#include "people/ui/TMailMergeForm.h"
#include "people/ui/TMemberReportForm.h"
#include "people/ui/TMergeForm.h"
#include "people/ui/TOutlookExportForm.h"
#include "people/ui/TPeopleManager.h"
#include "people/ui/TPhoneListForm.h"
#include "people/ui/TQVDirectory.h"
#include "people/ui/TQVEmailForm.h"
#include "people/ui/TStatusCodesSetup.h"
#include "shared/ui/TTSReportForm.h"
#include "shared/ui/TUsersSetup.h"

#include <QPointer>

namespace {
const TdmLibrary& LibraryModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmLibrary>(
        QStringLiteral("TdmLibrary"), QStringLiteral("The library of this dataset is not open."));
}
const TdmContributions& ContributionsModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmContributions>(
        QStringLiteral("TdmContributions"),
        QStringLiteral("The contributions of this dataset are not open."));
}
const TdmPeople& PeopleModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmPeople>(
        QStringLiteral("TdmPeople"), QStringLiteral("The people of this dataset are not open."));
}

const TdmCells& CellsModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmCells>(
        QStringLiteral("TdmCells"), QStringLiteral("The small groups of this dataset are not open."));
}

// "View in People Manager": the one People Manager comes to the front (opened when it is not)
// on the person.
void ViewInPeopleManager(TMainForm& form, qint64 memberId) {
    if (auto* people = qobject_cast<TPeopleManager*>(form.OpenManager(4)))
        people->GotoPerson(static_cast<int>(memberId));
}

// Runs a report dialog made by make, modally over the main window.
template <typename F> void RunReportDialog(TMainForm& form, F make) {
    try {
        auto dialog = make();
        dialog->exec();
    } catch (const EQvError& e) {
        form.Messages().ShowError(e.Message());
    }
}

const TdmEquip& EquipModule(const TMainForm& form) {
    return form.Dataset().RequireModule<TdmEquip>(
        QStringLiteral("TdmEquip"), QStringLiteral("The equipping of this dataset is not open."));
}
// The one way to the visits module: whatever asks for pastoral care is refused here, by the
// module, unless the logged-in user may see it.
const TdmVisits& CareModule(const TMainForm& form) {
    const auto& visits = form.Dataset().RequireModule<TdmVisits>(
        QStringLiteral("TdmVisits"), QStringLiteral("The pastoral care of this dataset is not open."));
    visits.RequireAccess();
    return visits;
}

constexpr int PastoralCareCode = 7;
constexpr int EquippingCode = 5;

// The Pastoral Care Report of a person's visits, newest first.
void PrintVisitHistory(TMainForm& form, int memberId, QWidget* parent) {
    try {
        TVisitationsReport report(form.Globals().ReportSetup, form.Globals().Settings.UseMetric,
                                  CareModule(form));
        report.Title1 = form.Globals().Settings.ChurchName;
        report.MemberId = memberId;
        TTSReportForm run(form.Globals(), form.Messages(), &report, parent);
        run.ExecuteReport();
    } catch (const EQvError& e) {
        form.Messages().ShowError(e.Message());
    }
}

} // namespace

QVector<TManagerKind> ManagerKinds() {
    using K = TManagerKind;
    auto setup = [](int code, const char* key, const char* caption, bool admin, const char* action,
                    const char* menuCaption, int closeRank, int reopenRank) {
        K k;
        k.Code = code;
        k.Key = QLatin1String(key);
        k.Caption = QLatin1String(caption);
        k.AdminOnly = admin;
        k.Menu = K::SetupMenu;
        k.Action = QLatin1String(action);
        k.MenuCaption = QLatin1String(menuCaption);
        k.CloseRank = closeRank;
        k.ReopenRank = reopenRank;
        return k;
    };
    auto manager = [](int code, const char* key, const char* caption, bool admin, const char* action,
                      const char* menuCaption, const char* shortcut, const char* toolbar, const char* icon,
                      const char* navigation, int closeRank, int reopenRank) {
        K k;
        k.Code = code;
        k.Key = QLatin1String(key);
        k.Caption = QLatin1String(caption);
        k.AdminOnly = admin;
        k.Action = QLatin1String(action);
        k.MenuCaption = QLatin1String(menuCaption);
        k.Shortcut = QKeySequence(QLatin1String(shortcut));
        k.ToolbarCaption = QLatin1String(toolbar);
        k.Icon = QLatin1String(icon);
        k.NavigationCaption = QLatin1String(navigation);
        k.CloseRank = closeRank;
        k.ReopenRank = reopenRank;
        return k;
    };
    // In the order of the View menu, the toolbar and the navigation bar.
    K people = manager(4, "People", "People Manager", false, "acPeople", "&People...", "Shift+F1", "People",
                       "system-users", "People", 5, 4);
    people.Tasks = {{QStringLiteral("Add Person"), TManagerTask::Insert},
                    {QStringLiteral("Find Person"), TManagerTask::Find}};
    people.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TPeopleManager(form.Globals(), form.Messages(), form.Dataset());
        manager->OpenPastoralCare = [&form](int visitId) {
            if (auto* care = qobject_cast<TPastoralCareManager*>(form.OpenManager(PastoralCareCode)))
                care->GotoVisit(visitId);
        };
        manager->VisitNotes = [&form, manager](TTable& visits) {
            try {
                CareModule(form);
                TCareNotesForm notes(visits, manager);
                notes.exec();
            } catch (const EQvError& e) {
                form.Messages().ShowError(e.Message());
            }
        };
        manager->PastoralCareReport = [&form, manager](int memberId) {
            PrintVisitHistory(form, memberId, manager);
        };
        manager->OpenEquipping = [&form](int equipId) {
            if (auto* equipping = qobject_cast<TEquippingManager*>(form.OpenManager(EquippingCode)))
                equipping->GotoEvent(equipId);
        };
        manager->SendEmail = [&form, manager](const QString& recipient) {
            TQVEmailForm email(form.Globals(), form.Database(), manager);
            email.AddRecipient(recipient);
            email.exec();
        };
        manager->ContributionsReport = [&form, manager](int memberId, int envelope) {
            TContributionCommands::Statements(form, manager, memberId, envelope);
        };
        manager->MergePeople = [&form, manager](int memberId) {
            TMergeForm::MergeFrom(*manager, form.Globals(), form.Messages(), form.Dataset(), memberId);
        };
        manager->IndividualProfile = [&form, manager](int memberId) {
            // The current person alone, with every section, straight to the output options.
            try {
                TIndividualProfilesForm profile(form.Globals(), form.Messages(), form.Dataset(),
                                                form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                manager);
                profile.SetMemberId(memberId);
                profile.PrepareReport();
                profile.ExecuteReport();
            } catch (const EQvError& e) {
                form.Messages().ShowError(e.Message());
            }
        };
        return manager;
    };
    K groups = manager(6, "SmallGroups", "Small Group Manager", false, "acSmallGroups", "&Small Groups...",
                       "Shift+F2", "Small Groups", "user-group-new", "Small Groups", 6, 5);
    groups.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TSmallGroupManager(form.Globals(), form.Messages(), form.Dataset());
        manager->ViewInPeopleManager = [&form](qint64 memberId) { ViewInPeopleManager(form, memberId); };
        manager->SendEmail = [&form, manager](const TEmailAddressList& recipients) {
            TQVEmailForm::SendTo(form.Globals(), form.Database(), recipients, manager);
        };
        return manager;
    };
    K activities = manager(8, "Activities", "Activities Manager", false, "acActivities", "&Activities...",
                           "Shift+F3", "Activities", "view-calendar", "Activities", 8, 7);
    activities.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TActivitiesManager(form.Globals(), form.Messages(), form.Dataset());
        manager->ViewInPeopleManager = [&form](qint64 memberId) { ViewInPeopleManager(form, memberId); };
        manager->SendEmail = [&form, manager](const TEmailAddressList& recipients) {
            TQVEmailForm::SendTo(form.Globals(), form.Database(), recipients, manager);
        };
        return manager;
    };
    K meetings = manager(9, "Meetings", "Meeting Manager", false, "acMeetings", "&Meetings...", "Shift+F4",
                         "Meetings", "x-office-calendar", "Meetings", 9, 8);
    meetings.Tasks = {{QStringLiteral("New Meeting"), TManagerTask::Insert}};
    meetings.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TMeetingManager(form.Globals(), form.Messages(), form.Dataset());
        manager->ViewInPeopleManager = [&form](int memberId) { ViewInPeopleManager(form, memberId); };
        return manager;
    };
    K equipping = manager(5, "Equipping", "Equipping Manager", false, "acEquipping", "&Equipping...",
                          "Shift+F5", "Equipping", "applications-education", "Equipping", 4, 12);
    equipping.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager =
            new TEquippingManager(form.Globals(), form.Messages(), EquipModule(form), PeopleModule(form));
        manager->ViewPerson = [&form](int memberId) {
            if (auto* people = qobject_cast<TPeopleManager*>(form.OpenManager(4)))
                people->GotoPerson(memberId);
        };
        return manager;
    };
    K care = manager(7, "PastoralCare", "Pastoral Care Manager", true, "acPastoralCare", "&Pastoral Care...",
                     "Shift+F6", "Visitations", "emblem-favorite", "Pastoral Care", 7, 6);
    care.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TPastoralCareManager(form.Globals(), form.Messages(), CareModule(form),
                                        PeopleModule(form));
    };
    K contributions =
        manager(10, "Contributions", "Contribution Manager", true, "acContributions", "&Contributions...",
                "Shift+F7", "Contributions", "accessories-calculator", "Contributions", 10, 9);
    contributions.Tasks = {{QStringLiteral("New Contributions"), TManagerTask::Insert}};
    contributions.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TContributionManager(form.Globals(), form.Messages(), ContributionsModule(form),
                                        PeopleModule(form), TContributionCommands::RememberedEntry());
    };
    K posted = manager(12, "PostedContributions", "Posted Contribution Manager", true,
                       "acPostedContributions", "Pos&ted Contributions...", "", "", "", "", 12, 10);
    posted.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TPostedContributionManager(form.Globals(), form.Messages(), ContributionsModule(form),
                                              PeopleModule(form));
    };
    K library = manager(11, "Library", "Library Manager", false, "acLibrary", "&Library...", "Shift+F8",
                        "Library", "accessories-dictionary", "Library", 11, 11);
    library.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TLibraryManager(form.Globals(), form.Messages(), LibraryModule(form));
    };
    // The setup windows, in the order of the Setup menu.
    K users = setup(1, "Users", "Program Users Setup", true, "acUsers", "Program &Users...", 1, 2);
    users.Create = [](TMainForm& main) -> TManagerWindow* {
        auto& users = main.Dataset().RequireModule<TdmUsers>(
            QStringLiteral("TdmUsers"), QStringLiteral("The program users of this dataset are not open."));
        return new TUsersSetup(users, main.Globals(), main.Messages());
    };
    K codes = setup(2, "StatusCodes", "Status Codes Setup", false, "acStatusCodes", "Status &Codes...", 2, 1);
    codes.Create = [](TMainForm& form) -> TManagerWindow* {
        const auto& codes = form.Dataset().RequireModule<TdmCodes>(
            QStringLiteral("TdmCodes"), QStringLiteral("The status codes of this dataset are not open."));
        return new TStatusCodesSetup(form.Globals(), form.Messages(), codes);
    };
    K funds = setup(3, "ContributionFunds", "Contribution Funds Setup", false, "acContributionFunds",
                    "Contribution &Funds...", 3, 3);
    funds.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TCoFundsForm(form.Globals(), form.Messages(), ContributionsModule(form));
    };
    return {people,        groups, activities, meetings, equipping, care,
            contributions, posted, library,    users,    codes,     funds};
}

QVector<TReportCommand> ReportCommands() {
    auto report = [](const char* action, const char* submenu, const char* caption, bool separator = false,
                     bool hidden = false) {
        TReportCommand c;
        c.Action = QLatin1String(action);
        c.Submenu = QLatin1String(submenu);
        c.Caption = QLatin1String(caption);
        c.SeparatorBefore = separator;
        c.Hidden = hidden;
        return c;
    };
    TReportCommand library = report("acLibraryReports", "&Library", "&Library Reports...");
    library.Run = [](TMainForm& form) {
        try {
            TLibraryReportForm dialog(form.Globals(), form.Messages(), LibraryModule(form),
                                      form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    TReportCommand visitors = report("acVisitorsReport", "&People", "&Visitors Report...", true);
    visitors.Run = [](TMainForm& form) {
        try {
            TVisitorReportForm dialog(form.Globals(), form.Messages(), form.Dataset(), &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    // The current event's attendee list, from the Equipping Manager (opened when needed).
    TReportCommand attendees = report("acEquippingAttendeeList", "&Equipping", "&Attendee List...");
    attendees.Run = [](TMainForm& form) {
        if (auto* equipping = qobject_cast<TEquippingManager*>(form.OpenManager(EquippingCode)))
            equipping->AttendeeListClick(true);
    };
    // The visit history of the person of the current visit, from the Pastoral Care Manager.
    TReportCommand history = report("acPastoralCareReport", "&Pastoral Care", "Visit &History...");
    history.AdminOnly = true;
    history.Run = [](TMainForm& form) {
        auto* care = qobject_cast<TPastoralCareManager*>(form.OpenManager(PastoralCareCode));
        if (!care || !care->MainDataSet() || care->MainDataSet()->IsEmpty() || !care->PostPending())
            return;
        PrintVisitHistory(form, (*care->MainDataSet())[QStringLiteral("PERSONID")].AsInteger(), care);
    };
    TReportCommand emailList = report("acEmailList", "&People", "&E-Mail List...");
    emailList.Run = [](TMainForm& form) {
        try {
            TEmailListForm dialog(form.Globals(), form.Messages(), form.Dataset(),
                                  form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    TReportCommand statements = report("acContributionReport", "&Contributions", "&Contribution Report...");
    statements.Run = [](TMainForm& form) { TContributionCommands::Statements(form, &form, 0, 0); };
    TReportCommand groupList = report("acSmallGroupList", "&Small Groups", "&Small Group List...");
    groupList.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TSmallGroupListForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    TReportCommand leaderForm = report("acLeaderForm", "&Small Groups", "&Leader Form...");
    leaderForm.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TSGLeaderFormForm>(form.Globals(), form.Messages(), CellsModule(form),
                                                       &form);
        });
    };
    TReportCommand meetingReport = report("acGroupMeetingReport", "&Small Groups", "&Meeting Report...");
    meetingReport.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TSGMeetingReportForm>(form.Globals(), form.Messages(), CellsModule(form),
                                                          &form);
        });
    };
    TReportCommand profiles = report("acIndividualProfiles", "&People", "&Individual Profiles...");
    profiles.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TIndividualProfilesForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    TReportCommand birthdays = report("acBirthdaysReport", "&People", "&Birthdays/Anniversaries...");
    birthdays.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TDateReportForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                     form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                     &form);
        });
    };
    TReportCommand addressList = report("acAddressList", "&People", "Household &Address List...", true);
    addressList.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TAddressListForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                      form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                      &form);
        });
    };
    TReportCommand phoneList = report("acPhoneList", "&People", "Household Phone &List...");
    phoneList.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TPhoneListForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                    form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                    &form);
        });
    };
    TReportCommand directory = report("acPhotoDirectory", "&People", "Household Photo &Directory...");
    directory.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TQVDirectory>(form.Globals(), form.Messages(), form.Dataset(), &form);
        });
    };
    TReportCommand peopleReport = report("acPeopleReport", "&People", "&People Report...");
    peopleReport.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TMemberReportForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    return {
        peopleReport, profiles,
        birthdays,    emailList,
        addressList,  phoneList,
        directory,    report("acMailingLabels", "&People", "&Mailing Labels...", false, true),
        visitors,     groupList,
        leaderForm,   meetingReport,
        attendees,    history,
        statements,   library,
    };
}

void InstallCommands(TMainForm& form) {
    form.SetManagerKinds(ManagerKinds());
    form.SetReportCommands(ReportCommands());
    // The data files for a word processor's mail merge, and the contacts file, of people or of
    // households.
    const struct {
        const char* action;
        TExportRows::TMode mode;
        bool contacts;
    } exports[] = {{"acPeopleMailMerge", TExportRows::mPeople, false},
                   {"acHouseholdsMailMerge", TExportRows::mHouseholds, false},
                   {"acPeopleOutlook", TExportRows::mPeople, true},
                   {"acHouseholdsOutlook", TExportRows::mHouseholds, true}};
    for (const auto& e : exports)
        form.SetCommand(QLatin1String(e.action), [&form, mode = e.mode, contacts = e.contacts]() {
            TDatabase* filters = form.FiltersDatabase ? form.FiltersDatabase() : nullptr;
            RunReportDialog(form, [&]() -> std::unique_ptr<QDialog> {
                if (contacts)
                    return std::make_unique<TOutlookExportForm>(form.Globals(), form.Messages(),
                                                                form.Dataset(), filters, mode, &form);
                return std::make_unique<TMailMergeForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                        filters, mode, &form);
            });
        });
    form.SetCommand(QStringLiteral("acImport"), [&form]() {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TImportForm>(form.Globals(), form.Messages(), form.Dataset(), &form);
        });
    });
    form.SetCommand(QStringLiteral("acRemoveDuplicates"),
                    [&form]() { TContributionCommands::RemoveDuplicates(form); });
    // Report files are mailed through the program's Send E-mail window, which finds its
    // recipients in the open dataset.
    QPointer<TMainForm> main(&form);
    TEmailForm::SetFactory([main](QWidget* parent) -> TEmailForm* {
        if (!main || !main->Dataset().IsOpen())
            return nullptr;
        return new TQVEmailForm(main->Globals(), main->Database(), parent);
    });
}
