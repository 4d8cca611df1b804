/*
 * Tests the table layer of small groups and activities: upgrades of older tables, defaults of new
 * records, audit stamps and lookup fields. The upgrade cases are pure data: each row describes an
 * old table and what it must look like afterwards, and qvupgrade::Check carries it out with the
 * data module it is given. The other tests create the current tables through the data modules and
 * then work on table objects obtained from them. TdmActivities also takes the globals, from which
 * the current user's id for the stamps comes.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"
#include "QvUpgradeCase.h"

#include "core/model/TQVGlobals.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"

// Small groups and activities: upgrades of older tables, new-record defaults, audit stamps
// and lookups.
class TestGroupsData : public QObject {
    Q_OBJECT

private:
    QvModuleFixture m_fx;
    // Handed to TdmActivities. It is a member of the test object and outlives each test's data
    // module, while init sets the user id again before each run.
    TQVGlobals m_g;

    // Besides table columns this also builds the expected results of the lookup test, so the
    // entries need not be names.
    static QStringList names(std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l << QLatin1String(s);
        return l;
    }

private Q_SLOTS:
    void init() {
        m_fx.Open();
        m_g.CurrentUserId = 3;
    }
    void cleanup() { m_fx.Close(); }

    void cellsUpgrades_data() {
        // Adds the columns that the rows below must fill in this order: table, old version, its
        // columns, the columns to insert, their values, then the expected version, columns, one
        // field's value and indexes.
        qvupgrade::AddColumns();
        // A column is written as name, type and, for strings, length. The position of TYPE
        // matters, since a later case replaces the entry at index 4.
        const QStringList cells11 = {"CELLID:AutoInc", "PARENTID:Integer", "NAME:String:30",
                                     "ACTIVE:Boolean", "TYPE:String:20",   "STARTED:Date"};
        // TYPE becomes CELLTYPE at the same position and keeps its value, and the indexes on name
        // and on type with name are created.
        QTest::newRow("groups 1.1 with TYPE")
            << "QVCells"
            << "1.1" << cells11 << "NAME, TYPE" << QVariantList{"Hill", "Youth"} << "1.2"
            << names({"CELLID", "PARENTID", "NAME", "ACTIVE", "CELLTYPE", "STARTED"}) << "CELLTYPE=Youth"
            << names({"(primary)", "NAME:NAME", "CELLTYPE:CELLTYPE;NAME"});
        QStringList noType = cells11;
        // Version 1.1 again, but the column already has its new name. There is nothing to rename,
        // yet the indexes and the new version are still expected.
        noType[4] = QStringLiteral("CELLTYPE:String:20");
        QTest::newRow("groups 1.1 without TYPE re-indexed")
            << "QVCells"
            << "1.1" << noType << "NAME, CELLTYPE" << QVariantList{"Hill", "Men"} << "1.2"
            << names({"CELLID", "PARENTID", "NAME", "ACTIVE", "CELLTYPE", "STARTED"}) << "CELLTYPE=Men"
            << names({"(primary)", "NAME:NAME", "CELLTYPE:CELLTYPE;NAME"});
        // Version 1.0 is not picked up by this upgrade: the version stays, the column is still
        // called TYPE and no index is added beyond the primary one.
        QTest::newRow("groups 1.0 left alone")
            << "QVCells"
            << "1.0" << cells11 << "NAME, TYPE" << QVariantList{"Hill", "Youth"} << "1.0"
            << names({"CELLID", "PARENTID", "NAME", "ACTIVE", "TYPE", "STARTED"}) << "TYPE=Youth"
            << names({"(primary)"});
        // DATE is renamed to MEETDATE with its value kept, and the table gains indexes on the
        // group and on the date.
        QTest::newRow("meetings 1.0 DATE")
            << "QVCelMet"
            << "1.0" << names({"MEETID:AutoInc", "CELLID:Integer", "DATE:Date", "LOCATION:String:40"})
            << "CELLID, DATE" << QVariantList{4, "2003-09-14"} << "1.1"
            << names({"MEETID", "CELLID", "MEETDATE", "LOCATION"}) << "MEETDATE=2003-09-14"
            << names({"(primary)", "CELLID:CELLID", "MEETDATE:MEETDATE"});
        QTest::newRow("attendance 1.0 DATE")
            << "QVCelAtt"
            << "1.0"
            << names({"ATTID:AutoInc", "MEETID:Integer", "DATE:Date", "CELLID:Integer", "MEMBERID:Integer",
                      "PRESENT:Boolean"})
            << "MEETID, DATE, PRESENT" << QVariantList{2, "2003-09-21", 1} << "1.1"
            << names({"ATTID", "MEETID", "MEETDATE", "CELLID", "MEMBERID", "PRESENT"})
            << "MEETDATE=2003-09-21" << QStringList();
    }
    void cellsUpgrades() {
        TdmCells dm(m_fx.Db());
        // Check reads the current data row itself, which is why there is no QFETCH here.
        qvupgrade::Check(m_fx, dm);
    }

    void activitiesUpgrades_data() {
        qvupgrade::AddColumns();
        // DESC is an SQL keyword and has to be quoted in the list of columns to insert. DESC
        // becomes DESCR, UPDATED and UPDATEDID become CHANGED and CHANGEDBY in place, and the
        // ADDED pair is appended at the end.
        QTest::newRow("activities 1.1")
            << "QVGroups"
            << "1.1"
            << names({"ACTID:AutoInc", "DESC:String:30", "LEADERID:Integer", "CATEGORY:String:20",
                      "MEETING:String:40", "UPDATED:DateTime", "UPDATEDID:Integer"})
            << "\"DESC\", UPDATEDID" << QVariantList{"Choir", 2} << "1.2"
            << names({"ACTID", "DESCR", "LEADERID", "CATEGORY", "MEETING", "CHANGED", "CHANGEDBY", "ADDED",
                      "ADDEDBY"})
            << "DESCR=Choir" << names({"(primary)", "DESCR:DESCR"});
        // No column is renamed here; the four audit columns are appended behind the existing ones.
        QTest::newRow("memberships 1.1")
            << "QVGrpMem"
            << "1.1"
            << names({"UID:AutoInc", "MEMBERID:Integer", "ACTID:Integer", "BEGINDATE:Date", "ACTIVE:Boolean",
                      "ROLE:String:20", "NOTES:String:80"})
            << "MEMBERID, ROLE" << QVariantList{12, "Alto"} << "1.2"
            << names({"UID", "MEMBERID", "ACTID", "BEGINDATE", "ACTIVE", "ROLE", "NOTES", "ADDED", "ADDEDBY",
                      "CHANGED", "CHANGEDBY"})
            << "ROLE=Alto" << names({"(primary)", "MEMBERID:MEMBERID", "ACTID:ACTID"});
        // The table lacks nearly all of the usual columns but already carries version 1.2. It must
        // stay as it is, which shows that the version decides about the upgrade and not the
        // columns found.
        QTest::newRow("memberships 1.2 left alone")
            << "QVGrpMem"
            << "1.2" << names({"UID:AutoInc", "MEMBERID:Integer"}) << "MEMBERID" << QVariantList{12} << "1.2"
            << names({"UID", "MEMBERID"}) << "MEMBERID=12" << QStringList();
    }
    void activitiesUpgrades() {
        TdmActivities dm(m_fx.Db(), m_g);
        qvupgrade::Check(m_fx, dm);
    }

    void newGroupDefaults() {
        TdmCells dm(m_fx.Db());
        dm.CreateTables();
        auto t = dm.NewCellsTable();
        t->Open();
        // The defaults are read from the record while it is still being inserted; nothing is
        // posted in this test.
        t->Insert();
        QCOMPARE(t->FieldByName(QStringLiteral("ACTIVE"))->Value(), QVariant(true));
        QCOMPARE(t->FieldByName(QStringLiteral("STARTED"))->AsDate(), QDate::currentDate());
        QCOMPARE(t->FieldByName(QStringLiteral("MEETTIME"))->AsTime(), QTime(19, 0));
        QCOMPARE(t->FieldByName(QStringLiteral("MEETFREQ"))->AsString(), QStringLiteral("Weekly"));
        // The names are kept as plain C strings so that each can serve as the failure message as
        // well, telling which field was not null.
        for (const char* empty :
             {"MEETDAY", "MEETLOC", "LEADERID", "INTERN1ID", "INTERN2ID", "PARENTID", "NAME"})
            QVERIFY2(t->FieldByName(QLatin1String(empty))->IsNull(), empty);
        // Membership, meeting and attendance objects have no defaults of their own.
        auto members = dm.NewCellMembersTable();
        members->Open();
        members->Insert();
        // ACTIVE is a telling field to test, because the groups table does fill it on insert.
        QVERIFY(members->FieldByName(QStringLiteral("ACTIVE"))->IsNull());
        QCOMPARE(t->FieldByName(QStringLiteral("MEETFREQ"))->DisplayLabel(),
                 QStringLiteral("Meeting Frequency"));
        // The raw id is hidden from display; the LEADER lookup tested below supplies the person's
        // name.
        QVERIFY(!t->FieldByName(QStringLiteral("LEADERID"))->Visible());
    }

    // Audit stamps of both activity tables: a new row gets both stamps, a later change only
    // the changed ones; plain table objects and SQL get none.
    void activityStamps_data() {
        QTest::addColumn<bool>("members");
        QTest::newRow("activities") << false;
        QTest::newRow("memberships") << true;
    }
    void activityStamps() {
        QFETCH(bool, members);
        TdmActivities dm(m_fx.Db(), m_g);
        dm.CreateTables();
        auto t = members ? dm.NewActMembersTable() : dm.NewActivitiesTable();
        // A text column of the chosen table, because the stamp check writes the three strings
        // below into it.
        const QString field = members ? QStringLiteral("ROLE") : QStringLiteral("DESCR");
        t->Open();
        CheckAuditStamps(*t, m_g.CurrentUserId, field,
                         {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Plain")});
    }

    // Lookups show the person's or group's name, and nothing when it is gone.
    void lookups() {
        // Ann Lee gets id 1 and Bo Park id 2; the statements below refer to them by these numbers.
        auto people = m_fx.MakePeople({QStringLiteral("Ann Lee"), QStringLiteral("Bo Park")});
        TdmCells cells(m_fx.Db());
        TdmActivities acts(m_fx.Db(), m_g);
        cells.CreateTables();
        acts.CreateTables();
        // The rows are numbered as inserted: Parent 1, Child 2, Orphan 3. The ids 99 and 42 belong
        // to nobody and to no group, so they stand for records that are gone.
        m_fx.Db().ExecQuery(
            QStringLiteral("INSERT INTO QVCells (NAME, LEADERID, INTERN1ID, INTERN2ID, PARENTID) "
                           "VALUES ('Parent', 1, NULL, NULL, NULL), ('Child', 2, 1, 99, 1), "
                           "('Orphan', 99, NULL, NULL, 42)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (2, 1), (2, 99)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR, LEADERID) VALUES ('Choir', 2)"));
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID) VALUES (1, 1)"));

        auto groups = cells.NewCellsTable();
        // A second object on the same table serves as the source for parent names, apart from the
        // one whose rows are walked.
        auto parents = cells.NewCellsTable();
        // The lookup fields have to exist before their sources are set, and both steps come before
        // Open. The label can be read in between, since it belongs to the field and not to the
        // data.
        TdmCells::AddCellLookups(*groups);
        QCOMPARE(groups->FieldByName(QStringLiteral("PARENT"))->DisplayLabel(),
                 QStringLiteral("Parent Group"));
        TdmCells::SetCellLookupSources(*groups, people.get(), parents.get());
        groups->Open();
        QStringList got;
        for (groups->First(); !groups->Eof(); groups->Next())
            got << QStringList{groups->FieldByName(QStringLiteral("LEADER"))->AsString(),
                               groups->FieldByName(QStringLiteral("INTERN1"))->AsString(),
                               groups->FieldByName(QStringLiteral("INTERN2"))->AsString(),
                               groups->FieldByName(QStringLiteral("PARENT"))->AsString()}
                       .join(QLatin1Char('|'));
        // Child has leader 2, first intern 1, second intern 99 and parent 1, which gives "Bo
        // Park|Ann Lee||Parent". Orphan's leader 99 and parent 42 are not found, so its four
        // values are empty, as with a null id.
        QCOMPARE(got, names({"Ann Lee|||", "Bo Park|Ann Lee||Parent", "|||"}));

        auto members = cells.NewCellMembersTable();
        TdmCells::AddMemberLookup(*members, people.get());
        // The groups table is used as a source although the loop above left it at its end; the
        // lookup must find group 2 all the same.
        TdmCells::AddCellNameLookup(*members, groups.get());
        members->Open();
        got.clear();
        for (members->First(); !members->Eof(); members->Next())
            got << members->FieldByName(QStringLiteral("MEMBER"))->AsString() + QLatin1Char('|') +
                       members->FieldByName(QStringLiteral("CELLNAME"))->AsString();
        // Member 99 has no person, but the row is still listed and its group's name is still
        // found.
        QCOMPARE(got, names({"Ann Lee|Child", "|Child"}));

        auto activities = acts.NewActivitiesTable();
        TdmActivities::AddActivityLeaderLookup(*activities);
        // AddActivityLeaderLookup takes only the table, so the source is set on the field here,
        // before Open.
        activities->FieldByName(QStringLiteral("LEADER"))->LookupDataSet = people.get();
        activities->Open();
        QCOMPARE(activities->FieldByName(QStringLiteral("LEADER"))->AsString(), QStringLiteral("Bo Park"));
        auto actMembers = acts.NewActMembersTable();
        TdmActivities::AddActivityNameLookup(*actMembers, activities.get());
        TdmActivities::AddActMemberLookup(*actMembers, people.get());
        actMembers->Open();
        // Opening leaves the table on its first row, and there is just one, so no move is needed
        // before reading.
        QCOMPARE(actMembers->FieldByName(QStringLiteral("GROUP"))->AsString(), QStringLiteral("Choir"));
        QCOMPARE(actMembers->FieldByName(QStringLiteral("GROUP"))->DisplayLabel(),
                 QStringLiteral("Activity Name"));
        QCOMPARE(actMembers->FieldByName(QStringLiteral("MEMBER"))->AsString(), QStringLiteral("Ann Lee"));
    }
};

QV_TEST_MAIN(TestGroupsData)
#include "tst_groupsdata.moc"
