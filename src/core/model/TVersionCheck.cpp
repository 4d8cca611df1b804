/*
 * Finds out whether a newer program version is published and offers to open the download page. Due
 * decides from two stored times whether to ask at all, Download fetches the version file, and
 * Conclude compares, tells the user and stores the outcome; CheckVersion runs the three in that
 * order. A caller that runs them apart must pass the download's error text to Conclude, because
 * only there are the times written that hold back the next automatic check.
 */
#include "core/model/TVersionCheck.h"

#include "core/model/EQvError.h"
#include "core/model/THttpGet.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWebBrowser.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TVersionCheck", text);
}

const QString LastCheckValue = QStringLiteral("LastVersionCheck");
const QString LastFailureValue = QStringLiteral("LastVersionCheckFailed");

} // namespace

// Both arguments are kept as references and must outlive this object.
TVersionCheck::TVersionCheck(const TQVGlobals& globals, TUserMessages& messages)
    : OpenPage([](const QString& url) { return TWebBrowser::Open(url); }), m_g(globals),
      m_messages(messages) {}

QString TVersionCheck::VersionFileUrl() const {
    QString server = m_g.Settings.VersionServer;
    if (!server.isEmpty() && !server.endsWith(QLatin1Char('/')))
        server += QLatin1Char('/');
    return server + QStringLiteral("versions/") + m_g.ProductPrefix + QStringLiteral("Ver.txt");
}

TVersion TVersionCheck::LatestVersion(const QByteArray& versionFile) {
    // Only the first line counts; trimming also removes the carriage return of a Windows line end.
    const QString first = QString::fromUtf8(versionFile).section(QLatin1Char('\n'), 0, 0).trimmed();
    if (first.isEmpty())
        throw EQvError(tr("The version file is empty."));
    // Anything but a version number (a web page in its place, say) is no answer.
    static const QRegularExpression version(QStringLiteral("^\\d{1,3}(\\.\\d{1,3}){0,3}$"));
    // One to four numbers of at most three digits each: "5.1.20" passes, "2024.1" does not.
    if (!version.match(first).hasMatch())
        throw EQvError(tr("The version file does not begin with a version number."));
    return ParseVersion(first);
}

bool TVersionCheck::IsNewer(const TVersion& latest, const TVersion& current) {
    return CompareVersions(latest, current) > 0;
}

QDateTime TVersionCheck::LastVersionCheck() const {
    return TRegistry(m_g.RegistryRoot, m_g.RegistryRoot).ReadDateTime(LastCheckValue);
}

void TVersionCheck::SetLastVersionCheck(const QDateTime& at) {
    TRegistry registry(m_g.RegistryRoot, m_g.RegistryRoot);
    registry.WriteDateTime(LastCheckValue, at);
    registry.Sync();
}

QDateTime TVersionCheck::LastFailedCheck() const {
    return TRegistry(m_g.RegistryRoot, m_g.RegistryRoot).ReadDateTime(LastFailureValue);
}

// Success and failure hold back automatic checks separately: after a success on Monday at 10:00
// the next is due on Thursday at 10:00, after a failure on Tuesday. A time never stored is invalid
// and holds back nothing. No time is written here, so the answer stays the same until Conclude has
// run.
bool TVersionCheck::Due(bool manual) {
    if (!manual) {
        const QDateTime last = LastVersionCheck();
        if (last.isValid() && last > Now().addDays(-DaysBetweenChecks))
            return false;
        const QDateTime failed = LastFailedCheck();
        if (failed.isValid() && failed > Now().addDays(-DaysAfterAFailure))
            return false;
    }
    TLog::Message(QStringLiteral("Checking for new version"));
    return true;
}

// Uses no member, so it can run on another thread while the object stays with its owner. The
// cancel flag must live until the call returns.
QByteArray TVersionCheck::Download(const QString& url, const std::atomic<bool>* cancel) {
    // Bounded: ten seconds to reach the server, twenty for the whole.
    return THttpGet::Get(url, 64 * 1024, 20, cancel);
}

void TVersionCheck::CheckVersion(bool manual) {
    if (!Due(manual))
        return;
    QByteArray file;
    QString error;
    if (Busy)
        Busy(true);
    try {
        file = Download(VersionFileUrl());
    } catch (const EQvError& e) {
        error = e.Message();
    }
    // Ended before Conclude, which may wait for the user's answer.
    if (Busy)
        Busy(false);
    Conclude(file, error, manual);
}

void TVersionCheck::Conclude(const QByteArray& file, const QString& error, bool manual) {
    try {
        // Thrown so that a failed download and an unreadable version file end in the same handler
        // below.
        if (!error.isEmpty())
            throw EQvError(error);
        const TVersion latest = LatestVersion(file);
        const QString latestText = FormatVersion(latest);
        if (IsNewer(latest, m_g.ProgramVersionParts)) {
            // OpenPage is called only after a Yes, so a No brings no error message. An unset
            // OpenPage counts as a page that could not be opened.
            if (m_messages.Confirm(tr("A new version is available!\nYour current version is %1\nThe latest "
                                      "version available is %2\nWould you like to visit the website to "
                                      "download the new version?")
                                       .arg(m_g.ProgramVersion, latestText)) &&
                !(OpenPage && OpenPage(m_g.Settings.DownloadPage)))
                m_messages.ShowError(tr("No web browser installed!"));
        } else if (manual) {
            m_messages.ShowInformation(tr("The latest version is installed."));
        }
        // Reached after a No as well: the check itself succeeded, and the question waits for the
        // next one.
        SetLastVersionCheck(Now());
        TRegistry registry(m_g.RegistryRoot, m_g.RegistryRoot);
        registry.DeleteValue(LastFailureValue);
        registry.Sync();
    } catch (const EQvError& e) {
        TLog::Error(QStringLiteral("Retrieving version file"), e.Message());
        // Remembered, so that a server that does not answer is not asked at every start.
        TRegistry registry(m_g.RegistryRoot, m_g.RegistryRoot);
        // The time of the last success stays as it was; only the one-day wait starts anew.
        registry.WriteDateTime(LastFailureValue, Now());
        registry.Sync();
        if (manual)
            m_messages.ShowError(tr("Unable to retrieve version information.") + QLatin1Char('\n') +
                                 e.Message());
    }
}
