/*
 * Runs a mail server script as a child process and follows it through its standard output. Start
 * launches it and waits for a first line "READY <port>"; after that each line is a JSON object for
 * one event, which Events collects in m_events. Start must have succeeded before Port and Events
 * mean anything. The interpreter found and the certificates made are kept in statics, so all
 * servers of one test program share them.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVector>
#include <QtTest>

namespace qvtest {

// A real SMTP server on 127.0.0.1 for the e-mail tests: Debian's aiosmtpd run by
// tests/common/qv_smtp_server.py on a port the system picks, with a certificate signed by a
// throw-away certificate authority made with openssl for this test program. It reports every
// login attempt and every message it receives (the envelope, and the message as Python's own
// e-mail parser reads it).
class TSmtpTestServer {
public:
    // The order must match the names array in Start, which is indexed by this value: ImplicitTls
    // is 2 and gives "tls". A new mode needs an entry in both.
    enum TMode { Plain, StartTls, ImplicitTls, Drop, Silent, HangAfterData };

    // Ends the child first, since a QProcess destroyed while its process runs prints a warning.
    ~TSmtpTestServer() { Stop(); }

    // The Python that has aiosmtpd (Debian's first); empty when there is none.
    static QString Python() {
        // The search runs once per test program and its result is kept, also when nothing was
        // found.
        static const QString found = [] {
            QStringList candidates{QStringLiteral("/usr/bin/python3")};
            const QString onPath = QStandardPaths::findExecutable(QStringLiteral("python3"));
            if (!onPath.isEmpty())
                candidates << onPath;
            for (const QString& p : candidates) {
                if (!QFile::exists(p))
                    continue;
                QProcess check;
                // Importing the module is the test: an interpreter without aiosmtpd exits with an
                // error and the next candidate is tried.
                check.start(p, {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
                if (check.waitForFinished(20000) && check.exitStatus() == QProcess::NormalExit &&
                    check.exitCode() == 0)
                    return p;
            }
            return QString();
        }();
        return found;
    }

    // The certificate authority the server's certificate is signed by (for the program's
    // "SMTPCAFile" setting); made once per test program. Empty with `error` when openssl failed.
    static QString CaFile(QString* error = nullptr) {
        // A string of its own, because error may be null here; on success the caller's string is
        // set to empty.
        QString e;
        const bool ok = certificates(&e);
        if (error)
            *error = e;
        return ok ? folder().filePath(QStringLiteral("ca.pem")) : QString();
    }

    // Starts the server; false with the reason in `error`.
    bool Start(QString* error, TMode mode, const QString& user = QString(),
               const QString& password = QString()) {
        // A server still running is replaced, so one object can be started again in another mode.
        // The error string is written without a null check below, so it must be given.
        Stop();
        const QString python = Python();
        if (python.isEmpty()) {
            *error = QStringLiteral("python3 with aiosmtpd is not installed");
            return false;
        }
        static const char* names[] = {"plain", "starttls", "tls", "drop", "silent", "hangdata"};
        QStringList args{QStringLiteral(QV_SOURCE_DIR "/tests/common/qv_smtp_server.py"),
                         QStringLiteral("--mode"), QLatin1String(names[mode])};
        if (mode == StartTls || mode == ImplicitTls) {
            if (!certificates(error))
                return false;
            args << QStringLiteral("--cert") << folder().filePath(QStringLiteral("server.pem"))
                 << QStringLiteral("--key") << folder().filePath(QStringLiteral("server.key"));
        }
        // The password is passed only together with a user name; with an empty user it is ignored.
        if (!user.isEmpty())
            args << QStringLiteral("--user") << user << QStringLiteral("--password") << password;
        // Keeps error output out of the event lines; it is read only to explain a failed start.
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start(python, args);
        if (!m_process.waitForStarted(20000)) {
            *error = QStringLiteral("the test server did not start: ") + m_process.errorString();
            return false;
        }
        // Output may arrive in pieces, so this waits for a whole line. It also ends when the
        // process does, so a script that fails at once leads to the error below.
        while (!m_process.canReadLine() && m_process.state() == QProcess::Running)
            m_process.waitForReadyRead(1000);
        const QByteArray ready = m_process.readLine().trimmed();
        if (!ready.startsWith("READY ")) {
            *error = QStringLiteral("the test server did not start: ") +
                     QString::fromUtf8(ready + m_process.readAllStandardError());
            Stop();
            return false;
        }
        // Skips the six characters of "READY ": "READY 40123" gives 40123.
        m_port = ready.mid(6).toInt();
        // Events of an earlier run are dropped, so a restarted server begins with an empty list.
        m_events.clear();
        return true;
    }

    // Does nothing when no server runs. The wait lets the process end before the same QProcess is
    // started again. Port and the events already collected keep their values.
    void Stop() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    int Port() const { return m_port; }

    // Every event reported so far ("AUTH", "MESSAGE", "CONNECTED" in Silent mode), in order.
    QVector<QJsonObject> Events() {
        // Reads on until 100 ms pass without new output, so events still on their way have a short
        // time to arrive.
        while (m_process.waitForReadyRead(100)) {
        }
        // Only whole lines are taken; a part of a line stays buffered for the next call. Lines
        // that are not JSON objects are skipped.
        while (m_process.canReadLine()) {
            const QJsonDocument doc = QJsonDocument::fromJson(m_process.readLine());
            if (doc.isObject())
                m_events << doc.object();
        }
        // The whole list since the last successful Start, not just what is new since the previous
        // call.
        return m_events;
    }
    QVector<QJsonObject> Events(const QString& kind) {
        QVector<QJsonObject> out;
        for (const QJsonObject& e : Events())
            if (e.value(QStringLiteral("event")).toString() == kind)
                out << e;
        return out;
    }
    QVector<QJsonObject> Messages() { return Events(QStringLiteral("MESSAGE")); }

    // A value that is not an array gives an empty list, and an element that is not a string gives
    // an empty string.
    static QStringList Strings(const QJsonValue& array) {
        QStringList out;
        for (const QJsonValue& v : array.toArray())
            out << v.toString();
        return out;
    }
    // The text of a received message's body with plain line breaks, without the line break
    // that ends every message body.
    static QString Body(const QJsonObject& message) {
        QString body = message.value(QStringLiteral("body"))
                           .toString()
                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // Only one line break is removed, so blank lines at the end of the text still show:
        // "Hi\r\n\r\n" becomes "Hi\n".
        if (body.endsWith(QLatin1Char('\n')))
            body.chop(1);
        return body;
    }

private:
    // Made on first use and removed when the program ends, so the certificate files outlive any
    // single server object.
    static QTemporaryDir& folder() {
        static QTemporaryDir dir;
        return dir;
    }
    static bool run(const QStringList& args, QString* error) {
        QProcess p;
        // The openssl arguments use bare file names such as ca.key, which this places in the
        // temporary folder.
        p.setWorkingDirectory(folder().path());
        p.start(QStringLiteral("openssl"), args);
        // A missing openssl, a run over 60 seconds, a crash and a non-zero exit code all count as
        // failure.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *error = QStringLiteral("openssl %1 failed: %2")
                         .arg(args.first(), QString::fromUtf8(p.readAllStandardError()) + p.errorString());
            return false;
        }
        return true;
    }
    // Makes the files at the first call only. A failure is remembered too: later calls report the
    // same message without running openssl again.
    static bool certificates(QString* error) {
        static int state = 0; // 0 not made, 1 made, -1 failed
        static QString failure;
        if (state == 0) {
            QFile ext(folder().filePath(QStringLiteral("server.ext")));
            ext.open(QIODevice::WriteOnly);
            ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                      "extendedKeyUsage=serverAuth\nsubjectAltName=DNS:localhost,IP:127.0.0.1\n");
            ext.close();
            const QString ec = QStringLiteral("ec");
            // Three steps, each needing the files of those before: a self-signed authority, a
            // server key with its request, and the request signed by the authority. The first
            // failure stops the chain and leaves its message in failure. With -nodes the keys have
            // no passphrase, so nothing waits for input.
            const bool ok =
                run({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), ec,
                     QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                     QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("ca.key"),
                     QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-days"),
                     QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Quorvel Test CA"),
                     QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                     QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                    &failure) &&
                run({QStringLiteral("req"), QStringLiteral("-newkey"), ec, QStringLiteral("-pkeyopt"),
                     QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                     QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                     QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
                    &failure) &&
                run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                     QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                     QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"),
                     QStringLiteral("-out"), QStringLiteral("server.pem"), QStringLiteral("-days"),
                     QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
                    &failure);
            state = ok ? 1 : -1;
        }
        if (state < 0 && error)
            *error = failure;
        return state > 0;
    }

    QProcess m_process;
    int m_port = 0;
    // Grows with each call of Events; emptied only by a successful Start.
    QVector<QJsonObject> m_events;
};

} // namespace qvtest

// Starts the loopback server in a test; skips only when python3 with aiosmtpd is missing.
#define QV_START_SMTP(server, ...)                                                                           \
    do {                                                                                                     \
        if (qvtest::TSmtpTestServer::Python().isEmpty())                                                     \
            QSKIP(                                                                                           \
                "python3 with aiosmtpd is not installed (scripts/install-deps installs python3-aiosmtpd)");  \
        QString startError_;                                                                                 \
        QVERIFY2((server).Start(&startError_, __VA_ARGS__), qPrintable(startError_));                        \
    } while (false)
