/*
 * Sends a finished message through libcurl and turns the outcome into text a user can act on. Send
 * first lets check reject unusable settings and addresses without touching the network, then sets
 * up a fresh curl handle for this one transfer and blocks in curl_easy_perform. During that call
 * libcurl fetches the bytes through readMessage and asks progress whether to stop. m_error and
 * m_cancelled are reset by each Send and describe the latest one; nothing guards them, so one
 * object must not run two Sends at once.
 */
#include "shared/model/TSmtpSender.h"

#include "core/model/TSettings.h"
#include "shared/model/TEmailAddress.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <curl/curl.h>
#include <memory>
#include <mutex>
#include <sys/socket.h>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TSmtpSender", text);
}

// The reading position in a message. It points to the caller's bytes without copying them, so they
// must stay unchanged until the transfer ends.
struct TUpload {
    const QByteArray* Data;
    qsizetype Offset = 0;
};

// libcurl calls this repeatedly, and a return of 0 tells it that the data has ended. With a buffer
// of 16384 bytes, a message of 40000 goes out as 16384, 16384 and 7232, then 0.
size_t readMessage(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<TUpload*>(user);
    const qsizetype room = qsizetype(size * count);
    const qsizetype left = upload->Data->size() - upload->Offset;
    const qsizetype n = std::min(room, left);
    if (n > 0) {
        memcpy(buffer, upload->Data->constData() + upload->Offset, size_t(n));
        upload->Offset += n;
    }
    return size_t(n);
}

// libcurl asks this at least once a second, also while it connects or waits for an answer:
// a true `cancel` ends the transfer there.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic_bool*>(user);
    // A null pointer means that the caller offers no way to cancel, and the transfer runs on.
    return cancel && cancel->load() ? 1 : 0;
}

// A connection whose server stopped answering is kept by libcurl after the failed transfer and
// closed with a polite QUIT, whose answer it waits for once more for the whole timeout. Shutting
// the socket down first makes that QUIT fail at once: the server has had its chance.
void abandonConnection(CURL* c) {
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        ::shutdown(socket, SHUT_RDWR);
}

struct TCurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct TListDeleter {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

TSmtpSender::TServer TSmtpSender::FromSettings(const TSettings& s) {
    TServer server;
    server.Host = s.SMTPServer.trimmed();
    server.Port = s.SMTPPort;
    server.SSLRequired = s.SSLRequired;
    server.SSLPort = s.SSLPort;
    server.UseAuthentication = s.UseAuthentication;
    server.Username = s.SMTPUsername;
    server.Password = s.SMTPPassword;
    server.ExtraCAFile = s.SMTPCAFile.trimmed();
    // Zero or a negative setting becomes 30 seconds. libcurl would read a zero connect timeout as
    // its own, much longer default.
    server.TimeoutSeconds = s.SMTPTimeout > 0 ? s.SMTPTimeout : 30;
    return server;
}

// Send calls this too, so a forgotten early call still works; call_once makes repeated calls do
// nothing.
void TSmtpSender::GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString TSmtpSender::FailureMessage(const QString& errorText) {
    return tr("Unable to send e-mail message.") + QLatin1Char('\n') + errorText + QLatin1Char('\n') +
           tr("Please check your e-mail settings in General Setup.");
}

// The first failed test sets m_error and ends the check, so the user sees one problem at a time.
bool TSmtpSender::check(const TServer& server, const QString& from, const QStringList& recipients) {
    if (server.Host.isEmpty()) {
        m_error = tr("No SMTP server is set.");
        return false;
    }
    // Just the port that will be used is tested; a wrong value in the other one does not stop the
    // sending.
    const int port = server.SSLRequired ? server.SSLPort : server.Port;
    if (port < 1 || port > 65535) {
        m_error = tr("The port %1 is not a valid port number.").arg(port);
        return false;
    }
    if (server.UseAuthentication && server.Username.isEmpty()) {
        m_error = tr("Authentication is on, but no Username is set.");
        return false;
    }
    if (!server.ExtraCAFile.isEmpty() && !QFileInfo(server.ExtraCAFile).isReadable()) {
        m_error = tr("The certificate authority file %1 cannot be read.").arg(server.ExtraCAFile);
        return false;
    }
    // Addresses become the server's commands as they stand: nothing unchecked gets there.
    QStringList addresses = recipients;
    // The sender goes through the same test as the recipients, since it too becomes part of a
    // command.
    addresses << from;
    for (const QString& a : addresses)
        if (!TEmailAddress::IsValidAddress(a)) {
            m_error = tr("\"%1\" is not a valid e-mail address.").arg(a);
            return false;
        }
    if (recipients.isEmpty()) {
        m_error = tr("You must specify at least one recipient");
        return false;
    }
    return true;
}

bool TSmtpSender::Send(const TServer& server, const QString& from, const QStringList& recipients,
                       const QByteArray& message, const std::atomic_bool* cancel) {
    m_error.clear();
    m_cancelled = false;
    if (!check(server, from, recipients))
        return false;
    GlobalInit();

    // The host goes through the URL parser so that no text of the setting can change the
    // scheme, the port or the path of the connection.
    QUrl url;
    // "smtps" encrypts from the first byte; "smtp" starts in plain text and may be upgraded by
    // STARTTLS further down.
    url.setScheme(server.SSLRequired ? QStringLiteral("smtps") : QStringLiteral("smtp"));
    url.setHost(server.Host, QUrl::StrictMode);
    url.setPort(server.SSLRequired ? server.SSLPort : server.Port);
    // Strict parsing leaves the host empty when the setting holds characters a host name cannot
    // have, so both conditions are tested.
    if (!url.isValid() || url.host().isEmpty()) {
        m_error = tr("\"%1\" is not a valid server name.").arg(server.Host);
        return false;
    }

    std::unique_ptr<CURL, TCurlDeleter> curl(curl_easy_init());
    if (!curl) {
        m_error = tr("The mail library could not be started.");
        return false;
    }
    CURL* c = curl.get();
    // Zeroed, so that it reads as empty text when libcurl reports a failure without writing
    // details.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray urlText = url.toString(QUrl::FullyEncoded).toUtf8();
    const QByteArray fromPath = '<' + from.toLatin1() + '>';
    curl_slist* list = nullptr;
    for (const QString& r : recipients)
        list = curl_slist_append(list, ('<' + r.toLatin1() + '>').constData());
    const std::unique_ptr<curl_slist, TListDeleter> rcpt(list);
    // libcurl copies the option strings, but keeps plain pointers to this struct, the recipient
    // list and the error buffer. They must live until curl_easy_perform has returned.
    TUpload upload{&message};
    const QByteArray user = server.Username.toUtf8();
    const QByteArray password = server.Password.toUtf8();
    const QByteArray caFile = QFileInfo(server.ExtraCAFile).absoluteFilePath().toLocal8Bit();

    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process
    // while Send runs on a worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, fromPath.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readMessage);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // With the size known, libcurl can announce it to a server that supports this, which may then
    // refuse an oversized message before the data is sent.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
    // These two limit connecting and each wait for an answer. No limit is set for the whole
    // transfer, so a large message on a slow line is not cut off for its length alone.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(server.TimeoutSeconds));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(server.TimeoutSeconds));
    // The progress callback is off by default; without this line `cancel` would never be looked
    // at.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancel);

    // Encryption: TLS 1.2 or newer, the certificate and the host name verified.
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host being connected to.
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.ExtraCAFile.isEmpty())
        // The system's certificate folder stays in use beside this file.
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // With CURLUSESSL_ALL the transfer fails before logging in if STARTTLS is not offered; with
    // CURLUSESSL_TRY it goes on unencrypted, which happens only when no password is in use.
    if (!server.SSLRequired)
        // STARTTLS whenever the server offers it; a password needs it.
        curl_easy_setopt(c, CURLOPT_USE_SSL,
                         long(server.UseAuthentication ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (server.UseAuthentication) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const CURLcode result = curl_easy_perform(c);
    // The result decides, not the flag: a `cancel` that comes after the server has accepted the
    // message still counts as sent.
    if (result == CURLE_OK)
        return true;
    // Must happen while the handle is alive, because its cleanup on return is what closes the
    // connection.
    if (result == CURLE_OPERATION_TIMEDOUT || result == CURLE_ABORTED_BY_CALLBACK)
        abandonConnection(c);
    if (result == CURLE_ABORTED_BY_CALLBACK && cancel && cancel->load()) {
        m_cancelled = true;
        m_error = tr("Sending was cancelled.");
        return false;
    }
    // The error buffer usually says more than the general text for the code, so that text is just
    // the fallback.
    QString detail = QString::fromUtf8(errorBuffer).trimmed();
    if (detail.isEmpty())
        detail = QString::fromUtf8(curl_easy_strerror(result));
    // Stays 0 when no answer came from the server; the default case then leaves the number out.
    long reply = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
    switch (result) {
    // Arises here when authentication is on and the server offers no STARTTLS, which is why the
    // text speaks of the password.
    case CURLE_USE_SSL_FAILED:
        m_error = tr("The server does not offer an encrypted connection, so the password was not sent. "
                     "Use a server that offers STARTTLS, or tick \"This server requires an SSL connection\" "
                     "and give its SSL port.");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
        m_error = tr("The server's certificate could not be verified (%1).").arg(detail);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        m_error = tr("No secure connection could be made with the server (%1).").arg(detail);
        break;
    case CURLE_OPERATION_TIMEDOUT:
        m_error =
            tr("The server did not answer within %1 seconds (%2).").arg(server.TimeoutSeconds).arg(detail);
        break;
    case CURLE_LOGIN_DENIED:
        m_error = tr("The server refused the Username or the password (%1).").arg(detail);
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        m_error = tr("The server %1 was not found (%2).").arg(server.Host, detail);
        break;
    case CURLE_COULDNT_CONNECT:
        m_error = tr("No connection could be made with %1 on port %2 (%3).")
                      .arg(server.Host)
                      .arg(url.port())
                      .arg(detail);
        break;
    default:
        m_error = reply > 0 ? tr("%1 (the server answered %2).").arg(detail).arg(reply) : detail;
        break;
    }
    return false;
}
