#pragma once

#include <QString>

class TQVGlobals;

// The program's log file. Active only while the setting "EnableLogFile" was on at start;
// each entry is one line: local time, a tab, the text.
class TLog {
public:
    static void Open(const QString& fileName, bool active);
    static void Close();
    static bool IsActive();
    static QString FileName();

    static void Message(const QString& text);
    // An error entry: the text, ": " and the error's message.
    static void Error(const QString& text, const QString& errorMessage);
};

// Start and end of the program's run in the log.
void OpenLog(const TQVGlobals& g);
void CloseLog(const TQVGlobals& g);
