#pragma once

#include <QKeySequence>
#include <QString>
#include <QVector>
#include <functional>

class TMainForm;
class TManagerWindow;

// The manager windows the main window opens, one of each.
enum class TManagerCode {
    // The numbers are kept in the settings (the active manager): never change them.
    Users = 1,
    StatusCodes = 2,
    ContributionFunds = 3,
    People = 4,
    Equipping = 5,
    SmallGroups = 6,
    PastoralCare = 7,
    Activities = 8,
    Meetings = 9,
    Contributions = 10,
    Library = 11,
    PostedContributions = 12,
};

// A navigation-bar task of a manager kind: open the manager, then insert or find.
struct TManagerTask {
    enum TStep { Insert, Find };
    QString Caption;
    TStep Step = Insert;
};

// One kind of manager window the main window opens, and everything the main window does with
// it: its code and key in the settings, its caption, who may open it, where it appears (menu,
// toolbar, navigation bar), the orders in which it is closed and reopened, and how to make it
// (none while that part of the program is not there). The program's list of kinds is the
// one place that names them.
struct TManagerKind {
    enum TMenu { ViewMenu, SetupMenu };

    TManagerCode Code = TManagerCode::People;
    QString Key;     // "People": the settings key remembering that the window was open
    QString Caption; // "People Manager"
    bool AdminOnly = false;
    TMenu Menu = ViewMenu;
    QString Action;      // "acPeople"
    QString MenuCaption; // "&People..."
    QKeySequence Shortcut;
    QString ToolbarCaption;    // empty: not on the toolbar
    QString Icon;              // the icon theme's name
    QString NavigationCaption; // empty: not in the navigation bar
    QVector<TManagerTask> Tasks;
    int CloseRank = 0;  // closed in rising order
    int ReopenRank = 0; // reopened in rising order
    std::function<TManagerWindow*(TMainForm&)> Create;
};

// A command of the Reports menu: where it stands and what it runs (none while that report is
// not there: it then says so).
struct TReportCommand {
    QString Action;  // "acLibraryReports"
    QString Submenu; // "&Library"
    QString Caption; // "&Library Reports..."
    bool SeparatorBefore = false;
    bool Hidden = false;
    bool AdminOnly = false; // enabled and run for an administrator only
    std::function<void(TMainForm&)> Run;
};
