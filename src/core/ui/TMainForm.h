#pragma once

#include "core/ui/TManagerKind.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QVector>
#include <functional>

class EQvDamagedData;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class QDockWidget;
class TDatabase;
class TIQPlacement;
class TQVDataset;
class TQVGlobals;
class TManagerWindow;
class QGroupBox;
class TUserMessages;
class TdmDatabase;

// The program's main window: the frame in which the manager windows open, with the menu,
// toolbar, navigation bar and status bar. It continues the start-up once it is shown, opens
// and closes datasets, remembers which managers were open, and enables the commands by the
// dataset and the logged-in user.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    TMainForm(TQVGlobals& globals, TUserMessages& messages, TQVDataset& dataset, TdmDatabase& database,
              QWidget* parent = nullptr);
    ~TMainForm() override;

    QMdiArea* MdiArea() const { return m_mdi; }
    TQVGlobals& Globals() const { return m_globals; }
    TUserMessages& Messages() const { return m_messages; }
    TQVDataset& Dataset() const { return m_dataset; }
    TdmDatabase& Database() const { return m_database; }

    // Manager windows: the kinds make their menu entries, toolbar buttons and navigation items.
    void SetManagerKinds(const QVector<TManagerKind>& kinds);
    const TManagerKind* Kind(TManagerCode code) const;
    // Opens the manager or brings it to the front; null when it cannot be opened.
    TManagerWindow* OpenManager(TManagerCode code);
    TManagerWindow* Manager(TManagerCode code) const;
    QVector<TManagerWindow*> OpenManagers() const;
    // The Reports menu, from its commands in order.
    void SetReportCommands(const QVector<TReportCommand>& commands);
    // Records the open managers and closes them; false when one kept a record it could not save.
    bool RememberManagers();
    void ReopenManagers();
    void UpdateMainMenus();

    // The start-up after the window was first shown; runs by itself.
    void ContinueStartUp();
    bool ShiftHeld = false;
    std::function<void()> VersionCheck;          // the automatic check after the dataset opened
    std::function<TDatabase*()> FiltersDatabase; // the saved-filters database, when there is one
    std::function<bool()> PrepareSampleDataset;  // makes the sample congregation when it is not there yet

    // Restores a backup into the dataset folder given, whose data file was found damaged.
    std::function<void(const QString& folder)> RestoreDataset;

    // The Selection Lists dialog, shown modally over the window given.
    std::function<void(QWidget*)> SelectionListsDialog;

    // Gives a menu command (by its action name) what it runs; the program's assembly supplies
    // the report dialogs and tools this way. A command without one says it is not available yet.
    void SetCommand(const QString& actionName, std::function<void()> run);

    // The command of that name; a misspelt name is reported and gets a disabled command.
    QAction* Action(const QString& name) const;
    QLabel* StatusText() const { return m_statusText; }
    QDockWidget* NavigationBar() const { return m_navDock; }
    QToolButton* NavigationItem(const QString& name) const { return m_navItems.value(name); }

public Q_SLOTS:
    void ShowAbout();
    void NewDatasetClick();
    void OpenDatasetClick();
    void SaveDatasetAsClick();
    void CloseDatasetClick();
    void RebuildClick();
    void CopyToServerClick();
    void CopyFromServerClick();
    void DatasetFolderClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void copyDataset(bool toServer);
    enum TCommandMenu {
        FileMenu,
        ExportHouseholdsMenu,
        ExportPeopleMenu,
        EditMenu,
        ViewMenu,
        SetupMenu,
        WindowMenu,
        HelpMenu
    };
    struct TFixedCommand {
        TCommandMenu Menu = FileMenu;
        const char* Action = nullptr;
        const char* Caption = nullptr; // translated when shown
        bool SeparatorBefore = false;
        void (TMainForm::*Run)() = nullptr; // none: given by SetCommand
    };
    static const QVector<TFixedCommand>& FixedCommands();
    void exitClick() { close(); }
    void cutClick() { sendToFocus("cut"); }
    void copyClick() { sendToFocus("copy"); }
    void pasteClick() { sendToFocus("paste"); }
    // Sends a clipboard command to the control that has the focus.
    static void sendToFocus(const char* slot);
    void generalSetupClick();
    void pageSetupClick();
    void printerSetupClick();
    void selectionListsClick();
    void cascadeClick();
    void minimizeAllClick();
    void closeWindowClick();
    void supportTicketClick();
    void webSiteClick();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption,
                       const QKeySequence& shortcut = QKeySequence());
    // Runs the command given by SetCommand, or says that it is not available yet.
    void bindCommand(QAction* action);
    void addNavigationItem(QGroupBox* group, const QString& caption, std::function<void()> run);
    QVector<const TManagerKind*> kindsBy(int TManagerKind::*rank) const;
    void createMenus();
    void createToolBar();
    void createNavigationBar();
    void createStatusBar();
    void managerClosed(TManagerCode code);
    void updatePaste();
    void fillWindowMenu();
    void openUrl(const QString& url);
    void saveSettingsNow();
    // A dataset whose data file is damaged: rebuild it, restore a backup, or leave it.
    // Rebuilds the dataset's damaged data file and opens the dataset again.
    void rebuildFile(const QString& folder, const QString& file);
    void damagedData(const QString& folder, const EQvDamagedData& damage);

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    TQVDataset& m_dataset;
    TdmDatabase& m_database;
    QMdiArea* m_mdi = nullptr;
    TIQPlacement* m_placement = nullptr;
    QHash<QString, QAction*> m_actions;
    mutable QAction* m_unknownAction = nullptr;
    QHash<QString, QToolButton*> m_navItems;
    QHash<QString, std::function<void()>> m_commands;
    QVector<TManagerKind> m_kinds;
    QHash<TManagerCode, QPointer<TManagerWindow>> m_managers;
    QHash<TManagerCode, QPointer<QMdiSubWindow>> m_frames;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_setupMenu = nullptr;
    QAction* m_viewManagersEnd = nullptr;
    QAction* m_setupManagersStart = nullptr;
    QToolBar* m_toolbar = nullptr;
    QAction* m_toolbarManagersStart = nullptr;
    QAction* m_toolbarManagersEnd = nullptr;
    QGroupBox* m_navManagers = nullptr;
    QGroupBox* m_navTasks = nullptr;
    QVector<QAction*> m_kindActions;
    QVector<QAction*> m_reportActions;
    QVector<QAction*> m_adminReportActions;
    QMenu* m_reportsMenu = nullptr;
    QMenu* m_windowMenu = nullptr;
    QMenu* m_exportMenu = nullptr;
    QLabel* m_statusText = nullptr;
    QDockWidget* m_navDock = nullptr;
    QTimer* m_pasteTimer = nullptr;
    bool m_shown = false;
};
