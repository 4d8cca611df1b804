#pragma once

#include "core/model/EQvError.h"

#include <QCoreApplication>

// The person at the keyboard stopped a long operation; like any failure it changed nothing,
// but it needs no error box.
class EQvCancelled : public EQvError {
public:
    EQvCancelled() : EQvError(QCoreApplication::translate("EQvCancelled", "The operation was cancelled.")) {}
};
