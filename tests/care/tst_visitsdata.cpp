/*
 * Checks the visits table at the level of its data module: upgrading old layouts, the defaults of
 * a new visit, and the lookups that turn person ids into names. The upgrade cases are rows of data
 * handed to a shared checker, while newVisitAndLookups creates the current tables and posts a
 * visit. Each test opens the database fixture anew and closes it afterwards.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"
#include "QvUpgradeCase.h"

#include "care/model/TdmVisits.h"
#include "core/model/TQVGlobals.h"

// Pastoral-care visits: the 1.1 upgrade, the new-visit date and the two name lookups.
class TestVisitsData : public QObject {
    Q_OBJECT

private:
    QvModuleFixture m_fx;

    static QStringList names(std::initializer_list<const char*> list) {
        QStringList l;
        for (const char* s : list)
            l << QLatin1String(s);
        return l;
    }

private Q_SLOTS:
    void init() { m_fx.Open(); }
    void cleanup() { m_fx.Close(); }

    void upgrades_data() {
        // Defines the columns of the data table, so it has to come before the first newRow.
        qvupgrade::AddColumns();
        // The old layout, written as name, type and, for strings, length. DATE and TYPE are the
        // two columns that the upgrade renames.
        const QStringList visits11 = {"VISITID:AutoInc", "PERSONID:Integer", "DATE:Date", "BEGINTIME:Time",
                                      "ENDTIME:Time",    "TYPE:String:25",   "NOTES:Memo"};
        // DATE becomes VISITDATE and TYPE becomes VISITTYPE, each in its old position, and the
        // stored date must survive the change.
        QTest::newRow("1.1 date") << "QVVisits"
                                  << "1.1" << visits11 << "DATE, TYPE"
                                  << QVariantList{"2002-02-02", "Hospital"} << "1.2"
                                  << names({"VISITID", "PERSONID", "VISITDATE", "BEGINTIME", "ENDTIME",
                                            "VISITTYPE", "NOTES"})
                                  << "VISITDATE=2002-02-02"
                                  // PASTORID is missing from this old layout, so its index is too.
                                  << names({"(primary)", "PERSONID:PERSONID", "VISITDATE:VISITDATE"});
        QTest::newRow("1.1 type") << "QVVisits"
                                  << "1.1" << visits11 << "DATE, TYPE"
                                  << QVariantList{"2002-02-02", "Hospital"} << "1.2"
                                  << names({"VISITID", "PERSONID", "VISITDATE", "BEGINTIME", "ENDTIME",
                                            "VISITTYPE", "NOTES"})
                                  << "VISITTYPE=Hospital" << QStringList();
        // A table marked 1.0 keeps its version, its old column names and its value, although the
        // layout equals that of the 1.1 rows.
        QTest::newRow("1.0 left alone")
            << "QVVisits"
            << "1.0" << visits11 << "DATE, TYPE" << QVariantList{"2002-02-02", "Home"} << "1.0"
            << names({"VISITID", "PERSONID", "DATE", "BEGINTIME", "ENDTIME", "TYPE", "NOTES"}) << "TYPE=Home"
            << QStringList();
    }
    void upgrades() {
        TdmVisits dm(m_fx.Db());
        qvupgrade::Check(m_fx, dm);
    }

    void newVisitAndLookups() {
        auto people = m_fx.MakePeople({QStringLiteral("Dee Hart"), QStringLiteral("Rev. Eli Moss")});
        // Passed to the module below because NewVisitsTable hands out a table only to an
        // administrator.
        TQVGlobals administrator;
        administrator.CurrentUserIsAdmin = true;
        TdmVisits dm(m_fx.Db(), administrator);
        dm.CreateTables();
        auto t = dm.NewVisitsTable();
        // The lookup fields are added while the table is still closed, and PERSON and PASTOR exist
        // on it from here on.
        TdmVisits::AddVisitLookups(*t, people.get());
        QCOMPARE(t->FieldByName(QStringLiteral("PASTOR"))->DisplayLabel(), QStringLiteral("Contacted By"));
        QCOMPARE(t->FieldByName(QStringLiteral("FOLLOWUP"))->DisplayLabel(), QStringLiteral("Follow-up"));
        QVERIFY(!t->FieldByName(QStringLiteral("NOTES"))->Visible());
        t->Open();
        t->Insert();
        QCOMPARE(t->FieldByName(QStringLiteral("VISITDATE"))->AsDate(), QDate::currentDate());
        QVERIFY(t->FieldByName(QStringLiteral("BEGINTIME"))->IsNull());
        // Ids follow the order of the names given to MakePeople: 1 is Dee Hart and 2 is Rev. Eli
        // Moss.
        t->FieldByName(QStringLiteral("PERSONID"))->SetValue(1);
        t->FieldByName(QStringLiteral("PASTORID"))->SetValue(2);
        t->FieldByName(QStringLiteral("NOTES"))->SetValue(QStringLiteral("Line one\nLine two"));
        t->Post();
        QCOMPARE(t->FieldByName(QStringLiteral("PERSON"))->AsString(), QStringLiteral("Dee Hart"));
        QCOMPARE(t->FieldByName(QStringLiteral("PASTOR"))->AsString(), QStringLiteral("Rev. Eli Moss"));
        // Starts with other text to show that loading replaces the buffer and does not append to
        // it.
        QString buffer = QStringLiteral("old");
        TdmVisits::LoadMemoBuffer(buffer, *t->FieldByName(QStringLiteral("NOTES")));
        QCOMPARE(buffer, QStringLiteral("Line one\nLine two"));

        // A table object made directly on QVVisits leaves the date empty, so today's date comes
        // from NewVisitsTable and not from the database table.
        TTable plain(m_fx.Db(), QStringLiteral("QVVisits"));
        plain.Open();
        plain.Insert();
        QVERIFY(plain.FieldByName(QStringLiteral("VISITDATE"))->IsNull());
    }
};

QV_TEST_MAIN(TestVisitsData)
#include "tst_visitsdata.moc"
