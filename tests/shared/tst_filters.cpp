/*
 * Runs the filter store against real database files in temporary folders. Each test starts from
 * fresh program and application-data folders held in m_g. A test may first plant an older or newer
 * QVFilters table there, and then constructs TdmFilters, which is the moment when the file is
 * created, moved or converted. The results are read back through the load methods, and through
 * direct queries and the table definition where the stored layout itself matters.
 */
#include "QvTest.h"

#include "core/model/TQVGlobals.h"
#include "shared/model/TdmFilters.h"

#include <QBuffer>

// Saved filters: their own database in the application-data folder, storing and reading
// criteria by name, the older layout and the older location.
class TestFilters : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_run = 0;
    TQVGlobals m_g;

    QString path(const QString& name) const {
        return m_dir.filePath(QStringLiteral("run%1/%2").arg(m_run).arg(name));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function. The raised run number gives every test new
    // folders, so a database left by one test cannot be found by the next.
    void init() {
        ++m_run;
        m_g = TQVGlobals();
        m_g.ProgramFolder = path(QStringLiteral("program/"));
        m_g.AppDataFolder = path(QStringLiteral("appdata"));
        QDir().mkpath(m_g.ProgramFolder);
        QDir().mkpath(m_g.AppDataFolder);
    }

    void saveAndLoadByName() {
        TdmFilters filters(m_g);
        QVERIFY(QFileInfo::exists(TdmFilters::FiltersFile(m_g.AppDataFolder)));
        QByteArray bytes("{\"and\":[]}");
        QBuffer out(&bytes);
        // The open mode is the store's side of the transfer: saving reads from the caller's
        // stream, and loading further down writes into one opened WriteOnly.
        out.open(QIODevice::ReadOnly);
        filters.SaveFilterStream(QStringLiteral("PeopleManager"), out);
        // Names that differ only in case share one row.
        filters.SaveFilter(QStringLiteral("peoplemanager"), QByteArray("second"));
        QCOMPARE(filters.Database().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVFilters")).toInt(), 1);
        // The stored name carries a "DB" suffix and keeps the case of the first save, although the
        // second save used lower case. DESC is an SQL keyword, so it must stay quoted.
        QCOMPARE(filters.Database().ScalarQuery(QStringLiteral("SELECT \"DESC\" FROM QVFilters")).toString(),
                 QStringLiteral("PeopleManagerDB"));
        QVERIFY(filters.Database().ScalarQuery(QStringLiteral("SELECT FILTER FROM QVFilters")).isNull());
        QByteArray read;
        QBuffer in(&read);
        in.open(QIODevice::WriteOnly);
        filters.LoadFilterStream(QStringLiteral("PEOPLEMANAGER"), in);
        QCOMPARE(read, QByteArray("second"));
        // A missing filter leaves the stream empty.
        QByteArray none;
        QBuffer empty(&none);
        empty.open(QIODevice::WriteOnly);
        filters.LoadFilterStream(QStringLiteral("LibraryReport"), empty);
        QVERIFY(none.isEmpty());
    }

    void olderLayoutAndLocation() {
        {
            // The inner block destroys this connection before TdmFilters is built, so the
            // constructor meets a finished file that the test no longer holds open.
            TDatabase old(QStringLiteral("older"));
            old.OpenFile(TdmFilters::FiltersFile(m_g.ProgramFolder));
            TTableDef def;
            def.TableName = QStringLiteral("QVFilters");
            def.Add(QStringLiteral("FILTERID"), TFieldType::AutoInc)
                .Add(QStringLiteral("DESC"), TFieldType::String, 40)
                .Add(QStringLiteral("DATA"), TFieldType::Blob);
            def.AddIndex(QString(), QStringLiteral("FILTERID"), ixPrimary);
            def.Minor = 1;
            old.CreateTable(def);
            old.ExecQuery(QStringLiteral("INSERT INTO QVFilters (\"DESC\", DATA) VALUES ('PhoneListDB', ?)"),
                          {QByteArray("criteria")});
        }
        TdmFilters filters(m_g);
        QVERIFY(!QFileInfo::exists(TdmFilters::FiltersFile(m_g.ProgramFolder)));
        const TTableDef now = filters.Database().ReadTableDef(QStringLiteral("QVFilters"));
        QCOMPARE(now.Minor, 2);
        QCOMPARE(now.Fields.size(), 4);
        QCOMPARE(now.Fields[2].Name, QStringLiteral("FILTER"));
        QCOMPARE(now.Fields[2].Size, 250);
        QCOMPARE(now.Fields[3].Name, QStringLiteral("DATA"));
        // FieldNo counts from 0. FILTER was put in at position 2, so DATA moves from 2 to 3.
        QCOMPARE(now.Fields[3].FieldNo, 3);
        QCOMPARE(now.Indexes.size(), 2);
        QCOMPARE(filters.LoadFilter(QStringLiteral("PhoneList")), QByteArray("criteria"));
    }

    void otherVersionsAreLeftAlone() {
        {
            TDatabase db(QStringLiteral("newer"));
            db.OpenFile(TdmFilters::FiltersFile(m_g.AppDataFolder));
            TTableDef def = TdmFilters::FiltersTableDef();
            // One above the current minor version of 2. The constructor must keep the number
            // instead of setting it back.
            def.Minor = 3;
            db.CreateTable(def);
        }
        TdmFilters filters(m_g);
        QCOMPARE(filters.Database().ReadTableDef(QStringLiteral("QVFilters")).Minor, 3);
    }
};

QV_TEST_MAIN(TestFilters)
#include "tst_filters.moc"
