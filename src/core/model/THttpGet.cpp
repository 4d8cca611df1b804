/*
 * Performs one blocking download with libcurl and hands back the body as bytes. Get checks the
 * address, sets up a handle for this one call and runs the transfer, while receive collects the
 * data and progress watches the cancel flag. Either callback can stop the transfer, and Get then
 * throws instead of returning a partial body.
 */
#include "core/model/THttpGet.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QUrl>

#include <curl/curl.h>

namespace {

struct TBody {
    QByteArray data;
    qint64 maxSize;
    bool tooLarge = false;
};

// Returning fewer bytes than offered makes curl abort. With a limit of 65536 and 60000 bytes held,
// a block of 16384 would make 76384, so it is refused whole; a body of exactly maxSize still
// passes.
size_t receive(char* bytes, size_t size, size_t count, void* userData) {
    auto* body = static_cast<TBody*>(userData);
    const size_t n = size * count;
    if (body->data.size() + static_cast<qint64>(n) > body->maxSize) {
        body->tooLarge = true;
        return 0; // stops the transfer
    }
    body->data.append(bytes, static_cast<qsizetype>(n));
    return n;
}

int progress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(userData);
    return cancel && cancel->load() ? 1 : 0; // non-zero stops the transfer
}

} // namespace

QByteArray THttpGet::Get(const QString& url, qint64 maxSize, int timeoutSeconds,
                         const std::atomic<bool>* cancel) {
    const QUrl parsed(url);
    if (!parsed.isValid() ||
        (parsed.scheme() != QLatin1String("http") && parsed.scheme() != QLatin1String("https")))
        throw EQvError(QCoreApplication::translate("THttpGet", "%1 is not a web address.").arg(url));
    // The static runs curl's global set-up once, even when threads arrive together; a failure is
    // remembered for the rest of the run.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    CURL* curl = initialised ? curl_easy_init() : nullptr;
    if (!curl)
        throw EQvError(QCoreApplication::translate("THttpGet", "The network library could not be started."));
    TBody body{QByteArray(), maxSize};
    char error[CURL_ERROR_SIZE] = {0};
    const QByteArray address = parsed.toEncoded();
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds));
    // Keeps curl from using signals for its timeouts, which do not mix with threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A status of 400 or above becomes an error; otherwise the server's error page would be
    // returned as the body.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Quorvel");
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    if (cancel) {
        // curl calls no progress function unless NOPROGRESS is turned off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancel);
    }
    const CURLcode rc = curl_easy_perform(curl);
    // Freed before the checks below, since they throw.
    curl_easy_cleanup(curl);
    // Tested before rc, because stopping in receive also sets rc, to a write error that would hide
    // the real reason.
    if (body.tooLarge)
        throw EQvError(
            QCoreApplication::translate("THttpGet", "The file at %1 is larger than expected.").arg(url));
    if (rc != CURLE_OK)
        throw EQvError(error[0] ? QString::fromUtf8(error) : QString::fromUtf8(curl_easy_strerror(rc)));
    return body.data;
}
