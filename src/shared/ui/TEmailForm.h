#pragma once

#include "shared/model/TEmailAddress.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TEmailSendJob;
class TQVGlobals;

// The Send E-mail window: the recipients (shown joined with ";", changed only through the
// recipient editor a derived window supplies), the subject, the text, attached files and the
// spelling check; Send hands the message to the server of the e-mail settings on a worker
// thread while the window waits with a Cancel button. When sending fails, the window stays
// open with everything the user wrote, and says why.
class TEmailForm : public QDialog {
    Q_OBJECT
public:
    explicit TEmailForm(TQVGlobals& globals, QWidget* parent = nullptr);
    ~TEmailForm() override;

    static constexpr int HelpTopic = 420;

    // The recipient lines ("First Last <address>" or an address), in order.
    const QStringList& Recipients() const { return m_recipients; }
    void SetRecipients(const QStringList& lines);
    void AddRecipient(const QString& line);
    void AddRecipient(const TEmailAddress& mailbox) { AddRecipient(mailbox.Text()); }
    void SetSubject(const QString& subject);
    const QStringList& Attachments() const { return m_attachments; }
    void AddAttachment(const QString& path) { m_attachments << path; }
    // The program name sent with every message.
    QString MailAgent;

    // The commands.
    void SendClick();
    void SpellingClick();
    void AttachClick();

    // The program's window is a derived one that knows the people register. The report
    // framework, which does not, asks for it here; the program installs how it is made.
    using TFactory = std::function<TEmailForm*(QWidget* parent)>;
    static void SetFactory(TFactory factory);
    // The program's window, or this plain one when none is installed.
    static std::unique_ptr<TEmailForm> Create(TQVGlobals& globals, QWidget* parent);

protected:
    // The recipient editor behind the ellipsis button; the button shows only with one.
    virtual void EditRecipients() {}
    void SetRecipientEditor(bool on);
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void showRecipients();
    // Asks for the server password when authentication is on and none is kept (or the kept
    // one cannot be read); empty when the user cancels. It is used for this message only.
    QString askPassword(const QString& user, const QString& server);
    // Sends on the worker and waits, keeping the window painted; true when it was sent.
    bool runJob(TEmailSendJob& job);

    TQVGlobals& m_globals;
    QStringList m_recipients;
    QStringList m_attachments;
    bool m_sending = false;

    QLineEdit* edRecipients = nullptr;
    QToolButton* btnRecipients = nullptr;
    QLineEdit* edSubject = nullptr;
    QPlainTextEdit* mmMessage = nullptr;
    QPushButton* btnSend = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnSpelling = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* btnAttach = nullptr;
};
