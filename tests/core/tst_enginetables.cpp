#include "QvTest.h"
#include "QvTestServer.h"

#include "core/model/EQvRecordChanged.h"
#include "core/model/TCollation.h"
#include "core/model/TDatabase.h"
#include "core/model/TPgEngine.h"
#include "core/model/TTable.h"

#include <algorithm>

// The table layer on each storage engine, through one fixture: the same table objects on the
// embedded engine and on a server (the one scripts/test starts, named by QV_TEST_PG), with
// several workstations on one server database.
class TestEngineTables : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_databases = 0;

    static void engines() {
        QTest::addColumn<QString>("engine");
        QTest::newRow("sqlite") << "sqlite";
        QTest::newRow("postgresql") << "postgresql";
    }
    // A new, empty dataset on the engine, or another workstation's connection to the last one.
    std::unique_ptr<TDatabase> open(const QString& engine, bool again = false) {
        if (!again)
            ++m_databases;
        const QString name = QStringLiteral("qv_tables_%1").arg(m_databases);
        auto db = std::make_unique<TDatabase>(name + (again ? QStringLiteral("b") : QString()));
        if (engine == QLatin1String("sqlite")) {
            db->OpenFile(m_dir.filePath(name + QStringLiteral(".db")));
            return db;
        }
        db->OpenServer(again ? qvtest::TTestServer::Connected(name) : qvtest::TTestServer::NewDatabase(name));
        return db;
    }
    static TTableDef peopleDef() {
        TTableDef d;
        d.TableName = QStringLiteral("QVPeople");
        d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 20)
            .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 20)
            .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date)
            .Add(QStringLiteral("GIFT"), TFieldType::Currency);
        d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
            .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive);
        d.Major = 1;
        return d;
    }
    // A table numbered by the engine alone.
    static TTableDef notesDef() {
        TTableDef d;
        d.TableName = QStringLiteral("QVNotes");
        d.Add(QStringLiteral("NOTE"), TFieldType::String, 40).Add(QStringLiteral("N"), TFieldType::Integer);
        d.AddIndex(QStringLiteral("NOTE"), QStringLiteral("NOTE"), ixCaseInsensitive);
        d.Major = 1;
        return d;
    }
    static void add(TTable& t, const QString& last, const QString& first, const QString& gift = QString()) {
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(last);
        t[QStringLiteral("FIRSTNAME")].SetValue(first);
        if (!gift.isEmpty())
            t[QStringLiteral("GIFT")].SetValue(gift);
        t.Post();
    }
    static QStringList walk(TTable& t, const QString& field) {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t[field].AsString();
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() {
        if (QString::fromUtf8(QTest::currentDataTag()).startsWith(QLatin1String("postgresql")) &&
            !qvtest::TTestServer::Available())
            QSKIP(qvtest::TTestServer::Missing);
    }

    // Records are posted, walked in the program's order of names, found, changed and deleted;
    // values come back as they were typed; a table without a counting field is numbered too.
    void recordsKeptAndFound_data() { engines(); }
    void recordsKeptAndFound() {
        QFETCH(QString, engine);
        auto db = open(engine);
        db->CreateTable(peopleDef());
        TTable t(*db, QStringLiteral("QVPeople"));
        t.Open();
        add(t, QStringLiteral("Zimmer"), QStringLiteral("zoë"), QStringLiteral("12.34"));
        add(t, QStringLiteral("ÉLISE"), QStringLiteral("Ann"));
        add(t, QStringLiteral("adams"), QStringLiteral("Bob"));
        add(t, QStringLiteral("Baker"), QStringLiteral("李"));
        t[QStringLiteral("BIRTHDATE")].AsString(); // the current record is the last one posted
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(walk(t, QStringLiteral("LASTNAME")), QStringList({"adams", "Baker", "ÉLISE", "Zimmer"}));
        QVERIFY(t.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("élise")}, TTable::loCaseInsensitive));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Ann"));
        QVERIFY(t.FindKey({QStringLiteral("ZIMMER"), QStringLiteral("ZOË")}));
        QCOMPARE(t[QStringLiteral("GIFT")].AsString(), QStringLiteral("12.34"));
        t.Edit();
        t[QStringLiteral("BIRTHDATE")].SetValue(QDate(1990, 2, 28));
        t.Post();
        QCOMPARE(t.RecordCount(), 4);
        TTable again(*db, QStringLiteral("QVPeople"));
        again.Open();
        QVERIFY(again.Locate(QStringLiteral("FIRSTNAME"), {QStringLiteral("zoë")}));
        QCOMPARE(again[QStringLiteral("BIRTHDATE")].AsDate(), QDate(1990, 2, 28));
        const int zoe = again[QStringLiteral("MEMBERID")].AsInteger();
        again.Delete();
        add(again, QStringLiteral("Young"), QStringLiteral("Yan"));
        QVERIFY(again[QStringLiteral("MEMBERID")].AsInteger() > zoe); // a number is never handed out twice
        t.Refresh();
        QCOMPARE(t.RecordCount(), 4);

        db->CreateTable(notesDef());
        TTable notes(*db, QStringLiteral("QVNotes"));
        notes.Open();
        for (const char* n : {"b", "C", "a"}) {
            notes.Insert();
            notes[QStringLiteral("NOTE")].SetValue(QString::fromLatin1(n));
            notes.Post();
        }
        notes.SetIndexName(QStringLiteral("NOTE"));
        QCOMPARE(walk(notes, QStringLiteral("NOTE")), QStringList({"a", "b", "C"}));
        notes.First();
        notes.Delete();
        QCOMPARE(walk(notes, QStringLiteral("NOTE")), QStringList({"b", "C"}));
    }

    // Two workstations on one dataset: changes to different records both land; a record the
    // other saved since it was read is not overwritten, the edit stays open with the other's
    // values told, and once re-read it shows what the other saved.
    void workstationsDoNotOverwriteEachOther_data() { engines(); }
    void workstationsDoNotOverwriteEachOther() {
        QFETCH(QString, engine);
        auto mine = open(engine);
        mine->CreateTable(peopleDef());
        TTable t(*mine, QStringLiteral("QVPeople"));
        t.Open();
        add(t, QStringLiteral("Adams"), QStringLiteral("Ann"));
        add(t, QStringLiteral("Baker"), QStringLiteral("Bob"));
        auto theirs = open(engine, true);
        TTable other(*theirs, QStringLiteral("QVPeople"));
        other.Open();

        QVERIFY(t.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("Adams")}));
        t.Edit();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Anna"));
        QVERIFY(other.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("Baker")}));
        other.Edit();
        other[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Robert"));
        other.Post();
        t.Post();
        QVERIFY(other.Locate(QStringLiteral("LASTNAME"), {QStringLiteral("Adams")}));
        other.Refresh();
        QCOMPARE(other[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Anna"));

        other.Edit();
        other[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Annie"));
        t.Edit();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Anne"));
        other.Post();
        QString told;
        try {
            t.Post();
        } catch (const EQvRecordChanged& e) {
            told = e.Summary();
        }
        QVERIFY2(told.contains(QStringLiteral("Annie")), qPrintable(told));
        QCOMPARE(t.State(), TDataSetState::Edit);
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Anne"));
        t.Cancel();
        t.Refresh();
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Annie"));
    }

    // A table brought to a new layout keeps its rows and its numbers.
    void alteredTableKeepsRowsAndNumbers_data() { engines(); }
    void alteredTableKeepsRowsAndNumbers() {
        QFETCH(QString, engine);
        auto db = open(engine);
        db->CreateTable(peopleDef());
        db->CreateTable(notesDef());
        {
            TTable t(*db, QStringLiteral("QVPeople"));
            t.Open();
            for (int i = 0; i < 3; ++i)
                add(t, QStringLiteral("N%1").arg(i), QStringLiteral("F"));
            t.Last();
            t.Delete();
        }
        TTableDef wider = peopleDef();
        wider.Add(QStringLiteral("NICKNAME"), TFieldType::String, 20);
        wider.Minor = 1;
        db->AlterTable(wider);
        TTable t(*db, QStringLiteral("QVPeople"));
        t.Open();
        QCOMPARE(walk(t, QStringLiteral("LASTNAME")), QStringList({"N0", "N1"}));
        add(t, QStringLiteral("N3"), QStringLiteral("F"));
        QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 4);
        int major = 0, minor = 0;
        QVERIFY(db->ReadVersion(QStringLiteral("qvpeople"), major, minor));
        QCOMPARE(minor, 1);
    }

    // A walk reads on past the rows read at first with the rows that follow the last one in the
    // order, wherever the first read ends: among names alike but for case, at empty names (first
    // in an ascending order, last in a descending one, on every engine), within a range and a
    // filter. Indexes made before (the server's without the place of empty values, a file's with
    // an older comparison of names) are made again when the dataset is opened.
    void walkReadsOnInOrder_data() { engines(); }
    void walkReadsOnInOrder() {
        QFETCH(QString, engine);
        auto db = open(engine);
        TTableDef def = peopleDef();
        def.AddIndex(QStringLiteral("FIRSTDOWN"), QStringLiteral("FIRSTNAME"),
                     ixCaseInsensitive | ixDescending);
        db->CreateTable(def);
        {
            TTable t(*db, QStringLiteral("QVPeople"));
            t.Open();
            const QVector<QPair<const char*, const char*>> people{
                {"smith", "Ann"}, {"Brown", nullptr}, {"SMITH", "ann"}, {nullptr, "Zed"},   {"Smith", "Bob"},
                {"brown", "Cy"},  {nullptr, nullptr}, {"Ávila", "Eve"}, {"smith", nullptr}, {"Zoë", "Al"}};
            for (const auto& [last, first] : people) {
                t.Insert();
                if (last)
                    t[QStringLiteral("LASTNAME")].SetValue(QString::fromUtf8(last));
                if (first)
                    t[QStringLiteral("FIRSTNAME")].SetValue(QString::fromUtf8(first));
                t.Post();
            }
        }
        const auto names = [](TTable& t) {
            QStringList out;
            for (t.First(); !t.Eof(); t.Next())
                out << t[QStringLiteral("LASTNAME")].AsString() + QLatin1Char('/') +
                           t[QStringLiteral("FIRSTNAME")].AsString() + QLatin1Char('#') +
                           t[QStringLiteral("MEMBERID")].AsString();
            return out;
        };
        const QStringList byName{"/#7",      "/Zed#4",      "Ávila/Eve#8", "Brown/#2",    "brown/Cy#6",
                                 "smith/#9", "smith/Ann#1", "SMITH/ann#3", "Smith/Bob#5", "Zoë/Al#10"};
        const QStringList firstDown{"/Zed#4",      "Ávila/Eve#8", "brown/Cy#6", "Smith/Bob#5", "smith/Ann#1",
                                    "SMITH/ann#3", "Zoë/Al#10",   "Brown/#2",   "/#7",         "smith/#9"};
        const int old = TTable::IdWindow();
        for (int window = 1; window <= 11; ++window) {
            TTable::SetIdWindow(window);
            TTable t(*db, QStringLiteral("QVPeople"));
            t.SetIndexName(QStringLiteral("NAME"));
            t.Open();
            QCOMPARE(names(t), byName);
            t.SetIndexName(QStringLiteral("FIRSTDOWN"));
            QCOMPARE(names(t), firstDown);
            t.SetIndexName(QStringLiteral("NAME"));
            t.SetRange({QStringLiteral("SMITH")}, {QStringLiteral("smith")});
            QCOMPARE(names(t), byName.mid(5, 4));
            t.CancelRange();
            TTableFilter notBob;
            notBob.Root = TFilterNode::MakeGroup(
                TFilterNode::And,
                {TFilterNode::MakeCondition(QStringLiteral("FIRSTNAME"), TFilterOperator::NotEqual,
                                            {QStringLiteral("Bob")})});
            t.SetFilter(notBob);
            QStringList notBobs = byName;
            notBobs.removeAll(QStringLiteral("Smith/Bob#5"));
            QCOMPARE(names(t), notBobs);
            t.ClearFilter();
            t.FindNearest({QString(), QStringLiteral("A")});
            QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 4);
        }
        TTable::SetIdWindow(old);
        if (engine != QLatin1String("postgresql")) {
            // A file whose indexes an older comparison of names made has them made again.
            db->ExecQuery(QStringLiteral("PRAGMA user_version = 1"));
            db = open(engine, true);
            QCOMPARE(db->ScalarQuery(QStringLiteral("PRAGMA user_version")).toInt(), TCollation::Version);
            return;
        }
        const QString indexDef =
            QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'qvpeople$name'");
        db->ExecQuery(QStringLiteral("DROP INDEX \"QVPeople$NAME\""));
        db->ExecQuery(QStringLiteral("CREATE INDEX \"QVPeople$NAME\" ON \"QVPeople\" (\"LASTNAME\" COLLATE "
                                     "qvnocase, \"FIRSTNAME\" COLLATE qvnocase)"));
        QVERIFY(!db->ScalarQuery(indexDef).toString().contains(QLatin1String("NULLS")));
        db = open(engine, true);
        QVERIFY(db->ScalarQuery(indexDef).toString().contains(QLatin1String("NULLS FIRST")));
    }
};

QTEST_GUILESS_MAIN(TestEngineTables)
#include "tst_enginetables.moc"
