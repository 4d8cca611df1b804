/*
 * Prepares the process for a Qt test before an application object exists: HOME and the XDG
 * variables are pointed into one temporary folder, and a macro supplies the main function.
 * QV_TEST_MAIN calls isolateEnvironment first and builds QApplication after it, because Qt picks
 * its platform plugin while the application is constructed. The test object comes last, since its
 * members may need the application.
 */
#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Every test runs with its own home and XDG folders so that no real settings are touched,
// and on the offscreen platform so that windows need no display.
namespace qvtest {

// The static folder is made on the first call and removed with its contents when the process ends
// normally, so one test program has one home throughout.
inline QTemporaryDir& privateHome() {
    static QTemporaryDir dir;
    return dir;
}

inline void isolateEnvironment() {
    const QString home = privateHome().path();
    qputenv("HOME", home.toUtf8());
    const struct {
        const char* name;
        const char* folder;
    } vars[] = {{"XDG_CONFIG_HOME", "/.config"},
                {"XDG_DATA_HOME", "/.local/share"},
                {"XDG_CACHE_HOME", "/.cache"},
                {"XDG_STATE_HOME", "/.local/state"},
                {"XDG_RUNTIME_DIR", "/runtime"}};
    for (const auto& v : vars) {
        const QString path = home + QLatin1String(v.folder);
        QDir().mkpath(path);
        qputenv(v.name, path.toUtf8());
    }
    // The XDG rules want the runtime folder open to its owner alone, which is mode 0700.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_DATA_DIRS", "/usr/share");
    // A platform already set by the caller wins, so a run can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace qvtest

#define QV_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char* argv[]) {                                                                       \
        qvtest::isolateEnvironment();                                                                        \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }
