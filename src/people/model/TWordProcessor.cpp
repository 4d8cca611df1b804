/*
 * Finds the program the desktop opens text documents with and starts it on its own. Launch goes
 * through a chain: DesktopEntry asks xdg-mime for the name of a desktop file, the file is located
 * among the installed applications, execOf reads its Exec value and CommandLine splits that into a
 * program and its arguments. Each link can come back empty, and Launch then stops with a message
 * for that step.
 */
#include "people/model/TWordProcessor.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TWordProcessor", text);
}

// The Exec value of the [Desktop Entry] group of a desktop file.
QString execOf(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    while (!f.atEnd()) {
        // A desktop file may have further groups, such as actions, with Exec lines of their own,
        // so each group header switches the search on or off.
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5);
    }
    return QString();
}

} // namespace

QStringList TWordProcessor::CommandLine(const QString& exec) {
    QStringList out;
    // Splitting comes first, so quoted words stay whole: writer "My File" %U 50%% gives writer, My
    // File and 50%.
    for (const QString& word : QProcess::splitCommand(exec)) {
        if (word.size() == 2 && word.front() == QLatin1Char('%') && word != QLatin1String("%%"))
            continue; // a field code: nothing is handed over
        QString w = word;
        out << w.replace(QLatin1String("%%"), QLatin1String("%"));
    }
    return out;
}

QString TWordProcessor::DesktopEntry() {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return QString();
    // The OpenDocument type is asked first; the second type counts only when the first names no
    // desktop file.
    for (const char* kind : {"application/vnd.oasis.opendocument.text", "application/msword"}) {
        QProcess p;
        p.start(query, {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kind)});
        // Also false when the process did not start. One that hangs is ended and waited for
        // briefly, so that the loop can go on to the next type.
        if (!p.waitForFinished(3000)) {
            p.kill();
            p.waitForFinished(1000);
            continue;
        }
        const QString entry =
            QString::fromUtf8(p.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
        if (p.exitCode() == 0 && entry.endsWith(QLatin1String(".desktop")))
            return entry;
    }
    return QString();
}

bool TWordProcessor::Launch(QString* error) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString entry = DesktopEntry();
    if (entry.isEmpty())
        return fail(tr("The desktop names no program for text documents."));
    const QString file = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry);
    if (file.isEmpty())
        return fail(tr("The program \"%1\" is not installed.").arg(entry));
    const QStringList command = CommandLine(execOf(file));
    if (command.isEmpty())
        return fail(tr("The program \"%1\" names nothing to run.").arg(entry));
    const QString program = QStandardPaths::findExecutable(command.first());
    // A command that is not on the search path still passes when it names an existing file; it is
    // then started as written.
    if (program.isEmpty() && !QFile::exists(command.first()))
        return fail(tr("The program \"%1\" was not found.").arg(command.first()));
    if (!QProcess::startDetached(program.isEmpty() ? command.first() : program, command.mid(1)))
        return fail(tr("The program \"%1\" could not be started.").arg(command.first()));
    return true;
}
