#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

// Fetches a small file over HTTP or HTTPS: certificates verified, a few redirects followed,
// a size limit and time limits, so that a slow or hostile server can neither hang the
// program nor fill its memory. What is fetched is only data; nothing of it is ever run.
class THttpGet {
public:
    // The body of a successful answer. Throws EQvError with the reason otherwise. cancel, when
    // given, stops the transfer within a moment of its turning true (from another thread).
    static QByteArray Get(const QString& url, qint64 maxSize = 64 * 1024, int timeoutSeconds = 20,
                          const std::atomic<bool>* cancel = nullptr);
};
