/*
 * Prints contribution statements and the list of unposted gifts from a few funds and people, and
 * checks what stands on the pages. The usual path is to store gifts, make a report with
 * statement(), and run it with TReportRunner. The finished ReportDocument then gives items with
 * their positions, while pdftotext gives the text of the PDF as a reader sees it. Checks on the
 * PDF text are skipped where that program is missing, so the checks on the document come first.
 * ContributeByName has to be set before statement() is called, because the report takes it over
 * when it is made.
 */
#include "QvGivingFixture.h"
#include "QvTest.h"
#include "QvWindowTest.h"
#include "core/model/TUserValues.h"

#include "app/QVDataModules.h"
#include "contributions/model/TContributionStatement.h"
#include "contributions/model/TContributionTotals.h"
#include "contributions/model/TStatementData.h"
#include "contributions/model/TUnpostedConsReport.h"
#include "core/model/TDatabase.h"
#include "shared/model/TReportRunner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>

using namespace qvgiving;

// The contribution statements and the list of the unposted batch, read back from their pages
// and from the PDF text.
class TestStatements : public QObject {
    Q_OBJECT

private:
    // Reports are handed its globals, database and messages, so they must be gone before cleanup()
    // drops it; as locals of the tests they are.
    std::unique_ptr<qvtest::TTestProgram> m_p;
    int m_general = 0, m_missions = 0, m_building = 0;
    int m_ann = 0, m_bob = 0, m_carl = 0;
    // A fixed print time keeps the printed date the same on whatever day the tests run.
    const QDateTime m_printed = QDateTime(QDate(2026, 1, 15), QTime(9, 30));

    const TQVDataset& dataset() { return *m_p->Dataset; }
    TDatabase& db() { return Contributions(dataset()).Database(); }

    // Selects the whole of 2025 and envelopes from 0 up unless told otherwise; 0 has to be in the
    // range because gifts given by name carry that number. ByName is not set here, as it comes
    // from the settings.
    std::unique_ptr<TContributionStatement> statement(const QDate& from = QDate(2025, 1, 1),
                                                      const QDate& to = QDate(2025, 12, 31),
                                                      int beginEnvelope = 0, int endEnvelope = 999999) {
        auto r = std::make_unique<TContributionStatement>(m_p->Globals, db(), m_p->Messages);
        r->Selection.BeginDate = from;
        r->Selection.EndDate = to;
        r->Selection.BeginEnvelope = beginEnvelope;
        r->Selection.EndEnvelope = endEnvelope;
        r->PrintTime = m_printed;
        return r;
    }
    QString pdfPath(const QString& name) { return m_p->Dir.filePath(name + QStringLiteral(".pdf")); }
    // The PDF's text page by page, laid out as printed.
    static QStringList pdfPages(const QString& file) {
        // Callers take an empty list as the sign that pdftotext is missing and skip the rest of
        // their checks.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        // pdftotext ends each page with a form feed, so the split leaves an empty piece behind the
        // last page. Blank pieces at the end are dropped to make the size of the list the number
        // of pages.
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
        while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
            pages.removeLast();
        return pages;
    }
    // How many of the dates stand in each column of a page's gift area, left to right.
    static QVector<int> giftColumns(const ReportPage& page, const QSet<QString>& dates) {
        // Dates of one column share their x, and rounding x * 100 lets tiny differences fall on
        // the same key. QMap sorts its keys, so the counts come out from left to right. A column
        // without dates has no entry: one gift gives {1}, not {1, 0, 0}.
        QMap<int, int> byColumn;
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text && it.tab == 0 && dates.contains(it.text))
                ++byColumn[int(std::lround(it.x * 100))];
        return byColumn.values().toVector();
    }
    // The texts of a page's fund summary lines, "name=amount", as drawn.
    static QStringList lineAfter(const QString& page, const QString& what) {
        const qsizetype at = page.indexOf(what);
        if (at < 0)
            return {};
        return page.mid(at).split(QLatin1Char('\n'));
    }
    // The gap may be any run of white space, since -layout pads with blanks. Both texts are
    // escaped because the dot in "10.35" would otherwise match any character, and the line end
    // keeps an amount from matching the start of a longer one.
    static bool hasLine(const QString& page, const QString& left, const QString& right) {
        return page.contains(QRegularExpression(QRegularExpression::escape(left) + QStringLiteral("\\s+") +
                                                QRegularExpression::escape(right) +
                                                QStringLiteral("\\s*\\n")));
    }
    // One gift a day from 1 January 2025, so each has a date of its own to be counted by. 300
    // gifts run to 27 October; more than 365 would leave the period that statement() selects.
    void dailyGifts(int envelope, int member, int count, const char* amount) {
        TTransaction t(db());
        for (int i = 0; i < count; ++i)
            AddPosted(dataset(), envelope, member, m_general, QDate(2025, 1, 1).addDays(i), Money(amount));
        t.Commit();
    }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        InstallDataModules(*m_p->Dataset);
        QVERIFY(m_p->Open());
        // The settings that show on a statement are fixed here. Tests by name switch
        // ContributeByName on themselves, and the next init() starts over with a new program.
        TSettings& s = m_p->Globals.Settings;
        s.ContributeByName = false;
        s.ChurchName = QStringLiteral("Grace Chapel");
        s.ChurchAddress1 = QStringLiteral("100 Church Rd");
        s.ChurchAddress2.clear();
        s.ChurchCity = QStringLiteral("Springfield");
        s.ChurchState = QStringLiteral("IL");
        s.ChurchZip = QStringLiteral("62702");
        m_general = AddFund(dataset(), QStringLiteral("General Fund"), QStringLiteral("100"));
        m_missions = AddFund(dataset(), QStringLiteral("Missions"), QStringLiteral("300"));
        m_building = AddFund(dataset(), QStringLiteral("Building Fund"), QStringLiteral("200"));
        m_ann = AddPerson(dataset(), QStringLiteral("Ann"), QStringLiteral("Adams"), 12,
                          {"1 Elm St", "", "Springfield", "IL", "62701"});
        m_bob = AddPerson(dataset(), QStringLiteral("Bob"), QStringLiteral("Baker"), 15,
                          {"9 Oak Ave", "Apt 2", "Shelbyville", "IL", "62565"});
        m_carl = AddPerson(dataset(), QStringLiteral("Carl"), QStringLiteral("Cole"), 0,
                           {"4 Pine Rd", "", "Riverton", "IL", "62561"});
        // nothingToPrint() compares the whole list of messages, so anything reported while the
        // database was set up has to go first.
        m_p->Messages.Informations.clear();
    }
    void cleanup() { m_p.reset(); }

    // One statement: its heading, the gifts, the fund summary smallest first with gifts of no
    // fund and of a deleted fund as "Unassigned", and a total that is the sum of what it lists.
    void statementAddsUp() {
        // General Fund has 25.00 + 25.00 - 5.00 = 45.00. Unassigned has 7.25 from fund 0 and 3.10
        // from fund 99, which does not exist, so 10.35. With Missions 10.50 and Building Fund
        // 100.00 the total is 165.85.
        const struct {
            QDate date;
            int fund;
            const char* amount;
        } gifts[] = {{QDate(2025, 1, 5), m_general, "25.00"},   {QDate(2025, 1, 12), m_general, "25.00"},
                     {QDate(2025, 2, 2), m_missions, "10.50"},  {QDate(2025, 3, 9), 0, "7.25"},
                     {QDate(2025, 4, 6), m_building, "100.00"}, {QDate(2025, 5, 4), 99, "3.10"},
                     {QDate(2025, 6, 1), m_general, "-5.00"}};
        for (const auto& g : gifts)
            AddPosted(dataset(), 12, m_ann, g.fund, g.date, Money(g.amount));
        AddPosted(dataset(), 12, m_ann, m_general, QDate(2024, 12, 29),
                  Money("1000.00"));                                                   // before the period
        AddPosted(dataset(), 15, m_bob, m_general, QDate(2025, 1, 5), Money("40.00")); // another envelope

        auto report = statement(QDate(2025, 1, 1), QDate(2025, 12, 31), 12, 12);
        TReportRunner runner;
        QVERIFY2(runner.RunToFile(*report, pdfPath(QStringLiteral("ann"))), qPrintable(runner.ErrorString()));
        // Setting QV_KEEP_PDF to a file name keeps the PDF for a look by eye. QFile::copy() does
        // not overwrite, so a file already there stays as it was.
        if (qEnvironmentVariableIsSet("QV_KEEP_PDF"))
            QFile::copy(pdfPath(QStringLiteral("ann")), qEnvironmentVariable("QV_KEEP_PDF"));
        QCOMPARE(report->StatementCount(), 1);
        const ReportDocument& doc = runner.Document();
        QCOMPARE(doc.PageCount(), 1);
        QSet<QString> dates;
        for (const auto& g : gifts)
            dates << TUserValues().FormatDate(g.date);
        // Seven gifts give 7 / 3 + 2 = 4 lines, so four dates stand in the first column and three
        // in the second.
        QCOMPARE(giftColumns(doc.Pages[0], dates), QVector<int>({4, 3}));

        const QStringList pages = pdfPages(pdfPath(QStringLiteral("ann")));
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 1);
        const QString page = pages[0];
        for (const char* text :
             {"Grace Chapel", "100 Church Rd", "Springfield, IL 62702", "CONTRIBUTION STATEMENT", "Ann Adams",
              "1 Elm St", "Envelope #: 12", "Springfield, IL 62701", "CONTRIBUTIONS", "FUND SUMMARY",
              "No goods or services have been provided", "Page 1"})
            QVERIFY2(page.contains(QLatin1String(text)), text);
        QVERIFY(page.contains(QStringLiteral("Date: ") + TUserValues().FormatDate(m_printed.date())));
        QVERIFY(page.contains(QStringLiteral("\"intangible religious benefits.\"")));
        // The gift before the period and the gift of envelope 15 must both be absent. Neither text
        // is part of an expected amount, so a match could not come from, say, 100.00.
        QVERIFY(!page.contains(QStringLiteral("1000.00")));
        QVERIFY(!page.contains(QStringLiteral("40.00")));
        for (const char* amount : {"25.00", "10.50", "7.25", "100.00", "3.10", "-5.00"})
            QVERIFY2(page.contains(QLatin1String(amount)), amount);
        // Cut off at the heading because amounts such as 10.50 and 100.00 also stand in the gift
        // list above, where they would prove nothing about the summary.
        const QString summary = page.mid(page.indexOf(QStringLiteral("FUND SUMMARY")));
        QVERIFY(hasLine(summary, QStringLiteral("Unassigned"), QStringLiteral("10.35")));
        QVERIFY(hasLine(summary, QStringLiteral("Missions"), QStringLiteral("10.50")));
        QVERIFY(hasLine(summary, QStringLiteral("General Fund"), QStringLiteral("45.00")));
        QVERIFY(hasLine(summary, QStringLiteral("Building Fund"), QStringLiteral("100.00")));
        QVERIFY(hasLine(summary, QStringLiteral("Total Contributions"), QStringLiteral("165.85")));
        // The positions are sorted as text, so 100000 is added to give them six digits each;
        // without it 95 would sort behind 120. The names are listed by rising amount, 10.35,
        // 10.50, 45.00, 100.00, with the total last.
        QStringList order;
        for (const char* fund :
             {"Unassigned", "Missions", "General Fund", "Building Fund", "Total Contributions"})
            order << QString::number(summary.indexOf(QLatin1String(fund)) + 100000);
        QStringList sorted = order;
        sorted.sort();
        QCOMPARE(order, sorted);
    }

    // The gift area has a third of the gifts and two lines more: the first column fills first.
    void giftColumns_data() {
        // In whole numbers the lines are gifts / 3 + 2: 1 gift gives 2, 3 give 3, 6 and 7 give 4,
        // 9 give 5, 12 give 6. What does not fit in the first column goes into the second, so 6
        // gifts stand as 4 and 2.
        QTest::addColumn<int>("gifts");
        QTest::addColumn<QVector<int>>("columns");
        QTest::newRow("one") << 1 << QVector<int>{1};
        QTest::newRow("three") << 3 << QVector<int>{3};
        QTest::newRow("six") << 6 << QVector<int>{4, 2};
        QTest::newRow("seven") << 7 << QVector<int>{4, 3};
        QTest::newRow("nine") << 9 << QVector<int>{5, 4};
        QTest::newRow("twelve") << 12 << QVector<int>{6, 6};
    }
    // Shares its name with the helper above; the arguments tell the two apart. The columns are
    // read from the document, so a text file will do as output and pdftotext is not needed.
    void giftColumns() {
        QFETCH(int, gifts);
        QFETCH(QVector<int>, columns);
        dailyGifts(12, m_ann, gifts, "5.00");
        auto report = statement();
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, m_p->Dir.filePath(QStringLiteral("columns.txt"))));
        QSet<QString> dates;
        for (int i = 0; i < gifts; ++i)
            dates << TUserValues().FormatDate(QDate(2025, 1, 1).addDays(i));
        QCOMPARE(giftColumns(runner.Document().Pages[0], dates), columns);
    }

    // A statement longer than a page goes on with its heading on every page; the summary comes
    // once at the end, and the pages are numbered on.
    void continuationPagesRepeatTheHeading() {
        dailyGifts(12, m_ann, 300, "1.00");
        auto report = statement();
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, pdfPath(QStringLiteral("long"))));
        const ReportDocument& doc = runner.Document();
        QVERIFY(doc.PageCount() >= 2);
        // Counted over every page, so a gift lost or printed twice at a page break changes the
        // sum. Tab 0 holds the gift dates, which keeps other texts with the year out of the count.
        int datesPrinted = 0;
        for (const ReportPage& page : doc.Pages) {
            QStringList texts;
            for (const ReportItem& it : page.Items)
                texts << it.text;
            QVERIFY(texts.contains(QStringLiteral("CONTRIBUTION STATEMENT")));
            QVERIFY(texts.contains(QStringLiteral("Ann Adams")));
            QVERIFY(texts.contains(QStringLiteral("Envelope #: 12")));
            for (const ReportItem& it : page.Items)
                datesPrinted += it.tab == 0 && it.text.contains(QStringLiteral("2025")) ? 1 : 0;
        }
        QCOMPARE(datesPrinted, 300);
        const QStringList pages = pdfPages(pdfPath(QStringLiteral("long")));
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), doc.PageCount());
        for (int i = 0; i < pages.size(); ++i) {
            QVERIFY(pages[i].contains(QStringLiteral("Page %1").arg(i + 1)));
            // Compares two truth values: the last page must have the summary and every earlier
            // page must not.
            QCOMPARE(pages[i].contains(QStringLiteral("FUND SUMMARY")), i == pages.size() - 1);
        }
        QVERIFY(hasLine(pages.last(), QStringLiteral("Total Contributions"), QStringLiteral("300.00")));
    }

    // Every contributor on pages of their own, in the order of their names; page numbers run on.
    void oneStatementPerContributor() {
        // Envelope 15 is stored first, yet Adams must be printed before Baker, so the order cannot
        // come from the order of entry. The two gifts of envelope 12 add up to 25.00 on one
        // statement.
        AddPosted(dataset(), 15, m_bob, m_general, QDate(2025, 3, 2), Money("20.00"));
        AddPosted(dataset(), 12, m_ann, m_missions, QDate(2025, 3, 2), Money("12.00"));
        AddPosted(dataset(), 12, m_ann, m_missions, QDate(2025, 3, 9), Money("13.00"));
        auto report = statement();
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, pdfPath(QStringLiteral("all"))));
        QCOMPARE(report->StatementCount(), 2);
        const QStringList pages = pdfPages(pdfPath(QStringLiteral("all")));
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed");
        QCOMPARE(pages.size(), 2);
        QVERIFY(pages[0].contains(QStringLiteral("Ann Adams")) &&
                pages[0].contains(QStringLiteral("Page 1")));
        QVERIFY(hasLine(pages[0], QStringLiteral("Total Contributions"), QStringLiteral("25.00")));
        // The second contributor starts on page 2, not on a page 1 of their own.
        QVERIFY(pages[1].contains(QStringLiteral("Bob Baker")) &&
                pages[1].contains(QStringLiteral("Page 2")));
        QVERIFY(pages[1].contains(QStringLiteral("Apt 2")) &&
                pages[1].contains(QStringLiteral("Shelbyville, IL 62565")));
        QVERIFY(hasLine(pages[1], QStringLiteral("Total Contributions"), QStringLiteral("20.00")));
        QVERIFY(!pages[1].contains(QStringLiteral("Ann Adams")));
    }

    void nothingToPrint() {
        // The gift lies in June 2024, outside the period. The run then returns false, gives the
        // user one message and leaves no file behind.
        AddPosted(dataset(), 12, m_ann, m_general, QDate(2024, 6, 1), Money("20.00"));
        auto report = statement();
        TReportRunner runner;
        const QString out = pdfPath(QStringLiteral("none"));
        QVERIFY(!runner.RunToFile(*report, out));
        QCOMPARE(m_p->Messages.Informations,
                 QStringList{QStringLiteral(
                     "There are no contributions for this contributor in the specified date range")});
        QVERIFY(!QFile::exists(out));
    }

    // Gifts that cancel out: by name no statement, by envelope still one.
    void giftsAddingUpToNothing_data() {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<int>("statements");
        QTest::newRow("by name") << true << 1;
        QTest::newRow("by envelope") << false << 2;
    }
    // m_ann has 20.00 - 20.00 = 0.00 and m_bob 5.00. By name the zero is left out, so one
    // statement remains; by envelope both are printed.
    void giftsAddingUpToNothing() {
        QFETCH(bool, byName);
        QFETCH(int, statements);
        const int envelope = byName ? 0 : 12;
        AddPosted(dataset(), envelope, m_ann, m_general, QDate(2025, 2, 2), Money("20.00"));
        AddPosted(dataset(), envelope, m_ann, m_general, QDate(2025, 2, 9), Money("-20.00"));
        AddPosted(dataset(), byName ? 0 : 15, m_bob, m_general, QDate(2025, 2, 9), Money("5.00"));
        // Set before statement(), because the report takes the value over when it is made; the
        // check that follows confirms it.
        m_p->Globals.Settings.ContributeByName = byName;
        auto report = statement();
        QCOMPARE(report->Selection.ByName, byName);
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, m_p->Dir.filePath(QStringLiteral("zero.txt"))));
        QCOMPARE(report->StatementCount(), statements);
    }

    // Gifts given by name carry no envelope number: by envelope they still make one statement
    // per person, never one statement of everybody's gifts.
    void giftsWithoutEnvelopeStayApart() {
        // Both gifts have envelope 0. Grouped by that number alone they would make a single
        // statement of 100.00.
        AddPosted(dataset(), 0, m_ann, m_general, QDate(2025, 4, 6), Money("30.00"));
        AddPosted(dataset(), 0, m_carl, m_general, QDate(2025, 4, 6), Money("70.00"));
        auto report = statement();
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, m_p->Dir.filePath(QStringLiteral("apart.txt"))));
        QCOMPARE(report->StatementCount(), 2);
        QCOMPARE(report->Data().Contributors().size(), 0); // let go after the run
    }

    // By envelope, a gift keyed by name belongs on the statement of the envelope its giver (or the
    // giver's household) holds, within that envelope's range; a giver with no number at all has a
    // statement of their own.
    void giftsByNameJoinTheirEnvelopesStatement_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("statements"); // envelope: total
        QTest::newRow("every envelope") << 0 << 999999 << QStringList{"12: 17.00", "15: 4.00", "0: 70.00"};
        QTest::newRow("Ann's only") << 12 << 12 << QStringList{"12: 17.00"};
        QTest::newRow("Bob's only") << 15 << 15 << QStringList{"15: 4.00"};
    }
    void giftsByNameJoinTheirEnvelopesStatement() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, statements);
        TDatabase& db = *m_p->Database;
        // The new person shares the FAMILYID of m_ann but is given no envelope number, so a gift
        // of his can reach envelope 12 just through the household.
        db.ExecQuery(
            QStringLiteral(
                "INSERT INTO QVPeople (FIRSTNAME, LASTNAME, FULLNAME, FAMILYID) VALUES "
                "('Dan', 'Adams', 'Adams, Dan', (SELECT FAMILYID FROM QVPeople WHERE MEMBERID = ?))"),
            {m_ann});
        // The person just added has the highest MEMBERID.
        const int dan = db.ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
        const QDate day(2025, 4, 6);
        // Envelope 12 adds up to 10.00 + 5.00 + 2.00 = 17.00, though just the first of these gifts
        // carries the number. m_carl has no number to be found, so his 70.00 stands under 0 and
        // drops out when the range is 12 to 12.
        AddPosted(dataset(), 12, m_ann, m_general, day, Money("10.00"));
        AddPosted(dataset(), 0, m_ann, m_general, day.addDays(7), Money("5.00")); // keyed by name
        AddPosted(dataset(), 0, dan, m_missions, day.addDays(14), Money("2.00")); // the household's number
        AddPosted(dataset(), 15, m_bob, m_general, day, Money("4.00"));
        AddPosted(dataset(), 0, m_carl, m_general, day, Money("70.00")); // nobody's number
        // Loads the data without a report around it, so grouping and totals are checked apart from
        // the layout.
        TStatementData data(db);
        TStatementSelection selection;
        selection.BeginDate = QDate(2025, 1, 1);
        selection.EndDate = QDate(2025, 12, 31);
        selection.BeginEnvelope = from;
        selection.EndEnvelope = to;
        data.Load(selection);
        // The order is part of the check: 12, 15, 0 follows the names Adams, Baker, Cole and not
        // the envelope numbers.
        QStringList found;
        for (const TStatementContributor& c : data.Contributors())
            found << QStringLiteral("%1: %2").arg(c.Envelope).arg(c.Total.ToString(2));
        QCOMPARE(found, statements);
        // The joined statement is in the name of the person who holds envelope 12, not of the
        // household member whose gift was added to it.
        if (from == 12)
            QCOMPARE(data.Contributors().first().FullName, QStringLiteral("Adams, Ann"));
    }

    // By name, the statement of the one person the People Manager asked for.
    void oneContributorByName() {
        // m_carl has 70.00 - 70.00 = 0.00. In a run for everybody by name he would be left out, as
        // giftsAddingUpToNothing() shows; chosen through MemberId, he gets his statement all the
        // same. The gift of m_ann must not add a second one.
        m_p->Globals.Settings.ContributeByName = true;
        AddPosted(dataset(), 0, m_ann, m_general, QDate(2025, 4, 6), Money("30.00"));
        AddPosted(dataset(), 0, m_carl, m_missions, QDate(2025, 4, 6), Money("70.00"));
        AddPosted(dataset(), 0, m_carl, m_general, QDate(2025, 5, 6), Money("-70.00"));
        auto report = statement();
        report->Selection.MemberId = m_carl;
        // The name the options show for the person asked for; none for somebody not there.
        QCOMPARE(report->MemberName(m_carl), QStringLiteral("Cole, Carl"));
        QCOMPARE(report->MemberName(m_carl + 1000), QString());
        TReportRunner runner;
        QVERIFY(runner.RunToFile(*report, pdfPath(QStringLiteral("carl"))));
        QCOMPARE(report->StatementCount(), 1); // asked for by name: printed though it adds up to 0
        const QStringList pages = pdfPages(pdfPath(QStringLiteral("carl")));
        if (pages.isEmpty())
            QSKIP("pdftotext is not installed");
        QVERIFY(pages[0].contains(QStringLiteral("Carl Cole")) &&
                pages[0].contains(QStringLiteral("4 Pine Rd")));
        // By name the heading leaves the envelope line out altogether.
        QVERIFY(!pages[0].contains(QStringLiteral("Envelope #")));
        QVERIFY(hasLine(pages[0], QStringLiteral("Total Contributions"), QStringLiteral("0.00")));
    }

    // The unposted batch in the order it was entered, names and funds looked up, and its total.
    void unpostedList() {
        // Entered with envelopes 15, 12 and 77, so a list sorted by number would not match. The
        // total is 20.00 + 7.50 + 2.25 = 29.75. Envelope 77 and fund 0 match nothing, which leaves
        // their cells empty but keeps the gift in the list and in the total.
        AddUnposted(dataset(), 15, 0, m_general, QDate(2026, 1, 4), Money("20.00"));
        AddUnposted(dataset(), 12, 0, m_missions, QDate(2026, 1, 4), Money("7.50"), true);
        AddUnposted(dataset(), 77, 0, 0, QDate(2026, 1, 4), Money("2.25"));
        TUnpostedConsReport report(m_p->Globals, Contributions(dataset()));
        TReportRunner runner;
        QVERIFY(runner.RunToFile(report, m_p->Dir.filePath(QStringLiteral("unposted.txt"))));
        QCOMPARE(report.Total(), Money("29.75"));
        QStringList rows;
        for (const ReportDocument::Row& row : ReportDocument::TextRows(runner.Document().Pages[0])) {
            // One cell for each tab from 0 to 5. Texts with a tab below 0 are passed over, and a
            // row left without any cell text is dropped. Tab 4 stays empty in the expected rows,
            // hence the two bars before the name.
            QStringList cells(6);
            for (const ReportItem* t : row.texts)
                if (t->tab >= 0)
                    cells[t->tab] = t->text;
            if (!cells.join(QString()).isEmpty())
                rows << cells.join(QLatin1Char('|'));
        }
        const QString day = TUserValues().FormatDate(QDate(2026, 1, 4));
        QCOMPARE(rows, QStringList({QStringLiteral("Date|Envelope|Fund|Amount||Name"),
                                    day + QStringLiteral("|15|General Fund|20.00||Baker, Bob"),
                                    day + QStringLiteral("|12|Missions|7.50||Adams, Ann"),
                                    day + QStringLiteral("|77||2.25||"), QStringLiteral("|||=======||"),
                                    QStringLiteral("|||29.75||")}));
    }

    void amountsAsTheUserReadsThem_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("statement");
        // total has the locale's currency sign and grouping, statement just its decimal mark. In
        // German 1234567.891 is therefore shown as 1.234.567,89 with a no-break space and the euro
        // sign, but printed as 1234567,89.
        QTest::newRow("US") << "en_US"
                            << "1234.5"
                            << "$1,234.50"
                            << "1234.50";
        QTest::newRow("US negative, as the locale writes it") << "en_US"
                                                              << "-0.5"
                                                              << "($0.50)"
                                                              << "-0.50";
        // 0.125 lies half-way between two cents and goes up to 0.13. Showing an amount rounds it,
        // whereas saving a gift with a fraction of a cent is refused.
        QTest::newRow("rounded to the cent") << "en_US"
                                             << "0.125"
                                             << "$0.13"
                                             << "0.13";
        QTest::newRow("Germany") << "de_DE"
                                 << "1234567.891" << QString::fromUtf8("1.234.567,89\u00a0€") << "1234567,89";
    }
    void amountsAsTheUserReadsThem() {
        QFETCH(QString, locale);
        QFETCH(QString, amount);
        QFETCH(QString, total);
        QFETCH(QString, statement);
        // A QLocale made without arguments is the default in force, so this remembers it.
        // CurrencyText() is handed its locale, but AmountText() takes none, so the default has to
        // be switched for it.
        const QLocale kept;
        QLocale::setDefault(QLocale(locale));
        const TCurrency value = TCurrency::FromString(amount);
        const QString shown = TContributionTotals::CurrencyText(value, QLocale(locale));
        const QString printed = TContributionStatement::AmountText(value);
        // Put back before the comparisons: a failing QCOMPARE leaves the function at once, and the
        // changed default would then carry over into later rows and tests.
        QLocale::setDefault(kept);
        QCOMPARE(shown, total);
        QCOMPARE(printed, statement);
    }
};

QV_TEST_MAIN(TestStatements)
#include "tst_statements.moc"
