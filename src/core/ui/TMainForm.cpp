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
    UpdateMainMenus();
}

TMainForm::~TMainForm() {
    // Managers still open go with the frame; their endings must not reach a window that is going,
    // nor the frame's activating the next one as they are hidden.
    disconnect(m_mdi, nullptr, this, nullptr);
    for (const auto& m : std::as_const(m_managers))
        if (m)
            disconnect(m, nullptr, this, nullptr);
    m_dataset.RememberAndCloseManagers = nullptr;
    m_dataset.ReopenManagers = nullptr;
    m_dataset.DatasetChanged = nullptr;
    m_dataset.DamagedData = nullptr;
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

void TMainForm::bindCommand(QAction* action) {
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
    bindCommand(addAction(file, QStringLiteral("acImport"), QStringLiteral("&Import...")));
    m_exportMenu = file->addMenu(QStringLiteral("&Export"));
    m_exportMenu->setObjectName(QStringLiteral("miExport"));
    QMenu* households = m_exportMenu->addMenu(QStringLiteral("&Households"));
    bindCommand(
        addAction(households, QStringLiteral("acHouseholdsMailMerge"), QStringLiteral("&Mail Merge...")));
    bindCommand(
        addAction(households, QStringLiteral("acHouseholdsOutlook"), QStringLiteral("&Outlook Contacts...")));
    QMenu* people = m_exportMenu->addMenu(QStringLiteral("&People"));
    bindCommand(addAction(people, QStringLiteral("acPeopleMailMerge"), QStringLiteral("&Mail Merge...")));
    bindCommand(addAction(people, QStringLiteral("acPeopleOutlook"), QStringLiteral("&Outlook Contacts...")));
    file->addSeparator();
    connect(addAction(file, QStringLiteral("acRebuild"), QStringLiteral("Rebuild &Data Files...")),
            &QAction::triggered, this, &TMainForm::RebuildClick);
    // Shown to administrators, who alone may change the giving record.
    bindCommand(addAction(file, QStringLiteral("acRemoveDuplicates"),
                          QStringLiteral("Remove Du&plicate Contributions...")));
    bindCommand(addAction(file, QStringLiteral("acBackup"), QStringLiteral("&Backup...")));
    bindCommand(addAction(file, QStringLiteral("acRestore"), QStringLiteral("&Restore...")));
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
    m_viewManagersEnd = m_viewMenu->addSeparator(); // the managers go before it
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
                for (TManagerWindow* m : OpenManagers())
                    m->StoreSelectionLists();
                if (SelectionListsDialog)
                    SelectionListsDialog(this);
                for (TManagerWindow* m : OpenManagers())
                    m->LoadSelectionLists();
                saveSettingsNow();
            });
    m_setupManagersStart = setup->addSeparator(); // the setup windows follow it
    m_setupMenu = setup;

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
    bindCommand(addAction(help, QStringLiteral("acContents"), QStringLiteral("&Contents...")));
    bindCommand(addAction(help, QStringLiteral("acTutorial"), QStringLiteral("&Tutorial...")));
    bindCommand(addAction(help, QStringLiteral("acSupport"), QStringLiteral("&Support...")));
    help->addSeparator();
    connect(addAction(help, QStringLiteral("acSupportTicket"), QStringLiteral("Su&bmit Support Ticket")),
            &QAction::triggered, this, [this]() { openUrl(m_globals.SupportUrl); });
    connect(addAction(help, QStringLiteral("acWebSite"), QStringLiteral("&Quorvel on the Web")),
            &QAction::triggered, this, [this]() { openUrl(m_globals.WebSiteUrl); });
    help->addSeparator();
    bindCommand(addAction(help, QStringLiteral("acCheckVersion"), QStringLiteral("Check for New &Version")));
    bindCommand(addAction(help, QStringLiteral("acDiagnostics"), QStringLiteral("&Diagnostics...")));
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
    m_toolbarManagersStart = bar->addSeparator();
    m_toolbarManagersEnd = bar->addSeparator(); // the managers go between the two
    m_toolbar = bar;
    add("acContents", "Contents", "help-contents", QStyle::SP_DialogHelpButton);
}

void TMainForm::createNavigationBar() {
    m_navDock = new QDockWidget(this);
    m_navDock->setObjectName(QStringLiteral("NavigationBar"));
    m_navDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    m_navDock->setTitleBarWidget(new QWidget(m_navDock));
    auto* panel = new QWidget(m_navDock);
    // As wide as its longest entry ("New Contributions"), never narrower than 150 pixels.
    panel->setMinimumWidth(150);
    panel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(panel);
    for (QGroupBox** box : {&m_navManagers, &m_navTasks}) {
        *box = new QGroupBox(box == &m_navManagers ? QStringLiteral("Managers") : QStringLiteral("Tasks"),
                             panel);
        (*box)->setLayout(new QVBoxLayout);
        (*box)->layout()->setSpacing(2);
        layout->addWidget(*box);
    }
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
        if (!ok)
            return;
        try {
            TRestore::PutBack(copies.value(choices.indexOf(chosen)), folder, fileName);
        } catch (const EQvError& e) {
            m_messages.ShowError(e.Message());
            return;
        }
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

void TMainForm::SetManagerKinds(const QVector<TManagerKind>& kinds) {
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
        const int code = k.Code;
        QAction* a = new QAction(k.MenuCaption, this);
        a->setObjectName(k.Action);
        a->setShortcut(k.Shortcut);
        connect(a, &QAction::triggered, this, [this, code]() { OpenManager(code); });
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
            const int code = k.Code;
            const TManagerTask::TStep step = task.Step;
            addNavigationItem(m_navTasks, task.Caption, [this, code, step]() {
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

void TMainForm::SetReportCommands(const QVector<TReportCommand>& commands) {
    for (QAction* a : std::as_const(m_reportActions))
        m_actions.remove(a->objectName());
    m_reportActions.clear();
    m_adminReportActions.clear();
    m_reportsMenu->clear();
    qDeleteAll(m_reportsMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly));
    QHash<QString, QMenu*> submenus;
    for (const TReportCommand& c : commands) {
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
        if (c.Run)
            SetCommand(c.Action, [this, run = c.Run, admin = c.AdminOnly]() {
                if (!admin || m_globals.CurrentUserIsAdmin)
                    run(*this);
            });
        bindCommand(a);
    }
}

const TManagerKind* TMainForm::Kind(int code) const {
    for (const TManagerKind& k : m_kinds)
        if (k.Code == code)
            return &k;
    return nullptr;
}

TManagerWindow* TMainForm::Manager(int code) const {
    return m_managers.value(code);
}

QVector<TManagerWindow*> TMainForm::OpenManagers() const {
    QVector<TManagerWindow*> list;
    for (const auto& m : m_managers)
        if (m)
            list << m;
    return list;
}

TManagerWindow* TMainForm::OpenManager(int code) {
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
    manager->SetFiltersDatabase(FiltersDatabase ? FiltersDatabase() : nullptr);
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

QVector<const TManagerKind*> TMainForm::kindsBy(int TManagerKind::*rank) const {
    QVector<const TManagerKind*> list;
    for (const TManagerKind& k : m_kinds)
        list << &k;
    std::stable_sort(list.begin(), list.end(),
                     [rank](const TManagerKind* a, const TManagerKind* b) { return a->*rank < b->*rank; });
    return list;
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
    for (const TManagerKind* k : kindsBy(&TManagerKind::CloseRank)) {
        QMdiSubWindow* frame = m_frames.value(k->Code);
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
    for (const TManagerKind* k : kindsBy(&TManagerKind::ReopenRank)) {
        if (!k->Create || !m_globals.Settings.ManagersOpen.value(k->Key))
            continue;
        if (k->AdminOnly && !m_globals.CurrentUserIsAdmin)
            continue;
        OpenManager(k->Code);
    }
    if (QMdiSubWindow* frame = m_frames.value(m_globals.Settings.ManagersActive))
        m_mdi->setActiveSubWindow(frame);
    QApplication::restoreOverrideCursor();
}

void TMainForm::UpdateMainMenus() {
    const bool open = m_globals.DatasetOpen && m_database.IsOpen();
    const bool admin = open && m_globals.CurrentUserIsAdmin;
    for (const char* name :
         {"acSaveDatasetAs", "acCloseDataset", "acRebuild", "acImport", "acRemoveDuplicates"})
        m_actions.value(QLatin1String(name))->setEnabled(open);
    // A backup holds every visit and gift; a restore replaces everyone's data.
    for (const char* name : {"acBackup", "acRestore"})
        m_actions.value(QLatin1String(name))->setEnabled(admin);
    m_actions.value(QStringLiteral("acRemoveDuplicates"))->setVisible(admin);
    for (const TManagerKind& k : std::as_const(m_kinds)) {
        const bool allowed = k.AdminOnly ? admin : open;
        if (QAction* a = m_actions.value(k.Action))
            a->setEnabled(allowed);
        // The navigation items follow their commands: the manager and its tasks.
        if (QToolButton* b = m_navItems.value(k.NavigationCaption))
            b->setEnabled(allowed);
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
    for (const char* name : {"acCut", "acCopy", "acMinimizeAll", "acCascade", "acCloseWindow"})
        m_actions.value(QLatin1String(name))->setEnabled(anyManager);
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

void TMainForm::RebuildClick() {
    if (!m_globals.DatasetOpen || !RememberManagers())
        return;
    // Damage inside the file (an index or table page) is mended by making the file anew from
    // the rows that can be read, with the dataset closed meanwhile.
    const QString file = m_database.FileName();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString damage = TDatabase::CheckFileIntegrity(file);
    QApplication::restoreOverrideCursor();
    if (!damage.isEmpty()) {
        const QString folder = m_globals.CurrentDataset;
        m_messages.ShowWarning(tr("The data file %1 is damaged:\n%2\nIt is rebuilt from the rows that can be "
                                  "read; the dataset is closed meanwhile and opened again after.")
                                   .arg(file, damage));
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

void TMainForm::DatasetFolderClick() {
    const QString folder = m_globals.CurrentDataset;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        m_messages.ShowError(QStringLiteral("Cannot find dataset folder!"));
    else if (!TWebBrowser::OpenFile(folder))
        m_messages.ShowError(
            tr("No program is set up on this computer to open folders. The dataset is in %1.")
                .arg(QDir::toNativeSeparators(folder)));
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
