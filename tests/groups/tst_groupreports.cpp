/*
 * Fills a fixture database, generates the small-group and activity reports from it, and checks the
 * text, its order and the page breaks without a printer or preview. Data goes in through the
 * fixture, options are set on the report or its dialog, and Generate fills a ReportDocument whose
 * items are then read back. The helpers turn a page into lines of text, and the expectations are
 * largely written in that form. The group list is tested through its dialog, where the controls
 * are set first, then PrepareReport is called, then Generate. Tests with a _data partner run once
 * per row, with init and cleanup around each row.
 */
#include "QvGroupsFixture.h"
#include "QvPart.h"
#include "QvTest.h"
#include "core/model/TUserValues.h"

#include "core/model/TIniFile.h"
#include "core/model/TTable.h"
#include "groups/model/TActivityMembersReport.h"
#include "groups/model/TSGLeaderFormReport.h"
#include "groups/model/TSGMeetingReport.h"
#include "groups/model/TdmCells.h"
#include "groups/ui/TSmallGroupListForm.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TFilterEditor.h"

#include <QCheckBox>
#include <QRadioButton>

// The small-group reports and the activity report as their pages come out: what is printed, in
// which order, on which page.
class TestGroupReports : public QObject {
    Q_OBJECT

private:
    // Opened in init and closed in cleanup. The expected page counts and lists hold only if each
    // run starts without groups or people from the run before.
    qvtest::TGroupsFixture m_fx;

    TQVGlobals& globals() { return m_fx.Program().Globals; }
    const TdmCells& cells() { return m_fx.Program().Dataset->Require<TdmCells>(); }
    // The index is chosen before the table is opened, and the leader form prints its pages in that
    // order. The report takes the table by reference, so the caller has to keep the returned
    // pointer alive for as long as the report is in use.
    std::unique_ptr<TTable> groupsByName() {
        auto groups = cells().NewCellsTable();
        groups->SetIndexName(QStringLiteral("NAME"));
        groups->Open();
        return groups;
    }
    // The texts of a page, top to bottom, each line's runs joined by "|".
    static QStringList lines(const ReportDocument& doc, int page) {
        QStringList out;
        // TextRows gathers the text items that share a line. Three runs "NAME", "Hill" and "DATE"
        // become the single string "NAME|Hill|DATE", while a field that prints nothing adds no run
        // and so no bar.
        for (const ReportDocument::Row& row : ReportDocument::TextRows(doc.Pages[page])) {
            QStringList texts;
            for (const ReportItem* t : row.texts)
                texts << t->text;
            out << texts.join(QLatin1Char('|'));
        }
        return out;
    }
    // Joins the lines of the pages in page order and drops the page boundaries. A check that
    // depends on the page has to call lines() for that page instead.
    static QStringList allLines(const ReportDocument& doc) {
        QStringList out;
        for (int p = 0; p < doc.PageCount(); ++p)
            out << lines(doc, p);
        return out;
    }
    // The lines that begin with a label, without it.
    static QStringList valuesOf(const QStringList& lines, const QString& label) {
        // Bars in the rest of the line are removed too, so runs after the label flow together:
        // with the label "NAME|", the line "NAME|Hill|DATE" gives "HillDATE". The callers
        // therefore need not know whether a label and its value were printed as one run or two.
        QStringList values;
        for (const QString& l : lines)
            if (l.startsWith(label))
                values << l.mid(label.size()).remove(QLatin1Char('|'));
        return values;
    }
    // Positions are doubles that may come out of sums such as margin plus offset, so they are
    // compared with a tolerance and not with ==.
    static bool same(double a, double b) { return qAbs(a - b) < 1e-6; }

private Q_SLOTS:
    void init() {
        // When a check in init fails, Qt Test skips the test function, so the tests can rely on an
        // open program.
        QVERIFY(m_fx.Open());
        // The leader form is given these settings and prints them in its heading. City, state and
        // zip are expected on one line, as "Riverton OR 97000".
        globals().Settings.ChurchName = QStringLiteral("Hillside Chapel");
        globals().Settings.ChurchAddress1 = QStringLiteral("12 Elm Street");
        globals().Settings.ChurchCity = QStringLiteral("Riverton");
        globals().Settings.ChurchState = QStringLiteral("OR");
        globals().Settings.ChurchZip = QStringLiteral("97000");
    }
    void cleanup() { m_fx.Close(); }

    // The leader form's grid has 30 rows whatever the group's size: the first 30 members by
    // name, then empty rows.
    void leaderFormRows_data() {
        // Below, exactly at and above the number of rows in the grid; the last case shows that
        // surplus members are cut and do not open a second page.
        QTest::addColumn<int>("members");
        QTest::newRow("3 members") << 3;
        QTest::newRow("30 members") << 30;
        QTest::newRow("35 members") << 35;
    }
    void leaderFormRows() {
        QFETCH(int, members);
        // The leader is not added as a member, so this name must not turn up in the grid's name
        // column.
        const int leader = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        const int group = m_fx.AddGroup(QStringLiteral("Hill"), QString(), QString(), leader);
        QStringList names;
        for (int i = members; i >= 1; --i) { // joined in the reverse of name order
            // Padding to two digits makes text order equal number order: "Nr02" sorts before
            // "Nr10", but "Nr2" would sort after it.
            const QString first = QStringLiteral("Nr%1").arg(i, 2, 10, QLatin1Char('0'));
            m_fx.AddCellMember(group, m_fx.AddPerson(QStringLiteral("Member"), first));
            // The loop counts down, so prepending leaves the expected names in ascending order.
            names.prepend(first + QStringLiteral(" Member"));
        }
        auto groups = groupsByName();
        TSGLeaderFormReport report(globals().ReportSetup, false, *groups, globals().Settings);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 1);
        // Taken from the same setup object the report was given, so the positions tested below
        // follow the margin if the setup changes.
        const double left = globals().ReportSetup.LeftMargin;
        // Every row of the grid is a box whose left side stands on the left margin.
        int rows = 0;
        QStringList printed;
        for (const ReportItem& it : doc.Pages[0].Items) {
            // A line whose two x values are equal is vertical. Each row's box contributes one such
            // line on the margin, so counting them counts rows, empty ones included.
            if (it.kind == ReportItem::Line && same(it.x, left) && same(it.x2, left))
                ++rows;
            // Text in the first column starts 0.05 to the right of the margin. This picks out the
            // column heading and the member names and leaves the other columns aside.
            if (it.kind == ReportItem::Text && same(it.x, left + 0.05))
                printed << it.text;
        }
        // The extra one is the heading row, so 31 boxes are expected for 30 member rows, for 3
        // members as well as for 35.
        QCOMPARE(rows, 1 + TSGLeaderFormReport::Rows);
        // With 35 members mid() keeps Nr01 to Nr30; with 3 it returns just those three. The
        // comparison also fails if an empty row prints any text in the name column.
        QCOMPARE(printed, QStringList{QStringLiteral("Name")} + names.mid(0, TSGLeaderFormReport::Rows));
        const QStringList page = lines(doc, 0);
        QVERIFY(page.contains(QStringLiteral("Hillside Chapel")));
        QVERIFY(page.contains(QStringLiteral("SMALL GROUP LEADER")));
        QVERIFY(page.contains(QStringLiteral("Riverton OR 97000")));
        QVERIFY(page.contains(QStringLiteral("NAME|Hill|DATE")));
        QVERIFY(page.contains(QStringLiteral("LEADER|Ann Ames|LOCATION")));
        QVERIFY(page.contains(QStringLiteral("Total Attendance: _____")));
        // The rows run from top to bottom, so the last one is the footer.
        QVERIFY(page.last().startsWith(QStringLiteral("Page 1|")));
    }

    // All groups: a page each, in name order; one group: its page only. A group without a
    // leader leaves the leader's box empty.
    void leaderFormGroups() {
        // The groups are added in neither ascending nor descending name order by id alone being
        // trusted: Vale, Hill, Brook have to come out as Brook, Hill, Vale.
        m_fx.AddGroup(QStringLiteral("Vale"));
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        m_fx.AddGroup(QStringLiteral("Brook"));
        auto groups = groupsByName();
        // Hill is the middle group by name. A run over all groups that began at the current row
        // would miss Brook and give two pages instead of three.
        QVERIFY(groups->Locate(QStringLiteral("CELLID"), {hill}));
        TSGLeaderFormReport report(globals().ReportSetup, false, *groups, globals().Settings);
        report.SingleGroup = false;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 3);
        QStringList order;
        for (int p = 0; p < 3; ++p)
            order << valuesOf(lines(doc, p), QStringLiteral("NAME|"));
        // "DATE" is the next label on the line, left attached because valuesOf removes the bar
        // between the runs.
        QCOMPARE(order, QStringList({"BrookDATE", "HillDATE", "ValeDATE"}));
        QCOMPARE((*groups)[QStringLiteral("CELLID")].AsInteger(), hill); // back on the chosen group
        // The same report and the same document are used again. The count of one page shows that
        // Generate replaces the earlier three pages and does not append to them.
        report.SingleGroup = true;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 1);
        QVERIFY(lines(doc, 0).contains(QStringLiteral("NAME|Hill|DATE")));
        // Without a leader there is no run between the two labels, so they become neighbours in
        // the line.
        QVERIFY(lines(doc, 0).contains(QStringLiteral("LEADER|LOCATION")));
    }

    // The meetings of the seven days ending on the chosen day, the first and the last included.
    void meetingReportWeek_data() {
        QTest::addColumn<QDate>("weekEnding");
        QTest::addColumn<QString>("group"); // empty: all groups
        QTest::addColumn<QStringList>("meetings");
        const QDate saturday(2024, 6, 15);
        // Builds an expected entry such as "Hill" followed by the date as a default TUserValues
        // formats it, which is the form the test assembles from each printed page.
        const auto m = [](const char* group, const QDate& d) {
            return QLatin1String(group) + QLatin1Char(' ') + TUserValues().FormatDate(d);
        };
        // 15 June 2024 is a Saturday, so the week runs from the 9th to the 15th, and the meetings
        // on the 8th and 16th fall just outside. Entries are ordered by date, then by group name,
        // which puts Hill before Vale on the 12th.
        QTest::newRow("all groups, Sunday to Saturday")
            << saturday << QString()
            << QStringList{m("Hill", QDate(2024, 6, 9)), m("Hill", QDate(2024, 6, 12)),
                           m("Vale", QDate(2024, 6, 12)), m("Hill", saturday)};
        QTest::newRow("one group") << saturday << "Hill"
                                   << QStringList{m("Hill", QDate(2024, 6, 9)), m("Hill", QDate(2024, 6, 12)),
                                                  m("Hill", saturday)};
        // This week covers 2 to 8 June, so the meeting on its last day is the one that counts.
        QTest::newRow("another week")
            << QDate(2024, 6, 8) << QString() << QStringList{m("Hill", QDate(2024, 6, 8))};
        QTest::newRow("nothing that week") << QDate(2024, 6, 30) << QString() << QStringList();
    }
    void meetingReportWeek() {
        QFETCH(QDate, weekEnding);
        QFETCH(QString, group);
        QFETCH(QStringList, meetings);
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        const int vale = m_fx.AddGroup(QStringLiteral("Vale"));
        // One meeting on each edge of the week ending on the 15th, one just beyond each edge, and
        // one in the middle.
        for (int day : {8, 9, 12, 15, 16})
            m_fx.AddCellMeeting(hill, QDate(2024, 6, day));
        m_fx.AddCellMeeting(vale, QDate(2024, 6, 12));
        TSGMeetingReport report(globals().ReportSetup, false, m_fx.Db());
        report.WeekEnding = weekEnding;
        report.SingleGroup = !group.isEmpty();
        // The id is set to Hill even when all groups are asked for. Vale's meeting in that result
        // shows that the id has no effect while SingleGroup is false.
        report.CellId = group == QLatin1String("Vale") ? vale : hill;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QStringList printed;
        // Each meeting has a page of its own, so one group name and one date are read per page. A
        // page without a group name, as in an empty report, adds nothing; value(0) gives an empty
        // string if the date is missing.
        for (int p = 0; p < doc.PageCount(); ++p) {
            const QStringList page = lines(doc, p);
            const QStringList names = valuesOf(page, QStringLiteral("Group Name: "));
            const QStringList dates = valuesOf(page, QStringLiteral("Meeting Date: "));
            if (!names.isEmpty())
                printed << names.first() + QLatin1Char(' ') + dates.value(0);
        }
        QCOMPARE(printed, meetings);
        // A report without meetings still has one page, hence the minimum of 1. The template
        // argument is spelled out because the literal is an int and size() is a qsizetype.
        QCOMPARE(doc.PageCount(), qMax<qsizetype>(1, meetings.size()));
    }

    // Everyone on the attendance list by name, with the mark before those present; a meeting
    // nobody was recorded at still names its group; the notes follow.
    void meetingReportPage() {
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        const QDate day(2024, 6, 12);
        const int meeting = m_fx.AddCellMeeting(hill, day, QStringLiteral("The Ames home"),
                                                QStringLiteral("Prayed for the Burr family."));
        // Burr is recorded before Ames, so the order of entry differs from the name order expected
        // on the page.
        m_fx.AddAttendance(meeting, hill, day, m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob")),
                           false);
        m_fx.AddAttendance(meeting, hill, day, m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann")),
                           true);
        m_fx.AddCellMeeting(m_fx.AddGroup(QStringLiteral("Vale")), day);
        TSGMeetingReport report(globals().ReportSetup, false, m_fx.Db());
        report.WeekEnding = day;
        report.SingleGroup = false;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QCOMPARE(doc.PageCount(), 2);
        const QStringList first = lines(doc, 0);
        const int at = first.indexOf(QStringLiteral("Attendance: "));
        // indexOf gives -1 when the heading is missing; the check stops the test before that value
        // is used to pick lines.
        QVERIFY(at > 0);
        // The two lines right after the heading are the whole list. Ann was present and has the
        // mark as a run of its own; Bob was absent, so his line has no mark and no bar.
        QCOMPARE(first.mid(at + 1, 2),
                 QStringList({TSGMeetingReport::PresentMark() + QStringLiteral("|Ames, Ann"),
                              QStringLiteral("Burr, Bob")}));
        QCOMPARE(valuesOf(first, QStringLiteral("Meeting Location: ")), QStringList{"The Ames home"});
        QVERIFY(first.contains(QStringLiteral("Prayed for the Burr family.")));
        QCOMPARE(valuesOf(lines(doc, 1), QStringLiteral("Group Name: ")), QStringList{"Vale"});
    }

    // The three orders of the list, chosen in its dialog; each group's leader by name.
    void groupListOrders_data() {
        // String literals streamed into a QString column are stored as QString, so the button
        // names can be written plainly.
        QTest::addColumn<QString>("sortBy");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("Name") << "rbName" << QStringList({"Alpha", "Bravo", "Charlie"});
        // By type the order is Couples, Men, Youth.
        QTest::newRow("Type") << "rbType" << QStringList({"Charlie", "Bravo", "Alpha"});
        // Monday, Tuesday and Wednesday come in the same order as text and as weekdays.
        QTest::newRow("Day") << "rbDay" << QStringList({"Bravo", "Alpha", "Charlie"});
    }
    void groupListOrders() {
        QFETCH(QString, sortBy);
        QFETCH(QStringList, groups);
        const int ann = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        m_fx.AddGroup(QStringLiteral("Charlie"), QStringLiteral("Couples"), QStringLiteral("Wednesday"));
        m_fx.AddGroup(QStringLiteral("Alpha"), QStringLiteral("Youth"), QStringLiteral("Tuesday"), ann);
        m_fx.AddGroup(QStringLiteral("Bravo"), QStringLiteral("Men"), QStringLiteral("Monday"));
        TSmallGroupListForm form(globals(), m_fx.Program().Messages, *m_fx.Program().Dataset, nullptr);
        form.findChild<QRadioButton*>(sortBy)->click();
        // Called after the order has been chosen and before Generate, the sequence each dialog
        // test here follows.
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.GroupList().Generate(doc));
        QStringList printed;
        // Walking the lines on the outside keeps the names in printed order. The bar after the
        // name makes sure that only a group's own line matches, not a longer name that begins the
        // same way.
        for (const QString& line : allLines(doc))
            for (const QString& g : groups)
                if (line.startsWith(g + QLatin1Char('|')))
                    printed << g;
        // QVERIFY2 is used instead of QCOMPARE so that a failure shows the whole printed text.
        QVERIFY2(printed == groups, qPrintable(allLines(doc).join(QLatin1Char('\n'))));
        QVERIFY(allLines(doc).contains(QStringLiteral("NAME|TYPE|DAY|TIME|LEADER")));
        // The time column prints nothing for this group, so the leader follows the day directly.
        QVERIFY(allLines(doc).contains(QStringLiteral("Alpha|Youth|Tuesday|Ames, Ann")));
    }

    // Members under their group when asked for: the inactive ones only with "Include Inactive";
    // a member without a household is listed too (with no phone).
    void groupListMembers_data() {
        QTest::addColumn<bool>("members");
        QTest::addColumn<bool>("inactive");
        QTest::addColumn<QStringList>("printed");
        QTest::newRow("groups only") << false << false << QStringList({"Hill"});
        QTest::newRow("active members")
            << true << false << QStringList({"Hill", "Ames, Ann|555-0101|ann@example.org", "Cole, Cy"});
        QTest::newRow("all members") << true << true
                                     << QStringList({"Hill", "Ames, Ann|555-0101|ann@example.org",
                                                     "Burr, Bob|555-0102", "Cole, Cy"});
    }
    void groupListMembers() {
        QFETCH(bool, members);
        QFETCH(bool, inactive);
        QFETCH(QStringList, printed);
        const int hill = m_fx.AddGroup(QStringLiteral("Hill"));
        // Clears the meeting time so that the group's line consists of its name alone; the
        // expected text is just "Hill".
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVCells SET MEETTIME = NULL"));
        // Members join in the order Cole, Burr, Ames, the reverse of the order expected in print.
        // Cole has neither household nor e-mail address, which leaves only the name on that line.
        m_fx.AddCellMember(hill, m_fx.AddPerson(QStringLiteral("Cole"), QStringLiteral("Cy")));
        // The final false makes Burr an inactive member, the one line by which the last two data
        // rows differ.
        m_fx.AddCellMember(
            hill,
            m_fx.AddPerson(QStringLiteral("Burr"), QStringLiteral("Bob"), QString(),
                           m_fx.AddHousehold(QStringLiteral("Burr"), QStringLiteral("555-0102"))),
            false);
        m_fx.AddCellMember(
            hill,
            m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"), QStringLiteral("ann@example.org"),
                           m_fx.AddHousehold(QStringLiteral("Ames"), QStringLiteral("555-0101"))));
        TSmallGroupListForm form(globals(), m_fx.Program().Messages, *m_fx.Program().Dataset, nullptr);
        qvtest::Part<QCheckBox>(form, "cbIncludeMembers")->setChecked(members);
        qvtest::Part<QCheckBox>(form, "cbIncludeInactive")->setChecked(inactive);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.GroupList().Generate(doc));
        QStringList body = lines(doc, 0);
        // Keeps what follows the column headings. If they were missing, indexOf would give -1 and
        // the whole page would be kept, so the comparison would fail.
        body = body.mid(body.indexOf(QStringLiteral("NAME|TYPE|DAY|TIME|LEADER")) + 1);
        body.removeLast(); // the footer
        QCOMPARE(body, printed);
    }

    // The order, both boxes and the filter are there again the next time.
    void groupListKeepsChoices() {
        m_fx.AddGroup(QStringLiteral("Brook"), QStringLiteral("Youth"));
        m_fx.AddGroup(QStringLiteral("Vale"), QStringLiteral("Men"));
        // The other list tests pass nullptr here. This one hands both forms the same filter
        // database, because the filter has to be found again by the second form.
        TDatabase* filters = &m_fx.Window().Filters->Database();
        {
            // The block destroys the first form before the stored choices are looked at, so the
            // second form cannot take them from a live widget.
            TSmallGroupListForm form(globals(), m_fx.Program().Messages, *m_fx.Program().Dataset, filters);
            QVERIFY(qvtest::Part<QRadioButton>(form, "rbName")->isChecked());
            QVERIFY(!qvtest::Part<QCheckBox>(form, "cbIncludeInactive")->isEnabled());
            qvtest::Part<QRadioButton>(form, "rbDay")->click();
            // This box has to be clicked first: click() does nothing on a disabled button, and
            // "Include Inactive" is enabled only by this step.
            qvtest::Part<QCheckBox>(form, "cbIncludeMembers")->click();
            QVERIFY(qvtest::Part<QCheckBox>(form, "cbIncludeInactive")->isEnabled());
            qvtest::Part<QCheckBox>(form, "cbIncludeInactive")->click();
            // One condition under an And group, CELLTYPE equal to "Men": Vale passes it, and
            // Brook, of type "Youth", must not be printed.
            TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
            root.Children << TFilterNode::MakeCondition(QStringLiteral("CELLTYPE"), TFilterOperator::Equal,
                                                        {QStringLiteral("Men")});
            qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
            form.PrepareReport();
            ReportDocument doc;
            QVERIFY(form.GroupList().Generate(doc));
            QVERIFY(!allLines(doc).join(QLatin1Char('\n')).contains(QStringLiteral("Brook")));
            QVERIFY(allLines(doc).join(QLatin1Char('\n')).contains(QStringLiteral("Vale")));
        }
        QCOMPARE(globals().Settings.SmallGroupListIndex, QStringLiteral("MEETDAY"));
        // The file is loaded into a separate object, which shows that the choices reached the disk
        // and not only the settings in memory.
        TIniFile ini(globals().SettingsFileName());
        QVERIFY(ini.Load());
        QCOMPARE(ini.ReadString(QStringLiteral("SmallGroupList"), QStringLiteral("IndexName")),
                 QStringLiteral("MEETDAY"));
        QVERIFY(ini.ReadBool(QStringLiteral("SmallGroupList"), QStringLiteral("IncludeInactive")));
        TSmallGroupListForm again(globals(), m_fx.Program().Messages, *m_fx.Program().Dataset, filters);
        QVERIFY(qvtest::Part<QRadioButton>(again, "rbDay")->isChecked());
        // The stored order has to be in force on the table itself, not just shown by the radio
        // button.
        QCOMPARE(again.Groups().IndexName(), QStringLiteral("MEETDAY"));
        QVERIFY(qvtest::Part<QCheckBox>(again, "cbIncludeMembers")->isChecked());
        QVERIFY(qvtest::Part<QCheckBox>(again, "cbIncludeInactive")->isChecked());
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("Men")));
    }

    // A member and the note under them never part over a page break; without notes, none.
    void activityReportNotes_data() {
        QTest::addColumn<bool>("notes");
        QTest::newRow("with notes") << true;
        QTest::newRow("without notes") << false;
    }
    void activityReportNotes() {
        QFETCH(bool, notes);
        const int leader = m_fx.AddPerson(QStringLiteral("Ames"), QStringLiteral("Ann"));
        const int choir = m_fx.AddActivity(QStringLiteral("Choir"), leader);
        // Activities are kept in QVGroups, while small groups are in QVCells. The statement has no
        // WHERE clause, which is fine with the one activity added above.
        m_fx.Db().ExecQuery(QStringLiteral("UPDATE QVGroups SET CATEGORY = 'Music', MEETING = 'Thursdays'"));
        // Ninety members are enough to need more than one page. Every tenth is inactive, nine in
        // all, and each note carries its member's number so that a note can be matched to its
        // owner.
        for (int i = 1; i <= 90; ++i)
            m_fx.AddActivityMember(choir,
                                   m_fx.AddPerson(QStringLiteral("Singer"),
                                                  QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'))),
                                   i % 10 != 0, QStringLiteral("Alto"), QStringLiteral("Note %1").arg(i));
        TActivityMembersReport report(globals().ReportSetup, false, m_fx.Db());
        report.ActId = choir;
        report.PrintNotes = notes;
        report.IncludeInactive = true;
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QVERIFY(doc.PageCount() > 1);
        int members = 0, notesSeen = 0;
        for (int p = 0; p < doc.PageCount(); ++p) {
            const QStringList page = lines(doc, p);
            // The activity's heading and the column titles are expected again on each page, not
            // only on the first.
            QVERIFY(page.contains(QStringLiteral("Activity: Choir   Leader: Ames, Ann")));
            QVERIFY(page.contains(QStringLiteral("Category: Music   Meeting: Thursdays")));
            QVERIFY(page.contains(QStringLiteral("Active|Name|Role|Phone|E-Mail")));
            for (int l = 0; l < page.size(); ++l) {
                // All members have the role Alto, so this text marks a member's line.
                if (page[l].contains(QStringLiteral("|Alto"))) {
                    ++members;
                    // Counted from the end, because active members have a mark in front and
                    // inactive ones do not. "X|Singer, S01|Alto" gives "Singer, S01", then "S01",
                    // and without the letter the number 1, so "Note 1" must follow.
                    const QString number =
                        page[l].section(QLatin1Char('|'), -2, -2).section(QLatin1Char(' '), -1);
                    if (notes) {
                        // value() gives an empty string past the end of the page. If a member were
                        // the last line of a page and the note on the next one, the comparison
                        // would fail without reading out of range.
                        QCOMPARE(page.value(l + 1), QStringLiteral("Note %1").arg(number.mid(1).toInt()));
                        ++notesSeen;
                    }
                }
                QVERIFY(notes || !page[l].startsWith(QStringLiteral("Note ")));
            }
        }
        QCOMPARE(members, 90);
        QCOMPARE(notesSeen, notes ? 90 : 0);
        // Without the inactive members, nine are left out; active ones are marked.
        report.IncludeInactive = false;
        QVERIFY(report.Generate(doc));
        // 90 members less the nine inactive ones.
        QCOMPARE(allLines(doc).filter(QStringLiteral("|Alto")).size(), 81);
        QVERIFY(allLines(doc).contains(QStringLiteral("X|Singer, S01|Alto")));
    }
};

QV_TEST_MAIN(TestGroupReports)
#include "tst_groupreports.moc"
