/*
 * Runs the pieces of program start-up against real folders inside a temporary directory. Each test
 * prepares its own globals with initGlobals, drives the log, the splash or the main window, and
 * then looks at what is left on disk or on screen. The name given to initGlobals picks the
 * folders: different names keep tests apart, and the same name used twice reads back what the
 * first use saved.
 */
#include "QvTest.h"

#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TSplashForm.h"

#include <QElapsedTimer>
#include <QLabel>

// The start-up pieces: the log, the splash and the main window's part in saving settings.
class TestStartUp : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Lays out a program folder with the two SQL scripts from the source tree, then sets the
    // program values and the data and document folders. A second call with the same name is
    // harmless: QFile::copy does not overwrite, so the scripts of the first call stay.
    void initGlobals(TQVGlobals& g, TUserMessages& messages, const QString& name) {
        const QString program = m_dir.path() + QStringLiteral("/") + name;
        QDir().mkpath(program + QStringLiteral("/SQL"));
        for (const char* script : {"UpgradeTables.sql", "QV150Update.sql"})
            QFile::copy(QStringLiteral(QV_SOURCE_DIR "/resources/SQL/") + QLatin1String(script),
                        program + QStringLiteral("/SQL/") + QLatin1String(script));
        InitProgramValues(g, program, QDir::tempPath());
        InitFolders(g, messages, m_dir.path() + QStringLiteral("/") + name + QStringLiteral("/data"),
                    m_dir.path() + QStringLiteral("/") + name + QStringLiteral("/docs"));
    }

private Q_SLOTS:
    void logWritesOnlyWhenEnabled_data() {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void logWritesOnlyWhenEnabled() {
        QFETCH(bool, enabled);
        TRecordedMessages messages;
        TQVGlobals g;
        // The flag becomes the folder name, "1" or "0", so the row without a log cannot come
        // across the file written by the other row.
        initGlobals(g, messages, QString::number(enabled));
        g.Settings.EnableLogFile = enabled;
        OpenLog(g);
        TLog::Error(QStringLiteral("Retrieving version file"), QStringLiteral("Host not found"));
        CloseLog(g);
        // Must add nothing to the file: the count of three lines below covers opening, error and
        // closing.
        TLog::Message(QStringLiteral("after closing"));
        QFile log(g.AppDataFolder + QStringLiteral("/QV.csl"));
        QCOMPARE(log.exists(), enabled);
        if (!enabled)
            return;
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Without SkipEmptyParts the newline that ends the file would yield an empty fourth entry.
        const QStringList lines =
            QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        // Both outcomes pass, so the test does not depend on the account it runs under.
        QVERIFY(QRegularExpression(QStringLiteral("\tOpening Quorvel Administrator = (true|false)$"))
                    .match(lines[0])
                    .hasMatch());
        QVERIFY(lines[1].endsWith(QStringLiteral("\tRetrieving version file: Host not found")));
        QVERIFY(lines[2].endsWith(QStringLiteral("\tClosing Quorvel")));
    }

    void splashShowsVersionAndStaysUp() {
        TSplashForm about(QStringLiteral("Quorvel"), QStringLiteral("1.2.3.4"), true);
        QCOMPARE(about.VersionLabel()->text(), QStringLiteral("Version 1.2.3.4"));
        QCOMPARE(about.windowTitle(), QStringLiteral("About Quorvel"));
        QCOMPARE(about.size(), QSize(TSplashForm::PictureWidth, TSplashForm::PictureHeight));

        QElapsedTimer timer;
        // Started before the splash is shown, so the measured time covers at least the whole
        // minimum display time that HideSplash has to wait out.
        timer.start();
        TSplashScreen splash;
        splash.ShowSplash(QStringLiteral("Quorvel"), QStringLiteral("1.2.3.4"));
        splash.HideSplash(); // the main window was ready at once
        QVERIFY(timer.elapsed() >= TSplashScreen::MinimumMs);
    }

    void closingTheMainWindowSavesSettings() {
        TRecordedMessages messages;
        TQVGlobals g;
        initGlobals(g, messages, QStringLiteral("main"));
        LoadSettings(g, messages);
        g.Settings.ChurchName = QStringLiteral("Grace Chapel");
        g.Settings.ShowStartChoices = false;
        {
            // Declared in the order of use, so that the form goes first at the end of the block,
            // then the dataset, then the database. All are gone before the settings are read back.
            TdmDatabase db;
            TQVDataset dataset(g, messages, db);
            TMainForm form(g, messages, dataset, db);
            QCOMPARE(form.windowTitle(), QStringLiteral("Quorvel"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // QTRY_VERIFY keeps the event loop running while it waits, which the start-up needs to
            // go on.
            QTRY_VERIFY(g.DatasetOpen); // the start-up goes on by itself and opens the dataset
            QVERIFY(form.close());
            QVERIFY(!g.DatasetOpen);
        }
        QVERIFY(messages.Errors.isEmpty());
        // Fresh globals on the same folders. The test itself never saves, so the church name can
        // only arrive here through the closing of the window.
        TQVGlobals back;
        initGlobals(back, messages, QStringLiteral("main"));
        LoadSettings(back, messages);
        QCOMPARE(back.Settings.ChurchName, QStringLiteral("Grace Chapel"));
    }
};

QV_TEST_MAIN(TestStartUp)
#include "tst_startup.moc"
