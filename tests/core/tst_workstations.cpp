/*
 * Checks what happens when two connections, A and B, edit the same people record. Each test starts
 * from a new dataset holding one person, built through A and opened again through B, and each side
 * works on its own table object. A test saves on one side and looks at whether the other side's
 * save is refused, accepted or can be settled. Results are read back through a third, short-lived
 * connection, so they show what was stored and not what a table object still holds.
 */
#include "QvTest.h"
#include "QvTestServer.h"

#include "core/model/EQvError.h"
#include "core/model/EQvRecordChanged.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TdmPeople.h"

// Two workstations on one dataset: two connections to one database (a file, or a database on
// the server), each with its own table objects, as two program instances have them.
class TestWorkstations : public QObject {
    Q_OBJECT

private:
    // Declared first, so the directory is removed last, after the databases that live in it are
    // gone.
    QTemporaryDir m_dir;
    TQVGlobals m_g;
    // The people modules are built on these databases, so they must be released before them;
    // cleanup() does that explicitly.
    std::unique_ptr<TdmDatabase> m_a, m_b;
    std::unique_ptr<TdmPeople> m_peopleA, m_peopleB;
    // Raised by init() before each test or data row, so a run never meets the records of the one
    // before: set1, set2 and so on.
    int m_run = 0;
    int m_readers = 0;
    QString m_folder;

    // What the dataset holds, read through a connection opened for the question.
    QVariant inFile(const QString& sql) {
        // Each question gets its own connection name (reader1, reader2), and the connection ends
        // with this call. Nothing unsaved in a or b can colour the answer.
        TDatabase reader(QStringLiteral("reader%1").arg(++m_readers));
        qvtest::TTestServer::OpenReader(reader, m_folder, name());
        return reader.ScalarQuery(sql);
    }
    QString name() const { return QStringLiteral("set%1").arg(m_run); }
    // There is no WHERE clause, so this is meaningful only while QVPeople holds a single person.
    // The field goes into the SQL as it stands and must be a column name.
    QVariant stored(const QString& field) {
        return inFile(QStringLiteral("SELECT %1 FROM QVPeople").arg(field));
    }
    // The table comes back open and standing on its first record, which is what it will edit if
    // the test does not move it.
    std::unique_ptr<TTable> openPeople(TdmPeople& module) {
        auto t = module.NewPeopleTable();
        t->Open();
        t->First();
        return t;
    }

private Q_SLOTS:
    void initTestCase() { qvtest::TTestServer::SkipRunWithoutServer(); }
    // The order matters: A is opened and creates the tables before B is opened on the same folder
    // and name, so B finds a dataset that is already there.
    void init() {
        m_folder = m_dir.filePath(QStringLiteral("set%1").arg(++m_run));
        const QString& folder = m_folder;
        QDir().mkpath(folder);
        m_a = std::make_unique<TdmDatabase>(QStringLiteral("A"));
        m_b = std::make_unique<TdmDatabase>(QStringLiteral("B"));
        qvtest::TTestServer::OpenDataset(*m_a, folder, name());
        m_peopleA = std::make_unique<TdmPeople>(*m_a, m_g);
        m_peopleA->CreateTables();
        qvtest::TTestServer::OpenDataset(*m_b, folder, name(), true);
        m_peopleB = std::make_unique<TdmPeople>(*m_b, m_g);
        // FULLNAME is written here by hand as "Smith, John", because plain SQL does not pass
        // through the table objects that are under test.
        m_a->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, OCCUPATION) "
                                      "VALUES ('Smith', 'John', 'Smith, John', 'Teacher')"));
    }
    void cleanup() {
        m_peopleA.reset();
        m_peopleB.reset();
        m_a.reset();
        m_b.reset();
    }

    // fieldA is what the first workstation changes, fieldB what the second one changes, and how
    // picks the way out after the refusal.
    void theSecondSaveIsRefusedAndCanBeSettled_data() {
        QTest::addColumn<QString>("fieldA");
        QTest::addColumn<QString>("fieldB");
        QTest::addColumn<QString>("how");
        QTest::newRow("same field, keep editing") << "OCCUPATION"
                                                  << "OCCUPATION"
                                                  << "keep";
        QTest::newRow("other fields, reload") << "OCCUPATION"
                                              << "LASTNAME"
                                              << "reload";
        QTest::newRow("names, save over") << "FIRSTNAME"
                                          << "LASTNAME"
                                          << "overwrite";
    }
    void theSecondSaveIsRefusedAndCanBeSettled() {
        QFETCH(QString, fieldA);
        QFETCH(QString, fieldB);
        QFETCH(QString, how);
        auto a = openPeople(*m_peopleA);
        auto b = openPeople(*m_peopleB);
        // Both edits begin before either is saved, so both start from the same stored record.
        a->Edit();
        b->Edit();
        (*a)[fieldA].SetValue(QStringLiteral("Alpha"));
        (*b)[fieldB].SetValue(QStringLiteral("Beta"));
        // The first save goes through. It makes the record that b is editing out of date.
        a->Post();
        try {
            b->Post();
            QFAIL("the second save wrote over the first");
        } catch (const EQvRecordChanged& clash) {
            QCOMPARE(clash.Message(), QStringLiteral("This record was changed by another user"));
            QVERIFY(!clash.Differences().isEmpty());
            // Theirs carries the stored value, here what a wrote. In the names row a's save also
            // changes FULLNAME, so the edited field has to come before the composed name in the
            // list.
            QCOMPARE(clash.Differences().first().Theirs, QStringLiteral("Alpha"));
        }
        QCOMPARE(b->State(), TDataSetState::Edit); // the edit stays open
        QCOMPARE((*b)[fieldB].AsString(), QStringLiteral("Beta"));
        QCOMPARE(stored(fieldA).toString(), QStringLiteral("Alpha"));
        if (how == QLatin1String("reload")) {
            // Reloading gives up b's unsaved LASTNAME "Beta" and shows a's OCCUPATION "Alpha"
            // instead.
            b->ReloadRecord();
            QCOMPARE(b->State(), TDataSetState::Browse);
            QCOMPARE((*b)[fieldA].AsString(), QStringLiteral("Alpha"));
        } else if (how == QLatin1String("overwrite")) {
            // b read FIRSTNAME "John" before a changed it to "Alpha". Writing the whole record
            // puts "John" back beside LASTNAME "Beta", so the composed name must become "Beta,
            // John".
            b->PostOverwriting();
            QCOMPARE(stored(fieldB).toString(), QStringLiteral("Beta"));
            QCOMPARE(stored(fieldA).toString(), QStringLiteral("John")); // b's whole record
        } else {
            // The edit was still open after the refusal. Giving it up here leaves a's value as the
            // stored one.
            b->Cancel();
        }
        // Whatever was chosen, the composed name agrees with the names stored.
        QCOMPARE(stored(QStringLiteral("FULLNAME")).toString(),
                 stored(QStringLiteral("LASTNAME")).toString() + QStringLiteral(", ") +
                     stored(QStringLiteral("FIRSTNAME")).toString());
    }

    // b still shows the record as read before a saved: its edit stands on what it shows, so the
    // save is refused. Once b has moved (or read the record afresh) it edits what is stored.
    void aSaveAfterTheOtherSavedStandsOnWhatWasShown_data() {
        QTest::addColumn<bool>("movedMeanwhile");
        QTest::newRow("stale screen") << false;
        QTest::newRow("moved after the other saved") << true;
    }
    void aSaveAfterTheOtherSavedStandsOnWhatWasShown() {
        QFETCH(bool, movedMeanwhile);
        auto a = openPeople(*m_peopleA);
        auto b = openPeople(*m_peopleB);
        // Taken before a saves, so that a later rise can only come from a change made after this
        // point.
        const quint64 before = m_b->ExternalChangeCount();
        a->Edit();
        (*a)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Smyth"));
        a->Post();
        if (movedMeanwhile) {
            // A move made once the other's save is known here (a server tells of it on its own
            // time, a moment later).
            QTRY_VERIFY(m_b->ExternalChangeCount() > before);
            // Moving makes b read the record again, so the edit that follows starts from "Smyth".
            b->First();
        }
        b->Edit();
        (*b)[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Jon"));
        if (movedMeanwhile) {
            // Accepted, because b now edits the record as stored. The name is composed from a's
            // "Smyth" and b's "Jon".
            b->Post();
            QCOMPARE(stored(QStringLiteral("FULLNAME")).toString(), QStringLiteral("Smyth, Jon"));
            return;
        }
        try {
            b->Post();
            QFAIL("a save over a stale screen went through");
        } catch (const EQvRecordChanged& clash) {
            QStringList theirs;
            // Each entry reads as label=value, using the display label and not the column name,
            // for example "Last Name=Smyth".
            for (const auto& d : clash.Differences())
                theirs << d.Label + QLatin1Char('=') + d.Theirs;
            QVERIFY2(theirs.contains(QStringLiteral("Last Name=Smyth")), qPrintable(theirs.join(u'|')));
            QVERIFY2(!theirs.join(u'|').contains(QStringLiteral("Changed")), qPrintable(theirs.join(u'|')));
        }
        // The refused save left nothing behind: a's last name is stored and b's "Jon" is not.
        QCOMPARE(stored(QStringLiteral("FULLNAME")).toString(), QStringLiteral("Smyth, John"));
    }

    void aRecordDeletedMeanwhileIsSaidSo() {
        auto a = openPeople(*m_peopleA);
        auto b = openPeople(*m_peopleB);
        b->Edit();
        (*b)[QStringLiteral("OCCUPATION")].SetValue(QStringLiteral("Nurse"));
        // This removes the only person while b has an edit open on it.
        a->Delete();
        QVERIFY_THROWS_EXCEPTION(EQvError, b->Post());
        // The failed save must not bring the deleted person back as a new row.
        QCOMPARE(inFile(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt(), 0);
    }

    void aWalkInProgressDoesNotLockTheOtherObjectsSave() {
        // The names are padded to three digits, P000 to P299, so that they sort in number order.
        // With Smith there are 301 people.
        for (int i = 0; i < 300; ++i)
            m_a->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME) VALUES (?, 'X')"),
                           {QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'))});
        auto walker = openPeople(*m_peopleA);
        for (int i = 0; i < 200; ++i) // far enough to read the rows in order
            walker->Next();
        // The other program saves meanwhile; this one's walk holds an older view of the file.
        m_b->ExecQuery(QStringLiteral("UPDATE QVPeople SET OCCUPATION = 'Clerk' WHERE LASTNAME = 'P001'"));
        // The editor shares connection A with the walker, so its save happens while that
        // connection has a walk under way.
        auto editor = openPeople(*m_peopleA);
        editor->Edit();
        (*editor)[QStringLiteral("OCCUPATION")].SetValue(QStringLiteral("Pastor"));
        editor->Post();
        // The walk must survive the save. After 201 steps through 301 records it cannot have
        // reached the end.
        walker->Next();
        QVERIFY(!walker->Eof());
        // Both saves are in the file.
        QCOMPARE(inFile(QStringLiteral("SELECT OCCUPATION FROM QVPeople WHERE LASTNAME = 'P001'")).toString(),
                 QStringLiteral("Clerk"));
        // Exactly one row has the editor's value, so its save touched its own record and left the
        // "Clerk" row alone.
        QCOMPARE(inFile(QStringLiteral("SELECT count(*) FROM QVPeople WHERE OCCUPATION = 'Pastor'")).toInt(),
                 1);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it.
QV_TEST_MAIN(TestWorkstations)
#include "tst_workstations.moc"
