#pragma once

#include "core/model/TSGlobal.h"

#include <QDateTime>
#include <QString>
#include <atomic>
#include <functional>

class TQVGlobals;
class TUserMessages;

// Whether a newer version of the program has been published: automatically at most every
// three days, or on request. Failures never stop the program: an automatic check only logs
// them (and does not try again for a day), a manual one also says so. The download may run
// apart from the asking (Due, Download, Conclude), so that a slow server holds up nothing.
class TVersionCheck {
public:
    TVersionCheck(const TQVGlobals& globals, TUserMessages& messages);

    // Called with true before the download and false after it (the windows show the hourglass).
    std::function<void(bool busy)> Busy;
    // Opens the download page; false when no browser could show it.
    std::function<bool(const QString& url)> OpenPage;
    // The moment taken as now (tests move it).
    std::function<QDateTime()> Now = []() { return QDateTime::currentDateTime(); };

    // All in one: Due, Download and Conclude.
    void CheckVersion(bool manual);

    // Whether a check is to be made now: always by hand; automatically when the last check
    // that succeeded is three days old and the last that failed one day old. Logs the start.
    bool Due(bool manual);
    // The version file; safe on any thread. Throws EQvError.
    static QByteArray Download(const QString& url, const std::atomic<bool>* cancel = nullptr);
    // What the download gave (its error empty) or why it failed: asks, tells and records.
    void Conclude(const QByteArray& file, const QString& error, bool manual);

    // The address of the version file: the server, "versions/", the product prefix and "Ver.txt".
    QString VersionFileUrl() const;
    // The latest version from the version file's text; throws EQvError when there is none.
    static TVersion LatestVersion(const QByteArray& versionFile);
    // Whether latest is newer: the first number that differs is larger in it.
    static bool IsNewer(const TVersion& latest, const TVersion& current);

    // When the last check succeeded (invalid when never), kept with the user's own values.
    QDateTime LastVersionCheck() const;
    void SetLastVersionCheck(const QDateTime& at);
    // When the last check failed (invalid when none did since the last success).
    QDateTime LastFailedCheck() const;

    static constexpr int DaysBetweenChecks = 3;
    static constexpr int DaysAfterAFailure = 1;

private:
    const TQVGlobals& m_g;
    TUserMessages& m_messages;
};
