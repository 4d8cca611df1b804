#include "app/TSupportCommands.h"

#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TVersionCheck.h"
#include "core/ui/TDiagnosticsForm.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMainForm.h"

#include <QApplication>

void TSupportCommands::Install() {
    m_main.SetCommand(QStringLiteral("acContents"), []() { THelpWindow::ShowContents(); });
    m_main.SetCommand(QStringLiteral("acTutorial"), []() { THelpWindow::ShowTopic(50); });
    m_main.SetCommand(QStringLiteral("acSupport"), []() { THelpWindow::ShowTopic(40); });
    m_main.SetCommand(QStringLiteral("acCheckVersion"), [this]() { CheckVersion(true); });
    m_main.SetCommand(QStringLiteral("acDiagnostics"), [this]() { Diagnostics(); });
    m_main.VersionCheck = [this]() { CheckVersion(false); };
}

void TSupportCommands::CheckVersion(bool manual) {
    TVersionCheck check(m_main.Globals(), m_main.Messages());
    check.Busy = [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    check.CheckVersion(manual);
}

void TSupportCommands::Diagnostics() {
    TQVGlobals& g = m_main.Globals();
    // The dialog reads the files as they are; what is in memory goes there first.
    SaveSettings(g, m_main.Messages());
    TDiagnosticsForm form(g, m_main.Messages(), &m_main);
    form.exec();
    // The log-file switch reaches the settings file before it is read back.
    g.Settings.EnableLogFile = form.EnableLogFile();
    SaveSettings(g, m_main.Messages());
    LoadSettings(g, m_main.Messages());
    m_main.UpdateMainMenus();
}
