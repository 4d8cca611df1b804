/*
 * Puts new contents in place of a file through a temporary neighbour and a rename. Write settles
 * the permission bits, creates the neighbour, hands the bytes to writeAll, flushes, closes,
 * compares the size and renames. A step that fails before the rename is done leaves through the
 * fail lambda, which turns the errno value into text.
 */
#include "core/model/TAtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString systemError(int code) {
    return QString::fromLocal8Bit(std::strerror(code));
}

bool writeAll(int fd, const QByteArray& data, int* failure) {
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            *failure = errno;
            return false;
        }
        // write may take only part of the data: of 10000 bytes it might accept 4096, and the next
        // round starts at offset 4096 with 5904 left.
        done += n;
    }
    return true;
}

} // namespace

bool TAtomicFile::Write(const QString& fileName, const QByteArray& contents, QString* error,
                        QFileDevice::Permissions permissions) {
    // The code arrives by value, so the unlink cannot overwrite the errno that is reported.
    auto fail = [&](int code, const QString& temp) {
        if (!temp.isEmpty())
            ::unlink(QFile::encodeName(temp).constData());
        if (error)
            *error = systemError(code);
        return false;
    };
    if (permissions == QFileDevice::Permissions()) {
        const QFileInfo old(fileName);
        permissions = old.exists() ? old.permissions() : (QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    const QString temp =
        fileName + QStringLiteral(".new%1").arg(QRandomGenerator::global()->generate() % 1000000, 6, 10,
                                                QLatin1Char('0'));
    const QByteArray tempName = QFile::encodeName(temp);
    mode_t mode = 0;
    const QFileDevice::Permission bits[] = {
        QFileDevice::ReadOwner, QFileDevice::WriteOwner, QFileDevice::ExeOwner,
        QFileDevice::ReadGroup, QFileDevice::WriteGroup, QFileDevice::ExeGroup,
        QFileDevice::ReadOther, QFileDevice::WriteOther, QFileDevice::ExeOther};
    const mode_t modes[] = {S_IRUSR, S_IWUSR, S_IXUSR, S_IRGRP, S_IWGRP, S_IXGRP, S_IROTH, S_IWOTH, S_IXOTH};
    for (int i = 0; i < 9; ++i)
        if (permissions.testFlag(bits[i]))
            mode |= modes[i];
    // O_EXCL fails on a name already taken; the empty name passed to fail then keeps that other
    // file from being deleted.
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0)
        return fail(errno, QString());
    int failure = 0;
    if (!writeAll(fd, contents, &failure)) {
        ::close(fd);
        return fail(failure, temp);
    }
    // The umask may have cleared bits in open: 0664 under umask 022 becomes 0644. fchmod sets the
    // full mode.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0) {
        failure = errno;
        ::close(fd);
        return fail(failure, temp);
    }
    if (::close(fd) != 0)
        return fail(errno, temp);
    // What was written must read back whole before it replaces anything.
    if (QFileInfo(temp).size() != contents.size())
        return fail(ENOSPC, temp);
    if (::rename(tempName.constData(), QFile::encodeName(fileName).constData()) != 0)
        return fail(errno, temp);
    // The rename itself reaches the disk with the folder.
    const int dir =
        ::open(QFile::encodeName(QFileInfo(fileName).absolutePath()).constData(), O_RDONLY | O_CLOEXEC);
    // The new contents are already in place, so a folder that cannot be opened or flushed does not
    // count as a failure.
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
