/*
 * Sends mail through the program's real windows to a local SMTP server and checks both what the
 * user sees and what the server received. Dialogs are answered by handlers registered with a
 * TDialogScript before the click that opens them. They run nested inside that click, so the lines
 * after it see the finished result. The server must be started before useServer() copies its port
 * into the settings, and cleanup() stops it after each test. Received messages come back as JSON,
 * with the envelope recipients kept apart from the headers, which is how blind copies are told
 * from visible ones.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvSmtpServer.h"
#include "QvTest.h"

#include "core/model/TLookupList.h"
#include "shared/ui/TLookupBox.h"

#include "core/ui/TMainForm.h"
#include "people/model/TEmailRecipients.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TEditRecipientsForm.h"
#include "people/ui/TEmailListForm.h"
#include "people/ui/TPeopleManager.h"
#include "people/ui/TQVEmailForm.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TAttachFilesForm.h"
#include "shared/ui/TTSSetupForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using qvtest::clickBox;
using qvtest::TDialogScript;
using qvtest::typeInto;

// The Send E-mail window and the windows around it, driven from the People Manager, the
// E-mail List's "Email file after printing" and the recipient editor, against a real SMTP
// server on the loopback.
class TestEmailWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program and its main window. m_p and m_main only point into it and are set again by
    // init() for each test.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TMainForm* m_main = nullptr;
    // One server object serves the whole class. Its port has a meaning only after a start, and
    // cleanup() stops it so that the next test can choose another mode.
    qvtest::TSmtpTestServer m_server;
    // Holds attachments and printed files, and is deleted with its contents when the test object
    // goes.
    QTemporaryDir m_files;

    // Serves both as the sender setting and as the expected visible recipient when a message goes
    // to several people.
    static constexpr const char* From = "office@church.example";

    TDatabase& db() { return *m_p->Database; }
    // An empty QString as the address makes a person who cannot be mailed. The id returned is the
    // highest one, which is the row just inserted.
    qint64 addPerson(const QString& last, const QString& first, const QString& email) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, EMAIL) VALUES (?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), email});
        return db().ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toLongLong();
    }
    // Members are stored in the order given, while the recipient lists expected later are in name
    // order. The rows carry ACTIVE 0, and those members are still expected among the recipients.
    qint64 addActivity(const QString& name, const QVector<qint64>& members) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES (?)"), {name});
        const qint64 id = db().ScalarQuery(QStringLiteral("SELECT max(ACTID) FROM QVGroups")).toLongLong();
        for (qint64 m : members)
            db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID, ACTIVE) VALUES (?, ?, 0)"),
                           {id, m});
        return id;
    }
    // The e-mail settings pointed at the loopback server.
    void useServer(bool implicitTls = false) {
        TSettings& s = m_p->Globals.Settings;
        s.SMTPServer = QStringLiteral("127.0.0.1");
        // Reads the port of the running server, so this has to come after the start and be
        // repeated after another start. Both port settings get the same number, so it does not
        // matter which one the chosen connection type uses.
        s.SMTPPort = m_server.Port();
        s.SSLRequired = implicitTls;
        s.SSLPort = m_server.Port();
        s.FromAddress = QLatin1String(From);
        // The test server's own certificate authority, needed for its certificate to be accepted
        // on the TLS connections.
        s.SMTPCAFile = qvtest::TSmtpTestServer::CaFile();
        s.SMTPTimeout = 10;
    }
    TPeopleManager* peopleManagerOn(qint64 memberId) {
        auto* m = qobject_cast<TPeopleManager*>(m_main->OpenManager(TManagerCode::People));
        // The cast gives null when the manager did not open or is of another type, and that null
        // is passed on to the caller.
        if (m)
            m->GotoPerson(int(memberId));
        return m;
    }
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = m_files.filePath(name);
        // The file object closes on return, which flushes the data, so the path handed back names
        // a complete file.
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return path;
    }
    // Attaches a file through the Attachments dialog and its file dialog.
    static void attach(TDialogScript& script, TEmailForm* form, const QString& path) {
        // The path is captured by value, because the script keeps the handler after attach() has
        // returned and its reference parameter may be gone.
        script.On<QFileDialog>([path](QFileDialog* d) {
            // The path typed into the dialog's file name box, then Enter.
            auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The name belongs to the line edit of Qt's own file dialog; a native dialog has no
            // such child. A failed check here leaves only this handler, though the test is still
            // marked as failed.
            QVERIFY(name);
            typeInto(name, path);
            QTest::keyClick(name, Qt::Key_Return);
        });
        script.On<TAttachFilesForm>([](TAttachFilesForm* a) {
            // The file dialog opens and is answered within this click, so the file is already
            // listed when Close is pressed.
            QTest::mouseClick(qvtest::Part<QPushButton>(a, "btnAdd"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(a, "btnClose"), Qt::LeftButton);
        });
        // Comes last on purpose of order: both handlers must be known before the first dialog
        // opens.
        QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnAttach"), Qt::LeftButton);
    }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_main = m_w->Main.get();
        // A fixed version, so that the mailer header can be compared with an exact text.
        m_p->Globals.ProgramVersion = QStringLiteral("0.1.0.1");
    }
    void cleanup() {
        m_server.Stop();
        m_w.reset();
    }

    // A newcomer mails one person from the People Manager, with a file attached.
    void onePersonWithAttachment() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::StartTls);
        useServer();
        const qint64 id =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        // An attachment of 5016 bytes that is awkward to carry: it holds a NUL, a byte above 127
        // and a line with a lone dot, which ends a message in SMTP when sent unescaped. The length
        // 7 is given explicitly because a plain C string would stop at the NUL.
        QByteArray bytes("%PDF-1.4\n");
        bytes += QByteArray(5000, '\x07') + QByteArray("\x00\xff\r\n.\r\n", 7);
        const QString file = writeFile(QStringLiteral("Notices.pdf"), bytes);
        TPeopleManager* m = peopleManagerOn(id);
        QVERIFY(m);

        TDialogScript script;
        // The checks in the handler run only if the window opens. Without this flag a window that
        // never came up would skip them silently.
        bool seen = false;
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            seen = true;
            QCOMPARE(form->windowTitle(), QStringLiteral("Send E-mail"));
            // The address is written first name first, unlike the "Ruiz, Ana" form of the stored
            // full name.
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edRecipients")->text(),
                     QStringLiteral("Ana Ruiz <ana@example.org>"));
            QVERIFY(qvtest::Part<QLineEdit>(form, "edRecipients")->isReadOnly());
            typeInto(qvtest::Part<QLineEdit>(form, "edSubject"), QStringLiteral("Sunday notices"));
            typeInto(qvtest::Part<QPlainTextEdit>(form, "mmMessage"),
                     QStringLiteral("Dear Ana,\nthe notices are attached.\n"));
            // Registers two more handlers while this one is running; they answer the dialogs
            // nested inside the Send E-mail window.
            attach(script, form, file);
            QCOMPARE(form->Attachments(), QStringList{file});
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSendEmail"), Qt::LeftButton);
        QVERIFY(seen);
        // Comparing the whole list also rules out any further message box.
        QCOMPARE(script.Texts(), QStringList{QStringLiteral("The e-mail message was sent successfully!")});

        const QVector<QJsonObject> received = m_server.Messages();
        QCOMPARE(received.size(), 1);
        const QJsonObject& r = received.first();
        // The envelope holds the bare address, while the To header below keeps the name with it.
        QCOMPARE(qvtest::TSmtpTestServer::Strings(r[QStringLiteral("rcpt_tos")]),
                 QStringList{"ana@example.org"});
        QCOMPARE(r[QStringLiteral("to")].toString(), QStringLiteral("Ana Ruiz <ana@example.org>"));
        QCOMPARE(r[QStringLiteral("subject")].toString(), QStringLiteral("Sunday notices"));
        QCOMPARE(qvtest::TSmtpTestServer::Body(r), QStringLiteral("Dear Ana,\nthe notices are attached.\n"));
        QCOMPARE(r[QStringLiteral("x_mailer")].toString(), QStringLiteral("Quorvel 0.1.0.1"));
        // The settings did not ask for implicit TLS, so the connection began in plain text and was
        // upgraded by STARTTLS.
        QVERIFY(r[QStringLiteral("tls")].toBool());
        // at(0) on an empty array yields an empty object rather than a crash, so a missing
        // attachment shows up as a failed file name comparison.
        const QJsonObject part = r[QStringLiteral("attachments")].toArray().at(0).toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QStringLiteral("Notices.pdf"));
        QCOMPARE(QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()), bytes);
    }

    // A server that drops the connection: the error, and the window stays with everything
    // the user wrote, to send again once the server is back.
    void failureKeepsTheWindowAndItsText() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Drop);
        useServer();
        const qint64 id =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        TPeopleManager* m = peopleManagerOn(id);
        TDialogScript script;
        // The handler plays the whole story in one opening of the window: a failed send, a refused
        // one and a successful one. It can go on after each click only because the window stays
        // open.
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            typeInto(qvtest::Part<QLineEdit>(form, "edSubject"), QStringLiteral("Rota"));
            typeInto(qvtest::Part<QPlainTextEdit>(form, "mmMessage"), QStringLiteral("You are on the rota."));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
            QCOMPARE(script.Texts().size(), 1);
            const QString error = script.Texts().first();
            // Only the fixed beginning and end are compared; the middle carries the reason for the
            // failure, whose wording is left free.
            QVERIFY2(error.startsWith(QStringLiteral("Unable to send e-mail message.\n")), qPrintable(error));
            QVERIFY(error.endsWith(QStringLiteral("\nPlease check your e-mail settings in General Setup.")));
            QVERIFY(form->isVisible());
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edRecipients")->text(),
                     QStringLiteral("Ana Ruiz <ana@example.org>"));
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edSubject")->text(), QStringLiteral("Rota"));
            QCOMPARE(qvtest::Part<QPlainTextEdit>(form, "mmMessage")->toPlainText(),
                     QStringLiteral("You are on the rota."));

            // No recipient: refused at once, the window stays.
            form->SetRecipients({});
            // The refusal comes before any connection is tried: the message asks for a recipient,
            // although the server is still the dropping one.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
            QCOMPARE(script.Texts().last(), QStringLiteral("You must specify at least one recipient"));
            QVERIFY(form->isVisible());
            // The empty second entry stands for what a trailing separator leaves behind.
            form->SetRecipients({QStringLiteral("Ana Ruiz <ana@example.org>"), QString()});

            QString startError;
            QVERIFY2(m_server.Start(&startError, qvtest::TSmtpTestServer::Plain), qPrintable(startError));
            // Repeated because the new start may have given the server another port, and the
            // settings hold only a copy.
            useServer();
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSendEmail"), Qt::LeftButton);
        QCOMPARE(script.Texts().last(), QStringLiteral("The e-mail message was sent successfully!"));
        const QVector<QJsonObject> received = m_server.Messages();
        // One message in all: neither the dropped attempt nor the refused one left anything on the
        // server.
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first()[QStringLiteral("subject")].toString(), QStringLiteral("Rota"));
        // The empty piece after the trailing ";" named nobody and was not sent to the server.
        QCOMPARE(qvtest::TSmtpTestServer::Strings(received.first()[QStringLiteral("rcpt_tos")]),
                 QStringList{"ana@example.org"});
    }

    // The recipient editor: a person and a whole activity added from their lists, all as
    // blind copies; Cancel changes nothing.
    void activityMembersAsBlindCopies() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::ImplicitTls);
        // The server speaks TLS from the first byte in this mode, so the settings must ask for it
        // as well.
        useServer(true);
        const qint64 ana =
            addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        const qint64 zoe =
            addPerson(QStringLiteral("Adams"), QStringLiteral("Zoë"), QStringLiteral("zoe@example.org"));
        const qint64 noMail = addPerson(QStringLiteral("Brandt"), QStringLiteral("Olivia"), QString());
        const qint64 ben =
            addPerson(QStringLiteral("Cole"), QStringLiteral("Ben"), QStringLiteral("ben@example.org"));
        // Choir mixes members with and without an address, in an order that is not alphabetical.
        // Ushers has nobody who can be mailed.
        addActivity(QStringLiteral("Choir"), {ben, noMail, zoe});
        addActivity(QStringLiteral("Ushers"), {noMail});
        TPeopleManager* m = peopleManagerOn(ana);

        TDialogScript script;
        // Counts the openings of the editor, since one handler serves both: the first is
        // cancelled, the second accepted.
        int editors = 0;
        script.On<TEditRecipientsForm>([&](TEditRecipientsForm* e) {
            ++editors;
            QCOMPARE(e->windowTitle(), QStringLiteral("Edit Recipients"));
            // Checked at both openings. The second time it shows that the line typed before Escape
            // was not kept.
            QCOMPARE(qvtest::Part<QPlainTextEdit>(e, "mmRecipients")->toPlainText(),
                     QStringLiteral("Ana Ruiz <ana@example.org>"));
            // Only people with an address are offered, by full name.
            QCOMPARE(qvtest::Part<TLookupBox>(e, "cbPerson")->List()->Count(), 3);
            QCOMPARE(qvtest::Part<TLookupBox>(e, "cbPerson")->List()->Entry(0).Text,
                     QString::fromUtf8("Adams, Zoë"));
            // Activities are offered even when none of their members can be mailed, so Ushers
            // stands in second place after Choir.
            QCOMPARE(qvtest::Part<TLookupBox>(e, "cbActivity")->List()->Entry(1).Text,
                     QStringLiteral("Ushers"));
            if (editors == 1) { // typed into, then cancelled
                typeInto(qvtest::Part<QPlainTextEdit>(e, "mmRecipients"),
                         QStringLiteral("\nnobody@example.org"));
                QTest::keyClick(e, Qt::Key_Escape);
                return;
            }
            qvtest::Part<TLookupBox>(e, "cbActivity")->setFocus();
            QTest::keyClick(qvtest::Part<TLookupBox>(e, "cbActivity"),
                            Qt::Key_U); // "Ushers": nobody there has an address
            QTest::mouseClick(qvtest::Part<QPushButton>(e, "btnAddActivity"), Qt::LeftButton);
            // Adding such an activity leaves the text as it was, without an empty line.
            QCOMPARE(qvtest::Part<QPlainTextEdit>(e, "mmRecipients")->toPlainText(),
                     QStringLiteral("Ana Ruiz <ana@example.org>"));
            // Selecting everything first lets "ch" replace "Ushers". Return then settles on the
            // completed entry, which the next check reads back.
            qvtest::Part<TLookupBox>(e, "cbActivity")->selectAll();
            QTest::keyClicks(qvtest::Part<TLookupBox>(e, "cbActivity"), QStringLiteral("ch"));
            QTest::keyClick(qvtest::Part<TLookupBox>(e, "cbActivity"), Qt::Key_Return);
            QCOMPARE(qvtest::Part<TLookupBox>(e, "cbActivity")->text(), QStringLiteral("Choir"));
            QTest::mouseClick(qvtest::Part<QPushButton>(e, "btnAddActivity"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(e, "btnAddPerson"),
                              Qt::LeftButton); // no person chosen: nothing
            // Those added follow the recipient already there, in order of last name: Adams before
            // Cole, although Ben was stored in the activity first. Olivia is passed over.
            QCOMPARE(e->Recipients(),
                     (QStringList{"Ana Ruiz <ana@example.org>", "Zoë Adams <zoe@example.org>",
                                  "Ben Cole <ben@example.org>"}));
            e->accept();
        });
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            // The click returns when the editor has closed, so the next line already sees the
            // outcome of cancelling.
            QTest::mouseClick(qvtest::Part<QToolButton>(form, "btnRecipients"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edRecipients")->text(),
                     QStringLiteral("Ana Ruiz <ana@example.org>"));
            QTest::mouseClick(qvtest::Part<QToolButton>(form, "btnRecipients"), Qt::LeftButton);
            // The line joins the entries with ";" and no space.
            QCOMPARE(
                qvtest::Part<QLineEdit>(form, "edRecipients")->text(),
                QString::fromUtf8(
                    "Ana Ruiz <ana@example.org>;Zoë Adams <zoe@example.org>;Ben Cole <ben@example.org>"));
            // Letters outside ASCII have to be encoded in the header; the server's decoded subject
            // is compared with the same text at the end.
            typeInto(qvtest::Part<QLineEdit>(form, "edSubject"), QString::fromUtf8("Chorprobe für März"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSendEmail"), Qt::LeftButton);
        QCOMPARE(editors, 2);
        QCOMPARE(script.Texts(), QStringList{QStringLiteral("The e-mail message was sent successfully!")});
        const QVector<QJsonObject> received = m_server.Messages();
        QCOMPARE(received.size(), 1);
        const QJsonObject& r = received.first();
        // With several recipients the message is addressed to the sender, and the others appear
        // only in the envelope. A single recipient, as in onePersonWithAttachment(), is named in
        // the To header instead.
        QCOMPARE(qvtest::TSmtpTestServer::Strings(r[QStringLiteral("rcpt_tos")]),
                 (QStringList{QLatin1String(From), "ana@example.org", "zoe@example.org", "ben@example.org"}));
        QCOMPARE(r[QStringLiteral("to")].toString(), QLatin1String(From));
        QVERIFY(!r[QStringLiteral("has_bcc")].toBool());
        // Searches the message as it went over the wire, so an address left in any header in plain
        // form would be found.
        QVERIFY(!QByteArray::fromBase64(r[QStringLiteral("raw")].toString().toLatin1())
                     .contains("zoe@example.org"));
        QCOMPARE(r[QStringLiteral("subject")].toString(), QString::fromUtf8("Chorprobe für März"));
    }

    // The one call later windows use: the members of an activity, with "CopyEmailToFrom".
    void sendToAList() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Plain);
        useServer();
        m_p->Globals.Settings.CopyEmailToFrom = true;
        const qint64 zoe =
            addPerson(QStringLiteral("Adams"), QStringLiteral("Zoë"), QStringLiteral("zoe@example.org"));
        const qint64 ben =
            addPerson(QStringLiteral("Cole"), QStringLiteral("Ben"), QStringLiteral("ben@example.org"));
        const qint64 choir = addActivity(QStringLiteral("Choir"), {ben, zoe});
        // Zoë comes out first because of her last name, although Ben was added to the activity
        // before her.
        const TEmailAddressList members = TEmailRecipients::ActivityMembers(db(), choir);
        TDialogScript script;
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            QCOMPARE(form->Recipients(), (QStringList{QString::fromUtf8("Zoë Adams <zoe@example.org>"),
                                                      "Ben Cole <ben@example.org>"}));
            typeInto(qvtest::Part<QLineEdit>(form, "edSubject"), QStringLiteral("Practice"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        // Returns once the window has closed, so the server can be asked straight away.
        TQVEmailForm::SendTo(m_p->Globals, db(), members, m_main);
        const QVector<QJsonObject> received = m_server.Messages();
        QCOMPARE(received.size(), 1);
        // The sender is already the visible recipient of a message to several people. With the
        // copy setting on, the address must still appear once and not twice.
        QCOMPARE(qvtest::TSmtpTestServer::Strings(received.first()[QStringLiteral("rcpt_tos")]),
                 (QStringList{QLatin1String(From), "zoe@example.org", "ben@example.org"}));
    }

    // Authentication without a kept password asks for it, for this message only; a cancelled
    // question sends nothing.
    void askedPasswordIsUsedOnce() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::StartTls, QStringLiteral("office"),
                      QStringLiteral("pa55 word"));
        useServer();
        TSettings& s = m_p->Globals.Settings;
        s.UseAuthentication = true;
        s.SMTPUsername = QStringLiteral("office");
        // The empty password together with authentication switched on is what brings up the
        // question.
        s.SMTPPassword.clear();
        int asked = 0;
        TDialogScript script;
        script.On<QInputDialog>([&](QInputDialog* d) {
            QCOMPARE(d->textEchoMode(), QLineEdit::Password);
            // The first question is cancelled and the second answered, matching the two clicks on
            // Send below.
            if (++asked == 1)
                return d->reject();
            d->setTextValue(QStringLiteral("pa55 word"));
            d->accept();
        });
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
            QVERIFY(form->isVisible());
            // Not even a connection was recorded, so the password is asked for before the server
            // is contacted.
            QVERIFY(m_server.Events().isEmpty());
            // The question comes again, since the cancelled one left nothing behind, and this time
            // the message goes out and the window closes.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        TQVEmailForm::SendTo(m_p->Globals, db(), {{QStringLiteral("Ana"), QStringLiteral("ana@example.org")}},
                             m_main);
        QCOMPARE(asked, 2);
        // Cancelling the question brought up no message of its own; the success text is the only
        // one.
        QCOMPARE(script.Texts(), QStringList{QStringLiteral("The e-mail message was sent successfully!")});
        QCOMPARE(m_server.Messages().size(), 1);
        QCOMPARE(m_server.Messages().first()[QStringLiteral("login")].toString(), QStringLiteral("office"));
        QVERIFY(s.SMTPPassword.isEmpty());
        // Writes the settings out, so that the file can be searched as well as the copy in memory.
        // The search uses a fragment without the space, which would match however the space was
        // written.
        QVERIFY(SaveSettings(m_p->Globals, m_p->Messages));
        QFile ini(m_p->Globals.SettingsFileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(!ini.readAll().contains("pa55"));
    }

    // Cancel while the server keeps silent: the window is free again at once, with no error.
    void cancelWhileSending() {
        // The server accepts the connection but does not answer, so the send stays pending until
        // something ends it.
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Silent);
        useServer();
        // Longer than useServer() sets, so that Cancel and not an expired timeout is what ends the
        // wait.
        m_p->Globals.Settings.SMTPTimeout = 60;
        TDialogScript script;
        QElapsedTimer clock;
        script.On<QProgressDialog>([&](QProgressDialog* p) {
            // Keeps events running until the server has recorded the connection. Pressing Cancel
            // earlier could stop the send before there was a silent server to wait for.
            QTRY_VERIFY(!m_server.Events(QStringLiteral("CONNECTED")).isEmpty()); // the server waits
            QPushButton* cancel = p->findChild<QPushButton*>();
            QVERIFY(cancel);
            QTest::mouseClick(cancel, Qt::LeftButton);
        });
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            typeInto(qvtest::Part<QPlainTextEdit>(form, "mmMessage"), QStringLiteral("Kept."));
            clock.start();
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
            // The limit is ten seconds, as elapsed() counts milliseconds. The clock starts just
            // before the click, so it covers connecting, waiting and cancelling.
            QVERIFY(clock.elapsed() < 10000);
            QVERIFY(form->isVisible());
            QCOMPARE(qvtest::Part<QPlainTextEdit>(form, "mmMessage")->toPlainText(), QStringLiteral("Kept."));
            // Closes the window, which stayed open after the cancelled send; SendTo() below
            // returns only then.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCancel"), Qt::LeftButton);
        });
        TQVEmailForm::SendTo(m_p->Globals, db(), {{QString(), QStringLiteral("ana@example.org")}}, m_main);
        QVERIFY(script.Texts().isEmpty());
    }

    // "Email file after printing": the E-mail List written to a PDF file and mailed from the
    // Send E-mail window with that file attached.
    void reportFileByEmail() {
        QV_START_SMTP(m_server, qvtest::TSmtpTestServer::Plain);
        useServer();
        addPerson(QStringLiteral("Ruiz"), QStringLiteral("Ana"), QStringLiteral("ana@example.org"));
        addPerson(QStringLiteral("Cole"), QStringLiteral("Ben"), QStringLiteral("ben@example.org"));
        // The space in the name is carried through to the attachment's file name. The extension is
        // added when the file is written.
        const QString pdf = m_files.filePath(QStringLiteral("email list"));
        TDialogScript script;
        script.On<TEmailListForm>([&](TEmailListForm* f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Email List"));
            // Printing, the output options and the mail window all run inside this click, so the
            // list is closed only after the mail has been dealt with.
            QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnPrint"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnClose"), Qt::LeftButton);
        });
        script.On<TTSSetupForm>(
            [&](TTSSetupForm* s) { qvtest::SaveReportTo(s, pdf, QStringLiteral("PDF"), true); });
        script.On<TEditRecipientsForm>([&](TEditRecipientsForm* e) {
            // The editor opens empty here, because a mailed report starts without recipients, so
            // the typed line is the whole list.
            typeInto(qvtest::Part<QPlainTextEdit>(e, "mmRecipients"),
                     QStringLiteral("Ben Cole <ben@example.org>"));
            e->accept();
        });
        // Copied out of the window while it exists, since the form is no longer there to ask once
        // the trigger has returned.
        QString subject;
        QStringList attachments;
        script.On<TQVEmailForm>([&](TQVEmailForm* form) {
            subject = qvtest::Part<QLineEdit>(form, "edSubject")->text();
            attachments = form->Attachments();
            QTest::mouseClick(qvtest::Part<QToolButton>(form, "btnRecipients"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSend"), Qt::LeftButton);
        });
        // Runs the whole chain: list window, output options, mail window and recipient editor. All
        // the handlers must be registered before it.
        m_main->Action(QStringLiteral("acEmailList"))->trigger();
        const QString written = pdf + QStringLiteral(".pdf");
        // The subject proposed is the full path of the file, whereas the attachment reaches the
        // server under the bare file name.
        QCOMPARE(subject, written);
        QCOMPARE(attachments, QStringList{written});
        QFile file(written);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read from disk for the final comparison, which shows that the attachment arrived byte
        // for byte as it was printed.
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        const QVector<QJsonObject> received = m_server.Messages();
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.first()[QStringLiteral("subject")].toString(), written);
        const QJsonObject part = received.first()[QStringLiteral("attachments")].toArray().at(0).toObject();
        QCOMPARE(part[QStringLiteral("filename")].toString(), QStringLiteral("email list.pdf"));
        QCOMPARE(part[QStringLiteral("content_type")].toString(), QStringLiteral("application/pdf"));
        QCOMPARE(QByteArray::fromBase64(part[QStringLiteral("data")].toString().toLatin1()), bytes);
    }
};

// Supplies main() for the class. The moc output is included after it because a Q_OBJECT class
// declared in a .cpp needs its generated code in the same unit.
QV_TEST_MAIN(TestEmailWindows)
#include "tst_emailwindows.moc"
