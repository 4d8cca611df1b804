/*
 * Runs typed text through TUserValues and TLookupList and checks the date, time or list entry that
 * comes out, or the EQvError that refuses it. Qt Test runs a slot once for each row of its _data
 * slot, and the parsing slots take an invalid QDate or QTime as the mark of text to be refused.
 * They name the US English locale outright, so the machine's settings play no part. The list slots
 * open the fixture, make and open a people table, then build the list on it, in that order.
 */
#include "QvModuleFixture.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TLookupList.h"
#include "core/model/TUserValues.h"

// What the program reads from typed text, the same in every box, grid cell and dialog: dates,
// times and the entry a typed name stands for.
class TestTypedValues : public QObject {
    Q_OBJECT

private:
    QvModuleFixture m_fx;

private Q_SLOTS:
    // An invalid expected date: the text is refused, never read as another date.
    void datesAreReadWhole_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("day, month name, year") << "15 Mar 2025" << QDate(2025, 3, 15);
        QTest::newRow("month name first") << "Sep 1, 2026" << QDate(2026, 9, 1);
        QTest::newRow("leading zero, month name") << "01 Sep 2026" << QDate(2026, 9, 1);
        // 31 cannot be a month, so this row pins the order month, day; 01/01/2025 reads the same
        // either way and pins the zeros.
        QTest::newRow("numbers, month first") << "12/31/2025" << QDate(2025, 12, 31);
        QTest::newRow("numbers with zeros") << "01/01/2025" << QDate(2025, 1, 1);
        // The short year belongs to this century: 26 has to give 2026, not 1926.
        QTest::newRow("two-digit year") << "12/21/26" << QDate(2026, 12, 21);
        QTest::newRow("ISO") << "2025-03-15" << QDate(2025, 3, 15);
        // The day must not roll over into March.
        QTest::newRow("no such day") << "31 Feb 2026" << QDate();
        // Read day first this would be 13 January; the order is not swapped to make a date fit.
        QTest::newRow("no such month") << "13/01/2025" << QDate();
        QTest::newRow("a time") << "8:30 PM" << QDate();
        QTest::newRow("words") << "next Tuesday" << QDate();
    }
    void datesAreReadWhole() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        const TUserValues values(QLocale(QLocale::English, QLocale::UnitedStates));
        if (date.isValid()) {
            QCOMPARE(values.ParseDate(typed), date);
            return;
        }
        try {
            // The call has to throw. If it returns, QFAIL ends the row as a failure, whatever date
            // came back.
            values.ParseDate(typed);
            QFAIL("read as a date");
        } catch (const EQvError& e) {
            // The message quotes the text exactly as typed, for example '31 Feb 2026' is not a
            // valid date.
            QCOMPARE(e.Message(), QStringLiteral("'%1' is not a valid date.").arg(typed));
        }
    }

    void timesAreReadWhole_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("time");
        QTest::newRow("12-hour") << "7:00 PM" << QTime(19, 0);
        QTest::newRow("24-hour") << "19:00" << QTime(19, 0);
        QTest::newRow("hour and am/pm") << "7 pm" << QTime(19, 0);
        // Without a separator the last two digits are the minutes: 1930 splits into 19 and 30.
        QTest::newRow("digits together") << "1930" << QTime(19, 30);
        // Twelve is the special hour: 12:00 PM stays 12, while 12:15 am goes back to hour 0.
        QTest::newRow("noon") << "12:00 PM" << QTime(12, 0);
        QTest::newRow("midnight") << "12:15 am" << QTime(0, 15);
        QTest::newRow("seconds") << "9:30:45" << QTime(9, 30, 45);
        // Seconds need their colon; 9:30 45 must not pass as 9:30:45 or be cut to 9:30.
        QTest::newRow("a number after a gap") << "9:30 45" << QTime();
        QTest::newRow("no such hour") << "25:00" << QTime();
        // An am/pm mark limits the hour to twelve, so 13 pm is refused although 13:00 alone would
        // be a time.
        QTest::newRow("13 in the afternoon") << "13 pm" << QTime();
        QTest::newRow("a date") << "3/15/2025" << QTime();
    }
    void timesAreReadWhole() {
        QFETCH(QString, typed);
        QFETCH(QTime, time);
        const TUserValues values(QLocale(QLocale::English, QLocale::UnitedStates));
        if (time.isValid()) {
            QCOMPARE(values.ParseTime(typed), time);
            return;
        }
        // Here the type of the exception is enough; its text is not compared.
        QVERIFY_THROWS_EXCEPTION(EQvError, values.ParseTime(typed));
    }

    // The C locale names no country and is expected to give the same twelve-hour clock as the
    // United States; Germany gets 24 hours. The minute keeps its zero in both forms.
    void timesAreShownOnTheCountrysClock() {
        QCOMPARE(TUserValues(QLocale::c()).FormatTime(QTime(19, 5)), QStringLiteral("7:05 PM"));
        QCOMPARE(TUserValues(QLocale(QLocale::English, QLocale::UnitedStates)).FormatTime(QTime(19, 5)),
                 QStringLiteral("7:05 PM"));
        QCOMPARE(TUserValues(QLocale(QLocale::German, QLocale::Germany)).FormatTime(QTime(19, 5)),
                 QStringLiteral("19:05"));
    }

    // A name typed as a whole finds its person; what fits several is not guessed.
    void namesAreFoundAsTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // the entry's text, or the start of the refusal
        QTest::newRow("last, first") << "Bellamy, Keith"
                                     << "Bellamy, Keith";
        QTest::newRow("first last") << "Keith Bellamy"
                                    << "Bellamy, Keith";
        QTest::newRow("any case, any accent") << "bellamy, KEITH"
                                              << "Bellamy, Keith";
        // Fiona shares the last name, but the r after the comma leaves Robert alone.
        QTest::newRow("start of one name") << "stanbury, r"
                                           << "Stanbury, Robert";
        // This text also begins "Ames, Alan"; a whole match has to win before the starts of names
        // are counted.
        QTest::newRow("exact before longer") << "Ames, Al"
                                             << "Ames, Al";
        QTest::newRow("accents folded") << "Zoe Adams"
                                        << "Adams, Zoë";
        // Alice, Caleb and Keith Bellamy all begin with it, hence the 3 in the message.
        QTest::newRow("several fit") << "bell"
                                     << "'bell' fits 3 entries";
        // A whole match does not help when two entries carry the same text, so this refusal has
        // its own wording.
        QTest::newRow("namesakes") << "Thackery, Joel"
                                   << "There is more than one 'Thackery, Joel'";
        QTest::newRow("nobody") << "Quimby"
                                << "'Quimby' is not in the list.";
        // Each typed word needs a part of the name to itself: "Ames, Al" has one Ames, and the
        // second word finds nothing.
        QTest::newRow("one word twice") << "Ames Ames"
                                        << "'Ames Ames' is not in the list.";
    }
    void namesAreFoundAsTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        m_fx.Open();
        auto people = m_fx.MakePeople({"Adams, Zoë", "Ames, Al", "Ames, Alan", "Bellamy, Alice",
                                       "Bellamy, Caleb", "Bellamy, Keith", "Stanbury, Fiona",
                                       "Stanbury, Robert", "Thackery, Joel", "Thackery, Joel"});
        people->Open();
        TLookupList list(people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
        try {
            // One column serves both outcomes. In a row that expects a refusal, an entry found by
            // mistake fails here, because its text is not the message.
            QCOMPARE(list.Entry(list.Resolve(typed)).Text, found);
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().startsWith(found), qPrintable(e.Message()));
        }
    }

    // Two people of one name are listed with what tells them apart; the others are not.
    void namesakesCarryTheirDetail() {
        m_fx.Open();
        auto people = m_fx.MakePeople({"Thackery, Joel", "Thackery, Joel", "Thackery, Ruth"});
        // The detail is built from column 0 of the record at the given position; the function is
        // in place before the table is opened and the list is made.
        people->RecordDetail = [](TTable& t, int position) {
            return QStringLiteral("no. %1").arg(t.ValueAt(position, 0).toInt());
        };
        people->Open();
        TLookupList list(people.get(), QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
        // Both words count as starts of names: "thack" fits all three people, "jo" leaves out
        // Ruth.
        const QVector<int> found = list.Matches(QStringLiteral("thack jo"));
        QCOMPARE(found.size(), 2);
        QCOMPARE(list.Entry(found[0]).Detail, QStringLiteral("no. 1"));
        QCOMPARE(list.Entry(found[1]).Detail, QStringLiteral("no. 2"));
        // Ruth shares a last name but not a whole name, so her detail stays empty.
        QCOMPARE(list.Entry(list.Resolve(QStringLiteral("Ruth"))).Detail, QString());
        // A person added later is found too.
        m_fx.Db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (FULLNAME) VALUES ('Thackery, Zed')"));
        QCOMPARE(list.Entry(list.Resolve(QStringLiteral("zed"))).Text, QStringLiteral("Thackery, Zed"));
    }
};

// The class is declared in this source file, so its moc output has to be included after it.
QV_TEST_MAIN(TestTypedValues)
#include "tst_typedvalues.moc"
