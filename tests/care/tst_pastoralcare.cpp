/*
 * Checks the visits module and its report without opening windows. Each test opens a fresh program
 * with the data modules installed and an administrator signed in, adds people by SQL and visits
 * through a visits table object, then reads the results from that table or from a generated
 * ReportDocument. Report tests flatten the document into a list of texts in reading order and
 * compare contents, order and page numbers. The right to read visits is taken from the program's
 * globals, so changing the flag there affects the module already in use.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVDataModules.h"
#include "care/model/TVisitationsReport.h"
#include "care/model/TdmVisits.h"
#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "shared/model/ReportDocument.h"

// Pastoral care without windows: who may see visits, Copy of a visit, and the report of one
// visit or of a person's history with notes that go on over page breaks.
class TestPastoralCare : public QObject {
    Q_OBJECT

private:
    // Made anew for each test and released in cleanup(); the modules reached through visits() and
    // db() belong to it.
    std::unique_ptr<qvtest::TTestProgram> m_p;

    const TdmVisits& visits() { return m_p->Dataset->Require<TdmVisits>(); }
    TDatabase& db() { return visits().Database(); }
    // A person with a household and a status; returns MEMBERID.
    int addPerson(const QString& first, const QString& last) {
        db().ExecQuery(QStringLiteral("INSERT INTO QVCodes (DESCR) VALUES ('Member')"));
        // Takes the highest id as that of the row just added, as the household and person queries
        // below do too; this works as long as ids only grow.
        const int code = db().ScalarQuery(QStringLiteral("SELECT max(CODEID) FROM QVCodes")).toInt();
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, CITY, STATE, "
                           "ZIP, HOMEPHONE) VALUES (?, ?, ?, '12 Elm Street', 'Springfield', 'IL', "
                           "'62701', '555-0101')"),
            {last, first, last + QStringLiteral(", ") + first});
        const int family = db().ScalarQuery(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toInt();
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (FIRSTNAME, LASTNAME, FULLNAME, FAMILYID, STATUSID, "
                           "RELATION) VALUES (?, ?, ?, ?, ?, 'Head')"),
            {first, last, last + QStringLiteral(", ") + first, family, code});
        return db().ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    }
    // Goes through the table object, so the defaults of a new visit apply before the values are
    // set. The table must already be open. A pastor of 0 means none and leaves PASTORID empty. The
    // id is read after Post, while the table still stands on the new record.
    int addVisit(TTable& t, int person, const QDate& date, const QString& notes, int pastor = 0) {
        t.Insert();
        t[QStringLiteral("PERSONID")].SetValue(person);
        t[QStringLiteral("VISITDATE")].SetValue(date);
        if (pastor)
            t[QStringLiteral("PASTORID")].SetValue(pastor);
        t[QStringLiteral("NOTES")].SetValue(notes);
        t.Post();
        return t[QStringLiteral("VISITID")].AsInteger();
    }
    // Every text of the document in reading order, page after page.
    static QStringList texts(const ReportDocument& doc, QVector<int>* pageOf = nullptr) {
        // pageOf, when given, gets one entry for each text, so pageOf[i] is the zero-based page on
        // which all[i] is printed.
        QStringList all;
        for (int p = 0; p < doc.Pages.size(); ++p)
            for (const ReportDocument::Row& row : ReportDocument::TextRows(doc.Pages[p]))
                for (const ReportItem* t : row.texts) {
                    all << t->text;
                    if (pageOf)
                        *pageOf << p;
                }
        return all;
    }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The modules are installed before the program opens; visits() needs TdmVisits to be
        // present in the data set.
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        m_p->Globals.CurrentUserIsAdmin = true;
    }
    void cleanup() { m_p.reset(); }

    // Only an administrator gets table objects on the visits or a report of them.
    void onlyAdministratorsReadVisits() {
        const int person = addPerson(QStringLiteral("Ada"), QStringLiteral("Quinn"));
        {
            // The inner block ends the life of this table before the right is withdrawn, so what
            // follows depends only on new requests.
            auto t = visits().NewVisitsTable();
            t->Open();
            addVisit(*t, person, QDate(2026, 3, 1), QStringLiteral("Private words"));
        }
        m_p->Globals.CurrentUserIsAdmin = false;
        QVERIFY(!visits().MayReadVisits());
        QVERIFY_THROWS_EXCEPTION(EQvError, visits().NewVisitsTable());
        // The report object can be made without the right; the refusal comes from Generate, when
        // it needs the visits.
        TVisitationsReport report(m_p->Globals.ReportSetup, false, visits());
        report.MemberId = person;
        ReportDocument doc;
        QVERIFY_THROWS_EXCEPTION(EQvError, report.Generate(doc));
        // Looks at the document after the exception as well: whatever was put into it before the
        // refusal must not include the notes.
        QVERIFY(!texts(doc).join(QLatin1Char(' ')).contains(QStringLiteral("Private")));
        // A module made only to create the table lets nobody read.
        TdmVisits plain(db());
        QVERIFY(!plain.MayReadVisits());
    }

    void copyOfAVisit_data() {
        QTest::addColumn<bool>("withTimes");
        QTest::newRow("with date, times and follow-up") << true;
        QTest::newRow("without times") << false;
    }
    void copyOfAVisit() {
        QFETCH(bool, withTimes);
        const int person = addPerson(QStringLiteral("Ben"), QStringLiteral("Ray"));
        const int pastor = addPerson(QStringLiteral("Eli"), QStringLiteral("Moss"));
        auto t = visits().NewVisitsTable();
        t->Open();
        t->Insert();
        QCOMPARE((*t)[QStringLiteral("VISITDATE")].AsDate(), QDate::currentDate()); // a new visit is today's
        (*t)[QStringLiteral("PERSONID")].SetValue(person);
        (*t)[QStringLiteral("PASTORID")].SetValue(pastor);
        (*t)[QStringLiteral("VISITTYPE")].SetValue(QStringLiteral("Hospital"));
        (*t)[QStringLiteral("LOCATION")].SetValue(QStringLiteral("St. Luke's"));
        (*t)[QStringLiteral("SUBJECT")].SetValue(QStringLiteral("Surgery"));
        (*t)[QStringLiteral("NOTES")].SetValue(QStringLiteral("Recovering well."));
        // One case gives the visit its own past date, times and follow-up. The other clears the
        // date that Insert had filled in, so the original is stored without one.
        if (withTimes) {
            (*t)[QStringLiteral("VISITDATE")].SetValue(QDate(2025, 5, 4));
            (*t)[QStringLiteral("BEGINTIME")].SetValue(QTime(14, 30));
            (*t)[QStringLiteral("ENDTIME")].SetValue(QTime(15, 15));
            (*t)[QStringLiteral("FOLLOWUP")].SetValue(QDate(2025, 5, 18));
        } else {
            (*t)[QStringLiteral("VISITDATE")].SetValue(QVariant());
        }
        t->Post();
        const int original = (*t)[QStringLiteral("VISITID")].AsInteger();
        // Copies the record the table stands on, which is the one just posted. The table is left
        // in Insert state and the copy has no stored row until the next Post.
        TdmVisits::InsertCopy(*t);
        QCOMPARE(t->State(), TDataSetState::Insert);
        t->Post();
        QVERIFY((*t)[QStringLiteral("VISITID")].AsInteger() != original);
        // The field's name is passed as the message, so a failure tells which field was not
        // carried over.
        for (const char* f : {"PERSONID", "PASTORID", "VISITTYPE", "LOCATION", "SUBJECT", "NOTES"})
            QVERIFY2(!(*t)[QLatin1String(f)].IsNull(), f);
        QCOMPARE((*t)[QStringLiteral("NOTES")].AsString(), QStringLiteral("Recovering well."));
        if (withTimes) {
            // The copy keeps 4 May 2025 from the original; today's date is used only when the
            // original has none.
            QCOMPARE((*t)[QStringLiteral("VISITDATE")].AsDate(), QDate(2025, 5, 4));
            QCOMPARE((*t)[QStringLiteral("BEGINTIME")].Value().toTime(), QTime(14, 30));
            QCOMPARE((*t)[QStringLiteral("FOLLOWUP")].AsDate(), QDate(2025, 5, 18));
        } else {
            // An empty date leaves the new visit its own default; empty times stay empty.
            QCOMPARE((*t)[QStringLiteral("VISITDATE")].AsDate(), QDate::currentDate());
            QVERIFY((*t)[QStringLiteral("BEGINTIME")].IsNull());
            QVERIFY((*t)[QStringLiteral("ENDTIME")].IsNull());
            QVERIFY((*t)[QStringLiteral("FOLLOWUP")].IsNull());
        }
    }

    // The history of a person: one person block at the top, the visits newest first (two on
    // one day: the later entered first), a rule under each; other people's visits are not there.
    void historyNewestFirst() {
        const int person = addPerson(QStringLiteral("Cora"), QStringLiteral("Lind"));
        const int other = addPerson(QStringLiteral("Dan"), QStringLiteral("Oak"));
        const int pastor = addPerson(QStringLiteral("Eli"), QStringLiteral("Moss"));
        auto t = visits().NewVisitsTable();
        t->Open();
        // Entered out of date order, so the sorting has to come from the report. The other
        // person's visit of 1 July 2025 is the newest of all and would head the list if the report
        // did not select by person.
        addVisit(*t, person, QDate(2024, 1, 10), QStringLiteral("Oldest note"), pastor);
        addVisit(*t, person, QDate(2025, 6, 1), QStringLiteral("Newest note"), pastor);
        addVisit(*t, other, QDate(2025, 7, 1), QStringLiteral("Someone else"), pastor);
        addVisit(*t, person, QDate(2024, 9, 9), QStringLiteral("Middle note A"), pastor);
        addVisit(*t, person, QDate(2024, 9, 9), QStringLiteral("Middle note B"), pastor);

        TVisitationsReport report(m_p->Globals.ReportSetup, false, visits());
        report.MemberId = person;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QStringList notes;
        for (const QVariantMap& row : report.Rows())
            notes << row.value(QStringLiteral("NOTES")).toString();
        // By date: 1 June 2025, twice 9 September 2024, then 10 January 2024. Of the two on the
        // same day, B was entered after A and so comes first.
        QCOMPARE(notes, QStringList({"Newest note", "Middle note B", "Middle note A", "Oldest note"}));
        const QStringList all = texts(doc);
        // count() compares whole texts. The person block prints "Cora Lind", while the stored full
        // name is "Lind, Cora", so only the block can match.
        QCOMPARE(all.count(QStringLiteral("Cora Lind")), 1); // one person block
        QVERIFY(!all.join(QLatin1Char('|')).contains(QStringLiteral("Someone else")));
        const QString joined = all.join(QLatin1Char('|'));
        QVERIFY(joined.indexOf(QStringLiteral("Newest note")) <
                joined.indexOf(QStringLiteral("Oldest note")));
        QVERIFY(joined.contains(QStringLiteral("Contacted By: Moss, Eli")));
        int rules = 0;
        for (const ReportPage& page : doc.Pages)
            for (const ReportItem& item : page.Items)
                if (item.kind == ReportItem::Line)
                    ++rules;
        // Four visits and the person's own rule make 5 at the least; further lines elsewhere in
        // the layout do not matter.
        QVERIFY(rules >= 4 + 1); // the person's heavy rule and one under each visit

        // The report of one visit: one person block and only that visit's notes.
        TVisitationsReport one(m_p->Globals.ReportSetup, false, visits());
        // Row 1 is the second newest visit, "Middle note B". Setting VisitId instead of MemberId
        // limits the report to that visit.
        one.VisitId = report.Rows().at(1).value(QStringLiteral("VISITID")).toInt();
        ReportDocument single;
        QVERIFY(one.Generate(single));
        const QString onlyOne = texts(single).join(QLatin1Char('|'));
        QVERIFY(onlyOne.contains(QStringLiteral("Middle note B")));
        QVERIFY(!onlyOne.contains(QStringLiteral("Newest note")));
        QCOMPARE(texts(single).count(QStringLiteral("Cora Lind")), 1);
    }

    // Notes longer than the rest of the page go on over the next pages, every line once and
    // in order; the visit after them follows on the last of those pages.
    void notesFlowOverPageBreaks() {
        const int person = addPerson(QStringLiteral("Edna"), QStringLiteral("Vale"));
        auto t = visits().NewVisitsTable();
        t->Open();
        QStringList lines;
        // Numbering the lines makes a lost, repeated or misplaced one visible. They are joined
        // into a single NOTES value with line breaks.
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("Note line %1 of the long hospital visit.").arg(i);
        addVisit(*t, person, QDate(2025, 2, 1), lines.join(QLatin1Char('\n')));
        // A year earlier than the long visit, so it is printed after it.
        addVisit(*t, person, QDate(2024, 2, 1), QStringLiteral("Short earlier note"));
        TVisitationsReport report(m_p->Globals.ReportSetup, false, visits());
        report.MemberId = person;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QVERIFY(doc.Pages.size() >= 3); // 150 lines need more than one page after the first
        QVector<int> pageOf;
        const QStringList all = texts(doc, &pageOf);
        QStringList printed;
        // printed and pages grow together: pages[i] is the page of printed[i]. The filter on the
        // first words leaves out headings and the other texts around the notes.
        QVector<int> pages;
        for (int i = 0; i < all.size(); ++i)
            if (all[i].startsWith(QStringLiteral("Note line "))) {
                printed << all[i];
                pages << pageOf[i];
            }
        QCOMPARE(printed, lines);
        // The notes start on the first page, below the person block, instead of being moved whole
        // to the next one. Pages count from 0, so a last page of 2 or more means at least three
        // pages.
        QCOMPARE(pages.first(), 0);
        QVERIFY(pages.last() >= 2);
        QVERIFY(std::is_sorted(pages.begin(), pages.end()));
        const int shortAt = all.indexOf(QStringLiteral("Short earlier note"));
        // Also fails when the short note is missing, since its index would then be -1; that keeps
        // the pageOf lookup below within range.
        QVERIFY(shortAt > all.indexOf(lines.last()));
        QCOMPARE(pageOf[shortAt], pages.last());
    }
};

QV_TEST_MAIN(TestPastoralCare)
#include "tst_pastoralcare.moc"
