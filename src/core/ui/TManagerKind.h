#pragma once

#include <QString>
#include <functional>

class TMainForm;
class TTSBaseEntry2;

// One kind of manager window the main window opens: its code in the settings, its key,
// caption, whether only administrators may open it, and how to make it (none while that
// part of the program is not there).
struct TManagerKind {
    int Code = 0;
    QString Key;
    QString Caption;
    bool AdminOnly = false;
    std::function<TTSBaseEntry2*(TMainForm&)> Create;
};
