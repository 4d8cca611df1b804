/*
 * Runs the codes and people modules against a dataset database made new for each test row. init()
 * raises the run number, puts the globals back to user 7 and opens a database without module
 * tables, so a test first calls CreateTables() or builds an old table by hand. Records then go
 * through the tables handed out by TdmCodes and TdmPeople, where the rules run, and SQL on the
 * same database shows what was really stored. The globals are shared with the modules, so a test
 * steers stamps, labels and the mailing prefix by changing m_g.
 */
#include "QvTest.h"
#include "QvTestServer.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

// The people register and the status codes: rules, lookups, labels and upgrades.
class TestPeopleData : public QObject {
    Q_OBJECT

private:
    // Holds the folders of the runs and removes them when the test object is destroyed.
    QTemporaryDir m_dir;
    // init() raises it before its first use, so the first run works in set1. Both the folder and
    // the dataset name carry the number, which keeps one row's data out of the next.
    int m_run = 0;
    // The modules take it when they are made and still see later changes: a test that switches
    // CurrentUserId from 7 to 9 with a table open expects 9 in the next stamp.
    TQVGlobals m_g;
    // The modules and tables of a test are built on *m_db. They are locals of the test function,
    // so they are gone before cleanup() destroys the database.
    std::unique_ptr<TdmDatabase> m_db;

    QString folder() const { return m_dir.filePath(QStringLiteral("set%1").arg(m_run)); }

    // An empty dataset database, without the modules' tables.
    void openEmpty() {
        // The run's folder is created before OpenDataset() is given its path.
        QDir().mkpath(folder());
        m_db = std::make_unique<TdmDatabase>();
        qvtest::TTestServer::OpenDataset(*m_db, folder(), QStringLiteral("set%1").arg(m_run));
    }
    static QVariant scalar(TDatabase& db, const QString& sql) { return db.ScalarQuery(sql); }

    // Adds the row through Append and Post, so the rules attached to h run as they would for a
    // user. The id is read from the current row after Post, and the table stays on that row for
    // the caller's comparisons.
    static int addHousehold(TTable& h, const QString& last, const QString& first,
                            const QString& mail = QString()) {
        h.Append();
        h[QStringLiteral("LASTNAME")].SetValue(last);
        h[QStringLiteral("FIRSTNAME")].SetValue(first);
        // A null string leaves MAILNAME untouched, so the rule can compose it. An empty but
        // non-null string would still be written to the field.
        if (!mail.isNull())
            h[QStringLiteral("MAILNAME")].SetValue(mail);
        h.Post();
        return h[QStringLiteral("FAMILYID")].AsInteger();
    }

private Q_SLOTS:
    void initTestCase() { qvtest::TTestServer::SkipRunWithoutServer(); }
    // Qt Test calls this before each row of a data-driven test and not just once per function, so
    // two rows never see each other's tables.
    void init() {
        ++m_run;
        // Undoes what an earlier test left in the globals, such as user 9 or the renamed user
        // fields.
        m_g = TQVGlobals();
        m_g.CurrentUserId = 7;
        openEmpty();
    }
    void cleanup() { m_db.reset(); }

    // The order of the seeded rows matters beyond this test: the lookup test stores status 3 and
    // expects to read "Visitor" from it.
    void newCodesTableIsSeeded() {
        TdmCodes codes(*m_db, m_g);
        codes.CreateTables();
        auto q = m_db->OpenQuery(QStringLiteral("SELECT DESCR, VISITOR, ADDED FROM QVCodes ORDER BY CODEID"));
        QStringList rows;
        while (q->next()) {
            // The seeded rows carry no stamp. VISITOR is NULL in the first two, and a NULL turns
            // into an empty text, which is why "Member=" ends at the equals sign.
            QVERIFY(q->value(2).isNull());
            rows << q->value(0).toString() + QLatin1Char('=') + q->value(1).toString();
        }
        QCOMPARE(rows, (QStringList{QStringLiteral("Member="), QStringLiteral("Attender="),
                                    QStringLiteral("Visitor=1")}));
        // Made again on the same dataset, nothing is added.
        TdmCodes(*m_db, m_g).CreateTables();
        QCOMPARE(scalar(*m_db, QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 3);
    }

    // Follows one code through a new record and a later edit by another user. The ADDED pair must
    // survive the edit, while CHANGEDBY names the last user.
    void codeRulesStampOnceAndDefaultVisitor() {
        TdmCodes codes(*m_db, m_g);
        codes.CreateTables();
        auto t = codes.NewCodesTable();
        QCOMPARE((*t)[QStringLiteral("DESCR")].DisplayLabel(), QStringLiteral("Description"));
        QVERIFY(!(*t)[QStringLiteral("CODEID")].Visible());
        t->Open();
        t->Append();
        // The default is there right after Append, before anything is typed or saved.
        QCOMPARE((*t)[QStringLiteral("VISITOR")].Value(), QVariant(false));
        (*t)[QStringLiteral("DESCR")].SetValue(QStringLiteral("Friend"));
        t->Post();
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].AsInteger(), 7);
        const QDateTime added = (*t)[QStringLiteral("ADDED")].AsDateTime();
        QVERIFY(added.isValid());
        // From here user 9 is at work. The record is edited and posted without touching a field,
        // and CHANGEDBY must still become 9 while ADDEDBY stays 7.
        m_g.CurrentUserId = 9;
        t->Edit();
        t->Post();
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].AsInteger(), 7);
        QCOMPARE((*t)[QStringLiteral("ADDED")].AsDateTime(), added);
        QCOMPARE((*t)[QStringLiteral("CHANGEDBY")].AsInteger(), 9);
    }

    // Minor 2 is raised to 3 and minor 1 stays as it is, so the upgrade must look at the stored
    // version and not just at the old DESC column, which both rows have.
    void codesUpgrade_data() {
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("altered");
        QTest::newRow("1.2 gets stamps and DESCR") << 2 << true;
        QTest::newRow("1.1 is left alone") << 1 << false;
    }
    // Builds the old three-field table with one row in it, then lets CreateTables() find it. The
    // single row must still be the single row afterwards, which also shows that an existing table
    // is not seeded.
    void codesUpgrade() {
        QFETCH(int, minor);
        QFETCH(bool, altered);
        TTableDef old;
        old.TableName = QStringLiteral("QVCodes");
        old.Add(QStringLiteral("CODEID"), TFieldType::AutoInc)
            .Add(QStringLiteral("DESC"), TFieldType::String, 30)
            .Add(QStringLiteral("VISITOR"), TFieldType::Boolean);
        old.AddIndex(QString(), QStringLiteral("CODEID"), ixPrimary);
        old.Minor = minor;
        m_db->CreateTable(old);
        // DESC is a reserved word in SQL, so the column name has to stand in quotes.
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVCodes (\"DESC\", VISITOR) VALUES ('Elder', 1)"));
        TdmCodes(*m_db, m_g).CreateTables();
        const TTableDef now = m_db->ReadTableDef(QStringLiteral("QVCodes"));
        QCOMPARE(now.Minor, altered ? 3 : minor);
        // The three old fields and four added ones make 7, with CHANGEDBY in the last place.
        QCOMPARE(now.Fields.size(), altered ? 7 : 3);
        QCOMPARE(scalar(*m_db, QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 1);
        if (altered) {
            // DESCR takes over place 2 from DESC and still reads 'Elder'. The column is therefore
            // renamed with its contents, not dropped and added again at the end.
            QCOMPARE(now.Find(QStringLiteral("DESCR"))->FieldNo, 2);
            QCOMPARE(now.Find(QStringLiteral("CHANGEDBY"))->FieldNo, 7);
            QCOMPARE(scalar(*m_db, QStringLiteral("SELECT DESCR FROM QVCodes")).toString(),
                     QStringLiteral("Elder"));
            // A row from before the upgrade gets no invented date: the new stamp column stays NULL
            // for it.
            QVERIFY(scalar(*m_db, QStringLiteral("SELECT ADDED FROM QVCodes")).isNull());
            // The old table was made with the primary index alone, so one index has been added.
            QCOMPARE(now.Indexes.size(), 2);
        }
    }

    // The separator stays even when one side is empty, giving "Smith, " with its blank at the end,
    // or ", John".
    void personRules_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("empty first name") << "Smith"
                                          << ""
                                          << "Smith, ";
        QTest::newRow("empty last name") << ""
                                         << "John"
                                         << ", John";
        QTest::newRow("both") << "Smith"
                              << "John"
                              << "Smith, John";
        // 30 letters, the two of the separator and 25 more would make 57. Cut to 50, the name
        // keeps 50 - 30 - 2 = 18 letters of the first name.
        QTest::newRow("cut to 50") << QString(30, QLatin1Char('L')) << QString(25, QLatin1Char('F'))
                                   << QString(30, QLatin1Char('L')) + QStringLiteral(", ") +
                                          QString(18, QLatin1Char('F'));
    }
    // Tells apart what happens at Append and what happens at Post by changing the user between the
    // two.
    void personRules() {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, fullName);
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto t = people.NewPeopleTable();
        t->Open();
        // One second is taken off so that a stamp kept in whole seconds does not seem older than
        // the start of the test.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        t->Append();
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].AsInteger(), 7);
        QVERIFY((*t)[QStringLiteral("ADDED")].AsDateTime() >= before);
        // The full name is not composed while the record is being filled in; it appears with Post.
        QVERIFY((*t)[QStringLiteral("FULLNAME")].IsNull());
        (*t)[QStringLiteral("LASTNAME")].SetValue(last);
        (*t)[QStringLiteral("FIRSTNAME")].SetValue(first);
        // The record was begun by user 7 and is saved by user 8. ADDEDBY must keep the 7 from
        // Append and CHANGEDBY must take the 8 from Post, so a new record also gets its CHANGED
        // stamp.
        m_g.CurrentUserId = 8;
        t->Post();
        QCOMPARE((*t)[QStringLiteral("FULLNAME")].AsString(), fullName);
        QCOMPARE((*t)[QStringLiteral("CHANGEDBY")].AsInteger(), 8);
        QCOMPARE((*t)[QStringLiteral("ADDEDBY")].AsInteger(), 7);
        QVERIFY((*t)[QStringLiteral("CHANGED")].AsDateTime() >= before);
    }

    // A last name of blanks counts as no name, and a filled OCCUPATION does not make up for it.
    void aPersonNeedsAName() {
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto t = people.NewPeopleTable();
        t->Open();
        t->Append();
        (*t)[QStringLiteral("OCCUPATION")].SetValue(QStringLiteral("Teacher"));
        (*t)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("  "));
        try {
            t->Post();
            QFAIL("a person without a name was saved");
        } catch (const EQvError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Please enter a last name or a first name."));
        }
        // The refusal leaves the record open in Insert, so what was entered is not lost and can be
        // completed. Nothing has reached the table.
        QCOMPARE(t->State(), TDataSetState::Insert);
        QCOMPARE(scalar(*m_db, QStringLiteral("SELECT count(*) FROM QVPeople")).toInt(), 0);
    }

    // Code 1 is held by three people and refused with that number in the text; code 2 is held by
    // nobody and goes. The seeded codes also number three, so the counts below are taken from
    // QVCodes, not from the people.
    void aStatusCodeInUseIsNotDeleted() {
        TdmCodes codes(*m_db, m_g);
        codes.CreateTables();
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        for (int i = 0; i < 3; ++i)
            m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, STATUSID) VALUES ('Lee', 1)"));
        auto t = codes.NewCodesTable();
        t->Open();
        QVERIFY(t->Locate(QStringLiteral("CODEID"), {1}));
        QCOMPARE(t->DeleteRefusal(),
                 QStringLiteral("This status code is used by 3 people and cannot be deleted."));
        // Delete() refuses by itself and does not rely on the caller having asked DeleteRefusal()
        // first.
        QVERIFY_THROWS_EXCEPTION(EQvError, t->Delete());
        QCOMPARE(scalar(*m_db, QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 3);
        QVERIFY(t->Locate(QStringLiteral("CODEID"), {2}));
        // An empty text means that nothing stands in the way of deleting.
        QVERIFY(t->DeleteRefusal().isEmpty());
        t->Delete();
        QCOMPARE(scalar(*m_db, QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 2);
    }

    // The rules belong to the table objects that NewPeopleTable() and NewHouseholdTable() hand
    // out, not to the database. A TTable opened by name, or an INSERT, stores just what it is
    // given.
    void rulesDoNotRunOnPlainObjectsOrSql() {
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        TTable plain(*m_db, QStringLiteral("QVPeople"));
        plain.Open();
        plain.Append();
        plain[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Smith"));
        plain[QStringLiteral("FULLNAME")].SetValue(QStringLiteral("kept"));
        plain.Post();
        // With the rules attached, Post would have replaced this by "Smith, ".
        QCOMPARE(plain[QStringLiteral("FULLNAME")].AsString(), QStringLiteral("kept"));
        QVERIFY(plain[QStringLiteral("CHANGED")].IsNull());
        QVERIFY(plain[QStringLiteral("ADDED")].IsNull());
        m_db->ExecQuery(QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME) VALUES ('Lee', 'Ann')"));
        // Code that inserts with SQL has to fill the composed names itself, because nothing does
        // it later; here both stay NULL.
        QVERIFY(scalar(*m_db, QStringLiteral("SELECT MAILNAME FROM QVHouse")).isNull());
        QVERIFY(scalar(*m_db, QStringLiteral("SELECT FULLNAME FROM QVHouse")).isNull());
    }

    // Prefix, first name and last name are each followed by a blank, so a composed name ends in
    // one. An empty part is left out together with its blank, which turns prefix "" and first name
    // "" into "Smith ".
    void householdMailName_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mailName");
        QTest::newRow("default prefix") << "Mr. & Mrs."
                                        << "Smith"
                                        << "John" << QString() << "Mr. & Mrs. John Smith ";
        QTest::newRow("empty prefix") << ""
                                      << "Smith"
                                      << "John" << QString() << "John Smith ";
        QTest::newRow("only last name") << ""
                                        << "Smith"
                                        << "" << QString() << "Smith ";
        QTest::newRow("typed is kept") << "Mr. & Mrs."
                                       << "Smith"
                                       << "John"
                                       << "The Smiths"
                                       << "The Smiths";
        // The prefix and "John" with their blanks take 11 + 5 = 16 places. The limit of 40 leaves
        // 24 of the 30 letters, and the blank at the end falls away too.
        QTest::newRow("cut to 40") << "Mr. & Mrs." << QString(30, QLatin1Char('L')) << "John" << QString()
                                   << QStringLiteral("Mr. & Mrs. John ") + QString(24, QLatin1Char('L'));
    }
    void householdMailName() {
        QFETCH(QString, prefix);
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, typed);
        QFETCH(QString, mailName);
        // The prefix comes from the settings, so it is set before the household is posted.
        m_g.Settings.MailingPrefix = prefix;
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto h = people.NewHouseholdTable();
        h->Open();
        addHousehold(*h, last, first, typed);
        QCOMPARE((*h)[QStringLiteral("MAILNAME")].AsString(), mailName);
        // FULLNAME follows the same pattern and limit as for a person, whatever happens to the
        // mail name.
        QCOMPARE((*h)[QStringLiteral("FULLNAME")].AsString(), (last + QStringLiteral(", ") + first).left(50));
        // The rules fill the two names but leave the salutation to the user.
        QVERIFY((*h)[QStringLiteral("SALUTATION")].IsNull());
    }

    // A composed mail name is treated like a typed one once it is stored. Changing John to Jack
    // updates FULLNAME but not MAILNAME, so letters keep the old name until the field is emptied.
    void mailNameIsComposedOnlyWhenEmpty() {
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto h = people.NewHouseholdTable();
        h->Open();
        addHousehold(*h, QStringLiteral("Smith"), QStringLiteral("John"));
        h->Edit();
        (*h)[QStringLiteral("FIRSTNAME")].SetValue(QStringLiteral("Jack"));
        h->Post();
        QCOMPARE((*h)[QStringLiteral("MAILNAME")].AsString(), QStringLiteral("Mr. & Mrs. John Smith "));
        QCOMPARE((*h)[QStringLiteral("FULLNAME")].AsString(), QStringLiteral("Smith, Jack"));
        // Clearing the field is the way to have it composed again, this time from the current
        // first name.
        h->Edit();
        (*h)[QStringLiteral("MAILNAME")].Clear();
        h->Post();
        QCOMPARE((*h)[QStringLiteral("MAILNAME")].AsString(), QStringLiteral("Mr. & Mrs. Jack Smith "));
    }

    void fullAddress_data() {
        QTest::addColumn<QStringList>("parts"); // address 1, address 2, city, state, zip
        QTest::addColumn<QString>("expected");
        // The two blanks before Dallas are the one after the street and the one of the missing
        // second line. The blank after TX is there although no postal code follows.
        QTest::newRow("empty second line keeps its blank")
            << QStringList{"1 Main St", "", "Dallas", "TX", ""} << "1 Main St  Dallas, TX ";
        QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "";
        // Without street and city, no blank or comma is put in front of the state.
        QTest::newRow("state and zip only") << QStringList{"", "", "", "TX", "75001"} << "TX 75001";
        QTest::newRow("full") << QStringList{"1 Main St", "Apt 2", "Dallas", "TX", "75001"}
                              << "1 Main St Apt 2 Dallas, TX 75001";
    }
    void fullAddress() {
        QFETCH(QStringList, parts);
        QFETCH(QString, expected);
        // The method is static and needs no table. The parts are taken by index, so a new row must
        // list all five.
        QCOMPARE(TdmPeople::ComposeFullAddress(parts[0], parts[1], parts[2], parts[3], parts[4]), expected);
    }

    // A people table with its household and status lookups and the one-line address.
    void lookupsShowHouseholdStatusAndAddress() {
        // The codes have to be seeded here, because the person's STATUSID 3 is looked up among
        // them.
        TdmCodes codes(*m_db, m_g);
        codes.CreateTables();
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto h = people.NewHouseholdTable();
        h->Open();
        h->Append();
        (*h)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Smith"));
        (*h)[QStringLiteral("ADDRESS1")].SetValue(QStringLiteral("1 Main St"));
        (*h)[QStringLiteral("CITY")].SetValue(QString(25, QLatin1Char('C')));
        (*h)[QStringLiteral("STATE")].SetValue(QStringLiteral("TX"));
        (*h)[QStringLiteral("SALUTATION")].SetValue(QString(25, QLatin1Char('S')));
        // Post composes the household's FULLNAME "Smith, " and MAILNAME "Mr. & Mrs. Smith ", which
        // the person's lookups are compared with below.
        h->Post();
        const int family = (*h)[QStringLiteral("FAMILYID")].AsInteger();
        auto c = codes.NewCodesTable();
        c->Open();

        auto p = people.NewPeopleTable();
        // The lookup fields are added first, then given their sources, and the calculation handler
        // joins them before Open. The tables c and h are passed as pointers; they are declared
        // before p and so are destroyed after it.
        TdmPeople::AddHouseholdLookups(*p);
        TdmPeople::SetHouseholdLookupSources(*p, c.get(), h.get());
        p->OnCalcFields.append(&TdmPeople::tblMembersCalcFields);
        p->Open();
        p->Append();
        (*p)[QStringLiteral("LASTNAME")].SetValue(QStringLiteral("Smith"));
        (*p)[QStringLiteral("FAMILYID")].SetValue(family);
        (*p)[QStringLiteral("STATUSID")].SetValue(3);
        p->Post();
        QCOMPARE((*p)[QStringLiteral("FAMILY")].AsString(), QStringLiteral("Smith, "));
        QCOMPARE((*p)[QStringLiteral("FAMILY")].DisplayLabel(), QStringLiteral("Household"));
        QCOMPARE((*p)[QStringLiteral("STATUSST")].AsString(), QStringLiteral("Visitor"));
        // The 25 letters entered for the household show as 20 in the person's field. The full
        // address is built from that cut value as well.
        QCOMPARE((*p)[QStringLiteral("CITY")].AsString(), QString(20, QLatin1Char('C')));
        QCOMPARE((*p)[QStringLiteral("SALUTATION")].AsString(), QString(20, QLatin1Char('S')));
        QCOMPARE((*p)[QStringLiteral("MAILNAME")].AsString(), QStringLiteral("Mr. & Mrs. Smith "));
        QCOMPARE((*p)[QStringLiteral("FULLADDRESS")].AsString(),
                 QStringLiteral("1 Main St  ") + QString(20, QLatin1Char('C')) + QStringLiteral(", TX "));
        // An edit of the household is seen by its members at once.
        h->Edit();
        (*h)[QStringLiteral("ADDRESS1")].SetValue(QStringLiteral("2 Elm St"));
        h->Post();
        // Only the household was written. After Refresh the person's row shows the new street
        // without either table being reopened.
        p->Refresh();
        QCOMPARE((*p)[QStringLiteral("ADDRESS1")].AsString(), QStringLiteral("2 Elm St"));
    }

    void labelsAndUserFieldLabels() {
        // The settings count from 0 and the fields from 1: PeopleUser[1] names USER2, and
        // UserDate[3] names USERDATE4. They are filled before NewPeopleTable(), which hands out
        // the table with its labels.
        m_g.DatasetSettings.PeopleUser[1] = QStringLiteral("Baptized by");
        m_g.DatasetSettings.UserDate[3] = QStringLiteral("Baptism");
        TdmPeople people(*m_db, m_g);
        people.CreateTables();
        auto p = people.NewPeopleTable();
        QCOMPARE((*p)[QStringLiteral("USER2")].DisplayLabel(), QStringLiteral("Baptized by"));
        // A user field without a name in the settings falls back to its numbered label.
        QCOMPARE((*p)[QStringLiteral("USER1")].DisplayLabel(), QStringLiteral("User Defined 1"));
        QCOMPARE((*p)[QStringLiteral("USERDATE4")].DisplayLabel(), QStringLiteral("Baptism"));
        QCOMPARE((*p)[QStringLiteral("MARITAL")].DisplayLabel(), QStringLiteral("Marital Status"));
        // The composed name is hidden in the people table but shown in the household table further
        // down.
        QVERIFY(!(*p)[QStringLiteral("FULLNAME")].Visible());
        QVERIFY(!(*p)[QStringLiteral("USERCHECK1")].Visible());
        QVERIFY((*p)[QStringLiteral("DIRECTORDER")].Visible());
        auto h = people.NewHouseholdTable();
        QCOMPARE((*h)[QStringLiteral("ZIP")].DisplayLabel(), QStringLiteral("Postal Code"));
        QVERIFY((*h)[QStringLiteral("FULLNAME")].Visible());
        QVERIFY(!(*h)[QStringLiteral("PHOTO")].Visible());
    }

    // The version alone does not decide. Minor 5 is raised to 7 when the stamps are plain dates,
    // but a minor 5 table that already has date-times is left at 5.
    void peopleUpgrade_data() {
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("withStatus");
        QTest::addColumn<bool>("changedIsDate");
        QTest::addColumn<int>("endMinor");
        QTest::newRow("1.6 with STATUS") << 6 << true << false << 7;
        QTest::newRow("1.6 without STATUS") << 6 << false << false << 7;
        QTest::newRow("1.5 with date stamps") << 5 << false << true << 7;
        QTest::newRow("1.5 already date-times") << 5 << false << false << 5;
    }
    // Takes today's table definition and turns it back into an older one, instead of spelling out
    // the old fields. A field added to PeopleTableDef() therefore changes the count expected
    // below.
    void peopleUpgrade() {
        QFETCH(int, minor);
        QFETCH(bool, withStatus);
        QFETCH(bool, changedIsDate);
        QFETCH(int, endMinor);
        TTableDef old = TdmPeople::PeopleTableDef();
        old.Minor = minor;
        if (withStatus)
            old.Find(QStringLiteral("STATUSID"))->Name = QStringLiteral("STATUS");
        if (changedIsDate) {
            old.Find(QStringLiteral("CHANGED"))->Type = TFieldType::Date;
            old.Find(QStringLiteral("ADDED"))->Type = TFieldType::Date;
        }
        // Only the first index is kept. A table that is raised to 7 ends with 8 indexes again, and
        // the one left alone still has its single one.
        old.Indexes.resize(1);
        m_db->CreateTable(old);
        // The INSERT must name the column as it was called before the upgrade.
        const QString status = withStatus ? QStringLiteral("STATUS") : QStringLiteral("STATUSID");
        const QString stamp =
            changedIsDate ? QStringLiteral("2020-05-06") : QStringLiteral("2020-05-06T10:11:12");
        m_db->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, %1, CHANGED, ADDED) VALUES ('Adams', 4, ?, ?)")
                .arg(status),
            {stamp, stamp});
        TdmPeople(*m_db, m_g).CreateTables();
        const TTableDef now = m_db->ReadTableDef(QStringLiteral("QVPeople"));
        QCOMPARE(now.Minor, endMinor);
        QCOMPARE(now.Fields.size(), 46);
        // STATUSID is in place 10 whether it was renamed from STATUS or not, and the 4 stored
        // under the old name is read from it below.
        QCOMPARE(now.Find(QStringLiteral("STATUSID"))->FieldNo, 10);
        QCOMPARE(now.Find(QStringLiteral("CHANGED"))->Type, TFieldType::DateTime);
        QCOMPARE(now.Indexes.size(), endMinor == 7 ? 8 : 1);
        TTable t(*m_db, QStringLiteral("QVPeople"));
        t.Open();
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t[QStringLiteral("STATUSID")].AsInteger(), 4);
        QCOMPARE(t[QStringLiteral("LASTNAME")].AsString(), QStringLiteral("Adams"));
        // A plain date has no time of day, so it becomes midnight of the same day; a stamp that
        // was already a date-time keeps 10:11:12.
        const QDateTime expected = changedIsDate ? QDateTime(QDate(2020, 5, 6), QTime(0, 0))
                                                 : QDateTime(QDate(2020, 5, 6), QTime(10, 11, 12));
        QCOMPARE(t[QStringLiteral("CHANGED")].AsDateTime(), expected);
        QCOMPARE(t[QStringLiteral("ADDED")].AsDateTime(), expected);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output is included here at the
// end, after the class it describes.
QV_TEST_MAIN(TestPeopleData)
#include "tst_peopledata.moc"
