#pragma once

#include "core/model/TQVGlobals.h"
#include "core/ui/TMessageBoxes.h"

#include <memory>

class TBackupCommands;
class TMainForm;
class TSupportCommands;
class TQVDataset;
class TdmDatabase;
class TdmFilters;

// Everything from the start of the process until the main window takes over, and the end.
class TStartUp {
public:
    TStartUp();
    ~TStartUp();

    // Runs the program; returns the exit code of the message loop.
    int Run();

private:
    TQVGlobals m_globals;
    TMessageBoxes m_messages;
    std::unique_ptr<TdmFilters> m_filters;
    std::unique_ptr<TdmDatabase> m_database;
    std::unique_ptr<TQVDataset> m_dataset;
    std::unique_ptr<TMainForm> m_mainForm;
    std::unique_ptr<TBackupCommands> m_backupCommands;
    std::unique_ptr<TSupportCommands> m_supportCommands;
};
