/*
 * Compares the finder that searches the register as a name is typed with a lookup list that reads
 * everybody. init() opens a test program and puts in two households and eleven people, chosen for
 * namesakes, accents, an apostrophe and a hyphen. A test attaches a TLookupList to the database
 * with TPeopleFinder::Attach() and then uses the list's ordinary calls, such as Matches(),
 * Resolve() and TextOfKey(). Matches() and Resolve() give entry indexes, which Entry() turns into
 * text, key and detail.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "core/model/EQvError.h"
#include "core/model/TLookupList.h"
#include "core/model/TTable.h"
#include "people/model/TPeopleFinder.h"
#include "people/model/TdmPeople.h"

// Finding people in the register as their names are typed: the same people, in the same order
// and with the same namesake details as a name box that reads the whole register first, without
// reading anybody before something is typed.
class TestPeopleFinder : public QObject {
    Q_OBJECT

private:
    // Owns the database that a finder is attached to. The finders are locals of the tests, so they
    // end before cleanup() takes the program away.
    std::unique_ptr<qvtest::TTestProgram> m_p;

    TDatabase& db() { return *m_p->Database; }
    // The highest id is that of the row just inserted, as the test is the only writer here.
    int addHousehold(const QString& name, const QString& street, const QString& city) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVHouse (FULLNAME, ADDRESS1, CITY) VALUES (?, ?, ?)"),
                       {name, street, city});
        return db().ScalarQuery(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toInt();
    }
    // Plain SQL runs none of the table rules, so the full name is composed here with the same
    // method the rules are tested against. An invalid date is stored as NULL, and family 0 stands
    // for no household.
    int addPerson(const QString& last, const QString& first, int family = 0, const QDate& born = QDate(),
                  int envelope = 0) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID, BIRTHDATE, "
                           "ENVELOPE) VALUES (?, ?, ?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), family,
             born.isValid() ? QVariant(born.toString(Qt::ISODate)) : QVariant(), envelope});
        return db().ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    }
    // Joins text, key and detail into one string per entry. The key is needed because namesakes
    // have the same text, and a swap of the two would otherwise go unseen.
    static QStringList texts(TLookupList& list, const QVector<int>& entries) {
        QStringList out;
        for (int e : entries)
            out << list.Entry(e).Text + QLatin1Char('|') + list.Entry(e).Key.toString() + QLatin1Char('|') +
                       list.Entry(e).Detail;
        return out;
    }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The modules are installed before the dataset is opened.
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        const int elm = addHousehold(QStringLiteral("Bellamy, Keith"), QStringLiteral("12 Elm St"),
                                     QStringLiteral("Riverton"));
        const int farm = addHousehold(QStringLiteral("Bellamy Farm"), QString(), QString());
        // Two people are written exactly "Bellamy, Keith". A third, "BELLAMY, keith", differs in
        // case: a search finds it too, but it does not count as a namesake.
        addPerson(QStringLiteral("Bellamy"), QStringLiteral("Keith"), elm, QDate(1962, 5, 1));
        addPerson(QStringLiteral("Bellamy"), QStringLiteral("Alice"), elm);
        addPerson(QStringLiteral("Bellamy"), QStringLiteral("Keith"), farm, QDate(), 214);
        addPerson(QStringLiteral("BELLAMY"), QStringLiteral("keith"));
        addPerson(QStringLiteral("Keithley"), QStringLiteral("Bell"));
        addPerson(QStringLiteral("Adams"), QStringLiteral("Zoë"));
        addPerson(QStringLiteral("Ångström"), QStringLiteral("Zed"));
        addPerson(QStringLiteral("O'Brien"), QStringLiteral("Seán"));
        addPerson(QStringLiteral("Smith-Jones"), QStringLiteral("Ann"));
        addPerson(QStringLiteral("Ames"), QStringLiteral("Al"));
        addPerson(QStringLiteral("Ames"), QStringLiteral("Alan"));
    }
    void cleanup() { m_p.reset(); }

    // What the words fit, as the box that reads everyone would list it.
    void findsWhatTheWholeListWould_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        const QString keith = QStringLiteral("Bellamy, Keith");
        QTest::newRow("last, first") << "Bellamy, Keith" << QStringList{keith, keith, "BELLAMY, keith"};
        // A typed word fits the start of any word in the name, so "keith bell" also finds
        // "Keithley, Bell".
        QTest::newRow("words in any order")
            << "keith bell" << QStringList{keith, keith, "BELLAMY, keith", "Keithley, Bell"};
        QTest::newRow("start of a name")
            << "bell" << QStringList{"Bellamy, Alice", keith, keith, "BELLAMY, keith", "Keithley, Bell"};
        QTest::newRow("plain letters find accents") << "zoe adams" << QStringList{"Adams, Zoë"};
        QTest::newRow("accents typed") << "ÅNG" << QStringList{"Ångström, Zed"};
        // An apostrophe or a hyphen starts a new word, so "brien" finds O'Brien, here also with
        // the plain "sean" for "Seán".
        QTest::newRow("a name after an apostrophe") << "sean brien" << QStringList{"O'Brien, Seán"};
        QTest::newRow("a name after a hyphen") << "jones" << QStringList{"Smith-Jones, Ann"};
        QTest::newRow("exact before longer") << "Ames, Al" << QStringList{"Ames, Al", "Ames, Alan"};
        // Each typed word needs a word of its own in the name. "Ames, Al" and "Ames, Alan" have
        // just one "Ames", so the second "ames" fits nothing.
        QTest::newRow("one word twice") << "ames ames" << QStringList{};
        QTest::newRow("nobody") << "Quimby" << QStringList{};
    }
    void findsWhatTheWholeListWould() {
        QFETCH(QString, typed);
        QFETCH(QStringList, names);
        TLookupList finder;
        TPeopleFinder::Attach(finder, db());
        const QVector<int> found = finder.Matches(typed);
        QStringList shown;
        for (int e : found)
            shown << finder.Entry(e).Text;
        // The written-out names pin the result itself. The comparison with the whole list further
        // down would also pass if both lists were wrong in the same way.
        QCOMPARE(shown, names);

        auto people = m_p->Dataset->Require<TdmPeople>().NewPeopleTable();
        // The whole list takes its order from this index, and the finder has to give the same
        // order, also among people with equal names.
        people->SetIndexName(QStringLiteral("NAME"));
        people->Open();
        TLookupList whole(people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
        QCOMPARE(texts(finder, found), texts(whole, whole.Matches(typed)));
    }

    // Namesakes are told apart by their household's street and city (or its name), birth year
    // and envelope; a name nobody shares carries nothing.
    void namesakesAreToldApart() {
        TLookupList finder;
        TPeopleFinder::Attach(finder, db());
        QStringList details;
        for (int e : finder.Matches(QStringLiteral("bellamy")))
            details << finder.Entry(e).Detail;
        // The entries are Alice, the two Keiths and the one in other case. The first Keith has an
        // address and a birth date; the second has a household without street or city, so its name
        // is used, and an envelope. Envelope 0 adds nothing.
        QCOMPARE(details, (QStringList{QString(), QStringLiteral("12 Elm St, Riverton · born 1962"),
                                       QStringLiteral("Bellamy Farm · envelope 214"), QString()}));
    }

    // Nobody is read before something is typed; each search reads the register as it is then;
    // a name typed whole picks its person, namesakes are refused; the whole list when asked for.
    void aBoxListThatSearches() {
        TLookupList finder;
        TPeopleFinder::Attach(finder, db());
        QCOMPARE(finder.Count(), 0);
        const int alice =
            db().ScalarQuery(QStringLiteral("SELECT MEMBERID FROM QVPeople WHERE FIRSTNAME = 'Alice'"))
                .toInt();
        QCOMPARE(finder.TextOfKey(alice), QStringLiteral("Bellamy, Alice"));
        // Looking up one name by its key does not fill the list.
        QCOMPARE(finder.Count(), 0);
        QCOMPARE(finder.Entry(finder.Resolve(QStringLiteral("Bellamy, Alice"))).Key.toInt(), alice);
        // Two entries have exactly this text, so picking either would be a guess; Resolve() must
        // throw instead.
        try {
            finder.Resolve(QStringLiteral("Bellamy, Keith"));
            QFAIL("namesakes were not refused");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("There is more than one 'Bellamy, Keith'")),
                     qPrintable(e.Message()));
        }
        // Quinn is added after the finder was attached and after it has searched. She is found all
        // the same, by her last name alone and in small letters.
        const int quinn = addPerson(QStringLiteral("Quimby"), QStringLiteral("Quinn"));
        QCOMPARE(finder.Entry(finder.Resolve(QStringLiteral("quimby"))).Key.toInt(), quinn);
        // The eleven people from init() and Quinn.
        QCOMPARE(finder.ReadAll(), 12);
        QCOMPARE(finder.Entry(finder.IndexOfKey(quinn)).Text, QStringLiteral("Quimby, Quinn"));
    }
};

// The moc output follows for the class above, which is declared in this .cpp file.
QV_TEST_MAIN(TestPeopleFinder)
#include "tst_peoplefinder.moc"
