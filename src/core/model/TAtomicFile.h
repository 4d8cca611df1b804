#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's contents all at once, or not at all. The new contents go to a temporary
// file beside it; every write, the flush to the disk and the closing are checked (a full disk
// shows up in any of them, not always in the first), and only then is the temporary file
// renamed over the old one. On any failure the old file stays as it was and the temporary
// one is removed.
class TAtomicFile {
public:
    // error: the system's reason when it fails ("No space left on device"). permissions: those
    // of the new file; by default those of the file it replaces (or the owner's read and write
    // for a new one).
    static bool Write(const QString& fileName, const QByteArray& contents, QString* error,
                      QFileDevice::Permissions permissions = {});
};
