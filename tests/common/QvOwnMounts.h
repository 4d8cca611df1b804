#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace qvtest {

// A file system of a test's own (a small one that fills up, one that turns read-only) for
// every developer, not only for root: the test function runs again in a child process that is
// root of a user and a mount namespace of its own (made by `unshare -rm`), where it may mount a
// tmpfs; the parent passes on the child's verdict. Nothing mounted is seen outside the child.
//
//     void aFullDisk() {
//         QV_WITH_OWN_MOUNTS();
//         const qvtest::TOwnMount small(folder, "64k");
//         QVERIFY2(small.Mounted(), qPrintable(small.Error()));
//         ...
class TOwnMount {
public:
    // Mounts a tmpfs of the given size ("64k", "8m") on an existing folder, until this object
    // goes (the folder is then empty again and its temporary folder can go too).
    TOwnMount(const QString& folder, const QByteArray& size) : m_folder(QFile::encodeName(folder)) {
        const QByteArray options = "size=" + size;
        m_mounted = ::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.constData()) == 0;
        if (!m_mounted)
            fail("mount tmpfs on");
    }
    ~TOwnMount() {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    TOwnMount(const TOwnMount&) = delete;
    TOwnMount& operator=(const TOwnMount&) = delete;

    bool Mounted() const { return m_mounted; }
    QString Error() const { return m_error; }
    // From now on every write there fails with EROFS, as on a read-only file system.
    bool MakeReadOnly() {
        if (::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0)
            return true;
        fail("remount read-only");
        return false;
    }

    // In the child, where a test may mount.
    static bool InChild() { return qEnvironmentVariableIsSet(childVariable()); }

    // Runs the current test function (and data row) in the child; passes, fails or skips as
    // the child did.
    static void RunCurrentTestInChild() {
        const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
        if (unshare.isEmpty())
            QSKIP("unshare (util-linux) is not installed");
        QString function = QLatin1String(QTest::currentTestFunction());
        if (QTest::currentDataTag())
            function += QLatin1Char(':') + QLatin1String(QTest::currentDataTag());
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(childVariable()), QStringLiteral("1"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(unshare,
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                     QStringLiteral("--"), QCoreApplication::applicationFilePath(), function});
        QVERIFY2(child.waitForFinished(120000), qPrintable(child.errorString()));
        const QString output = QString::fromLocal8Bit(child.readAll());
        if (!output.contains(QStringLiteral("Start testing")))
            QSKIP(qPrintable(QStringLiteral("this system gives a test no user and mount namespaces "
                                            "of its own: ") +
                             output.trimmed()));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
        const QString ran = QStringLiteral("::") + QLatin1String(QTest::currentTestFunction()) + u'(';
        bool passed = false;
        for (const QString& line : output.split(QLatin1Char('\n'))) {
            if (!line.contains(ran))
                continue;
            if (line.startsWith(QStringLiteral("SKIP   :")))
                QSKIP(qPrintable(line));
            passed = passed || line.startsWith(QStringLiteral("PASS   :"));
        }
        QVERIFY2(passed, qPrintable(output));
    }

private:
    static const char* childVariable() { return "QV_TEST_IN_OWN_MOUNT_NAMESPACE"; }
    void fail(const char* what) {
        const int code = errno;
        m_error = QStringLiteral("%1 %2: %3")
                      .arg(QLatin1String(what), QFile::decodeName(m_folder),
                           QString::fromLocal8Bit(std::strerror(code)));
    }

    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};

} // namespace qvtest

// At the start of a test function that mounts file systems of its own: outside the child, runs
// the function in it and returns.
#define QV_WITH_OWN_MOUNTS()                                                                                 \
    do {                                                                                                     \
        if (!qvtest::TOwnMount::InChild()) {                                                                 \
            qvtest::TOwnMount::RunCurrentTestInChild();                                                      \
            return;                                                                                          \
        }                                                                                                    \
    } while (false)
