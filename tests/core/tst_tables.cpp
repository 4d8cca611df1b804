#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TDataModule.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"

#include <QAbstractItemModelTester>
#include <QProcess>
#include <QStandardPaths>

// The table layer: definitions, versions and alters, the cursor, rules, several objects on
// one table, other processes, and the grid model.
class TestTables : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
    int m_run = 0;

    static TTableDef peopleDef() {
        TTableDef d;
        d.TableName = QStringLiteral("QVPeople");
        d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 10)
            .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 10)
            .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date)
            .Add(QStringLiteral("GIFT"), TFieldType::Currency)
            .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
        d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
            .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
            .AddIndex(QStringLiteral("BIRTHDATE"), QStringLiteral("BIRTHDATE"), ixDescending);
        d.Major = 1;
        d.Minor = 2;
        return d;
    }

    void addPerson(TTable& t, const QString& last, const QString& first, const QDate& born = QDate(),
                   const QString& gift = QString()) {
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(last);
        t[QStringLiteral("FIRSTNAME")].SetValue(first);
        if (born.isValid())
            t[QStringLiteral("BIRTHDATE")].SetValue(born);
        if (!gift.isEmpty())
            t[QStringLiteral("GIFT")].SetValue(gift);
        t.Post();
    }

    QStringList walk(TTable& t, const QString& field = QStringLiteral("FIRSTNAME")) {
        QStringList names;
        for (t.First(); !t.Eof(); t.Next())
            names << t[field].AsString();
        return names;
    }

private Q_SLOTS:
    void init() {
        m_db = std::make_unique<TDatabase>(QStringLiteral("test%1").arg(++m_run));
        m_db->OpenFile(m_dir.filePath(QStringLiteral("db%1.db").arg(m_run)));
        m_db->CreateTable(peopleDef());
    }
    void cleanup() { m_db.reset(); }

    void createReadsBackDefinitionsAndVersion() {
        QVERIFY(m_db->TableExists(QStringLiteral("qvpeople")));
        int major = 0, minor = 0;
        QVERIFY(m_db->ReadVersion(QStringLiteral("QVPeople"), major, minor));
        QCOMPARE(major, 1);
        QCOMPARE(minor, 2);
        const TTableDef back = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(back.Fields.size(), 6);
        QCOMPARE(back.Fields[1].Name, QStringLiteral("LASTNAME"));
        QCOMPARE(back.Fields[1].Size, 10);
        QCOMPARE(back.Fields[3].Type, TFieldType::Date);
        QCOMPARE(back.Indexes.size(), 3);
        QVERIFY(back.Indexes[1].Options.testFlag(ixCaseInsensitive));
    }

    void valuesAreCutConvertedAndExact() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Longfellow-Smythe"), QStringLiteral("Ann"), QDate(1980, 2, 29),
                  QStringLiteral("0.1"));
        QCOMPARE(t[QStringLiteral("LASTNAME")].AsString(), QStringLiteral("Longfellow")); // cut to 10
        QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 1);
        QCOMPARE(t[QStringLiteral("BIRTHDATE")].AsDate(), QDate(1980, 2, 29));
        TCurrency sum;
        for (int i = 0; i < 3; ++i)
            sum += t[QStringLiteral("GIFT")].AsCurrency();
        QCOMPARE(sum.ToString(2), QStringLiteral("0.30"));
        QCOMPARE(sum, TCurrency::FromString(QStringLiteral("0.3")));
        QVERIFY(t[QStringLiteral("ACTIVE")].IsNull());
        QVERIFY_THROWS_EXCEPTION(EQvError, t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("x")));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.FieldByName(QStringLiteral("NOPE")));
    }

    void alterMatchesFieldsByNumber() {
        {
            TTable t(*m_db, QStringLiteral("QVPeople"));
            t.Open();
            addPerson(t, QStringLiteral("Adams"), QStringLiteral("Amy"), QDate(1970, 5, 6));
            addPerson(t, QStringLiteral("Baker"), QStringLiteral("Bob"), QDate(1971, 7, 8));
            addPerson(t, QStringLiteral("Clark"), QStringLiteral("Cid"));
            t.Last();
            t.Delete(); // number 3 stays used
        }
        TTableSpec spec{peopleDef(), {}};
        spec.Def.Minor = 3;
        TUpgradeStep step;
        step.Applies = TUpgradeStep::AtVersion(1, 2);
        step.Changes = {TFieldChange::RenameField(QStringLiteral("FIRSTNAME"), QStringLiteral("GIVENNAME")),
                        TFieldChange::RetypeField(QStringLiteral("BIRTHDATE"), TFieldType::DateTime),
                        TFieldChange::AddField(QStringLiteral("NOTES"), TFieldType::Memo),
                        TFieldChange::InsertField(1, QStringLiteral("TITLE"), TFieldType::String, 5)};
        QVector<TIndexDef> indexes = peopleDef().Indexes;
        indexes[1].Fields = QStringLiteral("LASTNAME;GIVENNAME");
        step.Indexes = indexes;
        step.NewMinor = 3;
        spec.Steps = {step};
        CreateOrUpgradeTable(*m_db, spec);

        const TTableDef after = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(after.Minor, 3);
        QCOMPARE(after.Fields[1].Name, QStringLiteral("TITLE"));
        QCOMPARE(after.Find(QStringLiteral("GIVENNAME"))->FieldNo, 3);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(t[QStringLiteral("GIVENNAME")].AsString(), QStringLiteral("Amy"));
        QCOMPARE(t[QStringLiteral("BIRTHDATE")].AsDateTime(), QDateTime(QDate(1970, 5, 6), QTime(0, 0)));
        QVERIFY(t[QStringLiteral("NOTES")].IsNull());
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Dunn"));
        t.Post();
        QCOMPARE(t[QStringLiteral("MEMBERID")].AsInteger(), 4); // never reused

        // Run again: the table is current, nothing is altered.
        const quint64 changes = m_db->ChangeCount(QStringLiteral("QVPeople"));
        CreateOrUpgradeTable(*m_db, spec);
        QCOMPARE(m_db->ChangeCount(QStringLiteral("QVPeople")), changes);
    }

    void renameOfMissingFieldOnlyReplacesIndexes() {
        TTableSpec spec{peopleDef(), {}};
        TUpgradeStep step;
        step.Applies = TUpgradeStep::BelowVersion(1, 3);
        step.Changes = {TFieldChange::RenameField(QStringLiteral("GONE"), QStringLiteral("NEW"))};
        QVector<TIndexDef> indexes = peopleDef().Indexes;
        indexes.removeLast();
        step.Indexes = indexes;
        step.NewMinor = 3;
        spec.Steps = {step};
        CreateOrUpgradeTable(*m_db, spec);
        const TTableDef after = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(after.Fields.size(), 6);
        QCOMPARE(after.Indexes.size(), 2);
        QCOMPARE(after.Minor, 3);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.SetIndexName(QStringLiteral("BIRTHDATE")));
    }

    void cursorMovesAndKeepsBofEof() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        QVERIFY(t.Bof() && t.Eof() && t.IsEmpty());
        for (const char* n : {"Cy", "Al", "Bo"})
            addPerson(t, QStringLiteral("Smith"), QLatin1String(n));
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("Al"), QStringLiteral("Bo"), QStringLiteral("Cy")}));
        t.Last();
        QVERIFY(t.Eof() && !t.Bof());
        t.Next();
        QVERIFY(t.Eof());
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Cy"));
        t.First();
        t.Prior();
        QVERIFY(t.Bof());
        QCOMPARE(t.MoveBy(5), 2);
        QVERIFY(t.Eof());
        QCOMPARE(t.RecNo(), 3);
        const auto mark = t.GetBookmark();
        t.First();
        QVERIFY(t.GotoBookmark(mark));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Cy"));
        SelectIndex(t, QStringLiteral("PrimaryKey"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("Cy"), QStringLiteral("Al"), QStringLiteral("Bo")}));
    }

    // A record just posted is current and can be edited at once, even in a table that was
    // empty when it was opened.
    void postedRecordCanBeEditedAtOnce() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Smith"), QStringLiteral("Al"));
        t.Edit();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Alan"));
        t.Post();
        QCOMPARE(m_db->ScalarQuery(QStringLiteral("SELECT FIRSTNAME FROM QVPeople")).toString(),
                 QStringLiteral("Alan"));
        QCOMPARE(t.RecordCount(), 1);
    }

    void rangesOnCaseInsensitiveAndDescendingIndexes() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("smith"), QStringLiteral("a"), QDate(2000, 1, 1));
        addPerson(t, QStringLiteral("Smith"), QStringLiteral("b"), QDate(1990, 1, 1));
        addPerson(t, QStringLiteral("SMITH"), QStringLiteral("c"), QDate(1980, 1, 1));
        addPerson(t, QStringLiteral("Jones"), QStringLiteral("d"), QDate(1970, 1, 1));
        addPerson(t, QStringLiteral("Young"), QStringLiteral("e"));
        t.SetIndexName(QStringLiteral("NAME"));
        t.SetRange({QStringLiteral("Smith")}, {QStringLiteral("Smith")});
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(t.RecordCount(), 3);
        t.SetRange({QStringLiteral("a")}, {QStringLiteral("s")});
        QCOMPARE(walk(t), QStringList{QStringLiteral("d")});
        t.CancelRange();
        QCOMPARE(t.RecordCount(), 5);

        t.SetIndexName(QStringLiteral("BIRTHDATE"));
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                       QStringLiteral("d"), QStringLiteral("e")}));
        // Nearest on a descending date: the first birth date not after the one asked for.
        t.FindNearest({QDate(1985, 6, 1)});
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("c"));
        QVERIFY(t.FindKey({QDate(1990, 1, 1)}));
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("b"));
        QVERIFY(!t.FindKey({QDate(1991, 1, 1)}));
        t.SetRange({QDate(1975, 1, 1)}, {QDate(1995, 1, 1)});
        QCOMPARE(walk(t), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
    }

    void locate_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("options");
        QTest::addColumn<QString>("found");
        QTest::newRow("exact") << QStringLiteral("McDonald") << 0 << QStringLiteral("b");
        QTest::newRow("exact, case differs") << QStringLiteral("mcdonald") << 0 << QString();
        QTest::newRow("without case")
            << QStringLiteral("mcdonald") << int(TTable::loCaseInsensitive) << QStringLiteral("b");
        QTest::newRow("partial") << QStringLiteral("McD") << int(TTable::loPartialKey) << QStringLiteral("b");
        QTest::newRow("partial, case differs")
            << QStringLiteral("mcd") << int(TTable::loPartialKey) << QString();
        QTest::newRow("partial without case")
            << QStringLiteral("mcd") << int(TTable::loPartialKey | TTable::loCaseInsensitive)
            << QStringLiteral("b");
        QTest::newRow("wildcards are text") << QStringLiteral("M%") << int(TTable::loPartialKey) << QString();
        QTest::newRow("quote") << QStringLiteral("O'Neil") << 0 << QStringLiteral("c");
    }
    void locate() {
        QFETCH(QString, value);
        QFETCH(int, options);
        QFETCH(QString, found);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"));
        addPerson(t, QStringLiteral("McDonald"), QStringLiteral("b"));
        addPerson(t, QStringLiteral("O'Neil"), QStringLiteral("c"));
        t.First();
        const bool ok =
            t.Locate(QStringLiteral("LASTNAME"), {value}, TTable::TLocateOptions::fromInt(options));
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(t[QStringLiteral("FIRSTNAME")].AsString(), found.isEmpty() ? QStringLiteral("a") : found);
    }

    void filtersBindValues() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"), QDate(1970, 1, 1));
        addPerson(t, QStringLiteral("x'OR 1=1"), QStringLiteral("b"), QDate(1990, 1, 1));
        addPerson(t, QStringLiteral("Ames"), QStringLiteral("c"));
        TTableFilter f;
        f.Root = TFilterNode::MakeGroup(
            TFilterNode::Or, {TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Like,
                                                         {QStringLiteral("a*s")}),
                              TFilterNode::MakeCondition(QStringLiteral("BIRTHDATE"),
                                                         TFilterOperator::Greater, {QDate(1980, 1, 1)})});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        f.Root = TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Equal,
                                            {QStringLiteral("x'OR 1=1")});
        t.SetFilter(f);
        QCOMPARE(walk(t), QStringList{QStringLiteral("b")});
        TTableFilter bad;
        bad.Root =
            TFilterNode::MakeCondition(QStringLiteral("LASTNAME\" OR 1=1 --"), TFilterOperator::IsNull);
        QVERIFY_THROWS_EXCEPTION(EQvError, t.SetFilter(bad));
        QCOMPARE(t.RecordCount(), 1); // the old filter stays
        t.ClearFilter();
        QCOMPARE(t.RecordCount(), 3);
    }

    void hooksRunInOrderAndRulesCanRefuse() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        QStringList log;
        t.OnNewRecord << [&](TTable& tt) {
            log << QStringLiteral("new");
            tt[QStringLiteral("ACTIVE")].SetValue(true);
        };
        t.BeforePost << [&](TTable& tt) {
            log << QStringLiteral("before-post");
            if (tt[QStringLiteral("LASTNAME")].IsNull())
                throw EQvError(QStringLiteral("A last name is needed"));
        };
        t.AfterPost << [&](TTable&) { log << QStringLiteral("after-post"); };
        t.BeforeDelete << [&](TTable&) { log << QStringLiteral("before-delete"); };
        t.AfterDelete << [&](TTable&) { log << QStringLiteral("after-delete"); };
        TField* full = t.AddCalcField(QStringLiteral("FULLNAME"), TFieldType::String, 30);
        t.OnCalcFields << [&](TTable& tt) {
            tt[QStringLiteral("FULLNAME")].SetValue(tt[QStringLiteral("FIRSTNAME")].AsString() +
                                                    QLatin1Char(' ') +
                                                    tt[QStringLiteral("LASTNAME")].AsString());
        };
        t.Open();
        t.Insert();
        t[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Ann"));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.Post());
        QCOMPARE(t.State(), TDataSetState::Insert); // the refused record is still being edited
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Lee"));
        QCOMPARE(full->AsString(), QStringLiteral("Ann Lee"));
        t.Post();
        QVERIFY(t[QStringLiteral("ACTIVE")].AsBoolean());
        t.Delete();
        QCOMPARE(log, QStringList({QStringLiteral("new"), QStringLiteral("before-post"),
                                   QStringLiteral("before-post"), QStringLiteral("after-post"),
                                   QStringLiteral("before-delete"), QStringLiteral("after-delete")}));
        // Plain SQL bypasses the rules.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (FIRSTNAME) VALUES (?)"),
                        {QStringLiteral("Raw")});
        t.Refresh();
        QCOMPARE(t.RecordCount(), 1);
    }

    void lookupFieldsFollowTheOtherTable() {
        TTableDef codes;
        codes.TableName = QStringLiteral("QVCodes");
        codes.Add(QStringLiteral("CODEID"), TFieldType::AutoInc)
            .Add(QStringLiteral("DESC"), TFieldType::String, 20);
        codes.AddIndex(QString(), QStringLiteral("CODEID"), ixPrimary);
        m_db->CreateTable(codes);
        TTableDef def = peopleDef();
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESC) VALUES ('Member'), ('Visitor')"));
        TTable c(*m_db, QStringLiteral("QVCodes"));
        c.Open();
        TTable t(*m_db, QStringLiteral("QVPeople"));
        // GIFT stands in for a status number here.
        t.AddLookupField(QStringLiteral("STATUS"), QStringLiteral("MEMBERID"), &c, QStringLiteral("CODEID"),
                         QStringLiteral("DESC"), TFieldType::String, 20);
        t.Open();
        addPerson(t, QStringLiteral("A"), QStringLiteral("a"));
        addPerson(t, QStringLiteral("B"), QStringLiteral("b"));
        addPerson(t, QStringLiteral("C"), QStringLiteral("c"));
        t.First();
        QCOMPARE(t[QStringLiteral("STATUS")].AsString(), QStringLiteral("Member"));
        QCOMPARE(t.ValueAt(1, t.FieldByName(QStringLiteral("STATUS"))->Index()).toString(),
                 QStringLiteral("Visitor"));
        c.Last();
        c.Edit();
        c[QStringLiteral("DESC")].SetValue(QStringLiteral("Guest"));
        c.Post();
        QCOMPARE(t.ValueAt(1, t.FieldByName(QStringLiteral("STATUS"))->Index()).toString(),
                 QStringLiteral("Guest"));
        QVERIFY(t.ValueAt(2, t.FieldByName(QStringLiteral("STATUS"))->Index()).isNull());
    }

    void twoObjectsOnOneTable() {
        TTable a(*m_db, QStringLiteral("QVPeople"));
        TTable b(*m_db, QStringLiteral("QVPeople"));
        a.Open();
        b.Open();
        addPerson(a, QStringLiteral("Adams"), QStringLiteral("a"));
        QCOMPARE(b.RecordCount(), 1);
        b.First();
        b.Edit();
        b[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Amy"));
        b.Post();
        a.First();
        QCOMPARE(a[QStringLiteral("FIRSTNAME")].AsString(), QStringLiteral("Amy"));
        a.Delete();
        QVERIFY(b.IsEmpty());
    }

    void anotherProcessSeesCommittedRowsAndLocksAreReported() {
        const QString sqlite = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (sqlite.isEmpty())
            QSKIP("the sqlite3 command is not installed");
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        addPerson(t, QStringLiteral("Adams"), QStringLiteral("a"));
        QProcess p;
        p.start(sqlite,
                {m_db->FileName(),
                 QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES ('Baker', 'b');")});
        QVERIFY(p.waitForFinished());
        QCOMPARE(p.exitCode(), 0);
        t.First(); // looks for changes made elsewhere
        QCOMPARE(t.RecordCount(), 2);

        // A writer that holds the lock: our post fails with a clear message and writes nothing.
        TDatabase other(QStringLiteral("other"));
        other.OpenFile(m_db->FileName());
        other.BeginTransaction();
        other.ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME) VALUES ('Held')"));
        m_db->SetBusyTimeout(200);
        t.Insert();
        t[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Blocked"));
        try {
            t.Post();
            QFAIL("the post should have been refused");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("in use by another program")),
                     qPrintable(e.Message()));
        }
        QCOMPARE(t.State(), TDataSetState::Insert);
        other.Commit();
        t.Post(); // once the lock is gone the same record goes in
        t.Refresh();
        QCOMPARE(t.RecordCount(), 4);
    }

    void gridModelIsConsistent() {
        TTable t(*m_db, QStringLiteral("QVPeople"));
        SetFieldDisplay(t, QStringLiteral("LASTNAME"), QStringLiteral("Last Name"), true);
        SetFieldDisplay(t, QStringLiteral("MEMBERID"), QString(), false);
        SetFieldDisplay(t, QStringLiteral("MISSING"), QStringLiteral("x"), true);
        t.Open();
        for (int i = 0; i < 300; ++i)
            addPerson(t, QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("f"));
        TTableModel model(&t);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(model.rowCount(), 300);
        QCOMPARE(model.columnCount(), 5);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
        t.SetIndexName(QStringLiteral("NAME"));
        QCOMPARE(model.data(model.index(299, 0)).toString(), QStringLiteral("P299"));
        t.Last();
        t.Delete();
        QCOMPARE(model.rowCount(), 299);
    }
};

QV_TEST_MAIN(TestTables)
#include "tst_tables.moc"
