/*
 * Describes the main window's manager windows, setup windows, reports and exports as tables of
 * captions and lambdas, and InstallCommands hands these tables to the form. Nothing is opened at
 * that time: a lambda runs when its command is chosen, looks up the data module it needs in the
 * dataset of that moment, and makes the window or dialog. Managers do not call each other
 * directly; the hooks set in the Create lambdas go back through OpenManager. Many of these hooks
 * keep a reference to the main form, which must therefore outlive the managers.
 */
#include "app/QVManagers.h"

#include "app/QVPersonPages.h"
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
// This helper and the ones like it look the module up at each call and keep nothing, so a window
// made after another dataset was opened gets that dataset's module. Require returns a reference,
// so callers have no null to test; the text passed is the message for a module that is not open.
const TdmLibrary& LibraryModule(const TMainForm& form) {
    return form.Dataset().Require<TdmLibrary>(QStringLiteral("The library of this dataset is not open."));
}
const TdmContributions& ContributionsModule(const TMainForm& form) {
    return form.Dataset().Require<TdmContributions>(
        QStringLiteral("The contributions of this dataset are not open."));
}
// The second module for windows that keep records about people without owning the people: the
// Equipping and Pastoral Care Managers and both contribution managers take it beside their own
// module.
const TdmPeople& PeopleModule(const TMainForm& form) {
    return form.Dataset().Require<TdmPeople>(QStringLiteral("The people of this dataset are not open."));
}

// Used by the leader form and the meeting report, which take this one module. The Small Group
// Manager and the Small Group List take the whole dataset instead.
const TdmCells& CellsModule(const TMainForm& form) {
    return form.Dataset().Require<TdmCells>(QStringLiteral("The small groups of this dataset are not open."));
}

// "View in People Manager": the one People Manager comes to the front (opened when it is not)
// on the person.
void ViewInPeopleManager(TMainForm& form, qint64 memberId) {
    // qobject_cast gives null both for a null window and for a window of another class, so when
    // the manager could not be opened nothing happens. GotoPerson is called with an int, so the id
    // must fit in one.
    if (auto* people = qobject_cast<TPeopleManager*>(form.OpenManager(TManagerCode::People)))
        people->GotoPerson(static_cast<int>(memberId));
}

// Runs a report dialog made by make, modally over the main window.
template <typename F> void RunReportDialog(TMainForm& form, F make) {
    // The dialog is made inside the try block on purpose: make often looks up a module or the
    // filters database first, and an EQvError from there must reach the user just like one from
    // the constructor or from exec. Other exception types pass through. The dialog is destroyed at
    // the end of the block, before any message is shown.
    try {
        auto dialog = make();
        dialog->exec();
    } catch (const EQvError& e) {
        form.Messages().ShowError(e.Message());
    }
}

const TdmEquip& EquipModule(const TMainForm& form) {
    return form.Dataset().Require<TdmEquip>(QStringLiteral("The equipping of this dataset is not open."));
}
// The one way to the visits module: whatever asks for pastoral care is refused here, by the
// module, unless the logged-in user may see it.
const TdmVisits& CareModule(const TMainForm& form) {
    const auto& visits =
        form.Dataset().Require<TdmVisits>(QStringLiteral("The pastoral care of this dataset is not open."));
    // The check runs at each call, not once per window, so code that shows care data later must
    // come through here again. It needs the module to be open, hence the lookup first.
    visits.RequireAccess();
    return visits;
}

// The Pastoral Care Report of a person's visits, newest first.
void PrintVisitHistory(TMainForm& form, int memberId, QWidget* parent) {
    try {
        // CareModule is an argument of the constructor, so a refused user is turned away before a
        // report or a dialog exists. The report is declared ahead of the dialog because the dialog
        // holds its address: locals are destroyed in reverse order, so the report outlives it.
        TVisitationsReport report(form.Globals().ReportSetup, form.Globals().Settings.UseMetric,
                                  CareModule(form));
        // Title and person are set before the dialog is built and run. The report handles one
        // person, so MemberId must be the id of a person, not of a visit.
        report.Title1 = form.Globals().Settings.ChurchName;
        report.MemberId = memberId;
        TTSReportForm run(form.Globals(), form.Messages(), &report, parent);
        run.ExecuteReport();
    } catch (const EQvError& e) {
        form.Messages().ShowError(e.Message());
    }
}

} // namespace

// Each entry is filled with designated initializers, which must follow the order of the fields in
// TManagerKind; a field left out keeps its default. CloseRank and ReopenRank are two orders apart
// from the list order, and each uses the numbers 1 to 12 once. Equipping, for example, is fifth in
// the list, has close rank 4 and reopen rank 12. A new kind needs a free number in both.
QVector<TManagerKind> ManagerKinds() {
    using K = TManagerKind;
    // In the order of the View menu, the toolbar and the navigation bar.
    K people{.Code = TManagerCode::People,
             .Key = QStringLiteral("People"),
             .Caption = QStringLiteral("People Manager"),
             .Action = QStringLiteral("acPeople"),
             .MenuCaption = QStringLiteral("&People..."),
             .Shortcut = QKeySequence(QStringLiteral("Shift+F1")),
             .ToolbarCaption = QStringLiteral("People"),
             .Icon = QStringLiteral("system-users"),
             .NavigationCaption = QStringLiteral("People"),
             .CloseRank = 5,
             .ReopenRank = 4};
    // A task pairs a caption with a general task code, so the same code can read differently per
    // manager: Insert is "Add Person" here, "New Meeting" for meetings and "New Contributions" for
    // contributions. The other kinds have no tasks.
    people.Tasks = {{QStringLiteral("Add Person"), TManagerTask::Insert},
                    {QStringLiteral("Find Person"), TManagerTask::Find}};
    // Create returns a new window as a raw pointer and keeps no copy of it, so the caller takes
    // charge of it. The hooks are set before it is returned, so the main form never receives a
    // window that is only half connected.
    people.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager =
            new TPeopleManager(form.Globals(), form.Messages(), form.Dataset(), NewPersonPageTables);
        // The model for hooks that lead to another manager: ask the main form for the window,
        // which opens it if needed, cast it, and go to the record. If the window is not available
        // the click has no effect. An open window is reused, since the request goes through the
        // form and not through new.
        manager->OpenPastoralCare = [&form](int visitId) {
            if (auto* care =
                    qobject_cast<TPastoralCareManager*>(form.OpenManager(TManagerCode::PastoralCare)))
                care->GotoVisit(visitId);
        };
        // The hook is stored in the manager it captures, so the pointer is valid whenever the
        // manager calls it. The manager serves as parent of the dialog, which keeps the notes
        // above that window.
        manager->VisitNotes = [&form, manager](TTable& visits) {
            try {
                // Called for its access check alone; the returned module is not needed, because
                // the notes dialog works on the table handed in by the manager. Without this line
                // the notes would open with no check made here.
                CareModule(form);
                TCareNotesForm notes(visits, manager);
                notes.exec();
            } catch (const EQvError& e) {
                form.Messages().ShowError(e.Message());
            }
        };
        // No try block is needed here: PrintVisitHistory checks the access and shows an EQvError
        // itself.
        manager->PastoralCareReport = [&form, manager](int memberId) {
            PrintVisitHistory(form, memberId, manager);
        };
        manager->OpenEquipping = [&form](int equipId) {
            if (auto* equipping = qobject_cast<TEquippingManager*>(form.OpenManager(TManagerCode::Equipping)))
                equipping->GotoEvent(equipId);
        };
        // The recipient is added before exec, since exec returns only when the window is closed.
        manager->SendEmail = [&form, manager](const QString& recipient) {
            TQVEmailForm email(form.Globals(), form.Database(), manager);
            email.AddRecipient(recipient);
            email.exec();
        };
        // Leads to the same routine as the Contribution Report command of the menu. That command
        // passes 0 for both numbers, while this hook passes the person and envelope given by the
        // manager.
        manager->ContributionsReport = [&form, manager](int memberId, int envelope) {
            TContributionCommands::Statements(form, manager, memberId, envelope);
        };
        manager->MergePeople = [&form, manager](int memberId) {
            TMergeForm::MergeFrom(*manager, form.Globals(), form.Messages(), form.Dataset(), memberId);
        };
        manager->IndividualProfile = [&form, manager](int memberId) {
            // The current person alone, with every section, straight to the output options.
            try {
                // FiltersDatabase is a function that may not be set, so it is tested before it is
                // called, and the dialog gets a null pointer when it is missing. The same
                // expression is used wherever a dialog takes the filters database.
                TIndividualProfilesForm profile(form.Globals(), form.Messages(), form.Dataset(),
                                                form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                manager);
                // The person is chosen first, because the report is prepared for the choice made
                // so far. The dialog is not shown with exec, so these calls stand in for what the
                // user would enter.
                profile.SetMemberId(memberId);
                profile.PrepareReport();
                profile.ExecuteReport();
            } catch (const EQvError& e) {
                form.Messages().ShowError(e.Message());
            }
        };
        return manager;
    };
    K groups{.Code = TManagerCode::SmallGroups,
             .Key = QStringLiteral("SmallGroups"),
             .Caption = QStringLiteral("Small Group Manager"),
             .Action = QStringLiteral("acSmallGroups"),
             .MenuCaption = QStringLiteral("&Small Groups..."),
             .Shortcut = QKeySequence(QStringLiteral("Shift+F2")),
             .ToolbarCaption = QStringLiteral("Small Groups"),
             .Icon = QStringLiteral("user-group-new"),
             .NavigationCaption = QStringLiteral("Small Groups"),
             .CloseRank = 6,
             .ReopenRank = 5};
    groups.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TSmallGroupManager(form.Globals(), form.Messages(), form.Dataset());
        // Inside the lambda the name means the free function at the top of the file, not the hook
        // being assigned, because the hook is a member reached only through manager. There is no
        // endless call to itself.
        manager->ViewInPeopleManager = [&form](qint64 memberId) { ViewInPeopleManager(form, memberId); };
        // Takes a whole list of addresses, unlike the People Manager's hook, which mails one
        // recipient. SendTo is a static function that gets the manager as parent.
        manager->SendEmail = [&form, manager](const TEmailAddressList& recipients) {
            TQVEmailForm::SendTo(form.Globals(), form.Database(), recipients, manager);
        };
        return manager;
    };
    K activities{.Code = TManagerCode::Activities,
                 .Key = QStringLiteral("Activities"),
                 .Caption = QStringLiteral("Activities Manager"),
                 .Action = QStringLiteral("acActivities"),
                 .MenuCaption = QStringLiteral("&Activities..."),
                 .Shortcut = QKeySequence(QStringLiteral("Shift+F3")),
                 .ToolbarCaption = QStringLiteral("Activities"),
                 .Icon = QStringLiteral("view-calendar"),
                 .NavigationCaption = QStringLiteral("Activities"),
                 .CloseRank = 8,
                 .ReopenRank = 7};
    // Sets the same two hooks as the Small Group Manager, with the same signatures, so a change to
    // one of these managers' links usually belongs in the other too.
    activities.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TActivitiesManager(form.Globals(), form.Messages(), form.Dataset());
        manager->ViewInPeopleManager = [&form](qint64 memberId) { ViewInPeopleManager(form, memberId); };
        manager->SendEmail = [&form, manager](const TEmailAddressList& recipients) {
            TQVEmailForm::SendTo(form.Globals(), form.Database(), recipients, manager);
        };
        return manager;
    };
    K meetings{.Code = TManagerCode::Meetings,
               .Key = QStringLiteral("Meetings"),
               .Caption = QStringLiteral("Meeting Manager"),
               .Action = QStringLiteral("acMeetings"),
               .MenuCaption = QStringLiteral("&Meetings..."),
               .Shortcut = QKeySequence(QStringLiteral("Shift+F4")),
               .ToolbarCaption = QStringLiteral("Meetings"),
               .Icon = QStringLiteral("x-office-calendar"),
               .NavigationCaption = QStringLiteral("Meetings"),
               .CloseRank = 9,
               .ReopenRank = 8};
    meetings.Tasks = {{QStringLiteral("New Meeting"), TManagerTask::Insert}};
    meetings.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager = new TMeetingManager(form.Globals(), form.Messages(), form.Dataset());
        // This hook delivers an int where the group and activity hooks deliver a qint64. The
        // helper takes the wider type and narrows it again for GotoPerson, so an id such as 42
        // arrives unchanged by either way.
        manager->ViewInPeopleManager = [&form](int memberId) { ViewInPeopleManager(form, memberId); };
        return manager;
    };
    K equipping{.Code = TManagerCode::Equipping,
                .Key = QStringLiteral("Equipping"),
                .Caption = QStringLiteral("Equipping Manager"),
                .Action = QStringLiteral("acEquipping"),
                .MenuCaption = QStringLiteral("&Equipping..."),
                .Shortcut = QKeySequence(QStringLiteral("Shift+F5")),
                .ToolbarCaption = QStringLiteral("Equipping"),
                .Icon = QStringLiteral("applications-education"),
                .NavigationCaption = QStringLiteral("Equipping"),
                .CloseRank = 4,
                .ReopenRank = 12};
    // Both modules are looked up while the constructor's arguments are evaluated. If a lookup
    // throws, no window has been constructed, and the exception goes to the caller of Create,
    // since the Create lambdas do not catch it.
    equipping.Create = [](TMainForm& form) -> TManagerWindow* {
        auto* manager =
            new TEquippingManager(form.Globals(), form.Messages(), EquipModule(form), PeopleModule(form));
        manager->ViewPerson = [&form](int memberId) {
            // The name ends in an underscore because register is a reserved word in C++.
            if (auto* register_ = qobject_cast<TPeopleManager*>(form.OpenManager(TManagerCode::People)))
                register_->GotoPerson(memberId);
        };
        return manager;
    };
    // AdminOnly marks the entry for the main form, but the data does not depend on that mark
    // alone: Create goes through CareModule, which makes its own check. The toolbar caption
    // differs from the other captions, so a search for the window by its visible text must allow
    // for both.
    K care{.Code = TManagerCode::PastoralCare,
           .Key = QStringLiteral("PastoralCare"),
           .Caption = QStringLiteral("Pastoral Care Manager"),
           .AdminOnly = true,
           .Action = QStringLiteral("acPastoralCare"),
           .MenuCaption = QStringLiteral("&Pastoral Care..."),
           .Shortcut = QKeySequence(QStringLiteral("Shift+F6")),
           .ToolbarCaption = QStringLiteral("Visitations"),
           .Icon = QStringLiteral("emblem-favorite"),
           .NavigationCaption = QStringLiteral("Pastoral Care"),
           .CloseRank = 7,
           .ReopenRank = 6};
    care.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TPastoralCareManager(form.Globals(), form.Messages(), CareModule(form),
                                        PeopleModule(form));
    };
    K contributions{.Code = TManagerCode::Contributions,
                    .Key = QStringLiteral("Contributions"),
                    .Caption = QStringLiteral("Contribution Manager"),
                    .AdminOnly = true,
                    .Action = QStringLiteral("acContributions"),
                    .MenuCaption = QStringLiteral("&Contributions..."),
                    .Shortcut = QKeySequence(QStringLiteral("Shift+F7")),
                    .ToolbarCaption = QStringLiteral("Contributions"),
                    .Icon = QStringLiteral("accessories-calculator"),
                    .NavigationCaption = QStringLiteral("Contributions"),
                    .CloseRank = 10,
                    .ReopenRank = 9};
    contributions.Tasks = {{QStringLiteral("New Contributions"), TManagerTask::Insert}};
    // RememberedEntry is called anew for each window made, so the manager starts from what is
    // remembered at that moment and not from what was there when the commands were installed.
    contributions.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TContributionManager(form.Globals(), form.Messages(), ContributionsModule(form),
                                        PeopleModule(form), TContributionCommands::RememberedEntry());
    };
    // Shortcut, toolbar caption, icon and navigation caption are left at their defaults; among the
    // managers before the setup windows, this is the only one without them.
    K posted{.Code = TManagerCode::PostedContributions,
             .Key = QStringLiteral("PostedContributions"),
             .Caption = QStringLiteral("Posted Contribution Manager"),
             .AdminOnly = true,
             .Action = QStringLiteral("acPostedContributions"),
             .MenuCaption = QStringLiteral("Pos&ted Contributions..."),
             .CloseRank = 12,
             .ReopenRank = 10};
    // Works on the same two modules as the Contribution Manager, so both windows can be open on
    // the same contributions module at once.
    posted.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TPostedContributionManager(form.Globals(), form.Messages(), ContributionsModule(form),
                                              PeopleModule(form));
    };
    K library{.Code = TManagerCode::Library,
              .Key = QStringLiteral("Library"),
              .Caption = QStringLiteral("Library Manager"),
              .Action = QStringLiteral("acLibrary"),
              .MenuCaption = QStringLiteral("&Library..."),
              .Shortcut = QKeySequence(QStringLiteral("Shift+F8")),
              .ToolbarCaption = QStringLiteral("Library"),
              .Icon = QStringLiteral("accessories-dictionary"),
              .NavigationCaption = QStringLiteral("Library"),
              .CloseRank = 11,
              .ReopenRank = 11};
    // The library window takes its own module alone and sets no hooks, so it has no links to other
    // managers from here.
    library.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TLibraryManager(form.Globals(), form.Messages(), LibraryModule(form));
    };
    // The setup windows, in the order of the Setup menu.
    K users{.Code = TManagerCode::Users,
            .Key = QStringLiteral("Users"),
            .Caption = QStringLiteral("Program Users Setup"),
            .AdminOnly = true,
            .Menu = K::SetupMenu,
            .Action = QStringLiteral("acUsers"),
            .MenuCaption = QStringLiteral("Program &Users..."),
            .CloseRank = 1,
            .ReopenRank = 2};
    users.Create = [](TMainForm& main) -> TManagerWindow* {
        // The users module is looked up in place, because no other entry needs it. It comes from
        // its own factory and not from the list of subsystem modules, but is found in the dataset
        // in the same way.
        auto& module = main.Dataset().Require<TdmUsers>(
            QStringLiteral("The program users of this dataset are not open."));
        return new TUsersSetup(module, main.Globals(), main.Messages());
    };
    K codes{.Code = TManagerCode::StatusCodes,
            .Key = QStringLiteral("StatusCodes"),
            .Caption = QStringLiteral("Status Codes Setup"),
            .Menu = K::SetupMenu,
            .Action = QStringLiteral("acStatusCodes"),
            .MenuCaption = QStringLiteral("Status &Codes..."),
            .CloseRank = 2,
            .ReopenRank = 1};
    // Like the users window, this one looks its module up in place. A missing module ends in the
    // exception from Require, with no window made.
    codes.Create = [](TMainForm& form) -> TManagerWindow* {
        const auto& module = form.Dataset().Require<TdmCodes>(
            QStringLiteral("The status codes of this dataset are not open."));
        return new TStatusCodesSetup(form.Globals(), form.Messages(), module);
    };
    K funds{.Code = TManagerCode::ContributionFunds,
            .Key = QStringLiteral("ContributionFunds"),
            .Caption = QStringLiteral("Contribution Funds Setup"),
            .Menu = K::SetupMenu,
            .Action = QStringLiteral("acContributionFunds"),
            .MenuCaption = QStringLiteral("Contribution &Funds..."),
            .CloseRank = 3,
            .ReopenRank = 3};
    // Funds have no module of their own: they belong to the contributions module, so this setup
    // window can be made only when that module is open.
    funds.Create = [](TMainForm& form) -> TManagerWindow* {
        return new TCoFundsForm(form.Globals(), form.Messages(), ContributionsModule(form));
    };
    // This list decides which kinds exist and in what order; an entry that is defined above but
    // not named here has no effect.
    return {people,        groups, activities, meetings, equipping, care,
            contributions, posted, library,    users,    codes,     funds};
}

// The Run lambdas capture nothing and receive the form when the command is chosen, so the table
// can be built before a dataset is open. The order of the definitions is free, since the list
// returned at the end sets the order of the commands.
QVector<TReportCommand> ReportCommands() {
    TReportCommand library{.Action = QStringLiteral("acLibraryReports"),
                           .Submenu = QStringLiteral("&Library"),
                           .Caption = QStringLiteral("&Library Reports...")};
    library.Run = [](TMainForm& form) {
        // The library, visitors and e-mail list reports spell out what RunReportDialog does for
        // the others: the dialog is built and run inside the try block, so an error while looking
        // up a module is shown as a message.
        try {
            TLibraryReportForm dialog(form.Globals(), form.Messages(), LibraryModule(form),
                                      form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    // The last of the People entries in the returned list, set apart from those before it by its
    // separator.
    TReportCommand visitors{.Action = QStringLiteral("acVisitorsReport"),
                            .Submenu = QStringLiteral("&People"),
                            .Caption = QStringLiteral("&Visitors Report..."),
                            .SeparatorBefore = true};
    visitors.Run = [](TMainForm& form) {
        try {
            TVisitorReportForm dialog(form.Globals(), form.Messages(), form.Dataset(), &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    // The current event's attendee list, from the Equipping Manager (opened when needed).
    TReportCommand attendees{.Action = QStringLiteral("acEquippingAttendeeList"),
                             .Submenu = QStringLiteral("&Equipping"),
                             .Caption = QStringLiteral("&Attendee List...")};
    // The list belongs to the event current in the Equipping Manager, so the command works through
    // that window instead of making a dialog here. If the window is not available, nothing is
    // printed.
    attendees.Run = [](TMainForm& form) {
        if (auto* equipping = qobject_cast<TEquippingManager*>(form.OpenManager(TManagerCode::Equipping)))
            equipping->AttendeeListClick(true);
    };
    // The visit history of the person of the current visit, from the Pastoral Care Manager.
    TReportCommand history{.Action = QStringLiteral("acPastoralCareReport"),
                           .Submenu = QStringLiteral("&Pastoral Care"),
                           .Caption = QStringLiteral("Visit &History...")};
    // Marks the command like the manager it reads from. PrintVisitHistory still makes its own
    // access check when the command runs.
    history.AdminOnly = true;
    history.Run = [](TMainForm& form) {
        auto* care = qobject_cast<TPastoralCareManager*>(form.OpenManager(TManagerCode::PastoralCare));
        // The order of the tests matters. The window and its dataset must exist before they are
        // used, and an empty dataset has no current visit to take a person from. PostPending comes
        // last, so an edit is posted only when a report can follow; if it returns false the
        // command stops without printing.
        if (!care || !care->MainDataSet() || care->MainDataSet()->IsEmpty() || !care->PostPending())
            return;
        // Read after PostPending, so a person just changed in the current visit is the one
        // reported. The value is the person's id, not the visit's, because the report covers all
        // visits of that person. The care window is the parent of the dialog.
        PrintVisitHistory(form, (*care->MainDataSet())[QStringLiteral("PERSONID")].AsInteger(), care);
    };
    TReportCommand emailList{.Action = QStringLiteral("acEmailList"),
                             .Submenu = QStringLiteral("&People"),
                             .Caption = QStringLiteral("&E-Mail List...")};
    emailList.Run = [](TMainForm& form) {
        try {
            TEmailListForm dialog(form.Globals(), form.Messages(), form.Dataset(),
                                  form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
            dialog.exec();
        } catch (const EQvError& e) {
            form.Messages().ShowError(e.Message());
        }
    };
    TReportCommand statements{.Action = QStringLiteral("acContributionReport"),
                              .Submenu = QStringLiteral("&Contributions"),
                              .Caption = QStringLiteral("&Contribution Report...")};
    // Started from the menu there is no current person, so person and envelope are both 0, and the
    // main form is the parent instead of a manager.
    statements.Run = [](TMainForm& form) { TContributionCommands::Statements(form, &form, 0, 0); };
    TReportCommand groupList{.Action = QStringLiteral("acSmallGroupList"),
                             .Submenu = QStringLiteral("&Small Groups"),
                             .Caption = QStringLiteral("&Small Group List...")};
    groupList.Run = [](TMainForm& form) {
        // Capturing the form by reference is enough: RunReportDialog calls the lambda at once and
        // does not keep it. The same holds for the reports below that are made this way.
        RunReportDialog(form, [&form]() {
            return std::make_unique<TSmallGroupListForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    TReportCommand leaderForm{.Action = QStringLiteral("acLeaderForm"),
                              .Submenu = QStringLiteral("&Small Groups"),
                              .Caption = QStringLiteral("&Leader Form...")};
    leaderForm.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            // CellsModule is called inside the lambda and not before RunReportDialog, so that the
            // message for small groups that are not open is shown by its catch block. Moved
            // outside, the exception would leave the command.
            return std::make_unique<TSGLeaderFormForm>(form.Globals(), form.Messages(), CellsModule(form),
                                                       &form);
        });
    };
    TReportCommand meetingReport{.Action = QStringLiteral("acGroupMeetingReport"),
                                 .Submenu = QStringLiteral("&Small Groups"),
                                 .Caption = QStringLiteral("&Meeting Report...")};
    meetingReport.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TSGMeetingReportForm>(form.Globals(), form.Messages(), CellsModule(form),
                                                          &form);
        });
    };
    TReportCommand profiles{.Action = QStringLiteral("acIndividualProfiles"),
                            .Submenu = QStringLiteral("&People"),
                            .Caption = QStringLiteral("&Individual Profiles...")};
    profiles.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TIndividualProfilesForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    // One dialog serves both birthdays and anniversaries, as the caption shows, so there is no
    // second command for the anniversaries.
    TReportCommand birthdays{.Action = QStringLiteral("acBirthdaysReport"),
                             .Submenu = QStringLiteral("&People"),
                             .Caption = QStringLiteral("&Birthdays/Anniversaries...")};
    birthdays.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TDateReportForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                     form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                     &form);
        });
    };
    // The separator opens the household group: the address list, the phone list and the photo
    // directory follow each other in the returned list.
    TReportCommand addressList{.Action = QStringLiteral("acAddressList"),
                               .Submenu = QStringLiteral("&People"),
                               .Caption = QStringLiteral("Household &Address List..."),
                               .SeparatorBefore = true};
    addressList.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TAddressListForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                      form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                      &form);
        });
    };
    TReportCommand phoneList{.Action = QStringLiteral("acPhoneList"),
                             .Submenu = QStringLiteral("&People"),
                             .Caption = QStringLiteral("Household Phone &List...")};
    phoneList.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TPhoneListForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                    form.FiltersDatabase ? form.FiltersDatabase() : nullptr,
                                                    &form);
        });
    };
    TReportCommand directory{.Action = QStringLiteral("acPhotoDirectory"),
                             .Submenu = QStringLiteral("&People"),
                             .Caption = QStringLiteral("Household Photo &Directory...")};
    // The directory takes no filters database, unlike the address and phone lists beside it.
    directory.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TQVDirectory>(form.Globals(), form.Messages(), form.Dataset(), &form);
        });
    };
    // Defined last but returned first, so it heads the People entries.
    TReportCommand peopleReport{.Action = QStringLiteral("acPeopleReport"),
                                .Submenu = QStringLiteral("&People"),
                                .Caption = QStringLiteral("&People Report...")};
    peopleReport.Run = [](TMainForm& form) {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TMemberReportForm>(
                form.Globals(), form.Messages(), form.Dataset(),
                form.FiltersDatabase ? form.FiltersDatabase() : nullptr, &form);
        });
    };
    // Entries with the same submenu text stand together here, and separators depend on the
    // neighbours: moving an entry with SeparatorBefore moves the line with it. A command defined
    // above must also be named here to exist.
    return {
        peopleReport,
        profiles,
        birthdays,
        emailList,
        addressList,
        phoneList,
        directory,
        TReportCommand{.Action = QStringLiteral("acMailingLabels"),
                       .Submenu = QStringLiteral("&People"),
                       .Caption = QStringLiteral("&Mailing Labels..."),
                       .Hidden = true},
        visitors,
        groupList,
        leaderForm,
        meetingReport,
        attendees,
        history,
        statements,
        library,
    };
}

// Needs no open dataset, because the tables hold only texts and lambdas. The form must outlive the
// commands set below, which keep a reference to it.
void InstallCommands(TMainForm& form) {
    form.SetManagerKinds(ManagerKinds());
    form.SetReportCommands(ReportCommands());
    // The data files for a word processor's mail merge, and the contacts file, of people or of
    // households.
    const struct {
        // The texts are plain ASCII names of actions, turned into QLatin1String when the command
        // is set. Mode chooses people or households, and contacts chooses the kind of file, so two
        // values give the four commands.
        const char* action;
        TExportRows::TMode mode;
        bool contacts;
    } exports[] = {{"acPeopleMailMerge", TExportRows::mPeople, false},
                   {"acHouseholdsMailMerge", TExportRows::mHouseholds, false},
                   {"acPeopleOutlook", TExportRows::mPeople, true},
                   {"acHouseholdsOutlook", TExportRows::mHouseholds, true}};
    // Mode and contacts are copied into the lambda because the table is a local array that is gone
    // when the command runs; a reference to e would dangle. The last row, for example, leaves a
    // command that holds mHouseholds and true, and so opens the contacts export for households.
    for (const auto& e : exports)
        form.SetCommand(QLatin1String(e.action), [&form, mode = e.mode, contacts = e.contacts]() {
            // Fetched when the command runs, not when it is installed, so the export uses the
            // filters database of that moment, or null when the function is not set.
            TDatabase* filters = form.FiltersDatabase ? form.FiltersDatabase() : nullptr;
            // The return type is written out because the two branches make pointers to different
            // classes, from which no common type could be deduced. Capturing by reference is
            // enough, as the lambda is finished before the command returns.
            RunReportDialog(form, [&]() -> std::unique_ptr<QDialog> {
                if (contacts)
                    return std::make_unique<TOutlookExportForm>(form.Globals(), form.Messages(),
                                                                form.Dataset(), filters, mode, &form);
                return std::make_unique<TMailMergeForm>(form.Globals(), form.Messages(), form.Dataset(),
                                                        filters, mode, &form);
            });
        });
    // The import runs through the same helper as the reports, so an EQvError from making or
    // running the dialog is shown as a message.
    form.SetCommand(QStringLiteral("acImport"), [&form]() {
        RunReportDialog(form, [&form]() {
            return std::make_unique<TImportForm>(form.Globals(), form.Messages(), form.Dataset(), &form);
        });
    });
    // Goes without RunReportDialog, because the routine returns no dialog to run; it gets the
    // whole form and does its own work with it.
    form.SetCommand(QStringLiteral("acRemoveDuplicates"),
                    [&form]() { TContributionCommands::RemoveDuplicates(form); });
    // Report files are mailed through the program's Send E-mail window, which finds its
    // recipients in the open dataset.
    QPointer<TMainForm> main(&form);
    // The factory is set on the class and not on this form, so it can still be called after the
    // main window is gone. QPointer turns null when the form is destroyed, which a plain reference
    // could not show.
    TEmailForm::SetFactory([main](QWidget* parent) -> TEmailForm* {
        // The pointer is tested before the dataset is asked. Without a main window or an open
        // dataset the answer is null, so code that uses the factory must be ready for getting no
        // window.
        if (!main || !main->Dataset().IsOpen())
            return nullptr;
        // The new window is returned as a raw pointer. A parent, when given, deletes it in the
        // usual Qt way; with a null parent that is left to the caller.
        return new TQVEmailForm(main->Globals(), main->Database(), parent);
    });
}
