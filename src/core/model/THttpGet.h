#pragma once

#include <QByteArray>
#include <QString>

// Fetches a small file over HTTP or HTTPS: certificates verified, a few redirects followed,
// a size limit and time limits, so that a slow or hostile server can neither hang the
// program nor fill its memory. What is fetched is only data; nothing of it is ever run.
class THttpGet {
public:
    // The body of a successful answer. Throws EQvError with the reason otherwise.
    static QByteArray Get(const QString& url, qint64 maxSize = 64 * 1024, int timeoutSeconds = 20);
};
