#include "core/ui/TMainForm.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWebBrowser.h"
#include "core/model/TdmDatabase.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TNewDataSetForm.h"
#include "core/ui/TOpenDataSetForm.h"
#include "core/ui/TPageSetupForm.h"
#include "core/ui/TRebuildForm.h"
#include "core/ui/TSaveDatasetForm.h"
#include "core/ui/TSetupForm.h"
#include "core/ui/TSplashForm.h"
#include "core/ui/TStartChoicesForm.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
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

namespace {

// The manager commands: code, action name, caption, shortcut.
struct ManagerCommand {
    int code;
    const char* action;
    const char* caption;
    const char* shortcut;
};
const ManagerCommand viewCommands[] = {
    {4, "acPeople", "&People...", "Shift+F1"},
    {6, "acSmallGroups", "&Small Groups...", "Shift+F2"},
    {8, "acActivities", "&Activities...", "Shift+F3"},
    {9, "acMeetings", "&Meetings...", "Shift+F4"},
    {5, "acEquipping", "&Equipping...", "Shift+F5"},
    {7, "acPastoralCare", "&Pastoral Care...", "Shift+F6"},
    {10, "acContributions", "&Contributions...", "Shift+F7"},
    {12, "acPostedContributions", "Pos&ted Contributions...", ""},
    {11, "acLibrary", "&Library...", "Shift+F8"},
};
const int closeOrder[] = {1, 2, 3, 5, 4, 6, 7, 8, 9, 10, 11, 12};
const int reopenOrder[] = {2, 1, 3, 4, 6, 7, 8, 9, 10, 12, 11, 5};

} // namespace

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

    m_pasteTimer = new QTimer(this);
    m_pasteTimer->setInterval(1000);
    connect(m_pasteTimer, &QTimer::timeout, this, &TMainForm::updatePaste);
    m_pasteTimer->start();
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this]() { UpdateMainMenus(); });

    m_dataset.RememberAndCloseManagers = [this]() { return RememberManagers(); };
    m_dataset.ReopenManagers = [this]() { ReopenManagers(); };
    m_dataset.DatasetChanged = [this]() { UpdateMainMenus(); };
    UpdateMainMenus();
}

TMainForm::~TMainForm() {
    // Managers still open go with the frame; their endings must not reach a window that is going.
    for (const auto& m : std::as_const(m_managers))
        if (m)
            disconnect(m, nullptr, this, nullptr);
    m_dataset.RememberAndCloseManagers = nullptr;
    m_dataset.ReopenManagers = nullptr;
    m_dataset.DatasetChanged = nullptr;
}

QAction* TMainForm::addAction(QMenu* menu, const QString& name, const QString& caption,
                              const QKeySequence& shortcut) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(name);
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    m_actions.insert(name, a);
    return a;
}

void TMainForm::SetCommand(const QString& actionName, std::function<void()> run) {
    m_commands.insert(actionName, std::move(run));
}

void TMainForm::notAvailable(QAction* action) {
    connect(action, &QAction::triggered, this, [this, action]() {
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

void TMainForm::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    connect(addAction(file, QStringLiteral("acNewDataset"), QStringLiteral("&New Dataset...")),
            &QAction::triggered, this, &TMainForm::NewDatasetClick);
    connect(addAction(file, QStringLiteral("acOpenDataset"), QStringLiteral("&Open Dataset...")),
            &QAction::triggered, this, &TMainForm::OpenDatasetClick);
    connect(addAction(file, QStringLiteral("acSaveDatasetAs"), QStringLiteral("&Save Dataset As...")),
            &QAction::triggered, this, &TMainForm::SaveDatasetAsClick);
    connect(addAction(file, QStringLiteral("acCloseDataset"), QStringLiteral("&Close Dataset")),
            &QAction::triggered, this, &TMainForm::CloseDatasetClick);
    file->addSeparator();
    notAvailable(addAction(file, QStringLiteral("acImport"), QStringLiteral("&Import...")));
    m_exportMenu = file->addMenu(QStringLiteral("&Export"));
    m_exportMenu->setObjectName(QStringLiteral("miExport"));
    QMenu* households = m_exportMenu->addMenu(QStringLiteral("&Households"));
    notAvailable(
        addAction(households, QStringLiteral("acHouseholdsMailMerge"), QStringLiteral("&Mail Merge...")));
    notAvailable(
        addAction(households, QStringLiteral("acHouseholdsOutlook"), QStringLiteral("&Outlook Contacts...")));
    QMenu* people = m_exportMenu->addMenu(QStringLiteral("&People"));
    notAvailable(addAction(people, QStringLiteral("acPeopleMailMerge"), QStringLiteral("&Mail Merge...")));
    notAvailable(
        addAction(people, QStringLiteral("acPeopleOutlook"), QStringLiteral("&Outlook Contacts...")));
    file->addSeparator();
    connect(addAction(file, QStringLiteral("acRebuild"), QStringLiteral("Rebuild &Data Files...")),
            &QAction::triggered, this, &TMainForm::RebuildClick);
    QAction* duplicates = addAction(file, QStringLiteral("acRemoveDuplicates"),
                                    QStringLiteral("Remove Du&plicate Contributions..."));
    duplicates->setVisible(false);
    notAvailable(duplicates);
    notAvailable(addAction(file, QStringLiteral("acBackup"), QStringLiteral("&Backup...")));
    notAvailable(addAction(file, QStringLiteral("acRestore"), QStringLiteral("&Restore...")));
    file->addSeparator();
    connect(addAction(file, QStringLiteral("acExit"), QStringLiteral("E&xit")), &QAction::triggered, this,
            &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    const struct {
        const char* name;
        const char* caption;
        const char* slot;
        QKeySequence::StandardKey key;
    } clip[] = {{"acCut", "Cu&t", "cut", QKeySequence::Cut},
                {"acCopy", "&Copy", "copy", QKeySequence::Copy},
                {"acPaste", "&Paste", "paste", QKeySequence::Paste}};
    for (const auto& c : clip) {
        QAction* a = addAction(edit, QLatin1String(c.name), QLatin1String(c.caption));
        const QByteArray slot = c.slot;
        connect(a, &QAction::triggered, this, [slot]() {
            if (QWidget* w = QApplication::focusWidget())
                QMetaObject::invokeMethod(w, slot.constData());
        });
    }

    m_viewMenu = menuBar()->addMenu(QStringLiteral("&View"));
    m_viewMenu->setObjectName(QStringLiteral("miView"));
    for (const ManagerCommand& c : viewCommands) {
        QAction* a = addAction(m_viewMenu, QLatin1String(c.action), QLatin1String(c.caption),
                               QKeySequence(QLatin1String(c.shortcut)));
        const int code = c.code;
        connect(a, &QAction::triggered, this, [this, code]() { OpenManager(code); });
    }
    m_viewMenu->addSeparator();
    QAction* nav = addAction(m_viewMenu, QStringLiteral("acNavigationBar"), QStringLiteral("Navigation Bar"));
    nav->setCheckable(true);
    nav->setChecked(m_globals.Settings.ShowNavigationBar);
    connect(nav, &QAction::toggled, this, [this](bool on) {
        m_globals.Settings.ShowNavigationBar = on;
        if (m_navDock)
            m_navDock->setVisible(on);
    });

    m_reportsMenu = menuBar()->addMenu(QStringLiteral("&Reports"));
    m_reportsMenu->setObjectName(QStringLiteral("miReports"));
    QMenu* peopleReports = m_reportsMenu->addMenu(QStringLiteral("&People"));
    for (const char* caption :
         {"&People Report...", "&Individual Profiles...", "&Birthdays/Anniversaries...", "&E-Mail List..."})
        notAvailable(addAction(peopleReports, QStringLiteral("acReport") + QString::number(m_actions.size()),
                               QLatin1String(caption)));
    peopleReports->addSeparator();
    for (const char* caption : {"Household &Address List...", "Household Phone &List...",
                                "Household Photo &Directory...", "&Mailing Labels..."}) {
        QAction* a = addAction(peopleReports, QStringLiteral("acReport") + QString::number(m_actions.size()),
                               QLatin1String(caption));
        notAvailable(a);
        if (QLatin1String(caption) == QLatin1String("&Mailing Labels..."))
            a->setVisible(false);
    }
    peopleReports->addSeparator();
    notAvailable(
        addAction(peopleReports, QStringLiteral("acVisitorsReport"), QStringLiteral("&Visitors Report...")));
    QMenu* groupReports = m_reportsMenu->addMenu(QStringLiteral("&Small Groups"));
    for (const char* caption : {"&Small Group List...", "&Leader Form...", "&Meeting Report..."})
        notAvailable(addAction(groupReports, QStringLiteral("acReport") + QString::number(m_actions.size()),
                               QLatin1String(caption)));
    for (const char* caption : {"&Activities", "&Meetings", "&Equipping", "&Pastoral Care"})
        m_reportsMenu->addMenu(QLatin1String(caption))->menuAction()->setVisible(false);
    QMenu* contributionReports = m_reportsMenu->addMenu(QStringLiteral("&Contributions"));
    notAvailable(addAction(contributionReports, QStringLiteral("acContributionReport"),
                           QStringLiteral("&Contribution Report...")));
    QMenu* libraryReports = m_reportsMenu->addMenu(QStringLiteral("&Library"));
    notAvailable(
        addAction(libraryReports, QStringLiteral("acLibraryReports"), QStringLiteral("&Library Reports...")));

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    connect(addAction(setup, QStringLiteral("acGeneralSetup"), QStringLiteral("&General Setup...")),
            &QAction::triggered, this, [this]() {
                TSetupForm dialog(m_globals, m_messages, this);
                if (dialog.exec() != QDialog::Accepted)
                    return;
                saveSettingsNow();
                if (!OpenManagers().isEmpty())
                    m_messages.ShowInformation(QStringLiteral(
                        "You may need to close and reopen manager windows for changes to take effect"));
            });
    connect(addAction(setup, QStringLiteral("acPageSetup"), QStringLiteral("&Page Setup...")),
            &QAction::triggered, this, [this]() {
                TPageSetupForm dialog(m_globals, m_messages, this);
                if (dialog.exec() == QDialog::Accepted)
                    saveSettingsNow();
            });
    connect(addAction(setup, QStringLiteral("acPrinterSetup"), QStringLiteral("Printer &Setup...")),
            &QAction::triggered, this, [this]() {
                if (QPrinterInfo::availablePrinters().isEmpty()) {
                    m_messages.ShowError(QStringLiteral("No printers installed!"));
                    return;
                }
                QPrinter printer;
                if (!m_globals.Settings.PrinterDevice.isEmpty())
                    printer.setPrinterName(m_globals.Settings.PrinterDevice);
                QPrintDialog dialog(&printer, this);
                if (dialog.exec() == QDialog::Accepted) {
                    m_globals.Settings.PrinterDevice = printer.printerName();
                    saveSettingsNow();
                }
            });
    connect(addAction(setup, QStringLiteral("acSelectionLists"), QStringLiteral("Selection &Lists...")),
            &QAction::triggered, this, [this]() {
                // Open managers give back what their drop-downs hold before the lists are edited.
                for (TTSBaseEntry2* m : OpenManagers())
                    m->StoreSelectionLists();
                if (SelectionListsDialog)
                    SelectionListsDialog(this);
                for (TTSBaseEntry2* m : OpenManagers())
                    m->LoadSelectionLists();
                saveSettingsNow();
            });
    setup->addSeparator();
    connect(addAction(setup, QStringLiteral("acUsers"), QStringLiteral("Program &Users...")),
            &QAction::triggered, this, [this]() { OpenManager(1); });
    connect(addAction(setup, QStringLiteral("acStatusCodes"), QStringLiteral("Status &Codes...")),
            &QAction::triggered, this, [this]() { OpenManager(2); });
    connect(addAction(setup, QStringLiteral("acContributionFunds"), QStringLiteral("Contribution &Funds...")),
            &QAction::triggered, this, [this]() { OpenManager(3); });

    m_windowMenu = menuBar()->addMenu(QStringLiteral("&Window"));
    connect(addAction(m_windowMenu, QStringLiteral("acCascade"), QStringLiteral("&Cascade")),
            &QAction::triggered, m_mdi, &QMdiArea::cascadeSubWindows);
    QAction* minimize =
        addAction(m_windowMenu, QStringLiteral("acMinimizeAll"), QStringLiteral("&Minimize All"));
    minimize->setVisible(false);
    connect(minimize, &QAction::triggered, this, [this]() {
        for (QMdiSubWindow* w : m_mdi->subWindowList())
            w->showMinimized();
    });
    connect(addAction(m_windowMenu, QStringLiteral("acCloseWindow"), QStringLiteral("C&lose")),
            &QAction::triggered, m_mdi, &QMdiArea::closeActiveSubWindow);
    m_windowMenu->addSeparator();
    connect(m_windowMenu, &QMenu::aboutToShow, this, &TMainForm::fillWindowMenu);

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    notAvailable(addAction(help, QStringLiteral("acContents"), QStringLiteral("&Contents...")));
    notAvailable(addAction(help, QStringLiteral("acTutorial"), QStringLiteral("&Tutorial...")));
    notAvailable(addAction(help, QStringLiteral("acSupport"), QStringLiteral("&Support...")));
    help->addSeparator();
    connect(addAction(help, QStringLiteral("acSupportTicket"), QStringLiteral("Su&bmit Support Ticket")),
            &QAction::triggered, this, [this]() { openUrl(m_globals.SupportUrl); });
    connect(addAction(help, QStringLiteral("acWebSite"), QStringLiteral("&Quorvel on the Web")),
            &QAction::triggered, this, [this]() { openUrl(m_globals.WebSiteUrl); });
    help->addSeparator();
    notAvailable(addAction(help, QStringLiteral("acCheckVersion"), QStringLiteral("Check for New &Version")));
    notAvailable(addAction(help, QStringLiteral("acDiagnostics"), QStringLiteral("&Diagnostics...")));
    connect(addAction(help, QStringLiteral("acAbout"), QStringLiteral("&About...")), &QAction::triggered,
            this, &TMainForm::ShowAbout);
}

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
        t->setObjectName(QStringLiteral("tb") + QLatin1String(action).mid(2));
        connect(t, &QAction::triggered, a, &QAction::trigger);
        connect(a, &QAction::changed, t, [a, t]() { t->setEnabled(a->isEnabled()); });
        t->setEnabled(a->isEnabled());
    };
    add("acNewDataset", "New Dataset", "document-new", QStyle::SP_FileDialogNewFolder);
    add("acOpenDataset", "Open Dataset", "document-open", QStyle::SP_DialogOpenButton);
    bar->addSeparator();
    add("acCut", "Cut", "edit-cut", QStyle::SP_DialogDiscardButton);
    add("acCopy", "Copy", "edit-copy", QStyle::SP_FileLinkIcon);
    add("acPaste", "Paste", "edit-paste", QStyle::SP_DialogApplyButton);
    bar->addSeparator();
    add("acPeople", "People", "system-users", QStyle::SP_DirHomeIcon);
    add("acSmallGroups", "Small Groups", "user-group-new", QStyle::SP_DirIcon);
    add("acActivities", "Activities", "view-calendar", QStyle::SP_FileDialogDetailedView);
    add("acMeetings", "Meetings", "x-office-calendar", QStyle::SP_FileDialogContentsView);
    add("acEquipping", "Equipping", "applications-education", QStyle::SP_DriveDVDIcon);
    add("acPastoralCare", "Visitations", "emblem-favorite", QStyle::SP_MessageBoxInformation);
    add("acContributions", "Contributions", "accessories-calculator", QStyle::SP_DriveHDIcon);
    add("acLibrary", "Library", "accessories-dictionary", QStyle::SP_FileDialogListView);
    bar->addSeparator();
    add("acContents", "Contents", "help-contents", QStyle::SP_DialogHelpButton);
}

void TMainForm::createNavigationBar() {
    m_navDock = new QDockWidget(this);
    m_navDock->setObjectName(QStringLiteral("NavigationBar"));
    m_navDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_navDock->setTitleBarWidget(new QWidget(m_navDock));
    auto* panel = new QWidget(m_navDock);
    panel->setFixedWidth(150);
    auto* layout = new QVBoxLayout(panel);
    auto group = [&](const QString& title, const QVector<std::pair<QString, std::function<void()>>>& items) {
        auto* box = new QGroupBox(title, panel);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setSpacing(2);
        for (const auto& [caption, act] : items) {
            auto* b = new QToolButton(box);
            b->setText(caption);
            b->setObjectName(QStringLiteral("nbi") + QString(caption).remove(QLatin1Char(' ')));
            b->setAutoRaise(true);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(b, &QToolButton::clicked, this, act);
            boxLayout->addWidget(b);
            m_navItems.insert(caption, b);
        }
        layout->addWidget(box);
    };
    auto open = [this](int code) { return [this, code]() { OpenManager(code); }; };
    group(QStringLiteral("Managers"), {{QStringLiteral("People"), open(4)},
                                       {QStringLiteral("Small Groups"), open(6)},
                                       {QStringLiteral("Activities"), open(8)},
                                       {QStringLiteral("Meetings"), open(9)},
                                       {QStringLiteral("Equipping"), open(5)},
                                       {QStringLiteral("Pastoral Care"), open(7)},
                                       {QStringLiteral("Contributions"), open(10)},
                                       {QStringLiteral("Library"), open(11)}});
    auto task = [this](int code, bool insert) {
        return [this, code, insert]() {
            if (TTSBaseEntry2* m = OpenManager(code)) {
                if (insert)
                    m->Insert();
                else
                    m->Find();
            }
        };
    };
    group(QStringLiteral("Tasks"), {{QStringLiteral("Add Person"), task(4, true)},
                                    {QStringLiteral("Find Person"), task(4, false)},
                                    {QStringLiteral("New Meeting"), task(9, true)},
                                    {QStringLiteral("New Contributions"), task(10, true)}});
    layout->addStretch(1);
    m_navDock->setWidget(panel);
    addDockWidget(Qt::LeftDockWidgetArea, m_navDock);
    m_navDock->setVisible(m_globals.Settings.ShowNavigationBar);
}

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

void TMainForm::SetManagerKinds(const QVector<TManagerKind>& kinds) {
    m_kinds = kinds;
    UpdateMainMenus();
}

const TManagerKind* TMainForm::Kind(int code) const {
    for (const TManagerKind& k : m_kinds)
        if (k.Code == code)
            return &k;
    return nullptr;
}

TTSBaseEntry2* TMainForm::Manager(int code) const {
    return m_managers.value(code);
}

QVector<TTSBaseEntry2*> TMainForm::OpenManagers() const {
    QVector<TTSBaseEntry2*> list;
    for (const auto& m : m_managers)
        if (m)
            list << m;
    return list;
}

TTSBaseEntry2* TMainForm::OpenManager(int code) {
    if (!m_globals.DatasetOpen)
        return nullptr;
    if (TTSBaseEntry2* existing = Manager(code)) {
        if (QMdiSubWindow* frame = m_frames.value(code)) {
            frame->showNormal();
            m_mdi->setActiveSubWindow(frame);
        }
        return existing;
    }
    const TManagerKind* kind = Kind(code);
    if (kind && kind->AdminOnly && !m_globals.CurrentUserIsAdmin)
        return nullptr;
    if (!kind || !kind->Create) {
        const QString caption = kind ? kind->Caption : QStringLiteral("This window");
        m_messages.ShowInformation(QStringLiteral("The %1 is not available yet.").arg(caption));
        return nullptr;
    }
    TTSBaseEntry2* manager = nullptr;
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
    manager->FiltersDatabase = FiltersDatabase ? FiltersDatabase() : nullptr;
    if (!manager->Start()) {
        delete manager;
        return nullptr;
    }
    QMdiSubWindow* frame = m_mdi->addSubWindow(manager);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->setWindowIcon(windowIcon());
    new TIQPlacement(frame, m_globals.RegistryRoot, manager->PlacementKey());
    m_managers.insert(code, manager);
    m_frames.insert(code, frame);
    connect(manager, &QObject::destroyed, this, [this, code]() { managerClosed(code); });
    frame->show();
    m_mdi->setActiveSubWindow(frame);
    UpdateMainMenus();
    return manager;
}

void TMainForm::managerClosed(int code) {
    m_managers.remove(code);
    m_frames.remove(code);
    QTimer::singleShot(0, this, &TMainForm::UpdateMainMenus);
}

bool TMainForm::RememberManagers() {
    TSettings& s = m_globals.Settings;
    s.ManagersActive = 0;
    QMdiSubWindow* active = m_mdi->activeSubWindow();
    for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it)
        if (it.value() && it.value() == active)
            s.ManagersActive = it.key();
    for (const TManagerKind& k : std::as_const(m_kinds))
        s.ManagersOpen[k.Key] = Manager(k.Code) != nullptr;
    for (int code : closeOrder) {
        QMdiSubWindow* frame = m_frames.value(code);
        if (frame && !frame->close())
            return false; // a record that cannot be saved keeps its window, and the dataset stays open
    }
    // Wait for the windows to go; closing never waits on anything else.
    for (int i = 0; i < 100 && !OpenManagers().isEmpty(); ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    return OpenManagers().isEmpty();
}

void TMainForm::ReopenManagers() {
    if (ShiftHeld)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int code : reopenOrder) {
        const TManagerKind* k = Kind(code);
        if (!k || !k->Create || !m_globals.Settings.ManagersOpen.value(k->Key))
            continue;
        if (k->AdminOnly && !m_globals.CurrentUserIsAdmin)
            continue;
        OpenManager(code);
    }
    if (QMdiSubWindow* frame = m_frames.value(m_globals.Settings.ManagersActive))
        m_mdi->setActiveSubWindow(frame);
    QApplication::restoreOverrideCursor();
}

void TMainForm::UpdateMainMenus() {
    const bool open = m_globals.DatasetOpen && m_database.IsOpen();
    const bool admin = open && m_globals.CurrentUserIsAdmin;
    for (const char* name : {"acSaveDatasetAs", "acCloseDataset", "acRebuild", "acImport", "acBackup",
                             "acRestore", "acStatusCodes", "acContributionFunds", "acPeople", "acSmallGroups",
                             "acActivities", "acMeetings", "acEquipping", "acLibrary", "acRemoveDuplicates"})
        m_actions.value(QLatin1String(name))->setEnabled(open);
    for (const char* name : {"acUsers", "acPastoralCare", "acContributions", "acPostedContributions"})
        m_actions.value(QLatin1String(name))->setEnabled(admin);
    m_exportMenu->setEnabled(open);
    m_viewMenu->menuAction()->setEnabled(open);
    m_reportsMenu->menuAction()->setEnabled(open);
    m_statusText->setText(open ? m_globals.CurrentDataset : QStringLiteral("<< No Dataset Opened >>"));
    const bool anyManager = !OpenManagers().isEmpty();
    for (const char* name : {"acCut", "acCopy", "acMinimizeAll", "acCascade", "acCloseWindow"})
        m_actions.value(QLatin1String(name))->setEnabled(anyManager);
    for (auto it = m_navItems.cbegin(); it != m_navItems.cend(); ++it) {
        const bool adminItem = it.key() == QLatin1String("Pastoral Care") ||
                               it.key() == QLatin1String("Contributions") ||
                               it.key() == QLatin1String("New Contributions");
        it.value()->setEnabled(adminItem ? admin : open);
    }
    updatePaste();
}

void TMainForm::updatePaste() {
    m_actions.value(QStringLiteral("acPaste"))
        ->setEnabled(!OpenManagers().isEmpty() && !QApplication::clipboard()->text().isEmpty());
}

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

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    ShiftHeld = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // The rest of the start-up runs once the window is on the screen.
    QTimer::singleShot(0, this, &TMainForm::ContinueStartUp);
}

void TMainForm::ContinueStartUp() {
    if (m_globals.Settings.ShowStartChoices) {
        TStartChoicesForm choices(m_globals.CurrentDataset, m_globals.Settings.ShowStartChoices, this);
        choices.exec();
        m_globals.Settings.ShowStartChoices = !choices.DontShowAgain();
        switch (choices.Choice()) {
        case TStartChoicesForm::OpenCurrent:
            m_dataset.OpenDataset();
            break;
        case TStartChoicesForm::OpenSample:
            m_globals.CurrentDataset = JoinPath(m_globals.DefaultDataFolder, QStringLiteral("Sample"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            if (PrepareSampleDataset)
                PrepareSampleDataset();
            else
                QDir().mkpath(m_globals.CurrentDataset);
            QApplication::restoreOverrideCursor();
            m_dataset.OpenDataset();
            break;
        case TStartChoicesForm::OpenOther:
            m_globals.CurrentDataset.clear();
            OpenDatasetClick();
            break;
        case TStartChoicesForm::CloseProgram:
            close();
            return;
        }
    } else {
        m_dataset.OpenDataset();
    }
    UpdateMainMenus();
    if (VersionCheck)
        VersionCheck();
}

void TMainForm::NewDatasetClick() {
    TNewDataSetForm dialog(
        m_globals.CurrentDataset.isEmpty() ? m_globals.LastDataset : m_globals.CurrentDataset, this);
    if (dialog.exec() == QDialog::Accepted)
        m_dataset.NewDataset(dialog.RootFolder(), dialog.NewFolderName());
    UpdateMainMenus();
}

void TMainForm::OpenDatasetClick() {
    TOpenDataSetForm dialog(m_globals.CurrentDataset.isEmpty() ? m_globals.LastDataset
                                                               : m_globals.CurrentDataset,
                            m_globals.DefaultDataFolder, this);
    if (dialog.exec() == QDialog::Accepted)
        m_dataset.OpenDatasetFolder(dialog.Folder());
    UpdateMainMenus();
}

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

void TMainForm::RebuildClick() {
    if (!m_globals.DatasetOpen || !RememberManagers())
        return;
    TRebuildForm form(this);
    try {
        form.Run(m_database, FiltersDatabase ? FiltersDatabase() : nullptr);
    } catch (const EQvError& e) {
        form.hide();
        m_messages.ShowError(e.Message());
    }
    UpdateMainMenus();
}

void TMainForm::DatasetFolderClick() {
    const QString folder = m_globals.CurrentDataset;
    if (folder.isEmpty() || !QFileInfo(folder).isDir() ||
        !QDesktopServices::openUrl(QUrl::fromLocalFile(folder)))
        m_messages.ShowError(QStringLiteral("Cannot find dataset folder!"));
}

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
