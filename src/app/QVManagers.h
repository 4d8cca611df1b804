#pragma once

#include "core/ui/TManagerKind.h"

#include <QVector>

// Every kind of manager window the main window opens, with its code, key and caption.
QVector<TManagerKind> ManagerKinds();
