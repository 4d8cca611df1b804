#pragma once

#include "core/model/TSGlobal.h"

#include <QDateTime>
#include <QString>
#include <functional>

class TQVGlobals;
class TUserMessages;

// Whether a newer version of the program has been published: automatically at most every
// three days, or on request. Failures never stop the program: an automatic check only logs
// them, a manual one also says so.
class TVersionCheck {
public:
    TVersionCheck(const TQVGlobals& globals, TUserMessages& messages);

    // Called with true before the download and false after it (the windows show the hourglass).
    std::function<void(bool busy)> Busy;
    // Opens the download page; false when no browser could show it.
    std::function<bool(const QString& url)> OpenPage;
    // The moment taken as now (tests move it).
    std::function<QDateTime()> Now = []() { return QDateTime::currentDateTime(); };

    void CheckVersion(bool manual);

    // The address of the version file: the server, "versions/", the product prefix and "Ver.txt".
    QString VersionFileUrl() const;
    // The latest version from the version file's text; throws EQvError when there is none.
    static TVersion LatestVersion(const QByteArray& versionFile);
    // Whether latest is newer: the first number that differs is larger in it.
    static bool IsNewer(const TVersion& latest, const TVersion& current);

    // When the last check succeeded (invalid when never), kept with the user's own values.
    QDateTime LastVersionCheck() const;
    void SetLastVersionCheck(const QDateTime& at);

    static constexpr int DaysBetweenChecks = 3;

private:
    const TQVGlobals& m_g;
    TUserMessages& m_messages;
};
