/*
 * Drives two report windows against a freshly opened test program and checks what they print.
 * People go into the database by SQL, a form is built on it, PrepareReport readies the form's
 * report, and Generate lays that out into a ReportDocument. The checks then read the document's
 * text items in page order, so the position of a name or caption counts as much as its presence.
 * Fields that a test sets on the report directly are set between PrepareReport and Generate. The
 * last case goes through the People Manager instead and reads the text file that was written.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/TUserValues.h"
#include "core/ui/TMainForm.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TDateReportForm.h"
#include "people/ui/TIndividualProfilesForm.h"
#include "people/ui/TPeopleManager.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TTSSetupForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

using qvtest::clickBox;
using qvtest::TDialogScript;
using qvtest::typeInto;

// The Birthday/Anniversary Report (ranges, orders, the year's end) and the Individual Profiles
// (sections, notes over a page break, pastoral care for administrators only).
class TestDateProfiles : public QObject {
    Q_OBJECT

private:
    // Owns the whole program under test. m_p only borrows from it, so it is valid from a
    // successful init() until cleanup() resets this pointer.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;

    auto& db() { return *m_p->Database; }
    // Gives each person a household of their own and returns the new MEMBERID. The household has
    // to be inserted first, because the person's row stores its id.
    int addPerson(const QString& last, const QString& first, const QDate& born, const QDate& married = {},
                  const QString& notes = {}) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, HOMEPHONE) "
                                      "VALUES (?, ?, ?, '555-0100')"),
                       {last, first, TdmPeople::ComposeFullName(last, first)});
        // The highest id is taken to be the row just inserted, which holds while ids grow and
        // nothing else writes in between.
        const int family = db().ScalarQuery(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toInt();
        // An invalid QDate is stored as NULL rather than as an empty string, and a valid one as
        // ISO text such as 1980-12-20. The default married date is invalid, so leaving it out
        // means no anniversary.
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID, BIRTHDATE, "
                           "MARRIED, NOTES) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), family,
             born.isValid() ? QVariant(born.toString(Qt::ISODate)) : QVariant(),
             married.isValid() ? QVariant(married.toString(Qt::ISODate)) : QVariant(), notes});
        return db().ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    }
    // Flattens the pages into one list and skips items that are not text. Page and item order are
    // kept, which lets callers compare indexes to show that one text was placed before another.
    static QStringList texts(const ReportDocument& doc) {
        QStringList out;
        for (const ReportPage& page : doc.Pages)
            for (const ReportItem& it : page.Items)
                if (it.kind == ReportItem::Text)
                    out << it.text;
        return out;
    }
    // The names listed, in order (the people of the fixture are all named "…, Pat").
    static QStringList names(const ReportDocument& doc) {
        QStringList out;
        // Captions and dates lack the ", Pat" ending and drop out here. "Dec20, Pat" is cut at the
        // comma to "Dec20", and a person printed twice would be listed twice.
        for (const QString& t : texts(doc))
            if (t.endsWith(QStringLiteral(", Pat")))
                out << t.section(QLatin1Char(','), 0, 0);
        return out;
    }
    // Each last name spells the birthday, so an expected list can be read without looking up
    // dates. The rows go in neither by name nor by date, so insertion order matches no expected
    // order of several people. Dec20 alone has an anniversary, on 10 January, and Unborn has no
    // birth date and must stay out of every range.
    void addCalendar() {
        addPerson(QStringLiteral("Dec20"), QStringLiteral("Pat"), QDate(1980, 12, 20), QDate(2005, 1, 10));
        addPerson(QStringLiteral("Jan05"), QStringLiteral("Pat"), QDate(1970, 1, 5));
        addPerson(QStringLiteral("Dec01"), QStringLiteral("Pat"), QDate(2001, 12, 1));
        addPerson(QStringLiteral("Jan20"), QStringLiteral("Pat"), QDate(1990, 1, 20));
        addPerson(QStringLiteral("Nov25"), QStringLiteral("Pat"), QDate(1960, 11, 25));
        addPerson(QStringLiteral("Dec31"), QStringLiteral("Pat"), QDate(1999, 12, 31));
        addPerson(QStringLiteral("Unborn"), QStringLiteral("Pat"), QDate());
    }

private Q_SLOTS:
    // A failed QVERIFY leaves init() at once and Qt Test then skips the test function, so no test
    // runs with m_p unset.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_p->Globals.Settings.ChurchName = QStringLiteral("Hillside Chapel");
    }
    void cleanup() { m_w.reset(); }

    void birthdayRanges_data() {
        QTest::addColumn<QList<int>>("range"); // from month, day, thru month, day
        // The enum travels as an int, which Qt Test can store without a metatype declared for it;
        // birthdayRanges() casts it back.
        QTest::addColumn<int>("sortBy");
        QTest::addColumn<QStringList>("listed");
        const QList<int> december{12, 1, 12, 31};
        QTest::newRow("a month, by name")
            << december << int(TDateReport::ByName) << QStringList{"Dec01", "Dec20", "Dec31"};
        QTest::newRow("a month, by day")
            << december << int(TDateReport::ByMonthDay) << QStringList{"Dec01", "Dec20", "Dec31"};
        // Name order would put Dec01 before Nov25, so this row tells the two orders apart.
        QTest::newRow("across months, by day")
            << QList<int>{11, 20, 12, 10} << int(TDateReport::ByMonthDay) << QStringList{"Nov25", "Dec01"};
        // A start later in the year than the end wraps around: 15 December to 15 January takes
        // Dec20, Dec31 and Jan05 but leaves out Dec01 and Jan20. December sorts ahead of January,
        // following the range and not the month number.
        QTest::newRow("over the year's end, by day")
            << QList<int>{12, 15, 1, 15} << int(TDateReport::ByMonthDay)
            << QStringList{"Dec20", "Dec31", "Jan05"};
        QTest::newRow("over the year's end, by name") << QList<int>{12, 15, 1, 15} << int(TDateReport::ByName)
                                                      << QStringList{"Dec20", "Dec31", "Jan05"};
        // ByDate orders by the full birth date including the year: 1970, 1980, 1990, 1999.
        // December and January therefore interleave.
        QTest::newRow("over the year's end, by date") << QList<int>{12, 15, 1, 31} << int(TDateReport::ByDate)
                                                      << QStringList{"Jan05", "Dec20", "Jan20", "Dec31"};
        // Equal ends still match, so both ends of a range are inclusive.
        QTest::newRow("one day") << QList<int>{1, 5, 1, 5} << int(TDateReport::ByName)
                                 << QStringList{"Jan05"};
    }
    void birthdayRanges() {
        QFETCH(QList<int>, range);
        QFETCH(int, sortBy);
        QFETCH(QStringList, listed);
        addCalendar();
        TDateReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        // PrepareReport comes before the fields are set, so nothing runs between these assignments
        // and Generate that could put the window's own values back.
        form.PrepareReport();
        TDateReport& r = form.DateReport();
        r.FromMonth = range[0];
        r.FromDay = range[1];
        r.ThruMonth = range[2];
        r.ThruDay = range[3];
        r.SortBy = TDateReport::TSortBy(sortBy);
        ReportDocument doc;
        QVERIFY(r.Generate(doc));
        QCOMPARE(names(doc), listed);
        // DateType is left alone here, and the title then speaks of birthdays only.
        QVERIFY(texts(doc).contains(QStringLiteral("Birthday Report")));
    }

    // Without the year a birth date reads "Jan 5"; "Both" prints the anniversaries after the
    // birthdays under their own caption, with the year.
    void datesAndBothSections() {
        addCalendar();
        TDateReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        form.PrepareReport();
        TDateReport& r = form.DateReport();
        // 1 to 10 January catches one person per section: Jan05 by birthday, and Dec20 by the
        // wedding on 10 January 2005, which sits on the last day of the range.
        r.FromMonth = 1;
        r.FromDay = 1;
        r.ThruMonth = 1;
        r.ThruDay = 10;
        r.DateType = TDateReport::Both;
        r.ShowBirthdateYear = false;
        ReportDocument doc;
        QVERIFY(r.Generate(doc));
        const QStringList t = texts(doc);
        QVERIFY(t.contains(QStringLiteral("Birthday/Anniversary Report")));
        const int born = t.indexOf(QStringLiteral("Birth Date"));
        const int married = t.indexOf(QStringLiteral("Anniversary Date"));
        // indexOf gives -1 for a missing text, so the first half is needed: without it a missing
        // birthday caption would pass as standing before the other.
        QVERIFY(born >= 0 && married > born);
        // The date must be the item right after the name. If both were missing, -1 would be
        // compared with 0 and the check would still fail.
        QCOMPARE(t.indexOf(QStringLiteral("Jan 5")), t.indexOf(QStringLiteral("Jan05, Pat")) + 1);
        // indexOf finds the first occurrence, so this also shows that Dec20 was not listed among
        // the birthdays, where 20 December is out of range.
        QVERIFY(t.indexOf(QStringLiteral("Dec20, Pat")) > married);
        // The expected text comes from the program's own formatter with default user values, so
        // the check does not fix a date format of its own.
        QVERIFY(t.contains(TUserValues().FormatDate(QDate(2005, 1, 10))));
    }

    // The window as a user fills it: the range over the year's end typed into the number
    // boxes, Month + Day clicked, and the filter kept for the next time.
    void dateReportWindow() {
        addCalendar();
        {
            TDateReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
            form.show();
            QCOMPARE(form.windowTitle(), QStringLiteral("People Birthday/Anniversary Report"));
            QCOMPARE(qvtest::Part<QSpinBox>(form, "seFromDay")->value(), 1);
            // The range starts out ending on the last day of the current month, so the expected
            // value is worked out at run time, for example 30 in April.
            QCOMPARE(qvtest::Part<QSpinBox>(form, "seThruDay")->value(), QDate::currentDate().daysInMonth());
            for (auto [box, value] : {std::pair{qvtest::Part<QSpinBox>(form, "seFromMonth"), "12"},
                                      std::pair{qvtest::Part<QSpinBox>(form, "seFromDay"), "15"},
                                      std::pair{qvtest::Part<QSpinBox>(form, "seThruMonth"), "1"},
                                      std::pair{qvtest::Part<QSpinBox>(form, "seThruDay"), "15"}}) {
                box->setFocus();
                // Ctrl+A selects the old number so that the typing replaces it; otherwise the
                // digits would be added to it. Tab then leaves the box as a user would, which
                // makes the spin box take the value.
                QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
                typeInto(box, QLatin1String(value));
                QTest::keyClick(box, Qt::Key_Tab);
            }
            // The group's button ids are the TSortBy values, so the enum finds the button.
            clickBox(qvtest::Part<QButtonGroup>(form, "rgSortBy")->button(TDateReport::ByMonthDay));
            // Has to follow the typing: this is the step that carries the window's values into the
            // report.
            form.PrepareReport();
            ReportDocument doc;
            QVERIFY(form.DateReport().Generate(doc));
            QCOMPARE(names(doc), (QStringList{"Dec20", "Dec31", "Jan05"}));
        }
    }

    // Every section of a profile, notes that run over the page continuing on the next page,
    // and a profile of a person with nothing more to tell having no empty sections.
    void profileSections() {
        QString notes;
        // Ninety lines are more than the first page holds, which forces the break that the page
        // checks below depend on.
        for (int i = 1; i <= 90; ++i)
            notes += QStringLiteral("Note line %1\n").arg(i);
        const int full =
            addPerson(QStringLiteral("Abernath"), QStringLiteral("Pat"), QDate(1950, 3, 2), {}, notes);
        // No birth date, notes or memberships. The name sorts after Abernath, which puts this
        // profile on the last page.
        addPerson(QStringLiteral("Zephyr"), QStringLiteral("Pat"), QDate());
        db().ExecQuery(QStringLiteral("INSERT INTO QVCells (NAME) VALUES ('Tuesday Circle')"));
        // The literal 1 relies on the circle being the first row of its table in a fresh database,
        // as does the activity id below. Another insert ahead of either would need the id looked
        // up.
        db().ExecQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID) VALUES (1, ?)"), {full});
        db().ExecQuery(QStringLiteral("INSERT INTO QVGroups (DESCR) VALUES ('Choir')"));
        db().ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID) VALUES (1, ?)"), {full});

        TIndividualProfilesForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        for (QCheckBox* b :
             {qvtest::Part<QCheckBox>(form, "cbNotes"), qvtest::Part<QCheckBox>(form, "cbSmallGroups"),
              qvtest::Part<QCheckBox>(form, "cbActivities")})
            b->setChecked(true);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.ProfilesReport().Generate(doc));
        // Two pages at least for Abernath and one for Zephyr. It also guards the page indexes 0
        // and 1 used below.
        QVERIFY(doc.PageCount() >= 3);
        auto pageTexts = [&](int page) {
            QStringList out;
            for (const ReportItem& it : doc.Pages[page].Items)
                if (it.kind == ReportItem::Text)
                    out << it.text;
            return out;
        };
        const QStringList first = pageTexts(0);
        QVERIFY(first.contains(QStringLiteral("Abernath, Pat")));
        QVERIFY(first.contains(QStringLiteral("Notes")));
        QVERIFY(first.contains(QStringLiteral("Note line 1")));
        QVERIFY(!first.contains(QStringLiteral("Note line 90")));
        QVERIFY(pageTexts(1).contains(QStringLiteral("Note line 90")));
        // The other sections follow where the notes end on the second page.
        QVERIFY(pageTexts(1).contains(QStringLiteral("Tuesday Circle")));
        QVERIFY(pageTexts(1).contains(QStringLiteral("Choir")));
        // Every note line printed once, in order.
        const QStringList all = texts(doc);
        // filter() matches parts of strings and so picks up each note item; a line lost or
        // repeated at the page break changes the count.
        QCOMPARE(all.filter(QStringLiteral("Note line ")).size(), 90);
        const QStringList last = pageTexts(doc.PageCount() - 1);
        QVERIFY(last.contains(QStringLiteral("Zephyr, Pat")));
        for (const char* section : {"Notes", "Small Groups", "Activities", "Pastoral Care"})
            QVERIFY2(!last.contains(QLatin1String(section)), section);
    }

    // Pastoral care is printed for administrators only: the box is not offered to others, and
    // a profile asked for with it (as the People Manager asks) leaves it out.
    void careOnlyForAdministrators_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("other user") << false;
    }
    void careOnlyForAdministrators() {
        QFETCH(bool, admin);
        const int person = addPerson(QStringLiteral("Abernath"), QStringLiteral("Pat"), QDate());
        const int pastor = addPerson(QStringLiteral("Pastor"), QStringLiteral("Sam"), QDate());
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVVisits (PERSONID, PASTORID, VISITDATE, NOTES, VISITTYPE) "
                           "VALUES (?, ?, '2026-03-04', 'Grieving her mother', 'Home')"),
            {person, pastor});
        // Set before the form is built, so that the window and the report both work under the same
        // rights.
        m_p->Globals.CurrentUserIsAdmin = admin;
        TIndividualProfilesForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        // The form must be shown first, since isVisible() is false for any child of a hidden
        // window.
        form.show();
        QCOMPARE(qvtest::Part<QCheckBox>(form, "cbPastoralCare")->isVisible(), admin);
        // Narrows the report to one person, hence the single page and no profile for the pastor,
        // who is in the same table.
        form.SetMemberId(person);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.ProfilesReport().Generate(doc));
        QCOMPARE(doc.PageCount(), 1);
        const QStringList t = texts(doc);
        QVERIFY(t.contains(QStringLiteral("Abernath, Pat")));
        QVERIFY(!t.contains(QStringLiteral("Pastor, Sam")));
        // Compared with the flag itself, so one line demands the section for an administrator and
        // its absence for anyone else.
        QCOMPARE(t.contains(QStringLiteral("Pastoral Care")), admin);
        QCOMPARE(t.contains(QStringLiteral("Grieving her mother")), admin);
    }

    // From the People Manager: Print > Individual Profile prints the current person, here to
    // a text file chosen in the output options.
    void profileFromThePeopleManager() {
        addPerson(QStringLiteral("Abernath"), QStringLiteral("Pat"), QDate(1950, 3, 2), {},
                  QStringLiteral("Likes hymns"));
        const int second = addPerson(QStringLiteral("Brook"), QStringLiteral("Pat"), QDate());
        auto* people = qobject_cast<TPeopleManager*>(m_w->Main->OpenManager(TManagerCode::People));
        QVERIFY(people);
        people->GotoPerson(second);
        // Given without an extension; the file is looked for below with ".txt" added.
        const QString out = m_p->Dir.filePath(QStringLiteral("profile"));
        TDialogScript script;
        // The handler must be in place before the trigger, because the output dialog opens and is
        // answered inside that call. The file is read straight afterwards.
        script.On<TTSSetupForm>(
            [&](TTSSetupForm* s) { qvtest::SaveReportTo(s, out, QStringLiteral("(*.txt)")); });
        qvtest::Part<QAction>(people, "acIndividualProfile")->trigger();
        QFile file(out + QStringLiteral(".txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY2(text.contains(QStringLiteral("Brook, Pat")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Abernath")));
        // No message box came up on the way.
        QVERIFY(script.Texts().isEmpty());
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the generated moc code has to be included at
// the end, after the class.
QV_TEST_MAIN(TestDateProfiles)
#include "tst_dateprofiles.moc"
