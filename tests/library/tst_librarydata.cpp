/*
 * Checks how the library module builds and upgrades its table and which rules it hangs on the
 * tables it hands out. Each test calls CreateTables first, either on an empty database or over an
 * older layout that it has planted, and then works through NewLibraryTable. Numbering, default
 * values and user stamps come with that handed-out table, not from the database, so rows stored by
 * a plain TTable or by SQL go without them. Such SQL rows also stand in for another copy of the
 * program writing at the same time.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "library/model/TdmLibrary.h"

// The library's table: its layout and upgrades, the numbering of items and the stamps.
class TestLibraryData : public QObject {
    Q_OBJECT

private:
    QvModuleFixture m_fx;
    // The module reads the user from this object when it stamps a row, so a test changes users by
    // setting CurrentUserId here, without building a new module.
    TQVGlobals m_g;
    // Declared last and so destroyed first, ahead of the database and the globals it was built
    // with.
    std::unique_ptr<TdmLibrary> m_dm;

    // Sets nothing but the title; the number and the stamps are left to the table's own rules. The
    // table must be open.
    void addItem(TTable& t, const QString& title) {
        t.Insert();
        t[QStringLiteral("TITLE")].SetValue(title);
        t.Post();
    }

private Q_SLOTS:
    void init() {
        m_fx.Open();
        // m_g outlives the single test and newItemAndStamps leaves it at 9, so the user is set
        // again each time.
        m_g.CurrentUserId = 7;
        m_dm = std::make_unique<TdmLibrary>(m_fx.Db(), m_g);
    }
    void cleanup() {
        // The module goes before the fixture closes the database that it works on.
        m_dm.reset();
        m_fx.Close();
    }

    void createsTableAtItsVersion() {
        m_dm->CreateTables();
        QCOMPARE(m_fx.Version(QStringLiteral("QVLibrry")), QStringLiteral("1.4"));
        QCOMPARE(m_fx.FieldNames(QStringLiteral("QVLibrry")).size(), 18);
        // Each entry is an index name, a colon and its fields in order, parted by semicolons. The
        // lists are compared in order, so a moved or added index fails here too.
        QCOMPARE(
            m_fx.IndexNames(QStringLiteral("QVLibrry")),
            QStringList({QStringLiteral("(primary)"), QStringLiteral("TITLE:TITLE"),
                         QStringLiteral("AUTHOR:AUTHOR;TITLE"), QStringLiteral("CATEGORY:CATEGORY;TITLE"),
                         QStringLiteral("ACQUIRED:ACQUIRED"), QStringLiteral("RETURNED:RETURNED")}));
        // Running the steps again on a current table changes nothing.
        m_dm->CreateTables();
        QCOMPARE(m_fx.Version(QStringLiteral("QVLibrry")), QStringLiteral("1.4"));
    }

    // Titles added ("+T"), deleted ("-T") or stored by SQL with a number ("=T:n"); then the
    // numbers of the remaining items in title order.
    void itemNumbering_data() {
        // A fourth step, "~T", edits the item with that title.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("first item is 1") << QStringList{"+A"} << QList<int>{1};
        QTest::newRow("next is highest plus one") << QStringList{"+A", "+B", "+C"} << QList<int>{1, 2, 3};
        // A, B and C get 1, 2 and 3. With A and B gone the highest is still 3, so D gets 4 and the
        // gaps at 1 and 2 are not filled.
        QTest::newRow("lower ones deleted")
            << QStringList{"+A", "+B", "+C", "-A", "-B", "+D"} << QList<int>{3, 4};
        // A gets 1 and B gets 2. Once B is deleted the highest is 1, so C gets 2: the number of a
        // deleted last item is given out again.
        QTest::newRow("highest deleted") << QStringList{"+A", "+B", "-B", "+C"} << QList<int>{1, 2};
        // The 40 is written behind the back of the open table, with no refresh before C is added,
        // and C must still get 41.
        QTest::newRow("after a number stored elsewhere")
            << QStringList{"+A", "=B:40", "+C"} << QList<int>{1, 40, 41};
        QTest::newRow("editing keeps the number") << QStringList{"+A", "+B", "~A"} << QList<int>{1, 2};
    }
    void itemNumbering() {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, numbers);
        m_dm->CreateTables();
        auto t = m_dm->NewLibraryTable();
        t->Open();
        // The title index decides the order of the final walk, which the expected numbers follow.
        SelectIndex(*t, QStringLiteral("TITLE"));
        for (const QString& s : steps) {
            // Cuts off the sign and then anything from the colon on: "=B:40" becomes "B:40" and
            // then "B".
            const QString title = s.mid(1).section(QLatin1Char(':'), 0, 0);
            if (s.startsWith(QLatin1Char('+'))) {
                addItem(*t, title);
            } else if (s.startsWith(QLatin1Char('-'))) {
                // A title that is not found ends the test here, before Delete could take whichever
                // row is current.
                QVERIFY(t->Locate(QStringLiteral("TITLE"), {title}));
                t->Delete();
            } else if (s.startsWith(QLatin1Char('~'))) {
                QVERIFY(t->Locate(QStringLiteral("TITLE"), {title}));
                t->Edit();
                t->FieldByName(QStringLiteral("AUTHOR"))->SetValue(QStringLiteral("Someone"));
                t->Post();
            } else {
                // The part after the colon is the number, 40 in "=B:40". The insert goes past the
                // table object, so none of its rules run.
                m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVLibrry (ITEMID, TITLE) VALUES (?, ?)"),
                                    {s.section(QLatin1Char(':'), 1).toInt(), title});
            }
        }
        // Brings in the rows that were stored by SQL before they are read back.
        t->Refresh();
        QList<int> got;
        for (t->First(); !t->Eof(); t->Next())
            got << t->FieldByName(QStringLiteral("ITEMID"))->AsInteger();
        QCOMPARE(got, numbers);
    }

    // A save that failed after the item was numbered keeps the number; when another copy of the
    // program saves an item with that number before the next try, the next try takes the
    // following number.
    void numberTakenMeanwhileIsRenumbered() {
        m_dm->CreateTables();
        auto t = m_dm->NewLibraryTable();
        t->Open();
        // Added behind the handlers the module has put on the table, so it refuses the row after
        // they have run. removeLast below then takes off this handler and no other.
        t->BeforePost.append([](TTable&) { throw EQvError(QStringLiteral("refused")); });
        t->Insert();
        t->FieldByName(QStringLiteral("TITLE"))->SetValue(QStringLiteral("Mine"));
        QVERIFY_THROWS_EXCEPTION(EQvError, t->Post());
        // The row is still being inserted and already carries number 1, so a second Post can
        // follow without starting over.
        QCOMPARE(t->State(), TDataSetState::Insert);
        QCOMPARE(t->FieldByName(QStringLiteral("ITEMID"))->AsInteger(), 1);
        // Takes number 1 while the row above is still waiting with the same number.
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVLibrry (ITEMID, TITLE) VALUES (1, 'Other')"));
        t->BeforePost.removeLast();
        // The kept 1 is now in use, so the row gets the highest number plus one, 2, and both items
        // are stored.
        t->Post();
        QCOMPARE(t->FieldByName(QStringLiteral("ITEMID"))->AsInteger(), 2);
        QCOMPARE(m_fx.Db().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVLibrry")).toInt(), 2);
    }

    void newItemAndStamps() {
        m_dm->CreateTables();
        auto t = m_dm->NewLibraryTable();
        t->Open();
        t->Insert();
        // The defaults are there as soon as Insert is called, but the number is still null: it is
        // given at Post, so an item that is never saved uses none.
        QCOMPARE(t->FieldByName(QStringLiteral("MEDIA"))->AsString(), QStringLiteral("Book"));
        QCOMPARE(t->FieldByName(QStringLiteral("ACQUIRED"))->AsDate(), QDate::currentDate());
        QVERIFY(t->FieldByName(QStringLiteral("ITEMID"))->IsNull());
        t->FieldByName(QStringLiteral("TITLE"))->SetValue(QStringLiteral("Psalms"));
        t->Post();
        QCOMPARE(t->FieldByName(QStringLiteral("ADDEDBY"))->AsInteger(), 7);
        QCOMPARE(t->FieldByName(QStringLiteral("CHANGEDBY"))->AsInteger(), 7);
        const QDateTime created = t->FieldByName(QStringLiteral("CREATED"))->AsDateTime();
        // The exact second of the save cannot be known, so anything within a minute of now will
        // do.
        QVERIFY(qAbs(created.secsTo(QDateTime::currentDateTime())) < 60);
        QVERIFY(t->FieldByName(QStringLiteral("VERIFIED"))->IsNull());

        // Another user edits the same item. Only CHANGEDBY moves to 9; who added it, when it was
        // created and its number stay as they were.
        m_g.CurrentUserId = 9;
        t->Edit();
        t->FieldByName(QStringLiteral("BORROWER"))->SetValue(QStringLiteral("Ruth"));
        t->Post();
        QCOMPARE(t->FieldByName(QStringLiteral("ADDEDBY"))->AsInteger(), 7);
        QCOMPARE(t->FieldByName(QStringLiteral("CHANGEDBY"))->AsInteger(), 9);
        QCOMPARE(t->FieldByName(QStringLiteral("CREATED"))->AsDateTime(), created);
        QCOMPARE(t->FieldByName(QStringLiteral("ITEMID"))->AsInteger(), 1);

        // Labels are set on the handed-out table's fields. ADDEDBY is hidden and has its label all
        // the same.
        QCOMPARE(t->FieldByName(QStringLiteral("ISBN"))->DisplayLabel(), QStringLiteral("ISBN #"));
        QCOMPARE(t->FieldByName(QStringLiteral("NRTIMES"))->DisplayLabel(), QStringLiteral("# Times"));
        QVERIFY(!t->FieldByName(QStringLiteral("ITEMID"))->Visible());
        QVERIFY(!t->FieldByName(QStringLiteral("ADDEDBY"))->Visible());
        QCOMPARE(t->FieldByName(QStringLiteral("ADDEDBY"))->DisplayLabel(), QStringLiteral("Added By"));
    }

    void rulesOnlyOnHandedOutObjects() {
        m_dm->CreateTables();
        // Opens the same database table directly, without going through the module.
        TTable plain(m_fx.Db(), QStringLiteral("QVLibrry"));
        plain.Open();
        plain.Insert();
        QVERIFY(plain.FieldByName(QStringLiteral("MEDIA"))->IsNull());
        plain.FieldByName(QStringLiteral("TITLE"))->SetValue(QStringLiteral("Plain"));
        plain.Post();
        QVERIFY(plain.FieldByName(QStringLiteral("ITEMID"))->IsNull());
        QVERIFY(plain.FieldByName(QStringLiteral("CREATED"))->IsNull());
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVLibrry (TITLE) VALUES ('Sql')"));
        // Both rows lack MEDIA, the one from the plain table and the one from SQL. A default in
        // the table definition would have filled in the SQL row.
        QCOMPARE(m_fx.Db()
                     .ScalarQuery(QStringLiteral("SELECT count(*) FROM QVLibrry WHERE MEDIA IS NULL"))
                     .toInt(),
                 2);
    }

    // A 1.2 table numbered by the database, with the year as YEAR and the change as a date,
    // passes through both steps in one opening and keeps its items.
    void upgradeFrom12() {
        // Each field reads name, type and, for text, length. There are 14 of them; the upgrade
        // renames YEAR to PUBYEAR and adds ADDEDBY, CHANGEDBY, CREATED and VERIFIED, which makes
        // the 18 checked below.
        const TTableDef older = OlderLayout(
            QStringLiteral("QVLibrry"), 1, 2,
            {"ITEMID:AutoInc", "TITLE:String:50", "AUTHOR:String:50", "CATEGORY:String:30", "MEDIA:String:20",
             "ACQUIRED:Date", "BORROWER:String:20", "BORROWED:Date", "RETURNED:Date", "NRTIMES:Integer",
             "PUBLISHER:String:20", "ISBN:String:20", "YEAR:String:4", "UPDATED:Date"},
            QStringLiteral("ITEMID"));
        // The numbers 5 and 9 leave gaps on purpose: an upgrade that counted the items anew would
        // turn them into 1 and 2.
        m_fx.MakeOlder(
            older, QStringLiteral("ITEMID, TITLE, YEAR, UPDATED"),
            {{5, QStringLiteral("Hymns"), QStringLiteral("1998"), QStringLiteral("2004-03-02")},
             {9, QStringLiteral("Letters"), QStringLiteral("2001"), QStringLiteral("2005-07-08")}});
        m_dm->CreateTables();
        QCOMPARE(m_fx.Version(QStringLiteral("QVLibrry")), QStringLiteral("1.4"));
        const TTableDef def = m_fx.Db().ReadTableDef(QStringLiteral("QVLibrry"));
        QCOMPARE(def.Fields.size(), 18);
        // The database no longer numbers the items, so the module's own rule has to.
        QCOMPARE(def.Find(QStringLiteral("ITEMID"))->Type, TFieldType::Integer);
        QCOMPARE(def.Find(QStringLiteral("UPDATED"))->Type, TFieldType::DateTime);
        // The last of the 18 fields, so the new ones were put at the end.
        QCOMPARE(def.Find(QStringLiteral("CHANGEDBY"))->FieldNo, 18);
        QVERIFY(!def.Find(QStringLiteral("YEAR")));
        QCOMPARE(def.Find(QStringLiteral("UPDATED"))->Description, QStringLiteral("Updated"));
        QCOMPARE(def.Find(QStringLiteral("ADDEDBY"))->Description, QStringLiteral("Added By"));

        auto t = m_dm->NewLibraryTable();
        t->Open();
        QVERIFY(t->Locate(QStringLiteral("TITLE"), {QStringLiteral("Letters")}));
        QCOMPARE(t->FieldByName(QStringLiteral("ITEMID"))->AsInteger(), 9);
        QCOMPARE(t->FieldByName(QStringLiteral("PUBYEAR"))->AsString(), QStringLiteral("2001"));
        // The old column held a date alone; as a date with time it becomes midnight of that day.
        QCOMPARE(t->FieldByName(QStringLiteral("UPDATED"))->AsDateTime(),
                 QDateTime(QDate(2005, 7, 8), QTime(0, 0)));
        // Numbering continues after the kept items.
        addItem(*t, QStringLiteral("New"));
        // The highest kept number is 9, so the next item gets 10.
        QCOMPARE(t->FieldByName(QStringLiteral("ITEMID"))->AsInteger(), 10);
    }

    void otherVersionsLeftAlone() {
        // A 1.1 table has no upgrade step. CreateTables must neither fail on it nor change its
        // version or its three fields.
        const TTableDef older =
            OlderLayout(QStringLiteral("QVLibrry"), 1, 1,
                        {"ITEMID:AutoInc", "TITLE:String:50", "YEAR:String:4"}, QStringLiteral("ITEMID"));
        m_fx.MakeOlder(older, QStringLiteral("TITLE, YEAR"),
                       {{QStringLiteral("Old"), QStringLiteral("1990")}});
        m_dm->CreateTables();
        QCOMPARE(m_fx.Version(QStringLiteral("QVLibrry")), QStringLiteral("1.1"));
        QCOMPARE(m_fx.FieldNames(QStringLiteral("QVLibrry")),
                 QStringList({QStringLiteral("ITEMID"), QStringLiteral("TITLE"), QStringLiteral("YEAR")}));
    }
};

QV_TEST_MAIN(TestLibraryData)
#include "tst_librarydata.moc"
