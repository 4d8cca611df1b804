/*
 * Marks a folder as in use with one small file per session and lists the sessions that others hold
 * there. What counts is the exclusive lock kept on the file, not the file itself: the system drops
 * the lock when the process ends, even after a crash. OthersOpen tries to take the same lock,
 * deletes the file if it succeeds and reads the holder's text if it is refused.
 */
#include "core/model/TDatasetSession.h"

#include "core/model/TFileModes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QLatin1String Prefix(".qvsession-");

QString hostName() {
    // Zeroed and passed one byte short, so that a cut-off name still ends in a null.
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return QStringLiteral("?");
    return QString::fromLocal8Bit(name);
}

QString whoText(const QByteArray& contents) {
    const QStringList lines = QString::fromUtf8(contents).split(QLatin1Char('\n'));
    const QString user = lines.value(0).trimmed();
    const QString host = lines.value(1).trimmed();
    const QString process = lines.value(2).trimmed();
    return QCoreApplication::translate("TDatasetSession", "%1 on %2 (process %3)")
        .arg(user.isEmpty() ? QCoreApplication::translate("TDatasetSession", "a user not logged in yet")
                            : user,
             host, process);
}

} // namespace

TDatasetSession::TDatasetSession(const QString& folder) {
    // Keeps several sessions of one process apart: the second one's file name ends in "-2".
    static std::atomic<int> counter{0};
    m_fileName = QDir(folder).filePath(QStringLiteral("%1%2-%3-%4")
                                           .arg(Prefix, hostName())
                                           .arg(QCoreApplication::applicationPid())
                                           .arg(++counter));
    m_fd = ::open(QFile::encodeName(m_fileName).constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // On failure the object stays without a file, and write() and the destructor then do nothing.
    if (m_fd < 0 || ::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        if (m_fd >= 0) {
            ::close(m_fd);
            ::unlink(QFile::encodeName(m_fileName).constData());
        }
        m_fd = -1;
        m_fileName.clear();
        return;
    }
    TFileModes::MakePrivate(m_fileName);
    write();
}

// The name goes while the lock is still held, so a scan cannot come upon the file unlocked in
// between.
TDatasetSession::~TDatasetSession() {
    if (m_fd < 0)
        return;
    ::unlink(QFile::encodeName(m_fileName).constData());
    ::close(m_fd);
}

void TDatasetSession::SetUser(const QString& user) {
    m_user = user;
    write();
}

void TDatasetSession::write() {
    if (m_fd < 0)
        return;
    const QByteArray text = QStringLiteral("%1\n%2\n%3\n")
                                .arg(m_user, hostName())
                                .arg(QCoreApplication::applicationPid())
                                .toUtf8();
    // Emptied first, or a shorter user name would leave the tail of the old text behind.
    if (::ftruncate(m_fd, 0) == 0)
        (void)!::pwrite(m_fd, text.constData(), static_cast<size_t>(text.size()), 0);
}

QStringList TDatasetSession::OthersOpen(const QString& folder, const QString& ownFile) {
    QStringList others;
    const QDir dir(folder);
    const QStringList marks =
        dir.entryList({Prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& name : marks) {
        const QString path = dir.filePath(name);
        // The lock belongs to the open descriptor, not the process, so without this skip our own
        // session would be refused below and listed as another's.
        if (!ownFile.isEmpty() && QFileInfo(path) == QFileInfo(ownFile))
            continue;
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Nobody holds it: left by a program that stopped.
            ::unlink(QFile::encodeName(path).constData());
        } else if (errno == EWOULDBLOCK) {
            QByteArray contents(512, '\0');
            const ssize_t n = ::pread(fd, contents.data(), static_cast<size_t>(contents.size()), 0);
            // Cut to the bytes really read; a failed read leaves it empty, which whoText turns
            // into blank fields.
            contents.resize(n > 0 ? n : 0);
            others << whoText(contents);
        }
        ::close(fd);
    }
    return others;
}
