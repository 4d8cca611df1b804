#pragma once

#include "core/ui/TManagerKind.h"

#include <QVector>

// Every kind of manager window the main window opens, with its code, key and caption.
QVector<TManagerKind> ManagerKinds();

class TMainForm;
// Gives the main window's report commands the report dialogs that are part of the program.
void InstallReportCommands(TMainForm& form);
