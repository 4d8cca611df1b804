/*
 * Builds the message window and carries a send from the click to its result. SendClick checks the
 * recipients, fills a TEmailMessage, asks for a password when one is needed and none is set, and
 * hands both to a TEmailSendJob. runJob waits for that job in a nested event loop, with m_sending
 * set so that a second send or a close is ignored meanwhile. Of the ways a send can end, only
 * success closes the window.
 */
#include "shared/ui/TEmailForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TSLog.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/model/TEmailMessage.h"
#include "shared/model/TEmailSendJob.h"
#include "shared/model/TSmtpSender.h"
#include "shared/model/TSpellChecker.h"
#include "shared/ui/TAttachFilesForm.h"
#include "shared/ui/TSpellCheckForm.h"

#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QToolButton>

namespace {
TEmailForm::TFactory& programFactory() {
    // A static inside a function is built at the first call, so SetFactory may be called at any
    // time, even during static initialisation.
    static TEmailForm::TFactory factory;
    return factory;
}
} // namespace

TEmailForm::TEmailForm(TQVGlobals& globals, QWidget* parent) : QDialog(parent), m_globals(globals) {
    setObjectName(QStringLiteral("EmailForm"));
    setWindowTitle(tr("Send E-mail"));
    auto* grid = new QGridLayout(this);
    // The user cannot resize the window; it follows the layout's size hint, which the 560 by 300
    // minimum of the message box largely decides.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    edRecipients = new QLineEdit(this);
    edRecipients->setObjectName(QStringLiteral("edRecipients"));
    edRecipients->setReadOnly(true);
    btnRecipients = new QToolButton(this);
    btnRecipients->setObjectName(QStringLiteral("btnRecipients"));
    btnRecipients->setText(QStringLiteral("..."));
    btnRecipients->setToolTip(tr("Edit the recipients"));
    // EditRecipients does nothing in this class, so the button stays hidden until a derived window
    // calls SetRecipientEditor(true).
    btnRecipients->setVisible(false);
    auto* recipientsLabel = new QLabel(tr("Recipients"), this);
    recipientsLabel->setBuddy(edRecipients);
    auto* recipientsRow = new QHBoxLayout;
    recipientsRow->addWidget(edRecipients, 1);
    recipientsRow->addWidget(btnRecipients);
    grid->addWidget(recipientsLabel, 0, 0);
    grid->addLayout(recipientsRow, 0, 1);

    edSubject = new QLineEdit(this);
    edSubject->setObjectName(QStringLiteral("edSubject"));
    auto* subjectLabel = new QLabel(tr("Subject"), this);
    subjectLabel->setBuddy(edSubject);
    grid->addWidget(subjectLabel, 1, 0);
    grid->addWidget(edSubject, 1, 1);

    mmMessage = new QPlainTextEdit(this);
    mmMessage->setObjectName(QStringLiteral("mmMessage"));
    mmMessage->setMinimumSize(560, 300);
    // Tab types a tab into the message and does not move to the next control.
    mmMessage->setTabChangesFocus(false);
    grid->addWidget(mmMessage, 2, 0, 1, 2);

    auto* buttons = new QHBoxLayout;
    btnSend = NamedButton(tr("Send"), "btnSend", this, tr("Send this e-mail message"), buttons);
    btnCancel = NamedButton(tr("Cancel"), "btnCancel", this, tr("Cancel this e-mail message"), buttons);
    btnSpelling = NamedButton(tr("Spelling"), "btnSpelling", this,
                              tr("Check the spelling of this e-mail message"), buttons);
    btnAttach =
        NamedButton(tr("Attach"), "btnAttach", this, tr("Attach a file to this e-mail message"), buttons);
    buttons->addStretch(1);
    btnHelp = NamedButton(tr("&Help"), "btnHelp", this, {}, buttons);
    grid->addLayout(buttons, 3, 0, 1, 2);

    // The lambda calls the virtual method, so a derived window's editor opens.
    connect(btnRecipients, &QToolButton::clicked, this, [this] { EditRecipients(); });
    connect(btnSend, &QPushButton::clicked, this, [this] { SendClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnSpelling, &QPushButton::clicked, this, [this] { SpellingClick(); });
    connect(btnAttach, &QPushButton::clicked, this, [this] { AttachClick(); });
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpWindow::ShowTopic(HelpTopic); });
    AdjustFormFont(this);
}

TEmailForm::~TEmailForm() = default;

void TEmailForm::SetFactory(TFactory factory) {
    programFactory() = std::move(factory);
}

std::unique_ptr<TEmailForm> TEmailForm::Create(TQVGlobals& globals, QWidget* parent) {
    // The unique_ptr owns the window even when it has a Qt parent, so it must be released before
    // that parent is destroyed. A factory that returns null falls through to the plain window.
    if (programFactory())
        if (TEmailForm* form = programFactory()(parent))
            return std::unique_ptr<TEmailForm>(form);
    return std::make_unique<TEmailForm>(globals, parent);
}

void TEmailForm::SetRecipientEditor(bool on) {
    btnRecipients->setVisible(on);
}

void TEmailForm::SetRecipients(const QStringList& lines) {
    m_recipients = lines;
    showRecipients();
}

void TEmailForm::showRecipients() {
    // Lines A and B show as "A;B". SendClick splits this text again, so what stands in the box is
    // what gets addressed.
    edRecipients->setText(m_recipients.join(QLatin1Char(';')));
    edRecipients->setCursorPosition(0); // the first recipients in view, not the last
}

void TEmailForm::AddRecipient(const QString& line) {
    SetRecipients(QStringList(m_recipients) << line);
}

void TEmailForm::SetSubject(const QString& subject) {
    edSubject->setText(subject);
}

void TEmailForm::showEvent(QShowEvent* event) {
    showRecipients();
    QDialog::showEvent(event);
}

// Escape and the window's close button arrive here as well as the Cancel button, since QDialog
// turns both into reject().
void TEmailForm::reject() {
    // While a message is on its way the window stays; its Cancel is the progress window's.
    if (!m_sending)
        QDialog::reject();
}

QString TEmailForm::askPassword(const QString& user, const QString& server) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("E-mail Password"));
    dialog.setLabelText(tr("Password of %1 on %2 (used for this message only):").arg(user, server));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setInputMode(QInputDialog::TextInput);
    // A cancelled dialog and an accepted empty password both give an empty string, and SendClick
    // sends nothing for either.
    return dialog.exec() == QDialog::Accepted ? dialog.textValue() : QString();
}

bool TEmailForm::runJob(TEmailSendJob& job) {
    // A range of 0 to 0 shows a busy bar, as there is no count of progress to show.
    QProgressDialog progress(tr("Sending the e-mail message..."), tr("Cancel"), 0, 0, this);
    progress.setObjectName(QStringLiteral("SendProgress"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(0);
    QEventLoop loop;
    bool done = false;
    connect(&job, &TEmailSendJob::Finished, &loop, [&loop, &done] {
        done = true;
        loop.quit();
    });
    connect(&progress, &QProgressDialog::canceled, &job, [&job, &progress] {
        job.Cancel();
        progress.setLabelText(tr("Cancelling..."));
        // QProgressDialog hides itself when cancelled. It is shown again because the wait goes on
        // until the job reports Finished.
        progress.show();
    });
    // Set before the job starts, because from here on events may reach this window again.
    m_sending = true;
    job.Start();
    progress.show();
    // If Finished has already arrived, its quit() came before exec() and had no effect; without
    // this test the loop would then wait for a signal that is past.
    if (!done)
        loop.exec();
    m_sending = false;
    return job.Succeeded();
}

void TEmailForm::SendClick() {
    if (m_sending)
        return;
    const TSettings& settings = m_globals.Settings;
    TMessageBoxes messages(this);
    const QStringList recipients = TEmailMessage::SplitRecipients(edRecipients->text());
    if (recipients.isEmpty()) {
        messages.ShowError(tr("You must specify at least one recipient"));
        return;
    }
    TEmailMessage message;
    QString error;
    // A false result stops the send before any job is made, and error holds the text to show.
    if (!message.Address(recipients, settings.FromAddress, settings.CopyEmailToFrom, &error)) {
        messages.ShowError(error);
        return;
    }
    message.Subject = edSubject->text();
    message.Body = mmMessage->toPlainText();
    message.Attachments = m_attachments;
    message.MailAgent = MailAgent;

    // This is a local value, so a password typed below is not stored in the settings.
    TSmtpSender::TServer server = TSmtpSender::FromSettings(settings);
    if (server.UseAuthentication && server.Password.isEmpty()) {
        server.Password = askPassword(server.Username, server.Host);
        if (server.Password.isEmpty())
            return; // nothing sent; the message stays as it is
    }

    TEmailSendJob job(server, message);
    // Success is tested before Cancelled, so a cancel pressed too late to stop a job that
    // succeeded still ends as sent.
    if (runJob(job)) {
        // The log gets the number of envelope recipients, not their addresses.
        TLog::Message(
            QStringLiteral("E-mail sent to %1 recipient(s)").arg(message.EnvelopeRecipients().size()));
        messages.ShowInformation(tr("The e-mail message was sent successfully!"));
        accept();
        return;
    }
    if (job.Cancelled())
        return;
    // The log keeps the job's own error text, while the user sees the wording FailureMessage makes
    // of it.
    TLog::Error(QStringLiteral("Sending e-mail"), job.ErrorString());
    messages.ShowError(TSmtpSender::FailureMessage(job.ErrorString()));
}

void TEmailForm::SpellingClick() {
    // The checker is made for each click and declared before the form, so it outlives the form
    // that uses it.
    TSpellChecker checker(TSpellChecker::DictionaryFolders(m_globals.ProgramFolder));
    if (!checker.IsLoaded()) {
        TMessageBoxes(this).ShowError(checker.ErrorString());
        return;
    }
    TSpellCheckForm form(checker, mmMessage, this);
    form.Execute();
}

void TEmailForm::AttachClick() {
    // The result of exec() is not looked at; whatever m_attachments holds afterwards goes with the
    // next send.
    TAttachFilesForm form(m_attachments, this);
    form.exec();
}
