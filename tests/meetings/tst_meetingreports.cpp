/*
 * Builds reports from data put in through the fixture and reads the finished pages back as
 * positioned text items. The usual path is people and meetings first, then attendance rows, then
 * the meeting's data read into a TMeetingInfo, then Generate into a ReportDocument. Small helpers
 * turn a page into plain strings for simple searches, while the layout tests go through the items
 * themselves to check columns, order and margins. The visitors report takes its choices from
 * fields that have to be set before Generate.
 */
#include "QvMeetingsFixture.h"
#include "QvTest.h"
#include "core/model/TUserValues.h"

#include "meetings/model/TMeetingChecklist.h"
#include "meetings/model/TMeetingReport.h"
#include "meetings/model/TVisitorReport.h"
#include "shared/model/ReportDocument.h"
#include "shared/model/ReportFontMetrics.h"

// The checklist, the meeting report and the visitors report, read back from their pages.
class TestMeetingReports : public QObject {
    Q_OBJECT

private:
    qvtest::TMeetingsFixture m_fx;
    const QDate Sunday = QDate(2024, 3, 10);

    // Flattens a page row by row into its strings, for checks that ask whether a text is there and
    // not where it stands.
    static QStringList texts(const ReportPage& page) {
        QStringList l;
        for (const ReportDocument::Row& row : ReportDocument::TextRows(page))
            for (const ReportItem* t : row.texts)
                l << t->text;
        return l;
    }
    // Finds the items whose whole text matches. The pointers lead into the page's own Items, so
    // they are good only as long as the document lives and is not changed.
    static QVector<const ReportItem*> items(const ReportPage& page, const QString& text) {
        QVector<const ReportItem*> found;
        for (const ReportItem& i : page.Items)
            if (i.kind == ReportItem::Text && i.text == text)
                found << &i;
        return found;
    }
    // Reads the meeting from a table of its own, placed on the record before From copies it out.
    // The result is a snapshot: whatever the report needs from the record must be stored before
    // this call.
    TMeetingInfo info(const TMeetingKey& key) {
        auto t = m_fx.Meetings().NewMeetingsTable();
        t->Open();
        t->Locate(QStringLiteral("MEETID"), {key.MeetId});
        return TMeetingInfo::From(*t);
    }
    // Expected dates are formatted by the program's own formatter, so the tests hold no fixed date
    // format.
    static QString date(const QDate& d) { return TUserValues().FormatDate(d); }

private Q_SLOTS:
    void init() { QVERIFY(m_fx.Open()); }
    void cleanup() { m_fx.Program.reset(); }

    // Three columns of names, each full column closed by its total, the totals after the
    // last name, and one page of visitor cards at the end.
    void checklistColumns_data() {
        QTest::addColumn<int>("members");
        QTest::newRow("no members") << 0;
        QTest::newRow("a few") << 7;
        QTest::newRow("several pages") << 200;
    }
    void checklistColumns() {
        QFETCH(int, members);
        QVector<int> ids;
        // One transaction spans up to 200 inserted people, which spares a commit for each.
        m_fx.Db().BeginTransaction();
        // Numbers are padded to three digits so that order by text equals order by number:
        // Member002 comes before Member010. The order check further down rests on this.
        for (int i = 0; i < members; ++i)
            ids << m_fx.AddPerson(QStringLiteral("Member%1").arg(i, 3, 10, QLatin1Char('0')),
                                  QStringLiteral("Pat"));
        const TMeetingKey key =
            m_fx.AddMeeting(m_fx.AddActivity("Choir", ids), Sunday, QStringLiteral("Choir Practice"));
        m_fx.Db().Commit();
        TMeetingChecklist report(m_fx.Globals().ReportSetup, false, m_fx.Db(), info(key));
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        // Even without members there is a page for the names with their totals, and the page of
        // cards after it.
        QVERIFY(doc.Pages.size() >= 2);

        const QString columnTotal = TMeetingChecklist::ColumnTotal();
        QStringList printed;
        int columnTotals = 0;
        // Stops before the last page, which holds the visitor cards and no names.
        for (int p = 0; p + 1 < doc.Pages.size(); ++p) {
            const ReportPage& page = doc.Pages[p];
            const QStringList all = texts(page);
            QVERIFY(all.contains(QStringLiteral("Choir Practice ") + date(Sunday)));
            QCOMPARE(all.contains(QStringLiteral("Total Attendance: _____")), true);
            // Every column that names fill to the bottom ends with its total; the names of
            // a column stand above its total.
            QMap<int, double> lastName, total;
            for (const ReportItem& i : page.Items) {
                if (i.kind != ReportItem::Text)
                    continue;
                // Turns the left edge into a key by quarter inches: x = 0.5 gives 2 and x = 3.0
                // gives 12. A column's names and its total must start within the same quarter to
                // get the same key.
                const int column = int(i.x * 4); // columns are well apart
                if (i.text.startsWith(QStringLiteral("_____ "))) {
                    // Drops the five underscores and the blank in front of the name.
                    printed << i.text.mid(6);
                    // y grows down the page, so the largest value belongs to the lowest name in
                    // the column.
                    lastName[column] = std::max(lastName.value(column), i.y);
                } else if (i.text == columnTotal) {
                    ++columnTotals;
                    total[column] = i.y;
                }
            }
            // Goes through the columns that have names. A total standing alone, as when there are
            // no members, is not looked at here.
            for (auto it = lastName.cbegin(); it != lastName.cend(); ++it) {
                QVERIFY2(total.contains(it.key()), "a column without its total");
                QVERIFY(total[it.key()] > it.value());
            }
            // Leaves out the last page of names, where the list may end before the third column.
            if (p + 2 < doc.Pages.size()) // a full page: all three columns
                QCOMPARE(total.size(), 3);
        }
        // Names are gathered over all pages, so a name lost or printed twice at a column or page
        // break changes this number.
        QCOMPARE(printed.size(), members);
        QStringList sorted = printed;
        std::sort(sorted.begin(), sorted.end());
        // The names were gathered in the order they were printed, so this holds only if the list
        // runs down a column, on to the next column and then to the next page.
        QCOMPARE(printed, sorted);
        // Full pages close three columns each; the last name is followed by one more total.
        QVERIFY(columnTotals >= 3 * int(doc.Pages.size() - 2) + 1);
        if (members == 0)
            QCOMPARE(columnTotals, 1);
        // The totals follow the last name, so they stand on the page before the cards.
        const QStringList lastNamePage = texts(doc.Pages[doc.Pages.size() - 2]);
        QVERIFY(lastNamePage.contains(QStringLiteral("Total Listed: %1").arg(members)));
        for (const char* t : {"Total Regulars: _____", "Total Visitors: _____"})
            QVERIFY(lastNamePage.contains(QLatin1String(t)));
        // "Total Attendance" at the top of the first page only, beside the totals at the end.
        QCOMPARE(items(doc.Pages.first(), QStringLiteral("Total Attendance: _____")).size(),
                 doc.Pages.size() == 2 ? 2 : 1);

        const QStringList cards = texts(doc.Pages.last());
        QVERIFY(cards.contains(QStringLiteral("Choir Practice Visitors ") + date(Sunday)));
        // One page holds twelve cards, and each of the three texts is printed once on each card.
        QCOMPARE(cards.count(QStringLiteral("NAME(S):")), 12);
        QCOMPARE(cards.count(QStringLiteral("COMMENTS:")), 12); // whole, not cut at its stop
        QCOMPARE(
            cards.count(QStringLiteral("___ First time  ___ Have home church  ___ Pastoral visit desired")),
            12);
    }

    // Absentees: members last present more than AbsentDays - 1 days before the meeting; later
    // meetings do not count; attendance marks and stored totals.
    void meetingReport() {
        const int gone = m_fx.AddPerson("Gone", "Gail", QStringLiteral("1 Elm"), QStringLiteral("555-0001"));
        const int recent =
            m_fx.AddPerson("Recent", "Rita", QStringLiteral("2 Elm"), QStringLiteral("555-0002"));
        const int later = m_fx.AddPerson("Later", "Lou", QStringLiteral("3 Elm"), QStringLiteral("555-0003"));
        const int never = m_fx.AddPerson("Never", "Ned");
        const int outsider = m_fx.AddPerson("Outsider", "Otto");
        const int act = m_fx.AddActivity("Choir", {gone, recent, later, never});
        // The earlier meetings fall on 9 and 19 February, 30 and 20 days before the one reported;
        // the fourth is a week after it.
        const TMeetingKey m30 = m_fx.AddMeeting(act, Sunday.addDays(-30)),
                          m20 = m_fx.AddMeeting(act, Sunday.addDays(-20));
        const TMeetingKey m = m_fx.AddMeeting(act, Sunday), after = m_fx.AddMeeting(act, Sunday.addDays(7));
        m_fx.AddRow(m30, gone, true, false);
        m_fx.AddRow(m30, later, true, false);
        m_fx.AddRow(m20, recent, true, false);
        m_fx.AddRow(after, later, true, false);
        // All four members have a row at this meeting, but only Ned is marked present. That makes
        // this meeting his last attendance and keeps him off the absentee list.
        for (int p : {gone, recent, later, never})
            m_fx.AddRow(m, p, p == never, false);
        m_fx.AddRow(m, outsider, true, false); // counted, but not listed: no member
        const int v1 = m_fx.AddPerson("Zed", "Zoe", QStringLiteral("4 Oak"), QStringLiteral("555-0004"));
        const int v2 = m_fx.AddPerson("Adams", "Al"); // no household
        m_fx.Db().ExecQuery(
            QStringLiteral("UPDATE QVPeople SET VISITNOTES = 'Likes music' WHERE MEMBERID = ?"), {v1});
        m_fx.AddRow(m, v1, true, true);
        m_fx.AddRow(m, v2, true, true);
        // Must come before info(m) reads the record, as the report takes its totals from the
        // stored counts.
        m_fx.StoreCounts(m);

        // With 21 a member is listed when the last attendance is more than 20 days back: Gail and
        // Lou with 30 days are, Rita with exactly 20 is not.
        TMeetingReport report(m_fx.Globals().ReportSetup, false, m_fx.Db(), info(m), 21);
        report.Collect();
        QStringList attendees;
        // A plus sign is added for members marked present, so that one comparison covers names,
        // order and marks. Otto is missing from the list because he is no member.
        for (const auto& a : report.Attendees())
            attendees << a.Name + (a.Present ? QStringLiteral("+") : QString());
        QCOMPARE(attendees, QStringList({"Gone, Gail", "Later, Lou", "Never, Ned+", "Recent, Rita"}));
        // The cells are parted by tabs, and the last one is empty. Lou was also present a week
        // later, yet his date is the one 30 days before.
        QCOMPARE(report.Absentees(),
                 QStringList({"Gone, Gail\t555-0001\t" + date(Sunday.addDays(-30)) + "\t",
                              "Later, Lou\t555-0003\t" + date(Sunday.addDays(-30)) + "\t"}));
        QCOMPARE(report.Visitors().size(), 2);
        // Sorted by name and not by entry: Adams was added after Zed.
        QCOMPARE(report.Visitors()[0].Name, QStringLiteral("Adams, Al"));
        // A visitor without a household gives an empty address, not a row of separators.
        QVERIFY(report.Visitors()[0].Address.isEmpty());
        // Street and city are each followed by two blanks; the parts after the city are empty
        // here.
        QCOMPARE(report.Visitors()[1].Address, QStringLiteral("4 Oak  Springfield  "));
        QCOMPARE(report.Visitors()[1].Comment1, QStringLiteral("Likes music"));

        // A shorter window takes in the member last present 20 days before.
        TMeetingReport shorter(m_fx.Globals().ReportSetup, false, m_fx.Db(), info(m), 20);
        shorter.Collect();
        // The limit is now more than 19 days, so Rita's 20 days bring her in as the third. Ned,
        // present that day, stays out.
        QCOMPARE(shorter.Absentees().size(), 3);

        ReportDocument doc;
        // The lists of this report were already collected above. Generate also works without that
        // call, as meetingWithoutAnyone shows, so it has to cope with both.
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.Pages.size(), 3);
        const QStringList first = texts(doc.Pages[0]);
        QVERIFY(first.contains(QStringLiteral("Sunday Service Attendance ") + date(Sunday)));
        // Listed are the four members. The two regulars are Ned and Otto, and with two visitors
        // the attendance comes to 4.
        for (const char* t :
             {"Total Listed: 4", "Total Regulars: 2", "Total Visitors: 2", "Total Attendance: 4"})
            QVERIFY2(first.contains(QLatin1String(t)), t);
        // Only Ned gets a mark: Otto is counted among the regulars but has no line that could
        // carry one.
        QCOMPARE(items(doc.Pages[0], TMeetingReport::CheckMark()).size(), 1);
        const QStringList visitors = texts(doc.Pages[1]);
        QVERIFY(visitors.contains(QStringLiteral("Sunday Service Visitors ") + date(Sunday)));
        QVERIFY(visitors.contains(QStringLiteral("   Likes music")));
        const QStringList absentees = texts(doc.Pages[2]);
        QVERIFY(absentees.contains(QStringLiteral("Last Date Attended")));
        QVERIFY(absentees.contains(QStringLiteral("555-0003")));
    }

    // With no members, rows or visitors the report still has its three pages, and those for
    // visitors and absentees keep their column headings.
    void meetingWithoutAnyone() {
        const TMeetingKey m = m_fx.AddMeeting(m_fx.AddActivity("Empty", {}), Sunday);
        TMeetingReport report(m_fx.Globals().ReportSetup, false, m_fx.Db(), info(m), 21);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.Pages.size(), 3);
        QVERIFY(texts(doc.Pages[1]).contains(QStringLiteral("Name/Comments")));
        QVERIFY(texts(doc.Pages[2]).contains(QStringLiteral("Name")));
    }

    // The number in brackets is the count of visits within the range. "Any" lists everybody by
    // name. Hal, who has no household, is expected in none of the lists although he visited once.
    void visitorsReport_data() {
        QTest::addColumn<int>("times");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("1") << int(TVisitorReport::Once) << QStringList{"Once, Olga (1)"};
        QTest::newRow("2") << int(TVisitorReport::Twice) << QStringList{"Twice, Tom (2)"};
        QTest::newRow("3+") << int(TVisitorReport::ThreeOrMore) << QStringList{"Thrice, Tess (3)"};
        QTest::newRow("Any") << int(TVisitorReport::Any)
                             << QStringList{"Once, Olga (1)", "Thrice, Tess (3)", "Twice, Tom (2)"};
    }
    void visitorsReport() {
        QFETCH(int, times);
        QFETCH(QStringList, expected);
        const int act = m_fx.AddActivity("Worship", {}), other = m_fx.AddActivity("Youth", {});
        const QDate begin = Sunday.addDays(-21);
        // The first meeting lies on the begin date and the last on the end date. Tom reaches 2 and
        // Tess 3 only if both ends of the range count.
        const TMeetingKey first = m_fx.AddMeeting(act, begin), mid = m_fx.AddMeeting(act, Sunday.addDays(-7)),
                          last = m_fx.AddMeeting(act, Sunday),
                          outside = m_fx.AddMeeting(act, Sunday.addDays(7)),
                          elsewhere = m_fx.AddMeeting(other, Sunday);
        const int once = m_fx.AddPerson("Once", "Olga", QStringLiteral("1 Elm")),
                  twice = m_fx.AddPerson("Twice", "Tom", QStringLiteral("2 Elm")),
                  thrice = m_fx.AddPerson("Thrice", "Tess", QStringLiteral("3 Elm")),
                  homeless = m_fx.AddPerson("Homeless", "Hal");
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVPeople SET USER1 = 'Plays guitar' WHERE MEMBERID = ?"),
                            {twice});
        // Olga has three visitor rows, but one is after the end date and one is for another
        // activity. With her regular row left out as well, her count is 1.
        m_fx.AddRow(last, once, true, true);
        m_fx.AddRow(outside, once, true, true);
        m_fx.AddRow(elsewhere, once, true, true);
        m_fx.AddRow(mid, once, true, false); // a regular row does not count
        m_fx.AddRow(first, twice, true, true);
        m_fx.AddRow(last, twice, true, true);
        for (const TMeetingKey& k : {first, mid, last})
            m_fx.AddRow(k, thrice, true, true);
        m_fx.AddRow(last, homeless, true, true);

        TVisitorReport report(m_fx.Globals().ReportSetup, false, m_fx.Db());
        report.ActId = act;
        report.BeginDate = begin;
        report.EndDate = Sunday;
        // The fields above and this one choose the visits, so all are set before Generate; the
        // number from the data row is turned back into the enum.
        report.TimesVisited = TVisitorReport::TTimesVisited(times);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QStringList names;
        for (const ReportDocument::Row& row : ReportDocument::TextRows(doc.Pages.first()))
            for (const ReportItem* t : row.texts)
                if (t->tab == 0 && t->text != QLatin1String("Name/Comments"))
                    names << t->text;
        QCOMPARE(names, expected);
        const QStringList all = texts(doc.Pages.first());
        // Tom's note must be printed exactly when Tom is listed, so it is expected for "2" and
        // "Any" and for no other choice.
        QCOMPARE(all.contains(QStringLiteral("   Plays guitar")),
                 expected.contains(QStringLiteral("Twice, Tom (2)")));
        QVERIFY(all.contains(report.RangeTitle()));
        QVERIFY(report.RangeTitle().contains(date(begin)));
        // Unlike the address in the meeting report, this one has a comma after the city.
        if (times == TVisitorReport::Once)
            QVERIFY(all.contains(QStringLiteral("1 Elm  Springfield,  ")));
    }

    // A long note wraps within the page in italics; a long address and e-mail address stay whole
    // within their columns.
    void longNotesAndAddressesStayOnThePage() {
        const int act = m_fx.AddActivity("Worship", {});
        const TMeetingKey meeting = m_fx.AddMeeting(act, Sunday);
        const int guest = m_fx.AddPerson("Longfellow-Whitcombe", "Genevieve",
                                         QStringLiteral("12345 North Saint Bartholomew Boulevard Apt 1701"));
        // The repeated text ends with a blank, which is why it is trimmed before the comparison at
        // the end.
        const QString note =
            QStringLiteral("Came with her sister's family and asked about the choir, ").repeated(5);
        const QString mail = QStringLiteral("genevieve.longfellow-whitcombe@averylongdomainname.example.org");
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVPeople SET USER1 = ?, EMAIL = ? WHERE MEMBERID = ?"),
                            {note, mail, guest});
        m_fx.AddRow(meeting, guest, true, true);
        TVisitorReport report(m_fx.Globals().ReportSetup, false, m_fx.Db());
        report.ActId = act;
        report.BeginDate = Sunday;
        report.EndDate = Sunday;
        report.TimesVisited = TVisitorReport::Any;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        const ReportPage& page = doc.Pages.first();
        QStringList noteLines, mailPieces;
        for (const ReportItem& i : page.Items) {
            // Only for left-aligned text does x plus the width give the right edge.
            if (i.kind != ReportItem::Text || i.align != ReportAlign::Left)
                continue;
            // Measured in the item's own font, since the italic notes and the plain columns differ
            // in width.
            const double right = i.x + ReportFontMetrics(doc.Fonts[i.font]).Width(i.text);
            // The small allowance takes up rounding in the sum, so text ending right at the margin
            // passes.
            QVERIFY2(right <= 8.0 + 1e-6, qPrintable(i.text)); // inside a letter page's right margin
            // A note line is known by both its indent of three blanks and its italics.
            if (i.text.startsWith(QLatin1String("   ")) && doc.Fonts[i.font].Italic)
                noteLines << i.text.trimmed();
            // Tab 3 is the e-mail column; its heading is skipped, and a long address may come as
            // several items.
            if (i.tab == 3 && i.text != QLatin1String("E-mail"))
                mailPieces << i.text;
        }
        QVERIFY(noteLines.size() > 1);
        // Joining with single blanks gives the note back only if it was broken between words and
        // no word was lost or split.
        QCOMPARE(noteLines.join(QLatin1Char(' ')), note.trimmed());
        // The pieces are joined with nothing between them: a break may not add a hyphen or a
        // blank, nor drop a character.
        QCOMPARE(mailPieces.join(QString()), mail);
    }

    // A Sunday counts as its own last Sunday. Wednesday the 13th goes back three days and Saturday
    // the 16th six, the furthest possible.
    void lastSunday_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("sunday");
        QTest::newRow("a Sunday") << QDate(2024, 3, 10) << QDate(2024, 3, 10);
        QTest::newRow("a Wednesday") << QDate(2024, 3, 13) << QDate(2024, 3, 10);
        QTest::newRow("a Saturday") << QDate(2024, 3, 16) << QDate(2024, 3, 10);
    }
    void lastSunday() {
        QFETCH(QDate, today);
        QFETCH(QDate, sunday);
        // The day is passed in, so the result does not depend on when the test runs.
        QCOMPARE(TVisitorReport::LastSunday(today), sunday);
    }
};

QV_TEST_MAIN(TestMeetingReports)
#include "tst_meetingreports.moc"
