#pragma once

#include <QStringList>

class TQVGlobals;

// The text of the Diagnostics dialog: the program's folders and versions, the settings files
// and the user version of every table of the program's database files, for support.
class TDiagnostics {
public:
    static QStringList Lines(const TQVGlobals& globals);
    // One line per table of every database file in the folder whose name begins with the
    // prefix: "<file>: <table> <major>.<minor>", or "<file>: Unable to access".
    static QStringList TableLines(const QString& folder, const QString& productPrefix);
    // The operating system's name and kernel version.
    static QString OperatingSystem();
};
