/*
 * Opens web pages, files and folders through the desktop, after checking that some program can
 * take them. Open checks the address and then Available, while OpenFile works out the content type
 * and asks HasHandler.
 */
#include "core/model/TWebBrowser.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

bool TWebBrowser::Available() {
    // BROWSER may list several commands separated by colons; only the first is tried, and only its
    // first word is the program.
    const QString variable = qEnvironmentVariable("BROWSER").section(QLatin1Char(':'), 0, 0).trimmed();
    if (!variable.isEmpty() &&
        !QStandardPaths::findExecutable(variable.section(QLatin1Char(' '), 0, 0)).isEmpty())
        return true;
    for (const char* program : {"x-www-browser", "firefox", "firefox-esr", "chromium", "google-chrome",
                                "epiphany", "konqueror", "falkon", "midori"})
        if (!QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return true;
    // Comes last because it starts a process, which the searches above do not.
    return HasHandler(QStringLiteral("x-scheme-handler/https"));
}

bool TWebBrowser::HasHandler(const QString& mimeType) {
    const QString query = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (query.isEmpty())
        return false;
    QProcess p;
    p.start(query, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    // Blocks the caller for up to three seconds; after the kill, the second wait lets the process
    // end before p is destroyed.
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}

bool TWebBrowser::OpenFile(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString kind =
        info.isDir() ? QStringLiteral("inode/directory") : QMimeDatabase().mimeTypeForFile(info).name();
    if (!HasHandler(kind))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

bool TWebBrowser::Open(const QString& url) {
    const QUrl address(url);
    if (!address.isValid() ||
        (address.scheme() != QLatin1String("http") && address.scheme() != QLatin1String("https")))
        return false;
    if (!Available())
        return false;
    return QDesktopServices::openUrl(address);
}
