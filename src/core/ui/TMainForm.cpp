/*
 * Runs the main window: its menus, toolbar, navigation bar and status bar, the manager windows
 * inside the MDI area, and the dataset commands. Actions are filed by name in m_actions; those
 * without a fixed method look up what to run in m_commands at the moment they are triggered.
 * TQVDataset gets callbacks into this window, through which it can have managers closed or
 * reopened and the menus refreshed. UpdateMainMenus() works out what is enabled from the open
 * dataset, the user's rights and the open managers, so code that changes one of these has to see
 * that it runs again. The first showing of the window starts the second half of the start-up.
 */
#include "core/ui/TMainForm.h"

#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRestore.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWebBrowser.h"
#include "core/model/TdmDatabase.h"
#include "core/ui/TCopyDatasetForm.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TManagerWindow.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TNewDataSetForm.h"
#include "core/ui/TOpenDataSetForm.h"
#include "core/ui/TPageSetupForm.h"
#include "core/ui/TRebuildForm.h"
#include "core/ui/TSaveDatasetForm.h"
#include "core/ui/TSetupForm.h"
#include "core/ui/TSplashForm.h"
#include "core/ui/TStartChoicesForm.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

// The order of the create calls matters: the toolbar looks up its actions in m_actions, which
// createMenus() fills, and the closing UpdateMainMenus() needs both the menus and the status
// label. The four objects are kept by reference and must outlive the window.
TMainForm::TMainForm(TQVGlobals& globals, TUserMessages& messages, TQVDataset& dataset, TdmDatabase& database,
                     QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_messages(messages), m_dataset(dataset),
      m_database(database) {
    setObjectName(QStringLiteral("TMainForm"));
    AdjustFormFont(this);
    setWindowTitle(globals.ProgramTitle);
    resize(1100, 760);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x8A, 0x9B, 0xAE));
    setCentralWidget(m_mdi);
    createMenus();
    createToolBar();
    createNavigationBar();
    createStatusBar();
    m_placement =
        new TIQPlacement(this, globals.RegistryRoot, globals.RegistryRoot + QStringLiteral("MainWindow"));

    // Other programs can change the clipboard at any time, so Paste is checked again once a
    // second.
    m_pasteTimer = new QTimer(this);
    m_pasteTimer->setInterval(1000);
    connect(m_pasteTimer, &QTimer::timeout, this, &TMainForm::updatePaste);
    m_pasteTimer->start();
    // The frame is null when no window is active any more; the menus are refreshed in that case
    // too, but there is no manager to tell.
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* frame) {
        UpdateMainMenus();
        if (auto* manager = frame ? qobject_cast<TManagerWindow*>(frame->widget()) : nullptr)
            manager->Activated();
    });

    m_dataset.RememberAndCloseManagers = [this]() { return RememberManagers(); };
    m_dataset.ReopenManagers = [this]() { ReopenManagers(); };
    m_dataset.DatasetChanged = [this]() { UpdateMainMenus(); };
    m_dataset.DamagedData = [this](const QString& folder, const EQvDamagedData& damage) {
        damagedData(folder, damage);
    };
    // The server's password is replaced only when the user presses OK, an empty one included. The
    // result tells the caller whether there was an answer at all.
    m_dataset.AskServerPassword = [this](TServerLocation& server) {
        bool ok = false;
        const QString password = QInputDialog::getText(
            this, tr("Database Server"),
            tr("The server refused the login of %1 to %2.\nPassword:").arg(server.User, server.Describe()),
            QLineEdit::Password, QString(), &ok);
        if (ok)
            server.Password = password;
        return ok;
    };
    UpdateMainMenus();
}

TMainForm::~TMainForm() {
    // Managers still open go with the frame; their endings must not reach a window that is going,
    // nor the frame's activating the next one as they are hidden.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (const auto& m : std::as_const(m_managers))
        if (m)
            disconnect(m, nullptr, this, nullptr);
    // These callbacks capture this, and the dataset object is only referred to here, so it can
    // live longer than the window. A callback left in place would then run on a destroyed window.
    m_dataset.RememberAndCloseManagers = nullptr;
    m_dataset.ReopenManagers = nullptr;
    m_dataset.DatasetChanged = nullptr;
    m_dataset.DamagedData = nullptr;
    m_dataset.AskServerPassword = nullptr;
}

// Creates the action and files it in m_actions under its object name, the key by which the rest of
// the window finds it. A second action of the same name takes the place of the first in the map,
// so names must be unique.
QAction* TMainForm::addAction(QMenu* menu, const QString& name, const QString& caption,
                              const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    m_actions.insert(name, a);
    return a;
}

// Sets or replaces what a bound action runs. The command is looked up at each trigger, so it may
// be set before or after bindCommand(). It has no effect on a fixed command that has its own Run
// method, since that one is connected directly. An unknown name is logged, but the command is
// stored all the same.
void TMainForm::SetCommand(const QString& actionName, std::function<void()> run) {
    if (!m_actions.contains(actionName))
        qCritical("The main window has no command named %s", qPrintable(actionName));
    m_commands.insert(actionName, std::move(run));
}

QAction* TMainForm::Action(const QString& name) const {
    if (QAction* a = m_actions.value(name))
        return a;
    // A misspelt name gets a command that does nothing, and says so, rather than a crash.
    qCritical("The main window has no command named %s", qPrintable(name));
    // Made at the first unknown name and shared by the later ones. The window becomes its parent
    // and so deletes it; a QObject parent cannot be const, hence the cast in this const method.
    if (!m_unknownAction) {
        m_unknownAction = new QAction(const_cast<TMainForm*>(this));
        m_unknownAction->setObjectName(QStringLiteral("acUnknown"));
        m_unknownAction->setEnabled(false);
    }
    return m_unknownAction;
}

// Connects the action to whatever m_commands holds under its object name at the time of the click.
// With no command there, the user gets a message made from the caption: "&Import..." loses its
// ampersand and its dots and is reported as "Import".
void TMainForm::bindCommand(QAction* action) {
    connect(action, &QAction::triggered, this, [this, action]() {
        // This is a copy of the function, so it stays valid even if running it replaces its own
        // entry in m_commands.
        if (const auto command = m_commands.value(action->objectName())) {
            command();
            return;
        }
        QString caption = action->text();
        caption.remove(QLatin1Char('&'));
        if (caption.endsWith(QLatin1String("...")))
            caption.chop(3);
        m_messages.ShowInformation(QStringLiteral("\"%1\" is not available yet.").arg(caption));
    });
}

// The table is built at the first call and shared after that. The captions are only marked for
// translation here; createMenus() passes them to tr(). The Action strings are also looked up in
// createToolBar() and UpdateMainMenus(), which rely on finding them, so a renamed or removed
// action has to be changed there as well.
const QVector<TMainForm::TFixedCommand>& TMainForm::FixedCommands() {
    // The main window's own commands, in the order of their menus. A command without Run gets
    // what it runs from the program's assembly (SetCommand).
    static const QVector<TFixedCommand> commands = {
        {.Menu = FileMenu,
         .Action = "acNewDataset",
         .Caption = QT_TR_NOOP("&New Dataset..."),
         .Run = &TMainForm::NewDatasetClick},
        {.Menu = FileMenu,
         .Action = "acOpenDataset",
         .Caption = QT_TR_NOOP("&Open Dataset..."),
         .Run = &TMainForm::OpenDatasetClick},
        {.Menu = FileMenu,
         .Action = "acSaveDatasetAs",
         .Caption = QT_TR_NOOP("&Save Dataset As..."),
         .Run = &TMainForm::SaveDatasetAsClick},
        {.Menu = FileMenu,
         .Action = "acCopyToServer",
         .Caption = QT_TR_NOOP("Copy Dataset to Ser&ver..."),
         .Run = &TMainForm::CopyToServerClick},
        {.Menu = FileMenu,
         .Action = "acCopyFromServer",
         .Caption = QT_TR_NOOP("Copy Dataset &from Server..."),
         .Run = &TMainForm::CopyFromServerClick},
        {.Menu = FileMenu,
         .Action = "acCloseDataset",
         .Caption = QT_TR_NOOP("&Close Dataset"),
         .Run = &TMainForm::CloseDatasetClick},
        {.Menu = FileMenu,
         .Action = "acImport",
         .Caption = QT_TR_NOOP("&Import..."),
         .SeparatorBefore = true},
        {.Menu = ExportHouseholdsMenu,
         .Action = "acHouseholdsMailMerge",
         .Caption = QT_TR_NOOP("&Mail Merge...")},
        {.Menu = ExportHouseholdsMenu,
         .Action = "acHouseholdsOutlook",
         .Caption = QT_TR_NOOP("&Outlook Contacts...")},
        {.Menu = ExportPeopleMenu, .Action = "acPeopleMailMerge", .Caption = QT_TR_NOOP("&Mail Merge...")},
        {.Menu = ExportPeopleMenu,
         .Action = "acPeopleOutlook",
         .Caption = QT_TR_NOOP("&Outlook Contacts...")},
        {.Menu = FileMenu,
         .Action = "acRebuild",
         .Caption = QT_TR_NOOP("Rebuild &Data Files..."),
         .SeparatorBefore = true,
         .Run = &TMainForm::RebuildClick},
        // Shown to administrators, who alone may change the giving record.
        {.Menu = FileMenu,
         .Action = "acRemoveDuplicates",
         .Caption = QT_TR_NOOP("Remove Du&plicate Contributions...")},
        {.Menu = FileMenu, .Action = "acBackup", .Caption = QT_TR_NOOP("&Backup...")},
        {.Menu = FileMenu, .Action = "acRestore", .Caption = QT_TR_NOOP("&Restore...")},
        {.Menu = FileMenu,
         .Action = "acExit",
         .Caption = QT_TR_NOOP("E&xit"),
         .SeparatorBefore = true,
         .Run = &TMainForm::exitClick},
        {.Menu = EditMenu, .Action = "acCut", .Caption = QT_TR_NOOP("Cu&t"), .Run = &TMainForm::cutClick},
        {.Menu = EditMenu, .Action = "acCopy", .Caption = QT_TR_NOOP("&Copy"), .Run = &TMainForm::copyClick},
        {.Menu = EditMenu,
         .Action = "acPaste",
         .Caption = QT_TR_NOOP("&Paste"),
         .Run = &TMainForm::pasteClick},
        // The managers go before the separator.
        {.Menu = ViewMenu,
         .Action = "acNavigationBar",
         .Caption = QT_TR_NOOP("Navigation Bar"),
         .SeparatorBefore = true},
        {.Menu = SetupMenu,
         .Action = "acGeneralSetup",
         .Caption = QT_TR_NOOP("&General Setup..."),
         .Run = &TMainForm::generalSetupClick},
        {.Menu = SetupMenu,
         .Action = "acPageSetup",
         .Caption = QT_TR_NOOP("&Page Setup..."),
         .Run = &TMainForm::pageSetupClick},
        {.Menu = SetupMenu,
         .Action = "acPrinterSetup",
         .Caption = QT_TR_NOOP("Printer &Setup..."),
         .Run = &TMainForm::printerSetupClick},
        {.Menu = SetupMenu,
         .Action = "acSelectionLists",
         .Caption = QT_TR_NOOP("Selection &Lists..."),
         .Run = &TMainForm::selectionListsClick},
        {.Menu = WindowMenu,
         .Action = "acCascade",
         .Caption = QT_TR_NOOP("&Cascade"),
         .Run = &TMainForm::cascadeClick},
        {.Menu = WindowMenu,
         .Action = "acMinimizeAll",
         .Caption = QT_TR_NOOP("&Minimize All"),
         .Run = &TMainForm::minimizeAllClick},
        {.Menu = WindowMenu,
         .Action = "acCloseWindow",
         .Caption = QT_TR_NOOP("C&lose"),
         .Run = &TMainForm::closeWindowClick},
        {.Menu = HelpMenu, .Action = "acContents", .Caption = QT_TR_NOOP("&Contents...")},
        {.Menu = HelpMenu, .Action = "acTutorial", .Caption = QT_TR_NOOP("&Tutorial...")},
        {.Menu = HelpMenu, .Action = "acSupport", .Caption = QT_TR_NOOP("&Support...")},
        {.Menu = HelpMenu,
         .Action = "acSupportTicket",
         .Caption = QT_TR_NOOP("Su&bmit Support Ticket"),
         .SeparatorBefore = true,
         .Run = &TMainForm::supportTicketClick},
        {.Menu = HelpMenu,
         .Action = "acWebSite",
         .Caption = QT_TR_NOOP("&Quorvel on the Web"),
         .Run = &TMainForm::webSiteClick},
        {.Menu = HelpMenu,
         .Action = "acCheckVersion",
         .Caption = QT_TR_NOOP("Check for New &Version"),
         .SeparatorBefore = true},
        {.Menu = HelpMenu, .Action = "acDiagnostics", .Caption = QT_TR_NOOP("&Diagnostics...")},
        {.Menu = HelpMenu,
         .Action = "acAbout",
         .Caption = QT_TR_NOOP("&About..."),
         .Run = &TMainForm::ShowAbout},
    };
    return commands;
}

// Makes the menus in the order of the menu bar, then fills them row by row from FixedCommands(). A
// row with Run is connected straight to its method and one without goes through bindCommand(). The
// exception is acNavigationBar, a check mark that is wired separately below.
void TMainForm::createMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    m_viewMenu = menuBar()->addMenu(tr("&View"));
    m_viewMenu->setObjectName(QStringLiteral("miView"));
    m_reportsMenu = menuBar()->addMenu(tr("&Reports"));
    m_reportsMenu->setObjectName(QStringLiteral("miReports"));
    m_setupMenu = menuBar()->addMenu(tr("&Setup"));
    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QMenu* households = nullptr;
    QMenu* people = nullptr;
    // Turns a row's menu code into the menu itself. The Export submenu is made when the first
    // export row asks for it, which puts it in the File menu at that row's place, after Import.
    // UpdateMainMenus() uses m_exportMenu without a check, so the table must keep at least one
    // export row.
    const auto menu = [&](TCommandMenu m) -> QMenu* {
        switch (m) {
        case FileMenu:
            return file;
        case ExportHouseholdsMenu:
        case ExportPeopleMenu:
            if (!m_exportMenu) {
                m_exportMenu = file->addMenu(tr("&Export"));
                m_exportMenu->setObjectName(QStringLiteral("miExport"));
                households = m_exportMenu->addMenu(tr("&Households"));
                people = m_exportMenu->addMenu(tr("&People"));
            }
            return m == ExportPeopleMenu ? people : households;
        case EditMenu:
            return edit;
        case ViewMenu:
            return m_viewMenu;
        case SetupMenu:
            return m_setupMenu;
        case WindowMenu:
            return m_windowMenu;
        case HelpMenu:
            return help;
        }
        return help;
    };
    for (const TFixedCommand& c : FixedCommands()) {
        QMenu* into = menu(c.Menu);
        QAction* separator = c.SeparatorBefore ? into->addSeparator() : nullptr;
        QAction* a = addAction(into, QLatin1String(c.Action), tr(c.Caption));
        if (c.Run)
            connect(a, &QAction::triggered, this, c.Run);
        else if (a->objectName() != QLatin1String("acNavigationBar"))
            bindCommand(a);
        // Only one row belongs to the View menu. Another one after it without a separator would
        // set this to null, and the managers would then be appended at the end of the menu instead
        // of going before the separator.
        if (c.Menu == ViewMenu)
            m_viewManagersEnd = separator; // the managers go before it
    }

    QAction* nav = Action(QStringLiteral("acNavigationBar"));
    nav->setCheckable(true);
    nav->setChecked(m_globals.Settings.ShowNavigationBar);
    // Connected after setChecked(), so that showing the stored setting does not run the handler.
    // From then on the check mark drives both the setting and the dock.
    connect(nav, &QAction::toggled, this, [this](bool on) {
        m_globals.Settings.ShowNavigationBar = on;
        if (m_navDock)
            m_navDock->setVisible(on);
    });
    m_setupManagersStart = m_setupMenu->addSeparator(); // the setup windows follow it
    // The action is hidden but stays in m_actions, where UpdateMainMenus() looks it up.
    Action(QStringLiteral("acMinimizeAll"))->setVisible(false);
    // The boundary that fillWindowMenu() relies on: everything after this separator is deleted and
    // built anew each time the menu opens, so a fixed command must go before it.
    m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::fillWindowMenu);
}

// Calls a slot by its name on the widget that has the keyboard focus, so the caller need not know
// what kind of editor it is. Without a focused widget nothing happens, and one that has no such
// slot is left as it is, because invokeMethod() then only fails.
void TMainForm::sendToFocus(const char* slot) {
    if (QWidget* w = QApplication::focusWidget())
        QMetaObject::invokeMethod(w, slot);
}

// Cancel returns before anything is saved. The advice to reopen windows is given only when some
// manager is open to be affected by it.
void TMainForm::generalSetupClick() {
    TSetupForm dialog(m_globals, m_messages, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    saveSettingsNow();
    if (!OpenManagers().isEmpty())
        m_messages.ShowInformation(
            tr("You may need to close and reopen manager windows for changes to take effect"));
}

void TMainForm::pageSetupClick() {
    TPageSetupForm dialog(m_globals, m_messages, this);
    if (dialog.exec() == QDialog::Accepted)
        saveSettingsNow();
}

void TMainForm::printerSetupClick() {
    if (QPrinterInfo::availablePrinters().isEmpty()) {
        m_messages.ShowError(tr("No printers installed!"));
        return;
    }
    // A stored device name is set before the dialog opens, so that the dialog starts on that
    // printer; with an empty name QPrinter keeps the system's default. The setting changes only
    // when the dialog is accepted.
    QPrinter printer;
    if (!m_globals.Settings.PrinterDevice.isEmpty())
        printer.setPrinterName(m_globals.Settings.PrinterDevice);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        m_globals.Settings.PrinterDevice = printer.printerName();
        saveSettingsNow();
    }
}

void TMainForm::selectionListsClick() {
    // Open managers give back what their drop-downs hold before the lists are edited.
    for (TManagerWindow* m : OpenManagers())
        m->StoreSelectionLists();
    if (SelectionListsDialog)
        SelectionListsDialog(this);
    // The open managers are asked for again instead of reusing the first list, so that one closed
    // in the meantime is not touched.
    for (TManagerWindow* m : OpenManagers())
        m->LoadSelectionLists();
    saveSettingsNow();
}

void TMainForm::cascadeClick() {
    m_mdi->cascadeSubWindows();
}

void TMainForm::minimizeAllClick() {
    for (QMdiSubWindow* w : m_mdi->subWindowList())
        w->showMinimized();
}

void TMainForm::closeWindowClick() {
    m_mdi->closeActiveSubWindow();
}

void TMainForm::supportTicketClick() {
    openUrl(m_globals.SupportUrl);
}

void TMainForm::webSiteClick() {
    openUrl(m_globals.WebSiteUrl);
}

// Each button is an action of its own that triggers the menu action and copies its enabled state.
// Binding and enabling therefore happen only on the menu action. The menus must exist first, since
// the lookup in m_actions is not checked.
void TMainForm::createToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Toolbar"));
    bar->setObjectName(QStringLiteral("MainToolbar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    auto add = [&](const char* action, const char* caption, const char* icon,
                   QStyle::StandardPixmap fallback) {
        QAction* a = m_actions.value(QLatin1String(action));
        QAction* t = bar->addAction(QIcon::fromTheme(QLatin1String(icon), style()->standardIcon(fallback)),
                                    QLatin1String(caption));
        // The first two letters are exchanged: acNewDataset becomes tbNewDataset.
        t->setObjectName(QStringLiteral("tb") + QLatin1String(action).mid(2));
        connect(t, &QAction::triggered, a, &QAction::trigger);
        // The signal tells only of later changes, so the state the action has now is copied once
        // on the line after.
        connect(a, &QAction::changed, t, [a, t]() { t->setEnabled(a->isEnabled()); });
        t->setEnabled(a->isEnabled());
    };
    add("acNewDataset", "New Dataset", "document-new", QStyle::SP_FileDialogNewFolder);
    add("acOpenDataset", "Open Dataset", "document-open", QStyle::SP_DialogOpenButton);
    bar->addSeparator();
    add("acCut", "Cut", "edit-cut", QStyle::SP_DialogDiscardButton);
    add("acCopy", "Copy", "edit-copy", QStyle::SP_FileLinkIcon);
    add("acPaste", "Paste", "edit-paste", QStyle::SP_DialogApplyButton);
    m_toolbarManagersStart = bar->addSeparator();
    m_toolbarManagersEnd = bar->addSeparator(); // the managers go between the two
    m_toolbar = bar;
    add("acContents", "Contents", "help-contents", QStyle::SP_DialogHelpButton);
}

void TMainForm::createNavigationBar() {
    m_navDock = new QDockWidget(this);
    m_navDock->setObjectName(QStringLiteral("NavigationBar"));
    m_navDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    // An empty widget in place of the title bar leaves the dock without a caption.
    m_navDock->setTitleBarWidget(new QWidget(m_navDock));
    auto* panel = new QWidget(m_navDock);
    // As wide as its longest entry ("New Contributions"), never narrower than 150 pixels.
    panel->setMinimumWidth(150);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(panel);
    // The loop goes over the addresses of the two members, so that both boxes are made alike and
    // stored where they belong; comparing the address picks the title.
    for (QGroupBox** box : {&m_navManagers, &m_navTasks}) {
        *box = new QGroupBox(box == &m_navManagers ? QStringLiteral("Managers") : QStringLiteral("Tasks"),
                             panel);
        (*box)->setLayout(new QVBoxLayout);
        (*box)->layout()->setSpacing(2);
        layout->addWidget(*box);
    }
    // The stretch takes up the spare height and keeps both boxes at the top.
    layout->addStretch(1);
    m_navDock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, m_navDock);
    m_navDock->setVisible(m_globals.Settings.ShowNavigationBar);
}

// The caption is a flat button because a click on it opens the dataset's folder. The label beside
// it takes the remaining width, and UpdateMainMenus() fills it in.
void TMainForm::createStatusBar() {
    auto* button = new QPushButton(QStringLiteral("Current Dataset:"), this);
    button->setObjectName(QStringLiteral("btnCurrentDataset"));
    button->setFlat(true);
    connect(button, &QPushButton::clicked, this, &TMainForm::DatasetFolderClick);
    m_statusText = new QLabel(this);
    m_statusText->setObjectName(QStringLiteral("lblDataset"));
    statusBar()->addWidget(button);
    statusBar()->addWidget(m_statusText, 1);
    statusBar()->addPermanentWidget(new QLabel(this));
}

// Reports a damaged or missing data file and offers the ways out that apply. Rebuild appears only
// for damage that can be repaired, and Use Left-over Copy only when the file is missing and a
// stopped restore left copies of it. Restore is always offered, but acts only when the
// RestoreDataset hook is set. After a rebuild or a copy put back, the folder is opened as the
// current dataset.
void TMainForm::damagedData(const QString& folder, const EQvDamagedData& damage) {
    const QString fileName = QFileInfo(damage.File()).fileName();
    const QVector<TRestore::TLeftOver> copies =
        damage.IsMissing() ? TRestore::LeftOverCopies(folder, fileName) : QVector<TRestore::TLeftOver>();
    QMessageBox box(QMessageBox::Critical, m_globals.ProgramTitle,
                    damage.Message() + QLatin1Char('\n') + tr("Nothing was changed in the dataset."),
                    QMessageBox::NoButton, this);
    QString advice =
        damage.IsMissing() ? tr("Restore brings back a backup of the dataset.")
        : damage.Repairable()
            ? tr("Rebuild tries to mend the file; Restore brings back a backup of the dataset.")
            : tr("A file like this cannot be mended; Restore brings back a backup of the dataset.");
    // The count goes to tr() as its number argument, which fills in %n and lets a translation
    // choose the right plural form.
    if (!copies.isEmpty())
        advice += QLatin1Char('\n') +
                  tr("A restore that was stopped left %n copies of the data file; Use Left-over "
                     "Copy puts one of them back.",
                     nullptr, static_cast<int>(copies.size()));
    box.setInformativeText(advice);
    QPushButton* rebuild =
        damage.Repairable() ? box.addButton(tr("Re&build"), QMessageBox::AcceptRole) : nullptr;
    QPushButton* restore = box.addButton(tr("&Restore..."), QMessageBox::AcceptRole);
    QPushButton* leftOver =
        copies.isEmpty() ? nullptr : box.addButton(tr("Use &Left-over Copy..."), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
    box.exec();
    // The rebuild and leftOver buttons are null when they were not offered, so each is tested
    // before it is compared with the clicked one.
    if (rebuild && box.clickedButton() == rebuild) {
        rebuildFile(folder, damage.File());
    } else if (leftOver && box.clickedButton() == leftOver) {
        QStringList choices;
        for (const TRestore::TLeftOver& c : copies)
            choices << (c.DataBefore ? tr("The data before the restore, of %1")
                                     : tr("The backup being restored, unpacked %1"))
                           .arg(QLocale().toString(c.Modified, QLocale::ShortFormat));
        bool ok = false;
        const QString chosen = QInputDialog::getItem(
            this, m_globals.ProgramTitle, tr("Put back as %1:").arg(damage.File()), choices, 0, false, &ok);
        // Backing out of the list ends here, before anything has been put back.
        if (!ok)
            return;
        try {
            TRestore::PutBack(copies.value(choices.indexOf(chosen)), folder, fileName);
        } catch (const EQvError& e) {
            m_messages.ShowError(e.Message());
            return;
        }
        // OpenDataset() takes no folder, so the one to open is set as the current dataset first.
        // This is reached only after PutBack() succeeded.
        m_globals.CurrentDataset = folder;
        m_dataset.OpenDataset();
    } else if (box.clickedButton() == restore && RestoreDataset) {
        RestoreDataset(folder);
    }
    UpdateMainMenus();
}

void TMainForm::saveSettingsNow() {
    // Written when the dialog closes, so that a crash later does not take the changes along.
    SaveSettings(m_globals, m_messages);
    if (m_dataset.IsOpen())
        SaveDatasetSettings(m_globals, m_messages);
}

void TMainForm::openUrl(const QString& url) {
    if (!TWebBrowser::Open(url))
        m_messages.ShowError(QStringLiteral("No web browser installed!"));
}

void TMainForm::ShowAbout() {
    TSplashForm about(m_globals.ProgramTitle, m_globals.ProgramVersion, true, this);
    about.exec();
}

// Replaces the whole set of kinds and may be called again. The old menu actions, toolbar actions
// and navigation buttons are deleted before the new ones are made. Manager windows that are
// already open are not touched. Pointers got earlier from Kind() or kindsBy() lead into the old
// m_kinds and must not be used afterwards.
void TMainForm::SetManagerKinds(const QVector<TManagerKind>& kinds) {
    // This list holds the toolbar actions too. They were never entered in m_actions, so removing
    // their names there does nothing. The menu actions have to leave the map before they are
    // deleted, or it would keep dangling pointers.
    for (QAction* a : std::as_const(m_kindActions)) {
        m_actions.remove(a->objectName());
        delete a;
    }
    m_kindActions.clear();
    for (QToolButton* b : std::as_const(m_navItems))
        delete b;
    m_navItems.clear();
    m_kinds = kinds;
    for (const TManagerKind& k : std::as_const(m_kinds)) {
        // The lambdas below capture this copy and not k, which goes away when the kinds are
        // replaced.
        const TManagerCode code = k.Code;
        QAction* a = new QAction(k.MenuCaption, this);
        a->setObjectName(k.Action);
        a->setShortcut(k.Shortcut);
        connect(a, &QAction::triggered, this, [this, code]() { OpenManager(code); });
        // View kinds are placed before the separator above the Navigation Bar entry. The others
        // are appended to the Setup menu, after the separator that createMenus() put at its end.
        if (k.Menu == TManagerKind::ViewMenu)
            m_viewMenu->insertAction(m_viewManagersEnd, a);
        else
            m_setupMenu->addAction(a);
        m_actions.insert(k.Action, a);
        m_kindActions << a;
        if (!k.ToolbarCaption.isEmpty()) {
            QAction* t =
                new QAction(QIcon::fromTheme(k.Icon, style()->standardIcon(QStyle::SP_FileDialogListView)),
                            k.ToolbarCaption, this);
            t->setObjectName(QStringLiteral("tb") + k.Action.mid(2));
            connect(t, &QAction::triggered, a, &QAction::trigger);
            // The state need not be copied once here, as createToolBar() does: both actions start
            // out enabled, and the UpdateMainMenus() at the end reports each change through this
            // signal.
            connect(a, &QAction::changed, t, [a, t]() { t->setEnabled(a->isEnabled()); });
            m_toolbar->insertAction(m_toolbarManagersEnd, t);
            m_kindActions << t;
        }
        if (!k.NavigationCaption.isEmpty())
            addNavigationItem(m_navManagers, k.NavigationCaption, [this, code]() { OpenManager(code); });
    }
    // The tasks follow the managers' order, after them.
    for (const TManagerKind& k : std::as_const(m_kinds))
        for (const TManagerTask& task : k.Tasks) {
            const TManagerCode code = k.Code;
            const TManagerTask::TStep step = task.Step;
            addNavigationItem(m_navTasks, task.Caption, [this, code, step]() {
                // OpenManager() gives null when the window cannot be opened, for instance without
                // a dataset; the task is then dropped. If the manager is already open, the task
                // runs in that window.
                if (TManagerWindow* m = OpenManager(code)) {
                    if (step == TManagerTask::Insert)
                        m->Insert();
                    else
                        m->Find();
                }
            });
        }
    UpdateMainMenus();
}

// The button is filed in m_navItems under its caption, and UpdateMainMenus() finds it there again,
// so captions must differ among managers and tasks alike. The object name leaves out the spaces:
// "New Contributions" becomes nbiNewContributions.
void TMainForm::addNavigationItem(QGroupBox* group, const QString& caption, std::function<void()> run) {
    auto* b = new QToolButton(group);
    b->setText(caption);
    b->setObjectName(QStringLiteral("nbi") + QString(caption).remove(QLatin1Char(' ')));
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, std::move(run));
    group->layout()->addWidget(b);
    m_navItems.insert(caption, b);
}

// Rebuilds the Reports menu from the list given. The old actions are taken out of m_actions first,
// because deleting their submenus deletes them too and the map would keep pointers to them.
void TMainForm::SetReportCommands(const QVector<TReportCommand>& commands) {
    for (QAction* a : std::as_const(m_reportActions))
        m_actions.remove(a->objectName());
    m_reportActions.clear();
    m_adminReportActions.clear();
    m_reportsMenu->clear();
    // clear() takes the submenus' entries off the menu, but the submenus themselves are child
    // widgets and remain. Deleting them also deletes the actions they own.
    qDeleteAll(m_reportsMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    QHash<QString, QMenu*> submenus;
    for (const TReportCommand& c : commands) {
        // This is a reference into the hash: the first command of a submenu finds null and stores
        // the new menu through it, and later commands with the same name find that menu. Submenus
        // therefore appear in the order of their first command.
        QMenu*& sub = submenus[c.Submenu];
        if (!sub)
            sub = m_reportsMenu->addMenu(c.Submenu);
        if (c.SeparatorBefore)
            sub->addSeparator();
        QAction* a = addAction(sub, c.Action, c.Caption);
        a->setVisible(!c.Hidden);
        m_reportActions << a;
        if (c.AdminOnly)
            m_adminReportActions << a;
        // The right is checked again when the command runs, so it does not rest on the action
        // being disabled in time. The function is copied because the list belongs to the caller. A
        // command without Run shows the "not available yet" message until SetCommand() gives it
        // something to do.
        if (c.Run)
            SetCommand(c.Action, [this, run = c.Run, admin = c.AdminOnly]() {
                if (!admin || m_globals.CurrentUserIsAdmin)
                    run(*this);
            });
        bindCommand(a);
    }
}

// Null when no kind has this code. The pointer leads into m_kinds and is good only until the next
// SetManagerKinds().
const TManagerKind* TMainForm::Kind(TManagerCode code) const {
    for (const TManagerKind& k : m_kinds)
        if (k.Code == code)
            return &k;
    return nullptr;
}

// A kind has at most one window, filed under its code; null means that none is open.
TManagerWindow* TMainForm::Manager(TManagerCode code) const {
    return m_managers.value(code);
}

// The list is a copy without the null entries, so a caller can walk it while m_managers changes.
QVector<TManagerWindow*> TMainForm::OpenManagers() const {
    QVector<TManagerWindow*> list;
    for (const auto& m : m_managers)
        if (m)
            list << m;
    return list;
}

// Brings the kind's window to the front if there is one, and otherwise creates, starts and frames
// a new manager. Null comes back when no dataset is open, the user lacks the right, the kind
// cannot be created, or creating or starting fails, so callers must check. The maps are filled
// only after Start() succeeded; a manager that failed leaves no trace in them.
TManagerWindow* TMainForm::OpenManager(TManagerCode code) {
    if (!m_globals.DatasetOpen)
        return nullptr;
    if (TManagerWindow* existing = Manager(code)) {
        if (QMdiSubWindow* frame = m_frames.value(code)) {
            frame->showNormal();
            m_mdi->setActiveSubWindow(frame);
        }
        return existing;
    }
    const TManagerKind* kind = Kind(code);
    // Menu entries, navigation buttons and ReopenManagers() all come through here, so the right is
    // checked at this point as well and not only by disabling the commands.
    if (kind && kind->AdminOnly && !m_globals.CurrentUserIsAdmin)
        return nullptr;
    if (!kind || !kind->Create) {
        const QString caption = kind ? kind->Caption : QStringLiteral("This window");
        m_messages.ShowInformation(QStringLiteral("The %1 is not available yet.").arg(caption));
        return nullptr;
    }
    TManagerWindow* manager = nullptr;
    try {
        manager = kind->Create(*this);
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return nullptr;
    }
    if (!manager)
        return nullptr;
    if (manager->windowTitle().isEmpty())
        manager->setWindowTitle(kind->Caption);
    // Handed over before Start(), so that the manager has it from the beginning; without the
    // FiltersDatabase hook it gets null.
    manager->SetFiltersDatabase(FiltersDatabase ? FiltersDatabase() : nullptr);
    // The manager has no frame yet that would delete it, so a failed start has to delete it here.
    if (!manager->Start()) {
        delete manager;
        return nullptr;
    }
    QMdiSubWindow* frame = m_mdi->addSubWindow(manager);
    // Closing has to delete the frame together with the manager inside it, not just hide them: the
    // manager's destroyed signal is what clears the two maps, and RememberManagers() waits for
    // that.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    new TIQPlacement(frame, m_globals.RegistryRoot, manager->PlacementKey());
    m_managers.insert(code, manager);
    m_frames.insert(code, frame);
    // The signal comes from the QObject destructor, when the manager's own part is already gone.
    // The handler therefore gets only the code and never touches the window.
    connect(manager, &QObject::destroyed, this, [this, code]() { managerClosed(code); });
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    UpdateMainMenus();
    return manager;
}

// Runs while the manager is being destroyed, so the refresh of the menus is put off until control
// is back in the event loop and the window is gone.
void TMainForm::managerClosed(TManagerCode code) {
    m_managers.remove(code);
    m_frames.remove(code);
    QTimer::singleShot(0, this, &TMainForm::UpdateMainMenus);
}

// Lists the kinds by the rank member passed in, either CloseRank or ReopenRank. The sort is
// stable, so equal ranks keep the order of m_kinds: ranks 2, 1, 1 give the second kind, the third,
// then the first. The pointers lead into m_kinds.
QVector<const TManagerKind*> TMainForm::kindsBy(int TManagerKind::*rank) const {
    QVector<const TManagerKind*> list;
    for (const TManagerKind& k : m_kinds)
        list << &k;
    std::stable_sort(list.begin(), list.end(),
                     [rank](const TManagerKind* a, const TManagerKind* b) { return a->*rank < b->*rank; });
    return list;
}

// Notes which managers are open and which one is active, then closes them in the order of
// CloseRank. The notes must come first, since closing empties the maps they are taken from. False
// means that a window refused or was still there after the wait, and the caller must then leave
// the dataset alone. Windows closed before a refusal are not reopened here.
bool TMainForm::RememberManagers() {
    TSettings& s = m_globals.Settings;
    // Stays 0 when the active window is no manager's frame or no window is active.
    s.ManagersActive = 0;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        if (it.value() && it.value() == active)
            s.ManagersActive = static_cast<int>(it.key()); // the setting keeps the code
    for (const TManagerKind& k : std::as_const(m_kinds))
        s.ManagersOpen[k.Key] = Manager(k.Code) != nullptr;
    for (const TManagerKind* k : kindsBy(&TManagerKind::CloseRank)) {
        QMdiSubWindow* frame = m_frames.value(k->Code);
        if (frame && !frame->close())
            return false; // a record that cannot be saved keeps its window, and the dataset stays open
    }
    // Wait for the windows to go; closing never waits on anything else.
    for (int i = 0; i < 100 && !OpenManagers().isEmpty(); ++i) {
        // A window deleted on close goes through deleteLater(), so close() returns while the
        // manager still exists. The pending deletions are delivered explicitly, because
        // processEvents() need not carry them out in a nested call like this one. The limit of 100
        // rounds keeps the wait from running forever.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return OpenManagers().isEmpty();
}

// Opens the managers that RememberManagers() noted, in the order of ReopenRank. ShiftHeld is set
// in showEvent(), so starting the program with Shift held down leaves them closed.
void TMainForm::ReopenManagers() {
    if (ShiftHeld)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (const TManagerKind* k : kindsBy(&TManagerKind::ReopenRank)) {
        // Kinds that cannot be created are passed over here, because OpenManager() would show a
        // message for each of them.
        if (!k->Create || !m_globals.Settings.ManagersOpen.value(k->Key))
            continue;
        if (k->AdminOnly && !m_globals.CurrentUserIsAdmin)
            continue;
        OpenManager(k->Code);
    }
    // Each manager opened became the active window in its turn, so the remembered one is activated
    // last. A code without a frame gives null, and the order stays as it is.
    if (QMdiSubWindow* frame = m_frames.value(static_cast<TManagerCode>(m_globals.Settings.ManagersActive)))
        m_mdi->setActiveSubWindow(frame);
    QApplication::restoreOverrideCursor();
}

// Sets every state anew from the current facts, so it can be called at any time and as often as
// needed once the menus and the status bar exist. A dataset counts as open only when the flag and
// the database agree. The admin value includes open, so what depends on it is also off without a
// dataset.
void TMainForm::UpdateMainMenus() {
    const bool open = m_globals.DatasetOpen && m_database.IsOpen();
    const bool admin = open && m_globals.CurrentUserIsAdmin;
    for (const char* name :
         {"acSaveDatasetAs", "acCloseDataset", "acRebuild", "acImport", "acRemoveDuplicates"})
        m_actions.value(QLatin1String(name))->setEnabled(open);
    // A dataset moves to a server from a file, and back.
    m_actions.value(QStringLiteral("acCopyToServer"))->setEnabled(open && !m_database.OnServer());
    m_actions.value(QStringLiteral("acCopyFromServer"))->setEnabled(open && m_database.OnServer());
    // A backup holds every visit and gift; a restore replaces everyone's data.
    for (const char* name : {"acBackup", "acRestore"})
        m_actions.value(QLatin1String(name))->setEnabled(admin);
    // Other users do not see this command at all, and without a dataset it is hidden from
    // administrators too.
    m_actions.value(QStringLiteral("acRemoveDuplicates"))->setVisible(admin);
    for (const TManagerKind& k : std::as_const(m_kinds)) {
        const bool allowed = k.AdminOnly ? admin : open;
        if (QAction* a = m_actions.value(k.Action))
            a->setEnabled(allowed);
        // The navigation items follow their commands: the manager and its tasks.
        if (QToolButton* b = m_navItems.value(k.NavigationCaption))
            b->setEnabled(allowed);
        // A task shares the condition of its manager, since running it opens that manager first.
        for (const TManagerTask& task : k.Tasks)
            if (QToolButton* b = m_navItems.value(task.Caption))
                b->setEnabled(allowed);
    }
    for (QAction* a : std::as_const(m_adminReportActions))
        a->setEnabled(admin);
    m_exportMenu->setEnabled(open);
    m_viewMenu->menuAction()->setEnabled(open);
    m_reportsMenu->menuAction()->setEnabled(open);
    m_statusText->setText(open ? m_globals.CurrentDataset : QStringLiteral("<< No Dataset Opened >>"));
    const bool anyManager = !OpenManagers().isEmpty();
    // These commands work on manager windows and need at least one. Paste also depends on the
    // clipboard and is settled by updatePaste().
    for (const char* name : {"acCut", "acCopy", "acMinimizeAll", "acCascade", "acCloseWindow"})
        m_actions.value(QLatin1String(name))->setEnabled(anyManager);
    updatePaste();
}

// Called by the timer as well as by UpdateMainMenus(). Paste needs both an open manager and text
// on the clipboard; a clipboard without text leaves it disabled.
void TMainForm::updatePaste() {
    m_actions.value(QStringLiteral("acPaste"))
        ->setEnabled(!OpenManagers().isEmpty() && !QApplication::clipboard()->text().isEmpty());
}

// Runs each time the Window menu is about to open. Entries after the first separator are left from
// the last time and are deleted, while the fixed commands before it stay. The loop walks a copy of
// the action list, because deleting an action also takes it out of the menu.
void TMainForm::fillWindowMenu() {
    const QList<QAction*> all = m_windowMenu->actions();
    bool afterSeparator = false;
    for (QAction* a : all) {
        if (afterSeparator)
            delete a;
        else if (a->isSeparator())
            afterSeparator = true;
    }
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    for (QMdiSubWindow* w : m_mdi->subWindowList()) {
        QAction* a = m_windowMenu->addAction(w->windowTitle());
        a->setCheckable(true);
        a->setChecked(w == active);
        connect(a, &QAction::triggered, this, [this, w]() {
            w->showNormal();
            m_mdi->setActiveSubWindow(w);
        });
    }
}

// The window can be shown many times, but m_shown lets only the first time go on to the rest of
// the start-up.
void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    // Read now and kept, because the user may have let go of the key by the time ReopenManagers()
    // looks at it.
    ShiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // The rest of the start-up runs once the window is on the screen.
    QTimer::singleShot(0, this, &TMainForm::ContinueStartUp);
}

// The second half of the start-up. It opens the current dataset directly, or first lets the user
// choose if the start choices are switched on. The version check comes last and only if the hook
// is set.
void TMainForm::ContinueStartUp() {
    if (m_globals.Settings.ShowStartChoices) {
        TStartChoicesForm choices(m_globals.CurrentDataset, m_globals.Settings.ShowStartChoices, this);
        choices.exec();
        // Stored before the choice is acted on, so that it also holds when the user closes the
        // program from this dialog: closeEvent() then saves the settings.
        m_globals.Settings.ShowStartChoices = !choices.DontShowAgain();
        switch (choices.Choice()) {
        case TStartChoicesForm::OpenCurrent:
            m_dataset.OpenDataset();
            break;
        case TStartChoicesForm::OpenSample:
            m_globals.CurrentDataset = JoinPath(m_globals.DefaultDataFolder, QStringLiteral("Sample"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            // Without the hook that prepares the sample, only the folder is made, so that
            // OpenDataset() has a place to work in.
            if (PrepareSampleDataset)
                PrepareSampleDataset();
            else
                QDir().mkpath(m_globals.CurrentDataset);
            QApplication::restoreOverrideCursor();
            m_dataset.OpenDataset();
            break;
        case TStartChoicesForm::OpenOther:
            // With the current dataset cleared, cancelling the next dialog does not leave the old
            // one current. That dialog starts from LastDataset instead.
            m_globals.CurrentDataset.clear();
            OpenDatasetClick();
            break;
        case TStartChoicesForm::CloseProgram:
            close();
            // The window is closing, so the menu refresh and the version check are skipped.
            return;
        }
    } else {
        m_dataset.OpenDataset();
    }
    UpdateMainMenus();
    if (VersionCheck)
        VersionCheck();
}

// The dialog starts from the current dataset, or from the last one when none is current.
// Cancelling creates nothing.
void TMainForm::NewDatasetClick() {
    TNewDataSetForm dialog(
        m_globals.CurrentDataset.isEmpty() ? m_globals.LastDataset : m_globals.CurrentDataset, this);
    if (dialog.exec() == QDialog::Accepted)
        m_dataset.NewDataset(dialog.RootFolder(), dialog.NewFolderName(), dialog.Server());
    UpdateMainMenus();
}

void TMainForm::OpenDatasetClick() {
    TOpenDataSetForm dialog(m_globals.CurrentDataset.isEmpty() ? m_globals.LastDataset
                                                               : m_globals.CurrentDataset,
                            m_globals.DefaultDataFolder, this);
    if (dialog.exec() == QDialog::Accepted)
        m_dataset.OpenDatasetFolder(dialog.Folder(), dialog.Server());
    UpdateMainMenus();
}

// The managers are closed before the dialog opens, so that a record still being edited is settled
// first. If one of them refuses, the command ends without the dialog.
void TMainForm::SaveDatasetAsClick() {
    if (!m_globals.DatasetOpen || !RememberManagers())
        return;
    TSaveDatasetForm dialog(m_dataset, m_globals.CurrentDataset, this);
    dialog.exec();
    UpdateMainMenus();
}

void TMainForm::CloseDatasetClick() {
    m_dataset.CloseDataset();
    UpdateMainMenus();
}

// Repairs the file and then opens the folder as the current dataset. A text in problems means
// failure, and the dataset stays closed. Entries in lost are only a warning: the repair worked,
// but some rows could not be read. RebuildClick() closes the dataset before it comes here.
void TMainForm::rebuildFile(const QString& folder, const QString& file) {
    QStringList lost;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString problems = TDatabase::RepairFile(file, &lost);
    QApplication::restoreOverrideCursor();
    if (!problems.isEmpty()) {
        m_messages.ShowError(
            tr("The data file %1 could not be rebuilt:\n%2\nRestore it from a backup.").arg(file, problems));
        UpdateMainMenus();
        return;
    }
    if (!lost.isEmpty())
        m_messages.ShowWarning(tr("The data file %1 was rebuilt, but not every row could be read:\n%2\nThe "
                                  "damaged file is kept beside it; a backup may hold the rows missing.")
                                   .arg(file, lost.join(QLatin1Char('\n'))));
    m_globals.CurrentDataset = folder;
    m_dataset.OpenDataset();
    UpdateMainMenus();
}

void TMainForm::CopyToServerClick() {
    copyDataset(true);
}

void TMainForm::CopyFromServerClick() {
    copyDataset(false);
}

// Serves both directions and, like SaveDatasetAsClick(), gives up if a manager will not close. The
// proposed name is the current dataset with an ending: "Parish" becomes "Parish on server" one way
// and "Parish copy" the other.
void TMainForm::copyDataset(bool toServer) {
    if (!m_globals.DatasetOpen || !RememberManagers())
        return;
    TCopyDatasetForm dialog(m_dataset,
                            toServer ? TCopyDatasetForm::TDirection::ToServer
                                     : TCopyDatasetForm::TDirection::FromServer,
                            m_globals.CurrentDataset + (toServer ? tr(" on server") : tr(" copy")), this);
    dialog.exec();
    UpdateMainMenus();
}

// Takes one of two ways. A file that fails the integrity check goes to rebuildFile() with the
// dataset closed, while a sound one is handled by TRebuildForm on the open database. A dataset on
// a server has no local file to check and goes straight to the form.
void TMainForm::RebuildClick() {
    if (!m_globals.DatasetOpen || !RememberManagers())
        return;
    // Damage inside the file (an index or table page) is mended by making the file anew from
    // the rows that can be read, with the dataset closed meanwhile.
    const QString file = m_database.FileName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString damage = m_database.OnServer() ? QString() : TDatabase::CheckFileIntegrity(file);
    QApplication::restoreOverrideCursor();
    if (!damage.isEmpty()) {
        // Copied before the dataset is closed, so that rebuildFile() gets the right folder
        // whatever closing does to CurrentDataset.
        const QString folder = m_globals.CurrentDataset;
        m_messages.ShowWarning(tr("The data file %1 is damaged:\n%2\nIt is rebuilt from the rows that can be "
                                  "read; the dataset is closed meanwhile and opened again after.")
                                   .arg(file, damage));
        // The file is touched only once the dataset is really closed. If closing is refused,
        // nothing is rebuilt.
        if (m_dataset.CloseDataset())
            rebuildFile(folder, file);
        return;
    }
    TRebuildForm form(this);
    try {
        form.Run(m_database, FiltersDatabase ? FiltersDatabase() : nullptr);
    } catch (const EQvError& e) {
        form.hide();
        m_messages.ShowError(e.Message());
    }
    UpdateMainMenus();
}

// An empty name and a folder that no longer exists give the same message. If the folder exists but
// the system cannot open it, the message names its path, so that the user can go there by hand.
void TMainForm::DatasetFolderClick() {
    const QString folder = m_globals.CurrentDataset;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        m_messages.ShowError(QStringLiteral("Cannot find dataset folder!"));
    else if (!TWebBrowser::OpenFile(folder))
        m_messages.ShowError(
            tr("No program is set up on this computer to open folders. The dataset is in %1.")
                .arg(QDir::toNativeSeparators(folder)));
}

// With a dataset open, closing the program depends on CloseDataset(): if it refuses, the event is
// ignored and the window stays. Without a dataset the settings are saved here directly.
void TMainForm::closeEvent(QCloseEvent* event) {
    if (m_globals.DatasetOpen) {
        if (!m_dataset.CloseDataset()) {
            event->ignore();
            return;
        }
    } else {
        SaveSettings(m_globals, m_messages);
    }
    event->accept();
}
