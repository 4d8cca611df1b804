#pragma once

#include "core/ui/TManagerKind.h"

#include <QVector>

class TMainForm;

// The manager windows the main window opens: the one list of the kinds, with where each
// appears and how it is made.
QVector<TManagerKind> ManagerKinds();
// The Reports menu: the one list of the report commands.
QVector<TReportCommand> ReportCommands();
// Gives the main window its managers and report commands.
void InstallCommands(TMainForm& form);
