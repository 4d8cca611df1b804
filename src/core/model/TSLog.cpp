/*
 * Appends time-stamped lines to a file through static methods that share one state for the whole
 * process. Open has to come before Message, which does nothing while the log is inactive. The file
 * is opened anew for each entry, so no handle is held between entries.
 */
#include "core/model/TSLog.h"

#include "core/model/TFileModes.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"

#include <QDateTime>
#include <QFile>

namespace {
struct LogState {
    QString fileName;
    bool active = false;
    bool private_ = false;
};
// Built at the first call, so it is ready even for code that logs during static initialisation.
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void TLog::Open(const QString& fileName, bool active) {
    state().fileName = fileName;
    // Another file may be named now, so the first message has to set its mode again.
    state().private_ = false;
    state().active = active && !fileName.isEmpty();
}

void TLog::Close() {
    state().active = false;
}

bool TLog::IsActive() {
    return state().active;
}

QString TLog::FileName() {
    return state().fileName;
}

void TLog::Message(const QString& text) {
    if (!state().active)
        return;
    QFile file(state().fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return; // the log never stops the program
    // The log names people and files: its owner's alone, an older one too.
    if (!state().private_)
        state().private_ = TFileModes::MakePrivate(state().fileName);
    QString line = text;
    // A line break inside the text would split one entry into two.
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    file.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")) +
                QLatin1Char('\t') + line + QLatin1Char('\n'))
                   .toUtf8());
}

void TLog::Error(const QString& text, const QString& errorMessage) {
    Message(text + QStringLiteral(": ") + errorMessage);
}

void OpenLog(const TQVGlobals& g) {
    TLog::Open(g.LogFileName(), g.Settings.EnableLogFile);
    TLog::Message(QStringLiteral("Opening ") + g.ProgramTitle + QStringLiteral(" Administrator = ") +
                  (IsWindowsAdmin() ? QStringLiteral("true") : QStringLiteral("false")));
}

void CloseLog(const TQVGlobals& g) {
    // The closing entry has to come first, since Close makes Message do nothing.
    TLog::Message(QStringLiteral("Closing ") + g.ProgramTitle);
    TLog::Close();
}
