/*
 * Works directly on POSIX file modes and Linux process limits, letting the set-group-ID bit of a
 * file's folder choose between owner-only and group access.
 */
#include "core/model/TFileModes.h"

#include <QFile>
#include <QFileInfo>

#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>

// A folder that cannot be examined counts as not shared, so MakePrivate then falls back to 0600.
bool TFileModes::GroupShared(const QString& folder) {
    struct stat info {};
    return ::stat(QFile::encodeName(folder).constData(), &info) == 0 && (info.st_mode & S_ISGID);
}

bool TFileModes::MakePrivate(const QString& file) {
    const mode_t mode = GroupShared(QFileInfo(file).absolutePath()) ? 0660 : 0600;
    return ::chmod(QFile::encodeName(file).constData(), mode) == 0;
}

void TFileModes::ProtectProcess() {
    ::umask(S_IRWXG | S_IRWXO);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
