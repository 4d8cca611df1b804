#include "QvMainWindowTest.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/TSupportCommands.h"
#include "core/model/TRegistry.h"
#include "core/model/TSLog.h"
#include "core/model/TVersionCheck.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// The version check against a web server on this machine (started by the test, never the
// internet): newer, same and older versions, an empty file, no server; the three-day rule;
// failures that only the manual check reports.
class TestVersionCheck : public QObject {
    Q_OBJECT

private:
    // The folder the web server serves. It is declared before the process, so it is destroyed
    // after it.
    QTemporaryDir m_site;
    QProcess m_server;
    quint16 m_port = 0;
    std::unique_ptr<qvtest::TTestProgram> m_p;
    // Addresses the check wanted to open, in order. No browser is started.
    QStringList m_opened;
    QString m_log;

    void publish(const QByteArray& text) {
        QDir().mkpath(m_site.filePath(QStringLiteral("versions")));
        // Truncating removes a longer text from an earlier row. The file is closed on return, so
        // the server reads all of it.
        QFile f(m_site.filePath(QStringLiteral("versions/QVVer.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    TVersionCheck check() {
        TVersionCheck c(m_p->Globals, m_p->Messages);
        // The function captures the test object and not the local check, so it stays valid in the
        // returned one. It answers true, as if the page had opened.
        c.OpenPage = [this](const QString& url) {
            m_opened << url;
            return true;
        };
        return c;
    }
    // A log that cannot be opened reads as empty text, so a search in it finds nothing.
    QString log() {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Takes the globals as a parameter because the main window test has a program of its own. Both
    // times must go: a success holds back automatic checks for three days, a failure for one.
    static void forgetChecks(const TQVGlobals& g) {
        TRegistry registry(g.RegistryRoot, g.RegistryRoot);
        registry.DeleteValue(QStringLiteral("LastVersionCheck"));
        registry.DeleteValue(QStringLiteral("LastVersionCheckFailed"));
        registry.Sync();
    }
    void useServer(quint16 port) {
        m_p->Globals.Settings.VersionServer = QStringLiteral("http://127.0.0.1:%1").arg(port);
    }

private Q_SLOTS:
    void initTestCase() {
        // Without Python, skipping here skips all the tests of the class, as Qt Test does for
        // initTestCase.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is needed for the local web server");
        // Port 0: the server takes a free port and says which.
        m_server.setStandardErrorFile(QProcess::nullDevice());
        // With -u Python does not buffer its output. Through a pipe the line with the port could
        // otherwise stay unseen while the server runs.
        m_server.start(python, {QStringLiteral("-u"), QStringLiteral("-m"), QStringLiteral("http.server"),
                                QStringLiteral("0"), QStringLiteral("--bind"), QStringLiteral("127.0.0.1"),
                                QStringLiteral("--directory"), m_site.path()});
        QVERIFY(m_server.waitForStarted());
        static const QRegularExpression serving(QStringLiteral("port (\\d+)"));
        QString said;
        // Waits at most 100 times 100 ms, about ten seconds. The output is gathered because it can
        // arrive in pieces.
        for (int i = 0; i < 100 && !serving.match(said).hasMatch(); ++i) {
            m_server.waitForReadyRead(100);
            said += QString::fromUtf8(m_server.readAllStandardOutput());
        }
        // From "port 43817" the number 43817 is captured. With no match the captured text is empty
        // and gives 0, and the test stops with what the server said.
        m_port = static_cast<quint16>(serving.match(said).captured(1).toUInt());
        QVERIFY2(m_port != 0, qPrintable(said));
    }
    void cleanupTestCase() {
        m_server.terminate();
        // Waits for the process to end before its QProcess object and the served folder are
        // destroyed.
        m_server.waitForFinished(5000);
    }
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        m_p->Globals.ProgramVersion = QStringLiteral("1.5.3.1");
        // The parts are derived from the text and have to be set with it.
        m_p->Globals.ProgramVersionParts = ParseVersion(m_p->Globals.ProgramVersion);
        m_p->Globals.Settings.DownloadPage = QStringLiteral("https://download.example/quorvel");
        useServer(m_port);
        // Stored times from an earlier test would make an automatic check not due.
        forgetChecks(m_p->Globals);
        m_opened.clear();
        m_log = m_p->Dir.filePath(QStringLiteral("QV.csl"));
        TLog::Open(m_log, true);
    }
    void cleanup() {
        // The log file lies in the program's folder, so it is closed before the program object is
        // released.
        TLog::Close();
        m_p.reset();
    }

    void addressesComeFromTheSettings() {
        // The shipped defaults are read from defaults.ini beside the program.
        QVERIFY(m_p->Globals.Settings.VersionServer.startsWith(QStringLiteral("http://127.0.0.1")));
        // A second program is needed because init has already put the local address into the first
        // one's settings.
        qvtest::TTestProgram fresh(QStringLiteral(QV_SOURCE_DIR));
        QVERIFY(fresh.Globals.Settings.VersionServer.startsWith(QStringLiteral("https://")));
        QVERIFY(fresh.Globals.Settings.DownloadPage.startsWith(QStringLiteral("https://")));
        QCOMPARE(check().VersionFileUrl(),
                 QStringLiteral("http://127.0.0.1:%1/versions/QVVer.txt").arg(m_port));
    }

    void manualCheck_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("information");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("stamped");
        const QString offer = QStringLiteral(
            "A new version is available!\nYour current version is 1.5.3.1\nThe latest version available is "
            "1.5.3.2\nWould you like to visit the website to download the new version?");
        const QString latest = QStringLiteral("The latest version is installed.");
        // The first line alone is the version; the carriage return and the notes after it must not
        // disturb the comparison.
        QTest::newRow("newer, yes") << QByteArray("1.5.3.2\r\nnotes\n") << true << offer << ""
                                    << "" << true << true;
        // Declining the offer still counts as a successful check, so the time is stored.
        QTest::newRow("newer, no") << QByteArray("1.5.3.2\n") << false << offer << ""
                                   << "" << false << true;
        QTest::newRow("same") << QByteArray("1.5.3.1\n") << true << "" << latest << "" << false << true;
        // Versions are compared part by part from the left: 2 is less than 3 in the third part,
        // and the larger 9 after it does not matter.
        QTest::newRow("older") << QByteArray("1.5.2.9") << true << "" << latest << "" << false << true;
        // Missing parts count as zero, and the question shows the version filled up to four parts.
        QTest::newRow("newer major") << QByteArray("2.0") << false
                                     << QString(offer).replace("1.5.3.2", "2.0.0.0") << ""
                                     << "" << false << true;
        QTest::newRow("empty file") << QByteArray("") << true << ""
                                    << ""
                                    << "Unable to retrieve version information.\nThe version file is empty."
                                    << false << false;
        // A network's sign-in page also arrives as a successful answer, so the content has to be
        // checked before it counts as a version.
        QTest::newRow("a page, not a version")
            << QByteArray("<html>Sign in to the network</html>") << true << ""
            << ""
            << "Unable to retrieve version information.\nThe version file does not begin with a version "
               "number."
            << false << false;
    }
    void manualCheck() {
        QFETCH(QByteArray, file);
        QFETCH(bool, answer);
        QFETCH(QString, question);
        QFETCH(QString, information);
        QFETCH(QString, error);
        QFETCH(bool, opened);
        QFETCH(bool, stamped);
        publish(file);
        // The reply is set beforehand, because CheckVersion asks its question before it returns.
        m_p->Messages.SetConfirmReply(answer);
        check().CheckVersion(true);
        // The whole list is compared, so a second question or one too many in another row fails
        // too.
        QCOMPARE(m_p->Messages.Questions, question.isEmpty() ? QStringList() : QStringList{question});
        QCOMPARE(m_p->Messages.Informations,
                 information.isEmpty() ? QStringList() : QStringList{information});
        QCOMPARE(m_p->Messages.Errors, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(m_opened, opened ? QStringList{"https://download.example/quorvel"} : QStringList());
        // Read through a new object: the time must have been stored, not just kept in memory.
        QCOMPARE(check().LastVersionCheck().isValid(), stamped);
        QVERIFY(log().contains(QStringLiteral("\tChecking for new version\n")));
        // In these rows the address is logged just when the check fails, so the line goes with the
        // error.
        QCOMPARE(log().contains(QStringLiteral("\tRetrieving version file: ")), !error.isEmpty());
    }

    void noServer_data() {
        QTest::addColumn<bool>("manual");
        QTest::newRow("automatic") << false;
        QTest::newRow("manual") << true;
    }
    void noServer() {
        QFETCH(bool, manual);
        useServer(1); // nobody listens there
        check().CheckVersion(manual);
        QVERIFY(m_p->Messages.Questions.isEmpty());
        // The same failure is silent when automatic and shown once when asked for by hand; the log
        // below records it either way.
        QCOMPARE(m_p->Messages.Errors.size(), manual ? 1 : 0);
        if (manual)
            QVERIFY(m_p->Messages.Errors.first().startsWith(
                QStringLiteral("Unable to retrieve version information.\n")));
        QVERIFY(log().contains(QStringLiteral("\tRetrieving version file: ")));
        // Not stamped as a success; the failure is remembered, and the next automatic check
        // waits a day before it asks again. A check by hand always asks.
        QVERIFY(!check().LastVersionCheck().isValid());
        QVERIFY(check().LastFailedCheck().isValid());
        QVERIFY(!check().Due(false));
        QVERIFY(check().Due(true));
        // Moves the clock of this one check 25 hours ahead, just past the day of waiting, without
        // touching the stored time.
        TVersionCheck tomorrow = check();
        tomorrow.Now = []() { return QDateTime::currentDateTime().addSecs(25 * 3600); };
        QVERIFY(tomorrow.Due(false));
    }

    // A server that takes the connection and never answers: the program goes on meanwhile, and
    // a check by hand is stopped with its window's Cancel.
    void aServerThatNeverAnswersHoldsNothingUp() {
        // Non-blocking, so that accept returns at once with a negative value when no connection is
        // queued; otherwise it would hang the test.
        const int silent = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        // The port stays 0 from the initialisation, so bind picks a free one. The getsockname call
        // below writes it into the same structure.
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        QVERIFY(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0);
        QVERIFY(::listen(silent, 8) == 0); // the system takes connections; nobody answers
        QVERIFY(::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length) == 0);
        qvtest::TTestMainWindow w;
        QVERIFY(w.Open());
        TQVGlobals& g = w.Program->Globals;
        // The window's program has its own globals. A stored time would keep the automatic check
        // from starting at all.
        forgetChecks(g);
        g.Settings.VersionServer = QStringLiteral("http://127.0.0.1:%1").arg(ntohs(address.sin_port));
        // Started after the window is open, so the limits below measure the checks and not the
        // start of the program.
        QElapsedTimer clock;
        clock.start();
        {
            TSupportCommands commands(*w.Main);
            // Returns while the request is still under way, which the next two lines prove.
            commands.CheckVersion(false);
            QVERIFY(clock.elapsed() < 1000);
            QVERIFY(commands.CheckingVersion());
            bool handled = false;
            QTimer::singleShot(200, [&handled]() { handled = true; });
            QTRY_VERIFY_WITH_TIMEOUT(handled, 2000); // events go on being handled
        }                                            // closing the program stops the check under way
        // The request gets no answer, so leaving the block must break it off instead of waiting
        // for it.
        QVERIFY(clock.elapsed() < 5000);
        // The user cancels once the program's request has reached the server and waits there.
        for (int earlier; (earlier = ::accept(silent, nullptr, nullptr)) >= 0;)
            ::close(earlier);
        // The loop above has emptied the queue of the first check's connections, so one accepted
        // from here on belongs to this check.
        TSupportCommands commands(*w.Main);
        commands.CheckVersion(true);
        QVERIFY(commands.CheckingVersion());
        QProgressDialog* wait = w.Main->findChild<QProgressDialog*>();
        QVERIFY(wait && wait->isVisible());
        int request = -1;
        // QTRY_VERIFY calls this repeatedly. The first accepted connection is kept, and later
        // calls report it without accepting another.
        const auto reached = [&]() {
            if (request < 0)
                request = ::accept(silent, nullptr, nullptr);
            return request >= 0;
        };
        QTRY_VERIFY(reached());
        // Made after the wait because it copies the descriptor, which is -1 until then. It closes
        // the connection on every way out of the slot, also after a failed check.
        auto closeRequest = qScopeGuard([request]() { ::close(request); });
        QTest::mouseClick(wait->findChild<QPushButton*>(), Qt::LeftButton);
        // Cancelling ends the check through the event loop, so its end is waited for and not
        // expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(!commands.CheckingVersion(), 3000);
        QVERIFY(clock.elapsed() < 8000);
        QVERIFY(w.Program->Messages.Errors.isEmpty()); // stopped by the user: nothing to report
        ::close(silent);
    }

    void missingFileIsAFailure() {
        // The served folder is shared by all tests, so an earlier one may have left the file
        // there.
        QFile::remove(m_site.filePath(QStringLiteral("versions/QVVer.txt")));
        check().CheckVersion(true);
        QCOMPARE(m_p->Messages.Errors.size(), 1);
        QVERIFY(!check().LastVersionCheck().isValid());
    }

    void automaticCheckRunsOnceInThreeDays_data() {
        QTest::addColumn<int>("hoursAgo"); // -1: never checked
        QTest::addColumn<bool>("checks");
        QTest::newRow("never") << -1 << true;
        QTest::newRow("an hour ago") << 1 << false;
        QTest::newRow("two days ago") << 48 << false;
        QTest::newRow("four days ago") << 96 << true;
    }
    void automaticCheckRunsOnceInThreeDays() {
        QFETCH(int, hoursAgo);
        QFETCH(bool, checks);
        // A newer version is published so that each check that really runs asks one question; the
        // number of questions then counts the checks.
        publish("1.5.3.2\n");
        // Taken before the check, so a time stored by it cannot be earlier.
        const QDateTime now = QDateTime::currentDateTime();
        // With -1 nothing is stored, and the times stay cleared as init left them.
        if (hoursAgo >= 0)
            check().SetLastVersionCheck(now.addSecs(-3600 * hoursAgo));
        TVersionCheck automatic = check();
        automatic.CheckVersion(false);
        QCOMPARE(m_p->Messages.Questions.size(), checks ? 1 : 0);
        QCOMPARE(log().contains(QStringLiteral("Checking for new version")), checks);
        // Shows that the time was renewed: the old one from 96 hours ago would give 345600 seconds
        // here, not zero or less.
        if (checks)
            QVERIFY(check().LastVersionCheck().secsTo(now) <= 0);
        // A check by hand always asks the server.
        check().CheckVersion(true);
        // The check by hand adds exactly one question, also in the rows where the automatic one
        // was not due.
        QCOMPARE(m_p->Messages.Questions.size(), checks ? 2 : 1);
    }
};

QV_TEST_MAIN(TestVersionCheck)
#include "tst_versioncheck.moc"
