#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>

struct TSettings;

// Hands one message to an SMTP server. The connection is encrypted whenever it can be: from
// the start on the SSL port when the server requires it, otherwise upgraded with STARTTLS when
// the server offers it; only TLS 1.2 or newer, and only with a certificate that verifies.
// With authentication on, the password is never sent over a connection that is not
// encrypted. Send blocks: the window runs it on a worker thread (TEmailSendJob).
class TSmtpSender {
public:
    struct TServer {
        QString Host;
        int Port = 25;
        bool SSLRequired = false; // encrypted from the start, on SSLPort
        int SSLPort = 25;
        bool UseAuthentication = false;
        QString Username;
        QString Password;
        QString ExtraCAFile;     // a certificate authority trusted beside the system's
        int TimeoutSeconds = 30; // for connecting, and for each answer of the server
    };
    // The server part of the program's e-mail settings (the password as held in memory).
    static TServer FromSettings(const TSettings& settings);

    // Prepares the mail library once; call on the window's thread before the first Send.
    static void GlobalInit();

    // Sends the bytes of a message (TMimeMessage) from `from` to every address of `recipients`.
    // False with ErrorString() when it could not be sent, or when `cancel` became true while it
    // ran (Cancelled() then says so).
    bool Send(const TServer& server, const QString& from, const QStringList& recipients,
              const QByteArray& message, const std::atomic_bool* cancel = nullptr);

    QString ErrorString() const { return m_error; }
    bool Cancelled() const { return m_cancelled; }
    // What the program reports when a message could not be sent.
    static QString FailureMessage(const QString& errorText);

private:
    bool check(const TServer& server, const QString& from, const QStringList& recipients);

    QString m_error;
    bool m_cancelled = false;
};
