#include "core/ui/TMainForm.h"

#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TPageSetupForm.h"
#include "core/ui/TSplashForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

TMainForm::TMainForm(TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_messages(messages) {
    setObjectName(QStringLiteral("TMainForm"));
    AdjustFormFont(this);
    setWindowTitle(globals.ProgramTitle);
    resize(1024, 700);
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0x8A, 0x9B, 0xAE));
    setCentralWidget(m_mdi);
    createMenus();
    statusBar()->addWidget(new QLabel(QStringLiteral("Current Dataset: ") + globals.CurrentDataset, this));
    m_placement =
        new TIQPlacement(this, globals.RegistryRoot, globals.RegistryRoot + QStringLiteral("MainWindow"));
}

void TMainForm::createMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* exit = file->addAction(QStringLiteral("E&xit"));
    exit->setObjectName(QStringLiteral("acExit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* setup = menuBar()->addMenu(QStringLiteral("&Setup"));
    QAction* pageSetup = setup->addAction(QStringLiteral("&Page Setup..."));
    pageSetup->setObjectName(QStringLiteral("acPageSetup"));
    connect(pageSetup, &QAction::triggered, this, [this]() {
        TPageSetupForm dialog(m_globals, m_messages, this);
        dialog.exec();
    });

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    QAction* about = help->addAction(QStringLiteral("&About..."));
    about->setObjectName(QStringLiteral("acAbout"));
    connect(about, &QAction::triggered, this, &TMainForm::ShowAbout);
}

void TMainForm::ShowAbout() {
    TSplashForm about(m_globals.ProgramTitle, m_globals.ProgramVersion, true, this);
    about.exec();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    SaveDatasetSettings(m_globals, m_messages);
    SaveSettings(m_globals, m_messages);
    event->accept();
}
