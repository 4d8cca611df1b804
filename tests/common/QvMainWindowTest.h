#pragma once

#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "core/ui/TMainForm.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <QPointer>
#include <QTest>

namespace qvtest {

// The program as manager windows see it: a dataset open in a temporary folder with every data
// module, the saved filters, and the main window with every manager kind and report command.
struct TTestMainWindow {
    std::unique_ptr<TTestProgram> Program;
    std::unique_ptr<TdmFilters> Filters;
    std::unique_ptr<TMainForm> Main;

    // False when the dataset could not be opened.
    bool Open() {
        Program = std::make_unique<TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        InstallDataModules(*Program->Dataset);
        if (!Program->Open())
            return false;
        Filters = std::make_unique<TdmFilters>(Program->Globals);
        Main = std::make_unique<TMainForm>(Program->Globals, Program->Messages, *Program->Dataset,
                                           *Program->Database);
        InstallCommands(*Main);
        Main->FiltersDatabase = [this]() { return &Filters->Database(); };
        return true;
    }
    // A manager on the screen by itself, for what needs the keyboard focus: null when it refuses
    // to start. It closes with the dataset, as the main window's own managers do.
    template <class T> T* ShowAlone(T* manager) {
        manager->FiltersDatabase = &Filters->Database();
        m_alone << QPointer<QWidget>(manager);
        if (!manager->Start())
            return nullptr;
        manager->show();
        manager->activateWindow();
        return QTest::qWaitForWindowActive(manager) ? manager : nullptr;
    }

    // As when the dataset closes: the managers go before the main window.
    ~TTestMainWindow() {
        for (const QPointer<QWidget>& w : std::as_const(m_alone))
            delete w.data();
        if (Main)
            Main->RememberManagers();
        Main.reset();
        Program.reset();
        Filters.reset();
    }

private:
    QList<QPointer<QWidget>> m_alone;
};

} // namespace qvtest
