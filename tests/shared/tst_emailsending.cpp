#include "QvSmtpServer.h"
#include "QvTest.h"

#include "core/model/TSettings.h"
#include "shared/model/TEmailMessage.h"
#include "shared/model/TEmailSendJob.h"
#include "shared/model/TMimeMessage.h"
#include "shared/model/TSmtpSender.h"

#include <QElapsedTimer>
#include <QSignalSpy>

// Sending e-mail without a window: how the recipients address a message, and what a real
// SMTP server on the loopback receives (its envelope, and the message as Python's own e-mail
// parser reads it), over plain, STARTTLS and implicit TLS connections.
class TestEmailSending : public QObject {
    Q_OBJECT

private:
    // Holds the attachment files. QTemporaryDir deletes the folder with its contents when the test
    // object is destroyed, so the tests do not remove their files.
    QTemporaryDir m_dir;
    // One object for all modes: a test may start it again with another mode, as failingServers
    // does four times in a row.
    qvtest::TSmtpTestServer m_server;

    // The sender of the messages. It also turns up among the envelope recipients when there are
    // several recipients or a copy is asked for.
    static constexpr const char* From = "office@church.example";

    // Settings for the server that is running now, so call it after QV_START_SMTP. Both port
    // fields get the same port, which leaves the tls argument to decide how the connection is
    // opened. An empty user switches authentication off: server() sends without a login, while
    // server(true, "office", "s3cret") logs in over TLS.
    TSmtpSender::TServer server(bool tls = false, const QString& user = QString(),
                                const QString& password = QString()) {
        TSmtpSender::TServer s;
        s.Host = QStringLiteral("127.0.0.1");
        s.Port = m_server.Port();
        s.SSLRequired = tls;
        s.SSLPort = m_server.Port();
        s.UseAuthentication = !user.isEmpty();
        s.Username = user;
        s.Password = password;
        // The certificate of the test server is verified against this file. Clearing it makes the
        // encrypted connections fail with a certificate error, which encryption() relies on.
        s.ExtraCAFile = qvtest::TSmtpTestServer::CaFile();
        // An upper bound for tests that expect an answer; the timeout tests replace it with their
        // own value.
        s.TimeoutSeconds = 10;
        return s;
    }
    // A refused address is printed as a warning and the message is returned all the same, so pass
    // recipients that are known to be accepted. MailAgent is compared with the x_mailer value in
    // serverReceivesTheMessage; change both together.
    TEmailMessage message(const QString& recipients, bool copy = false) {
        TEmailMessage m;
        QString error;
        if (!m.Address(TEmailMessage::SplitRecipients(recipients), QLatin1String(From), copy, &error))
            qWarning() << error;
        m.Subject = QStringLiteral("Choir practice");
        m.Body = QStringLiteral("See you on Thursday.");
        m.MailAgent = QStringLiteral("Quorvel 0.1.0.1");
        return m;
    }
    // Builds and sends; the error text when it failed.
    QString send(const TSmtpSender::TServer& s, const TEmailMessage& m) {
        // A message that cannot be built returns before a connection is tried, so the text may
        // come from either class. Success is an empty string, which lets a failed QCOMPARE against
        // QString() print the reason.
        TMimeMessage mime;
        QByteArray bytes;
        if (!mime.Build(m, bytes))
            return mime.ErrorString();
        TSmtpSender sender;
        // The envelope goes to the sender apart from the bytes. Blind copies are delivered through
        // this list alone, since the headers must not mention them.
        return sender.Send(s, m.From.Address, m.EnvelopeRecipients(), bytes) ? QString()
                                                                             : sender.ErrorString();
    }
    // An existing file of the same name is replaced. The file is closed, and with that flushed,
    // when f goes out of scope, so the returned path can be read at once.
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }

private Q_SLOTS:
    // Qt Test calls this after each test function and each data row, failed ones included, so the
    // next row does not meet a server left in the wrong mode.
    void cleanup() { m_server.Stop(); }

    // One recipient is the To address; with more, the sender is and all recipients are blind
    // copies; blank pieces name nobody; a recipient that would inject commands is refused.
    void addressing_data() {
        // An empty error means that Address must succeed. Otherwise it is a piece of the expected
        // message, and the to and envelope columns are not looked at.
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("envelope");
        QTest::addColumn<QString>("error");
        const QString from = QLatin1String(From);
        QTest::newRow("one") << "Ana Ruiz <ana@example.org>" << false << "Ana Ruiz <ana@example.org>"
                             << QStringList{"ana@example.org"} << "";
        QTest::newRow("two") << "Ana Ruiz <ana@example.org>;ben@example.org" << false << from
                             << QStringList{from, "ana@example.org", "ben@example.org"} << "";
        // The order of the envelope counts, because the lists are compared element by element.
        // Here the copy to the sender comes after the recipient; with several recipients the
        // sender comes first, being the To address.
        QTest::newRow("one with copy")
            << "ana@example.org" << true << "ana@example.org" << QStringList{"ana@example.org", from} << "";
        // The sender already receives the message as its To address, so the copy adds no further
        // entry: three envelope recipients, not four.
        QTest::newRow("two with copy: the sender once")
            << "ana@example.org;ben@example.org" << true << from
            << QStringList{from, "ana@example.org", "ben@example.org"} << "";
        QTest::newRow("trailing semicolon")
            << "Ana Ruiz <ana@example.org>;" << false << "Ana Ruiz <ana@example.org>"
            << QStringList{"ana@example.org"} << "";
        // The text splits into blank pieces and leaves no recipient. That is an error, not a
        // message to the sender alone.
        QTest::newRow("blank only") << " ; ;" << false << "" << QStringList{}
                                    << "You must specify at least one recipient";
        QTest::newRow("no address") << "Ana Ruiz" << false << "" << QStringList{}
                                    << "\"Ana Ruiz\" is not a valid e-mail address.";
        // Placed unchanged in RCPT TO:<...>, this text would close the bracket, end the line and
        // start a second command that adds mallory.
        QTest::newRow("line break") << "ana@example.org>\r\nRCPT TO:<mallory@example.org" << false << ""
                                    << QStringList{} << "line break";
        QTest::newRow("unclosed bracket")
            << "Ana <ana@example.org" << false << "" << QStringList{} << "angle brackets";
    }
    void addressing() {
        QFETCH(QString, recipients);
        QFETCH(bool, copy);
        QFETCH(QString, to);
        QFETCH(QStringList, envelope);
        QFETCH(QString, error);
        TEmailMessage m;
        QString why;
        const bool ok =
            m.Address(TEmailMessage::SplitRecipients(recipients), QLatin1String(From), copy, &why);
        // Checks both directions: a good row must be accepted and a bad row refused.
        QCOMPARE(ok, error.isEmpty());
        if (!ok) {
            QVERIFY2(why.contains(error), qPrintable(why));
            // A refused call must leave no half-filled lists behind that could still be sent to.
            QVERIFY(m.To.isEmpty() && m.Bcc.isEmpty());
            return;
        }
        // However many recipients there are, exactly one stands in To: the single recipient, or
        // the sender.
        QCOMPARE(m.To.size(), 1);
        QCOMPARE(m.To.first().Text(), to);
        QCOMPARE(m.EnvelopeRecipients(), envelope);
    }

    // What the server receives: every envelope recipient, the To header, never a Bcc header,
    // the subject, the text and the attached files, decoded by another program's parser.
    void serverReceivesTheMessage_data() {
        // The names column lists attachments that the test creates itself; rcpt is the ordered
        // list of addresses the server should see.
        QTest::addColumn<QString>("recipients");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("toHeader");
        QTest::addColumn<QStringList>("rcpt");
        const QString from = QLatin1String(From);
        QTest::newRow("one, plain text") << "Ana Ruiz <ana@example.org>"
                                         << "Choir practice"
                                         << "See you on Thursday." << QStringList{}
                                         << "Ana Ruiz <ana@example.org>" << QStringList{"ana@example.org"};
        // Display names are accepted for blind copies but must not reach the server: the envelope
        // holds bare addresses and the To header names the sender.
        QTest::newRow("blind copies, UTF-8 subject and names")
            << QString::fromUtf8("José Müller <jose@example.org>;Zoë <zoe@example.org>")
            << QString::fromUtf8("Gebetsanliegen für März – 日本語 ✓") << QString::fromUtf8("Grüße,\nJosé")
            << QStringList{} << from << QStringList{from, "jose@example.org", "zoe@example.org"};
        // These are texts that mail transport treats specially: a comma separates addresses unless
        // the name is quoted, a line with a single dot ends the SMTP data, =?...?= looks like an
        // encoded word, and trailing blanks are easily lost. All of it has to come back unchanged.
        QTest::newRow("awkward text")
            << "\"Smith, Ana\" <ana@example.org>"
            << QString(300, QLatin1Char('x')) + QStringLiteral(" =?end?=")
            << QStringLiteral(".\n..leading dots\nequals = sign \ntrailing blanks   \n") +
                   QString(400, QLatin1Char('y'))
            << QStringList{} << "\"Smith, Ana\" <ana@example.org>" << QStringList{"ana@example.org"};
        QTest::newRow("a subject cannot add headers")
            << "ana@example.org"
            << "Hello\r\nBcc: mallory@example.org\r\n"
            << "x" << QStringList{} << "ana@example.org" << QStringList{"ana@example.org"};
        QTest::newRow("attachments") << "ana@example.org"
                                     << "Reports"
                                     << "Two files."
                                     << QStringList{"report.pdf", QString::fromUtf8("Übersicht März.bin")}
                                     << "ana@example.org" << QStringList{"ana@example.org"};
    }
    void serverReceivesTheMessage() {
        QFETCH(QString, recipients);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        QFETCH(QStringList, names);
        QFETCH(QString, toHeader);
        QFETCH(QStringList, rcpt);
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Plain);
        TEmailMessage m = message(recipients);
        m.Subject = subject;
        m.Body = body;
        QVector<QByteArray> contents;
        for (int i = 0; i < names.size(); ++i) {
            QByteArray data =
                names[i].endsWith(QStringLiteral(".pdf")) ? QByteArray("%PDF-1.4\n") : QByteArray();
            // Since 7 and 256 share no factor, b * 7 % 256 runs through all 256 byte values, among
            // them zero, CR and LF: b = 0, 1, 2 gives 0, 7, 14 and b = 37 gives 3. Adding i makes
            // the files differ in length, so swapped attachments are noticed.
            for (int b = 0; b < 3000 + i; ++b)
                data += char(b * 7 % 256);
            contents << data;
            m.Attachments << writeFile(names[i], data);
        }
        QCOMPARE(send(server(), m), QString());
        const QVector<QJsonObject> received = m_server.Messages();
        // Several recipients share one delivery; blind copies do not become separate messages.
        QCOMPARE(received.size(), 1);
        const QJsonObject& r = received.first();
        QCOMPARE(r[QStringLiteral("mail_from")].toString(), QLatin1String(From));
        QCOMPARE(qvtest::TSmtpTestServer::Strings(r[QStringLiteral("rcpt_tos")]), rcpt);
        QCOMPARE(r[QStringLiteral("to")].toString(), toHeader);
        QVERIFY(!r[QStringLiteral("has_bcc")].toBool());
        // A header is one line: the line breaks of the subject arrive as blanks.
        QCOMPARE(r[QStringLiteral("subject")].toString().trimmed(),
                 QString(subject)
                     .replace(QLatin1Char('\r'), QLatin1Char(' '))
                     .replace(QLatin1Char('\n'), QLatin1Char(' '))
                     .trimmed());
        QCOMPARE(qvtest::TSmtpTestServer::Body(r), body);
        QCOMPARE(r[QStringLiteral("x_mailer")].toString(), QStringLiteral("Quorvel 0.1.0.1"));
        QCOMPARE(r[QStringLiteral("defects")].toArray().size(), 0);
        // The Internet message format allows at most 998 characters in a line, not counting its
        // line break.
        QVERIFY(r[QStringLiteral("longest_line")].toInt() <= 998);
        const QJsonArray parts = r[QStringLiteral("attachments")].toArray();
        QCOMPARE(parts.size(), names.size());
        for (int i = 0; i < names.size(); ++i) {
            const QJsonObject p = parts.at(i).toObject();
            QCOMPARE(p[QStringLiteral("filename")].toString(), names[i]);
            // The record is JSON, which cannot hold raw bytes, so the file contents come as base64
            // and are decoded before comparing.
            QCOMPARE(QByteArray::fromBase64(p[QStringLiteral("data")].toString().toLatin1()), contents[i]);
        }
        // Relies on the PDF being the first name in the attachments row.
        if (!names.isEmpty())
            QCOMPARE(parts.at(0).toObject()[QStringLiteral("content_type")].toString(),
                     QStringLiteral("application/pdf"));
    }

    // Encryption: STARTTLS or TLS from the start with a certificate that verifies; a password
    // only over an encrypted connection.
    void encryption_data() {
        // mode says how the server behaves and implicitTls how the client connects. The mode
        // travels as an int, a type Qt Test can store without further registration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("implicitTls");
        QTest::addColumn<QString>("password"); // empty: no authentication
        QTest::addColumn<bool>("trustTestAuthority");
        QTest::addColumn<QString>("error"); // empty: sent
        // Whether the connection is encrypted by the time a login or a message would be sent. It
        // also decides below if a login attempt is expected.
        QTest::addColumn<bool>("encrypted");
        using S = qvtest::TSmtpTestServer;
        QTest::newRow("plain, no login") << int(S::Plain) << false << "" << true << "" << false;
        QTest::newRow("STARTTLS offered") << int(S::StartTls) << false << "" << true << "" << true;
        QTest::newRow("STARTTLS with login") << int(S::StartTls) << false << "s3cret" << true << "" << true;
        QTest::newRow("implicit TLS with login")
            << int(S::ImplicitTls) << true << "s3cret" << true << "" << true;
        // The server offers no encryption while a password is set: sending must stop before the
        // login, and the message is not delivered either.
        QTest::newRow("no password over plain text")
            << int(S::Plain) << false << "s3cret" << true << "the password was not sent" << false;
        // With neither a message nor a password, the encrypted column has no effect on the checks
        // of this row and the next.
        QTest::newRow("unknown authority")
            << int(S::StartTls) << false << "" << false << "certificate" << false;
        QTest::newRow("implicit TLS, unknown authority")
            << int(S::ImplicitTls) << true << "" << false << "certificate" << false;
        // The encrypted connection succeeds here; it is the login that fails, so the server does
        // record an attempt.
        QTest::newRow("wrong password")
            << int(S::ImplicitTls) << true << "wrong" << true << "refused" << true;
    }
    void encryption() {
        QFETCH(int, mode);
        QFETCH(bool, implicitTls);
        QFETCH(QString, password);
        QFETCH(bool, trustTestAuthority);
        QFETCH(QString, error);
        QFETCH(bool, encrypted);
        const QString user = QStringLiteral("office");
        // The server is started with the same login in each row; the client settings decide
        // whether a login is tried.
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::TMode(mode), user, QStringLiteral("s3cret"));
        TSmtpSender::TServer s = server(implicitTls, password.isEmpty() ? QString() : user, password);
        if (!trustTestAuthority)
            s.ExtraCAFile.clear();
        const QString result = send(s, message(QStringLiteral("ana@example.org")));
        if (error.isEmpty())
            QCOMPARE(result, QString());
        else
            QVERIFY2(result.contains(error), qPrintable(result));
        const QVector<QJsonObject> received = m_server.Messages();
        // A send that reports an error must not have delivered anything.
        QCOMPARE(received.size(), error.isEmpty() ? 1 : 0);
        if (!received.isEmpty())
            QCOMPARE(received.first()[QStringLiteral("tls")].toBool(), encrypted);
        const QVector<QJsonObject> logins = m_server.Events(QStringLiteral("AUTH"));
        // Covers rows without a password as well as the one whose password must be held back.
        if (password.isEmpty() || !encrypted) {
            QVERIFY(logins.isEmpty()); // never a password over plain text
        } else {
            // Exactly one attempt: a refused password is not tried a second time.
            QCOMPARE(logins.size(), 1);
            QVERIFY(logins.first()[QStringLiteral("tls")].toBool());
            QCOMPARE(logins.first()[QStringLiteral("ok")].toBool(), error.isEmpty());
        }
    }

    // A server that drops the connection, one that never answers, and Cancel.
    void failingServers() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Drop);
        QString error = send(server(), message(QStringLiteral("ana@example.org")));
        // Any error text will do here, as long as the dropped connection is not taken for success.
        QVERIFY(!error.isEmpty());

        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Silent);
        TSmtpSender::TServer s = server();
        s.TimeoutSeconds = 1;
        QElapsedTimer clock;
        clock.start();
        error = send(s, message(QStringLiteral("ana@example.org")));
        QVERIFY2(error.contains(QStringLiteral("did not answer within 1 seconds")), qPrintable(error));
        // The limit lies below the 10 seconds set by server(), so a sender that ignored the
        // shorter timeout would fail here.
        QVERIFY(clock.elapsed() < 8000);

        // A server that takes the message and never answers it is given up after one timeout,
        // not a second one spent waiting for its answer to QUIT.
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::HangAfterData);
        // Settings are taken afresh after a restart, so that the port belongs to the server now
        // running.
        s = server();
        s.TimeoutSeconds = 2;
        clock.restart();
        error = send(s, message(QStringLiteral("ana@example.org")));
        QVERIFY2(error.contains(QStringLiteral("did not answer within 2 seconds")), qPrintable(error));
        // One timeout ends at about 2000 ms and a second would end at about 4000 ms; 3700 lies
        // between them with some room for a slow machine.
        QVERIFY2(clock.elapsed() < 3700, qPrintable(QString::number(clock.elapsed())));

        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Silent);
        s = server();

        // Cancel ends a transfer that would otherwise wait for half a minute.
        s.TimeoutSeconds = 30;
        TEmailSendJob job(s, message(QStringLiteral("ana@example.org")));
        // Connected before Start, so that the signal cannot be missed.
        QSignalSpy finished(&job, &TEmailSendJob::Finished);
        clock.restart();
        job.Start();
        // Waits, with the event loop running, until the server has seen the connection. Cancel
        // then meets a transfer under way and not one that has yet to begin.
        QTRY_VERIFY(!m_server.Events(QStringLiteral("CONNECTED")).isEmpty());
        QVERIFY(job.IsRunning());
        job.Cancel();
        // QSignalSpy::wait counts signals that arrive during the wait, so Finished has to come
        // through the event loop after Cancel has returned.
        QVERIFY(finished.wait(5000));
        QVERIFY(clock.elapsed() < 5000);
        QVERIFY(job.Cancelled() && !job.Succeeded());
    }

    // Settings that cannot work are reported before any connection is made.
    void unusableSettings_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("auth");
        QTest::addColumn<QString>("caFile");
        QTest::addColumn<QString>("error");
        QTest::newRow("no server") << "" << 25 << false << ""
                                   << "No SMTP server is set.";
        QTest::newRow("a path in the server") << "mail.example.org/x?y" << 25 << false << ""
                                              << "not a valid server name";
        // Port numbers end at 65535.
        QTest::newRow("port") << "127.0.0.1" << 70000 << false << ""
                              << "not a valid port number";
        QTest::newRow("login without a name") << "127.0.0.1" << 25 << true << ""
                                              << "no Username";
        QTest::newRow("missing authority file") << "127.0.0.1" << 25 << false << "/nonexistent/ca.pem"
                                                << "cannot be read";
    }
    void unusableSettings() {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(bool, auth);
        QFETCH(QString, caFile);
        QFETCH(QString, error);
        // Goes through FromSettings, unlike the other tests. The message itself is valid, so the
        // error must come from the settings, and the wording tells it apart from a failed
        // connection, as no server is started here.
        TSettings settings;
        settings.SMTPServer = host;
        settings.SMTPPort = port;
        settings.UseAuthentication = auth;
        settings.SMTPCAFile = caFile;
        const QString result =
            send(TSmtpSender::FromSettings(settings), message(QStringLiteral("ana@example.org")));
        QVERIFY2(result.contains(error), qPrintable(result));
    }

    // The file is not created, so Build has to fail, and its message must name the file for the
    // user to find it.
    void unreadableAttachment() {
        TEmailMessage m = message(QStringLiteral("ana@example.org"));
        m.Attachments << m_dir.filePath(QStringLiteral("gone.pdf"));
        TMimeMessage mime;
        QByteArray bytes;
        QVERIFY(!mime.Build(m, bytes));
        QVERIFY(mime.ErrorString().contains(QStringLiteral("gone.pdf")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so its moc output has to be included after it.
QV_TEST_MAIN(TestEmailSending)
#include "tst_emailsending.moc"
