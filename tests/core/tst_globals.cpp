/*
 * Checks small routines without a database: version numbers, the backup stamp, the search for
 * media files, the making of the program's folders, and the storing of window positions. The
 * version and placement tests fix the text forms and what becomes of unreadable parts. The folder
 * test calls its set-up routine three times on the same globals and messages, so its steps depend
 * on their order. The placement tests go from reading and writing registry values by hand to a
 * real window that closes and opens again at the same place.
 */
#include "QvTest.h"

#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TSGlobal.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWindowPlacement.h"
#include "core/ui/TIQPlacement.h"

#include <QScreen>
#include <QWidget>

// Lets a TVersion travel in the test's data table, where addColumn and QFETCH handle it as a
// registered type. The macro has to stand outside any namespace and before its first use.
Q_DECLARE_METATYPE(TVersion)

// The shared small routines, the program folders and window placement.
class TestGlobals : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class, which keep apart by using different names below it.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void parseVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TVersion>("expected");
        QTest::newRow("four parts") << QStringLiteral("1.5.3.1") << TVersion{1, 5, 3, 1};
        // Missing parts count as 0.
        QTest::newRow("two parts") << QStringLiteral("1.5") << TVersion{1, 5, 0, 0};
        QTest::newRow("letters") << QStringLiteral("abc") << TVersion{0, 0, 0, 0};
        // An unreadable part becomes 0 without stopping the ones after it, so 7 is still read as
        // the third.
        QTest::newRow("bad piece") << QStringLiteral("2.x.7") << TVersion{2, 0, 7, 0};
        QTest::newRow("cut after three dots") << QStringLiteral("1.2.3.4.5") << TVersion{1, 2, 3, 4};
        QTest::newRow("empty") << QString() << TVersion{0, 0, 0, 0};
        QTest::newRow("build past 255") << QStringLiteral("1.0.0.300") << TVersion{1, 0, 0, 300};
        // A minus sign makes a part unreadable rather than negative: -2 becomes 0 and the 3 after
        // it is kept.
        QTest::newRow("negative piece") << QStringLiteral("1.-2.3") << TVersion{1, 0, 3, 0};
    }
    void parseVersion() {
        QFETCH(QString, text);
        QFETCH(TVersion, expected);
        QCOMPARE(ParseVersion(text), expected);
    }

    void formatAndCompareVersions() {
        QCOMPARE(FormatVersion({1, 5, 3, 1}), QStringLiteral("1.5.3.1"));
        QCOMPARE(FormatVersion3({1, 5, 3, 1}), QStringLiteral("1.5.3"));
        QVERIFY(CompareVersions(ParseVersion(QStringLiteral("1.5.3.2")),
                                ParseVersion(QStringLiteral("1.5.3.1"))) > 0);
        // The first differing part decides: 2 is below 3, so the 9 at the end does not outweigh
        // the 1.
        QVERIFY(CompareVersions(ParseVersion(QStringLiteral("1.5.2.9")),
                                ParseVersion(QStringLiteral("1.5.3.1"))) < 0);
        // A server's 1.0.0.300 is newer than the installed 1.0.0.152, not 1.0.0.44.
        QVERIFY(CompareVersions(ParseVersion(QStringLiteral("1.0.0.300")),
                                ParseVersion(QStringLiteral("1.0.0.152"))) > 0);
        QCOMPARE(CompareVersions({1, 5, 3, 1}, {1, 5, 3, 1}), 0);
        // A new object already carries its version, with no set-up call. The text and the four
        // numbers must agree, which also requires QV_VERSION to be written with four parts.
        TQVGlobals g;
        QCOMPARE(g.ProgramVersion, QStringLiteral(QV_VERSION));
        QCOMPARE(FormatVersion(g.ProgramVersionParts), g.ProgramVersion);
        QCOMPARE(g.RegistryRoot, QStringLiteral("Software\\Halvenor\\Quorvel\\"));
    }

    void backupStampAndMediaFile() {
        // Two digits each for year, month, day, hour, minute and second: 26 01 02 03 04 05.
        QCOMPARE(BackupStamp(QStringLiteral("QV"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
                 QStringLiteral("QV260102030405"));
        const QString media = m_dir.path() + QStringLiteral("/media");
        QDir().mkpath(media);
        QFile f(media + QStringLiteral("/photo.jpg"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The old path is in Windows form, so the name must be cut at the backslash before
        // photo.jpg is looked for in the media folder.
        QCOMPARE(FindMediaFile(QStringLiteral("C:\\Old\\photo.jpg"), media),
                 media + QStringLiteral("/photo.jpg"));
        // When the file is in neither place, the path comes back as it was given.
        QCOMPARE(FindMediaFile(QStringLiteral("/gone/other.jpg"), media), QStringLiteral("/gone/other.jpg"));
        QCOMPARE(FindMediaFile(media + QStringLiteral("/photo.jpg"), QString()),
                 media + QStringLiteral("/photo.jpg"));
    }

    void foldersAndTheirFallback() {
        TRecordedMessages messages;
        TQVGlobals g;
        // Must come before the folders, because the fallback tested below is the program folder
        // set here.
        InitProgramValues(g, m_dir.path() + QStringLiteral("/prog"), QDir::tempPath());
        QVERIFY(g.ProgramFolder.endsWith(QLatin1Char('/')));
        InitFolders(g, messages, m_dir.path() + QStringLiteral("/data"),
                    m_dir.path() + QStringLiteral("/docs"));
        QCOMPARE(g.AppDataFolder, m_dir.path() + QStringLiteral("/data/Halvenor/Quorvel"));
        QCOMPARE(g.DefaultDataFolder, m_dir.path() + QStringLiteral("/docs/Halvenor/Quorvel"));
        QCOMPARE(g.CurrentDataset, g.DefaultDataFolder);
        QVERIFY(QDir(g.AppDataFolder).exists() && QDir(g.DefaultDataFolder).exists());
        // Has to be empty at this point, as the last check compares the whole list with a single
        // warning.
        QVERIFY(messages.Warnings.isEmpty());

        // No system folder: the program folder itself, nothing appended.
        InitFolders(g, messages, QString(), QString());
        // The program folder ends with a slash and the data folder does not, hence the one added
        // for the comparison.
        QCOMPARE(g.AppDataFolder + QLatin1Char('/'), g.ProgramFolder);

        // A folder that cannot be made is reported and the program goes on.
        QFile blocker(m_dir.path() + QStringLiteral("/file"));
        // A plain file stands where a folder is needed, so nothing can be made below it, whatever
        // rights the user has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        InitFolders(g, messages, m_dir.path() + QStringLiteral("/file"),
                    m_dir.path() + QStringLiteral("/docs"));
        QCOMPARE(messages.Warnings, QStringList(QStringLiteral("Unable to create ") + m_dir.path() +
                                                QStringLiteral("/file/Halvenor/Quorvel")));
    }

    void placementPrefersTheCurrentScreenSize() {
        TRegistry reg(QStringLiteral("Software\\Halvenor\\Quorvel\\"),
                      QStringLiteral("Software\\Halvenor\\Quorvel\\TSizeTest"));
        reg.WriteString(QStringLiteral("NormPos"), QStringLiteral("1,2,3,4"));
        reg.WriteString(QStringLiteral("NormPos(1920x1080)"), QStringLiteral("10,20,310,220"));
        reg.WriteString(QStringLiteral("PixelsPerInch"), QStringLiteral("96"));
        TWindowPlacement p;
        QVERIFY(p.Read(reg, QSize(1920, 1080), 96));
        // The stored numbers are left, top, right and bottom: 310 - 10 gives the width 300, and
        // 220 - 20 the height 200.
        QCOMPARE(p.NormalRect(), QRect(10, 20, 300, 200));
        QVERIFY(p.Read(reg, QSize(1280, 1024), 96)); // no value for that size: the plain one
        // QRect counts its lower right corner as inside, so the edges 3 and 4 become the point (2,
        // 3), a rectangle of 2 by 2.
        QCOMPARE(p.NormalRect(), QRect(QPoint(1, 2), QPoint(2, 3)));
        QVERIFY(!p.Read(reg, QSize(1920, 1080), 120)); // stored at another pixels per inch
        reg.WriteString(QStringLiteral("NormPos"), QStringLiteral("5,x,7"));
        // The damaged text does not make Read fail: x and the missing fourth number both come out
        // as 0.
        QVERIFY(p.Read(reg, QSize(800, 600), 96));
        QCOMPARE(p.NormTop, 0);
        QCOMPARE(p.NormBottom, 0);

        TRegistry empty(QStringLiteral("Software\\Halvenor\\Quorvel\\"),
                        QStringLiteral("Software\\Halvenor\\Quorvel\\TNothing"));
        // Starts as true so that the false checked below can only have been set by Read.
        bool found = true;
        QVERIFY(!p.Read(empty, QSize(800, 600), 96, &found));
        QVERIFY(!found);
        QCOMPARE(p.ShowCmd, 1);
    }

    void placementWritesEveryValue() {
        TRegistry reg(QStringLiteral("Software\\Halvenor\\Quorvel\\"),
                      QStringLiteral("Software\\Halvenor\\Quorvel\\TWriteTest"));
        TWindowPlacement p;
        p.SetNormalRect(QRect(5, 6, 100, 50));
        p.ShowCmd = 3;
        p.PixelsPerInch = 96;
        p.Write(reg, QSize(1920, 1080));
        // Right and bottom are stored as sums: 5 + 100 and 6 + 50.
        QCOMPARE(reg.ReadString(QStringLiteral("NormPos")), QStringLiteral("5,6,105,56"));
        // The same position goes under the plain name too, where a screen of another size finds
        // it.
        QCOMPARE(reg.ReadString(QStringLiteral("NormPos(1920x1080)")), QStringLiteral("5,6,105,56"));
        // Never set in this test, so the value a new placement starts with is written out.
        QCOMPARE(reg.ReadString(QStringLiteral("MinMaxPos(1920x1080)")), QStringLiteral("-1,-1,-1,-1"));
        QCOMPARE(reg.ReadString(QStringLiteral("ShowCmd")), QStringLiteral("3"));
        QCOMPARE(reg.ReadString(QStringLiteral("Flags")), QStringLiteral("0"));
        QCOMPARE(reg.ReadString(QStringLiteral("PixelsPerInch")), QStringLiteral("96"));
    }

    void showCmdStates_data() {
        // Both columns are plain numbers, so the enumeration need not be registered for the data
        // table.
        QTest::addColumn<int>("showCmd");
        QTest::addColumn<int>("state");
        for (int c : {1, 5, 9})
            QTest::addRow("%d normal", c) << c << int(TWindowPlacement::StateNormal);
        for (int c : {2, 6, 7})
            QTest::addRow("%d minimised", c) << c << int(TWindowPlacement::StateMinimized);
        QTest::addRow("3 maximised") << 3 << int(TWindowPlacement::StateMaximized);
        QTest::addRow("0 unchanged") << 0 << int(TWindowPlacement::StateUnchanged);
        QTest::addRow("4 unchanged") << 4 << int(TWindowPlacement::StateUnchanged);
    }
    void showCmdStates() {
        QFETCH(int, showCmd);
        QFETCH(int, state);
        QCOMPARE(int(TWindowPlacement::StateForShowCmd(showCmd)), state);
    }

    void windowKeepsItsPlacement() {
        const QString root = QStringLiteral("Software\\Halvenor\\Quorvel\\");
        {
            QWidget w;
            new TIQPlacement(&w, root, root + QStringLiteral("TPlacedWindow"));
            w.show();
            w.setGeometry(40, 50, 320, 240);
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The window is closed and destroyed before the registry is read, so the position must
            // have been stored by then.
            w.close();
        }
        TRegistry reg(root, root + QStringLiteral("TPlacedWindow"));
        QVERIFY(reg.ValueExists(QStringLiteral("NormPos")));
        QWidget again;
        new TIQPlacement(&again, root, root + QStringLiteral("TPlacedWindow"));
        again.show();
        // This window was never given a geometry, so a match can only come from the stored values.
        QCOMPARE(again.geometry(), QRect(40, 50, 320, 240));
    }
};

QV_TEST_MAIN(TestGlobals)
#include "tst_globals.moc"
