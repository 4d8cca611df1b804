/*
 * Runs the report both straight through its engine and through its window, against a complete test
 * program that init() builds. Most tests insert people, open the tables with TPeopleTables, vary
 * the template from lastNames(), let generate() fill a ReportDocument, and read the printed text
 * back with rows() or findText(). The window tests instead pass their templates through the
 * settings file and the filters database, because the form reads them from there when it is
 * constructed. m_w owns the program and m_p points into it, so both change together in init().
 * Data rows that call shareDataset() keep one program between them, which works as long as no row
 * leaves changes behind that another row would notice.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/EQvError.h"
#include "core/model/TIniFile.h"
#include "core/model/TTable.h"
#include "core/model/TUserValues.h"
#include "people/model/TMemberReport.h"
#include "people/model/TPeopleReport.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TMemberReportForm.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TFilterEditor.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableWidget>

// The People Report: its templates in the settings file with their filters, the report's
// columns, rows and conditions, the SQL variant with its read-only guard, and the window.
class TestPeopleReport : public QObject {
    Q_OBJECT

private:
    // Owns the program and its databases. Forms and tables made by a test are locals, so they are
    // gone before cleanup() destroys what they refer to.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    // Borrowed from m_w->Program. It must not be used between a cleanup() that drops m_w and the
    // next init().
    qvtest::TTestProgram* m_p = nullptr;
    QString m_sharedBy; // the test function whose rows use the dataset as it is

    // The rows of this test function after the first use the dataset the first one filled;
    // true when it still has to be filled.
    bool shareDataset() {
        // The old value is read before the name is stored. On the first row m_sharedBy is empty,
        // so the answer is true; on the second row init() has returned early with the name still
        // in place, so it is false. After a failed row cleanup() and init() start afresh, and the
        // next row is told to fill again.
        const bool fill = m_sharedBy.isEmpty();
        m_sharedBy = QLatin1String(QTest::currentTestFunction());
        return fill;
    }

    // The people table as the window opens it: with the household and status lookups.
    struct TPeopleTables {
        // Members are destroyed in reverse order of declaration, so People goes first, while the
        // Codes and Households tables it was given as raw pointers still exist. Keep People last.
        std::unique_ptr<TTable> Codes, Households, People;
        explicit TPeopleTables(qvtest::TTestProgram& p) {
            const auto& people = p.Dataset->Require<TdmPeople>();
            Codes = p.Dataset->Require<TdmCodes>().NewCodesTable();
            Codes->Open();
            Households = people.NewHouseholdTable();
            Households->Open();
            People = people.NewPeopleTable();
            // The lookup fields, their sources and the index are all set up before People is
            // opened, and both source tables are open by then.
            TdmPeople::AddHouseholdLookups(*People);
            TdmPeople::SetHouseholdLookupSources(*People, Codes.get(), Households.get());
            People->SetIndexName(QStringLiteral("NAME"));
            People->Open();
        }
    };

    // Inserts one person and returns the new MEMBERID. FULLNAME is composed by the program's own
    // function, so it agrees with the two name parts. The id is read back as the highest one in
    // the table, which holds because the new row gets an id above the existing ones.
    qint64 addPerson(const QString& last, const QString& first = QStringLiteral("Pat"),
                     const QVariant& birth = QVariant(), bool visitor = false) {
        m_p->Database->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, BIRTHDATE, "
                           "VISITOR) VALUES (?, ?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), birth, visitor ? 1 : 0});
        return m_p->Database->ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toLongLong();
    }
    // Counts in the database itself rather than in an open TTable, so a statement that slipped
    // past the guard and removed or added people would show.
    int peopleCount() {
        return m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();
    }
    QString iniFile() const { return m_p->Globals.SettingsFileName(); }
    // Saved filters are reached through the window, not through m_p->Database. The forms get the
    // same database, so what a test saves here is what they load.
    TDatabase& filters() { return m_w->Filters->Database(); }

    // Criteria of the filter editor with one condition: the field equals the value.
    static QByteArray criteria(TTable& people, const QString& field, const QString& value) {
        // The control is used without any editor on screen, just to turn the condition into the
        // bytes that SaveFilter() stores. The field is entered among its items first, so the
        // condition refers to a field the control knows.
        TFilterControl control;
        control.SetDataSet(&people);
        TFilterItem item;
        item.Caption = field;
        item.FieldName = field;
        control.Items << item;
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(field, TFilterOperator::Equal, {value});
        control.SetCriteria(root);
        return control.SaveToStream();
    }

    // The body rows of the report: per baseline, the text of each tab stop; captions (in the
    // bold caption font) are left out.
    static QVector<QStringList> rows(const ReportDocument& doc, int columns) {
        // Texts are grouped by their y, and QMap sorts its keys, so the lines of a page come out
        // from top to bottom whatever the order of the items. The key is a double compared
        // exactly: cells of one row must have been given the very same y.
        QVector<QStringList> out;
        for (const ReportPage& page : doc.Pages) {
            QMap<double, QStringList> byLine;
            for (const ReportItem& it : page.Items) {
                if (it.kind != ReportItem::Text || it.tab < 0 || doc.Fonts[it.font].Bold)
                    continue;
                QStringList& row = byLine[it.y];
                // A new line starts with an empty string for each column, so a cell that printed
                // nothing still counts as "". The tab of every body text must be below columns,
                // since it is used as the index. Two texts on one line with the same tab would
                // overwrite each other, as in the three-column layout, so threeColumns() goes
                // through the items itself.
                if (row.isEmpty())
                    row = QStringList(columns, QString());
                row[it.tab] = it.text;
            }
            for (const QStringList& row : std::as_const(byLine))
                out << row;
        }
        return out;
    }
    // Works for reports with a single field: rows() is asked for one column, so a text at tab 1
    // would lie outside the row.
    static QStringList firstColumn(const ReportDocument& doc) {
        QStringList out;
        for (const QStringList& row : rows(doc, 1))
            out << row.first();
        return out;
    }
    // Returns the first text that matches exactly, or null, which the tests also use to show that
    // something was not printed. The pointer leads into page.Items and is good as long as the
    // document is neither changed nor destroyed.
    static const ReportItem* findText(const ReportPage& page, const QString& text) {
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text && it.text == text)
                return &it;
        return nullptr;
    }

    // The smallest template that prints: one field, 2 inches wide. The tests copy it and change
    // just what they are about, so a change here reaches nearly all of them.
    static TMemberReport lastNames() {
        TMemberReport t;
        t.Name = QStringLiteral("Names");
        t.Title = QStringLiteral("Name List");
        t.Fields = {{QStringLiteral("LASTNAME"), QStringLiteral("2.0")}};
        return t;
    }

    // Prints the way the window does, but without the window: the template is set, checked, then
    // generated. A refusal from either the check or the generation arrives as an EQvError and
    // becomes false plus its message. If Generate() itself returns false, error stays as the
    // caller left it. Widths are taken as inches here, because the second constructor argument is
    // false.
    bool generate(TTable& people, const TMemberReport& t, ReportDocument& doc, QString* error = nullptr,
                  bool admin = true) {
        TPeopleReport report(m_p->Globals.ReportSetup, false, people);
        report.Title1 = m_p->Globals.Settings.ChurchName;
        report.SetTemplate(t);
        report.AllowSql = admin;
        report.ShowBirthdateYear = m_p->Globals.Settings.ShowBirthdateYear;
        try {
            report.CheckTemplate();
            return report.Generate(doc);
        } catch (const EQvError& e) {
            if (error)
                *error = e.Message();
            return false;
        }
    }

    // Three templates in the settings file, each with a filter of its own on the first name.
    void threeTemplates() {
        // Template i is named T<i>, and its filter, stored under FilterName(i), asks for the first
        // name F<i>. The filter text alone thus tells which template it was made for: if T1 shows
        // F0, the filters have slipped by one.
        TPeopleTables t(*m_p);
        TMemberReportList list;
        for (int i = 0; i < 3; ++i) {
            TMemberReport r = lastNames();
            r.Name = QStringLiteral("T%1").arg(i);
            list.Templates << r;
            TdmFilters::SaveFilter(
                filters(), TMemberReportList::FilterName(i),
                criteria(*t.People, QStringLiteral("FIRSTNAME"), QStringLiteral("F%1").arg(i)));
        }
        // The form opens the template remembered here, so it starts with T0.
        list.LastTemplate = 0;
        QVERIFY(list.Save(iniFile()));
    }

    // Choir (11): P1, P2, P3; Ushers (12): P4. North (21): P2 active, P4 active with care;
    // South (22): P5 inactive with care.
    void addMemberships(const QVector<qint64>& p) {
        // The ids are those of P1, P2 and so on, so p[0] is P1; at least five are needed. A sixth
        // person gets no membership at all and so stands for somebody the filters have nothing to
        // find about.
        TDatabase& db = *m_p->Database;
        db.ExecQuery(
            QStringLiteral("INSERT INTO QVGroups (ACTID, DESCR) VALUES (11, 'Choir'), (12, 'Ushers')"));
        for (int i : {0, 1, 2})
            db.ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (MEMBERID, ACTID) VALUES (?, 11)"), {p[i]});
        db.ExecQuery(QStringLiteral("INSERT INTO QVGrpMem (MEMBERID, ACTID) VALUES (?, 12)"), {p[3]});
        db.ExecQuery(
            QStringLiteral("INSERT INTO QVCells (CELLID, NAME) VALUES (21, 'North'), (22, 'South')"));
        const QString member =
            QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID, ACTIVE, CARE) VALUES (?, ?, ?, ?)");
        // The last two values are ACTIVE and CARE. P5 is the telling case: not active, so "not
        // active in a small group" keeps P5, yet under care, so "no pastoral care" leaves P5 out.
        db.ExecQuery(member, {21, p[1], 1, 0});
        db.ExecQuery(member, {21, p[3], 1, 1});
        db.ExecQuery(member, {22, p[4], 0, 1});
    }

private Q_SLOTS:
    // Called before each data row as well as before each plain test. The early return applies when
    // the previous row of the same function used shareDataset() and passed; in all other cases the
    // program is built anew.
    void init() {
        // The rows of a table whose cases leave the data as it was share one dataset.
        if (m_w && m_sharedBy == QLatin1String(QTest::currentTestFunction()))
            return;
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        // A known name for the title line, which valuesOrderAndPage() looks for on the page. Tests
        // that need another user or setting change it afterwards, and it is set back with the next
        // new program.
        m_p->Globals.Settings.ChurchName = QStringLiteral("Hillside Chapel");
        m_p->Globals.CurrentUserIsAdmin = true;
        // Without this, the name left by the previous test function would make shareDataset() say
        // that the new, empty database is already filled.
        m_sharedBy.clear();
    }
    // Leaves the program standing when the row shared its data and passed. After a failure the
    // data may be half changed, so it is dropped and the next row fills its own. What the last row
    // of a function leaves behind is replaced by init() for the next function, whose name differs.
    void cleanup() {
        if (!m_sharedBy.isEmpty() && !QTest::currentTestFailed())
            return;
        m_w.reset();
        m_sharedBy.clear();
    }

    // The settings file holds every item of a template in the keys it always had; a hand-edited
    // Field entry without a comma, or empty, is skipped; deleted templates leave no section.
    void templatesInTheSettingsFile() {
        // Template a sets its items one by one, while b keeps the defaults apart from its name, so
        // the comparison after loading covers both a full and a sparse template.
        TMemberReportList list;
        TMemberReport a = lastNames();
        a.Orientation = 1;
        a.Fields << TMemberReportField{QStringLiteral("BIRTHDATE"), QStringLiteral("1.5")};
        a.PeopleFilter = QStringLiteral("kept as it was");
        a.SortOrder = QStringLiteral("BIRTHDATE");
        a.FirstFieldOnly = true;
        a.ActivityFilter = TMemberReport::InGroup;
        a.ActivityID = 7;
        a.SmallGroupFilter = TMemberReport::NotInGroup;
        a.SmallGroupID = 9;
        a.NoSmallGroup = true;
        a.NoPastoralCare = true;
        a.UseSQL = true;
        // A line comment ends at its line break, and a backslash is the user's own.
        a.SQL = QStringLiteral("WHERE LASTNAME LIKE 'A%' -- only the As\nORDER BY FIRSTNAME -- C:\\notes\\n");
        TMemberReport b = lastNames();
        b.Name = QStringLiteral("Second");
        list.Templates << a << b;
        list.LastTemplate = 1;
        QVERIFY(list.Save(iniFile()));

        TIniFile ini(iniFile());
        QVERIFY(ini.Load());
        // The general section counts the templates and remembers the one shown last. LastTemplate
        // counts from 0 while the sections count from 1, so the value 1 means PeopleReport2.
        QCOMPARE(ini.ReadInteger(QStringLiteral("PeopleReport"), QStringLiteral("TemplateCount")), 2);
        QCOMPARE(ini.ReadInteger(QStringLiteral("PeopleReport"), QStringLiteral("LastTemplate")), 1);
        const QString s = QStringLiteral("PeopleReport1");
        // The comparison covers the order of the keys too, so adding, renaming or moving one in
        // Save() fails here.
        QCOMPARE(
            ini.ReadSection(s),
            (QStringList{"Name", "Title", "Orientation", "FieldCount", "Field0", "Field1", "PeopleFilter",
                         "SortOrder", "FirstFieldOnly", "ActivityFilter", "ActivityID", "SmallGroupFilter",
                         "SmallGroupID", "NoSmallGroup", "NoPastoralCare", "UseSQL", "SQL"}));
        // Name and width share one entry, split at the comma. That is why an entry without a comma
        // cannot be read as a field.
        QCOMPARE(ini.ReadString(s, QStringLiteral("Field1")), QStringLiteral("BIRTHDATE,1.5"));
        QCOMPARE(ini.ReadString(s, QStringLiteral("SortOrder")), QStringLiteral("BIRTHDATE"));
        QCOMPARE(ini.ReadString(QStringLiteral("PeopleReport2"), QStringLiteral("Name")),
                 QStringLiteral("Second"));

        TMemberReportList read;
        QVERIFY(read.Load(iniFile()));
        QCOMPARE(read.Templates.size(), 2);
        // Compares the whole template, SQL included. Its first \n is a real line break and must
        // come back as one, or the ORDER BY would end up inside the comment; its last \\n is a
        // backslash and the letter n, and must not turn into a break.
        QVERIFY(read.Templates[0] == a);
        QVERIFY(read.Templates[1] == b);

        // Edited by hand: entries without a comma or empty are skipped, blanks are trimmed, an
        // unknown order becomes NAME, missing keys take their defaults.
        ini.WriteInteger(s, QStringLiteral("FieldCount"), 5);
        // FieldCount now says 5, but just four entries exist. Field0 is still LASTNAME, Field1 has
        // no comma, Field2 is empty, Field3 has blanks around its width and Field4 is missing,
        // which leaves two fields: LASTNAME and EMAIL.
        ini.WriteString(s, QStringLiteral("Field1"), QStringLiteral("NOCOMMA"));
        ini.WriteString(s, QStringLiteral("Field2"), QString());
        ini.WriteString(s, QStringLiteral("Field3"), QStringLiteral("EMAIL,  x.x  "));
        ini.WriteString(s, QStringLiteral("SortOrder"), QStringLiteral("SHOESIZE"));
        // TemplateCount still says 2, so the second template is read from a section that is gone
        // and consists of defaults, as the name and title below show.
        ini.EraseSection(QStringLiteral("PeopleReport2"));
        QVERIFY(ini.UpdateFile());
        QVERIFY(read.Load(iniFile()));
        QCOMPARE(read.Templates[0].Fields,
                 (QVector<TMemberReportField>{{"LASTNAME", "2.0"}, {"EMAIL", "x.x"}}));
        QCOMPARE(read.Templates[0].SortOrder, QStringLiteral("NAME"));
        QCOMPARE(read.Templates[1].Name, QStringLiteral("People Report"));
        QCOMPARE(read.Templates[1].Title, QStringLiteral("People Report"));

        // One template fewer: the sections read are erased before the list is written.
        read.Templates.removeFirst();
        QVERIFY(read.Save(iniFile()));
        // ini still holds what it read earlier, so it has to be loaded again to see what Save()
        // wrote. The remaining template has moved up to PeopleReport1.
        QVERIFY(ini.Load());
        QVERIFY(ini.SectionExists(QStringLiteral("PeopleReport1")));
        QVERIFY(!ini.SectionExists(QStringLiteral("PeopleReport2")));
    }

    // Deleting the first of three templates: the filters of the two after it move down with
    // them, so each shows (and prints with) its own filter, and the freed position is empty.
    void deleteFirstOfThree() {
        threeTemplates();
        {
            // The form lives in a block of its own, so it is closed and gone before the stored
            // filters are read and a second form opens on the same settings.
            TMemberReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
            QCOMPARE(form.CurrentTemplate(), 0);
            QVERIFY(qvtest::Part<TFilterEditor>(form, "FilterControl")
                        ->Control()
                        ->FilterText()
                        .contains(QStringLiteral("F0")));
            form.btnDeleteClick();
            QCOMPARE(qvtest::Part<QComboBox>(form, "cbName")->count(), 2);
            // The position stays 0, but T1 has moved into it. The filter must have moved along: F1
            // is expected here, where F0 stood before.
            QCOMPARE(form.CurrentTemplate(), 0);
            QCOMPARE(qvtest::Part<QComboBox>(form, "cbName")->currentText(), QStringLiteral("T1"));
            QVERIFY(qvtest::Part<TFilterEditor>(form, "FilterControl")
                        ->Control()
                        ->FilterText()
                        .contains(QStringLiteral("F1")));
            // Position 1 is now T2. Showing it also makes it the template that the second form has
            // to open with.
            form.ShowTemplate(1);
            QVERIFY(qvtest::Part<TFilterEditor>(form, "FilterControl")
                        ->Control()
                        ->FilterText()
                        .contains(QStringLiteral("F2")));
        }
        // Filters are found by position alone. F2 has moved to position 1, and a copy left at
        // position 2 would belong to no template, but could turn up with the next one added there.
        QVERIFY(TdmFilters::LoadFilter(filters(), TMemberReportList::FilterName(2)).isEmpty());
        TMemberReportForm again(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
        QCOMPARE(again.Templates().Templates.size(), 2);
        QCOMPARE(again.CurrentTemplate(), 1); // the one shown last
        QCOMPARE(qvtest::Part<QComboBox>(again, "cbName")->currentText(), QStringLiteral("T2"));
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("F2")));
        again.ShowTemplate(0);
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("F1")));
    }

    // Who stays by the memberships: activity and small-group filters, and the two boxes, of
    // which either one ticked is enough.
    void membershipConditions_data() {
        QTest::addColumn<int>("activityFilter");
        QTest::addColumn<int>("groupFilter");
        QTest::addColumn<bool>("noSmallGroup");
        QTest::addColumn<bool>("noCare");
        QTest::addColumn<QStringList>("kept");
        // Kept as int because a data row must supply exactly the type its column was declared
        // with; QtTest does not convert an enum to the int of the column.
        const int none = TMemberReport::NoFilter, in = TMemberReport::InGroup,
                  out = TMemberReport::NotInGroup;
        // Choir holds P1, P2 and P3, and North holds P2 and P4. Both conditions must be met, so P2
        // drops out and P1 and P3 remain.
        QTest::newRow("in activity, not in group") << in << out << false << false << QStringList{"P1", "P3"};
        QTest::newRow("not in activity") << out << none << false << false << QStringList{"P4", "P5", "P6"};
        QTest::newRow("in group") << none << in << false << false << QStringList{"P2", "P4"};
        // P2 and P4 are active in North and drop out. P5 belongs to South but is not active there,
        // so P5 stays.
        QTest::newRow("not active in a small group")
            << none << none << true << false << QStringList{"P1", "P3", "P5", "P6"};
        // P4 and P5 are the two with care. P2 is in the same small group as P4 but without care,
        // and stays.
        QTest::newRow("no pastoral care")
            << none << none << false << true << QStringList{"P1", "P2", "P3", "P6"};
        // With both boxes ticked a person needs to satisfy one of them. P2 passes for lack of care
        // and P5 for not being active; P4 is active and under care, fails both, and is the one
        // left out.
        QTest::newRow("either box") << none << none << true << true
                                    << QStringList{"P1", "P2", "P3", "P5", "P6"};
        // A box and a membership filter are joined the other way, by "and": of P1, P2 and P3 in
        // the Choir, P2 is active in a small group and goes.
        QTest::newRow("in activity and not active in a group")
            << in << none << true << false << QStringList{"P1", "P3"};
    }
    void membershipConditions() {
        QFETCH(int, activityFilter);
        QFETCH(int, groupFilter);
        QFETCH(bool, noSmallGroup);
        QFETCH(bool, noCare);
        QFETCH(QStringList, kept);
        // The rows just read, so six people and their memberships are inserted once for all of
        // them.
        if (shareDataset()) {
            QVector<qint64> p;
            for (int i = 1; i <= 6; ++i)
                p << addPerson(QStringLiteral("P%1").arg(i));
            addMemberships(p);
        }
        TPeopleTables t(*m_p);
        TMemberReport r = lastNames();
        r.ActivityFilter = activityFilter;
        // Both ids are set in every row, even where the filter is NoFilter, and must then have no
        // effect. In the row "in group" P4 is kept although P4 is not in activity 11.
        r.ActivityID = 11;
        r.SmallGroupFilter = groupFilter;
        r.SmallGroupID = 21;
        r.NoSmallGroup = noSmallGroup;
        r.NoPastoralCare = noCare;
        ReportDocument doc;
        QString error;
        QVERIFY2(generate(*t.People, r, doc, &error), qPrintable(error));
        // The people table is opened in NAME order, so P1 to P6 are printed in that order and the
        // lists can be compared as they are.
        QCOMPARE(firstColumn(doc), kept);
    }

    // An activity filter without an activity that exists is refused, not printed empty.
    void membershipFilterNeedsItsGroup() {
        addPerson(QStringLiteral("Adams"));
        TPeopleTables t(*m_p);
        TMemberReport r = lastNames();
        r.ActivityFilter = TMemberReport::InGroup;
        // This test inserts no activities, so there is none with the id 404. The refusal has to
        // come as a message, since an empty page would look like a correct answer.
        r.ActivityID = 404;
        ReportDocument doc;
        QString error;
        QVERIFY(!generate(*t.People, r, doc, &error));
        QVERIFY2(error.contains(QStringLiteral("Choose the activity")), qPrintable(error));
    }

    // Each column is as wide as its width, one after the other from the left margin; a width
    // that is not a number is 1 inch; metric widths are centimetres.
    void columnWidths_data() {
        QTest::addColumn<QString>("width");
        QTest::addColumn<bool>("metric");
        QTest::addColumn<double>("inches");
        QTest::newRow("inches") << QStringLiteral("1.5") << false << 1.5;
        // A width that cannot be read still gives the column some room, so the columns after it
        // are not printed on top of it.
        QTest::newRow("not a number") << QStringLiteral("x.x") << false << 1.0;
        QTest::newRow("empty") << QString() << false << 1.0;
        QTest::newRow("decimal comma") << QStringLiteral("2,5") << false << 2.5;
        // The page is measured in inches, so 2.5 cm become 2.5 / 2.54, about 0.984.
        QTest::newRow("centimetres") << QStringLiteral("2.5") << true << 2.5 / 2.54;
        // The fallback is 1 inch with the metric setting as well, not 1 centimetre, which would be
        // about 0.39.
        QTest::newRow("not a number, metric") << QStringLiteral("x.x") << true << 1.0;
    }
    void columnWidths() {
        QFETCH(QString, width);
        QFETCH(bool, metric);
        QFETCH(double, inches);
        if (shareDataset())
            addPerson(QStringLiteral("Adams"), QStringLiteral("Zoe"));
        TPeopleTables t(*m_p);
        TMemberReport r = lastNames();
        // The width under test is that of the first column, and it shows as the distance between
        // the two captions. The 3.0 of the second column plays no part in it.
        r.Fields = {{QStringLiteral("LASTNAME"), width},
                    {QStringLiteral("FIRSTNAME"), QStringLiteral("3.0")}};
        // Built directly instead of through generate(), which fixes the units to inches.
        TPeopleReport report(m_p->Globals.ReportSetup, metric, *t.People);
        report.SetTemplate(r);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        const ReportPage& page = doc.Pages.first();
        const ReportItem* last = findText(page, QStringLiteral("Last Name"));
        const ReportItem* first = findText(page, QStringLiteral("First Name"));
        QVERIFY(last && first);
        QVERIFY(doc.Fonts[last->font].Bold); // the caption font
        // The margins too are centimetres with the metric setting.
        const TReportSetup& setup = m_p->Globals.ReportSetup;
        const double unit = metric ? 2.54 : 1.0;
        // The text starts InnerMargin, in hundredths of an inch, inside the left margin. The
        // margin is divided by the unit, InnerMargin is not. The tolerance is there because the
        // positions are sums of doubles.
        QVERIFY(qAbs(last->x - (setup.LeftMargin / unit + TPeopleReport::InnerMargin / 100.0)) < 1e-9);
        // The second column begins where the first one ends: with the width "2,5" the captions lie
        // 2.5 inches apart, with "x.x" exactly 1.
        QVERIFY(qAbs(first->x - last->x - inches) < 1e-9);
        QCOMPARE(rows(doc, 2), (QVector<QStringList>{{"Adams", "Zoe"}}));
        // The line under the captions reaches 0.1 inch beyond the print area on both sides.
        const ReportItem* line = nullptr;
        // The loop does not stop at the first hit, so it ends with the last line drawn on the
        // page. The check on its height below confirms that it lies under the captions and is
        // level.
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Line)
                line = &it;
        QVERIFY(line);
        QVERIFY(line->y > last->y && line->y == line->y2);
        QVERIFY(qAbs(line->x - (setup.LeftMargin / unit - 0.1)) < 1e-9);
        QVERIFY(qAbs(line->x2 - (doc.PageWidth - setup.RightMargin / unit + 0.1)) < 1e-9);
        QCOMPARE(line->color, QColor(Qt::black).rgba());
        QVERIFY(line->penWidth > 0);
    }

    // Yes/no fields print "X" or nothing; a birth date with or without its year by the setting;
    // the title line is the template's; landscape by its orientation; rows in its order.
    void valuesOrderAndPage_data() {
        QTest::addColumn<bool>("showYear");
        QTest::newRow("with the year") << true;
        QTest::newRow("without the year") << false;
    }
    // Does not share its dataset: each row changes a setting and adds the same two people, so it
    // needs a new program.
    void valuesOrderAndPage() {
        QFETCH(bool, showYear);
        m_p->Globals.Settings.ShowBirthdateYear = showYear;
        // Cole is inserted first but is expected second. Adams has no birth date, and an empty
        // date sorts before any real one.
        addPerson(QStringLiteral("Cole"), QStringLiteral("Ben"), QDate(1970, 1, 5), true);
        addPerson(QStringLiteral("Adams"), QStringLiteral("Ann"), QVariant(), false);
        TPeopleTables t(*m_p);
        // The order is chosen through the index of the table that is handed over; generate()
        // prints the rows as this table delivers them.
        t.People->SetIndexName(QStringLiteral("BIRTHDATE"));
        TMemberReport r = lastNames();
        r.Title = QStringLiteral("Visitors and Birthdays");
        r.Orientation = 1;
        r.Fields = {{QStringLiteral("LASTNAME"), QStringLiteral("1.0")},
                    {QStringLiteral("VISITOR"), QStringLiteral("0.5")},
                    {QStringLiteral("BIRTHDATE"), QStringLiteral("1.0")}};
        ReportDocument doc;
        QVERIFY(generate(*t.People, r, doc));
        QVERIFY(doc.Landscape);
        QVERIFY(findText(doc.Pages.first(), QStringLiteral("Hillside Chapel")));
        QVERIFY(findText(doc.Pages.first(), QStringLiteral("Visitors and Birthdays")));
        // The expected text is built with the same locale the report prints in, so the test does
        // not depend on the language of the machine.
        const QString born = showYear ? TUserValues().FormatDate(QDate(1970, 1, 5))
                                      : QLocale().toString(QDate(1970, 1, 5), QStringLiteral("MMM d"));
        // Adams is no visitor and has no birth date, so both cells are empty, neither "0" nor
        // "No". Cole shows the X and the date.
        QCOMPARE(rows(doc, 3), (QVector<QStringList>{{"Adams", "", ""}, {"Cole", "X", born}}));
        // Pins the format down to a literal text, which is possible where the month names are
        // English.
        if (!showYear && QLocale().language() == QLocale::English)
            QCOMPARE(born, QStringLiteral("Jan 5"));
    }

    // The first field only, in three columns across the page, without captions; the titles stay
    // centred on the page on every page.
    void threeColumns() {
        // The numbers are padded to three digits so that name order equals number order: Person002
        // comes before Person010. Two hundred names are enough to run over the first page, as the
        // page count below requires.
        for (int i = 0; i < 200; ++i)
            addPerson(QStringLiteral("Person%1").arg(i, 3, 10, QLatin1Char('0')));
        TPeopleTables t(*m_p);
        TMemberReport r = lastNames();
        r.FirstFieldOnly = true;
        // A second field is there to be ignored. Everybody's first name is Pat, so a single "Pat"
        // on any page would show that it was printed.
        r.Fields << TMemberReportField{QStringLiteral("FIRSTNAME"), QStringLiteral("1.0")};
        ReportDocument doc;
        QVERIFY(generate(*t.People, r, doc));
        QVERIFY(doc.PageCount() >= 2);
        const TReportSetup& setup = m_p->Globals.ReportSetup;
        // The middle of the print area, halfway between its left edge at LeftMargin and its right
        // edge at PageWidth - RightMargin.
        const double middle = (setup.LeftMargin + doc.PageWidth - setup.RightMargin) / 2;
        QStringList names;
        for (const ReportPage& page : doc.Pages) {
            QVERIFY(!findText(page, QStringLiteral("Last Name")));
            QVERIFY(!findText(page, QStringLiteral("Pat")));
            const ReportItem* title = findText(page, QStringLiteral("Name List"));
            // The x of a centred text is its middle, not its left end, so it can be compared with
            // the middle directly.
            QVERIFY(title && qAbs(title->x - middle) < 1e-9);
            // Collects the distinct x positions of the names; their number is the number of
            // columns in use. Positions are compared exactly, so names in one column must share
            // the same x.
            QSet<double> xs;
            for (const ReportItem& it : page.Items)
                if (it.kind == ReportItem::Text && it.tab == 0) {
                    xs.insert(it.x);
                    names << it.text;
                }
            // Checked on the first page, which is full. The last page may run out of names before
            // it reaches the third column.
            if (&page == &doc.Pages.first())
                QCOMPARE(xs.size(), TPeopleReport::Columns);
            // The distance of this page from the start of the vector is its index, and one more is
            // its number. This requires page to be a reference into doc.Pages, not a copy.
            const ReportItem* pageNo =
                findText(page, QStringLiteral("Page %1").arg(&page - doc.Pages.data() + 1));
            QVERIFY(pageNo && qAbs(pageNo->x - setup.LeftMargin) < 1e-9);
        }
        // The names were gathered in the order the items were laid out, page by page. The count
        // together with the first and the last name shows that none was lost or repeated where a
        // column or page ends.
        QCOMPARE(names.size(), 200);
        QCOMPARE(names.first(), QStringLiteral("Person000"));
        QCOMPARE(names.last(), QStringLiteral("Person199"));
    }

    // A query typed by a user runs only when it reads: anything else is refused before it runs,
    // with a message, and the data stays as it was.
    void readOnlyGuard_data() {
        // The second column is a part of the expected message, so each statement must be refused
        // for its own reason and not merely fail somehow.
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("says");
        QTest::newRow("update") << "UPDATE QVPeople SET LASTNAME = 'X'"
                                << "it would change data (QVPeople)";
        QTest::newRow("delete") << "DELETE FROM QVPeople"
                                << "it would change data";
        QTest::newRow("insert") << "INSERT INTO QVPeople (LASTNAME) VALUES ('X')"
                                << "it would change data";
        QTest::newRow("attach") << "ATTACH DATABASE 'other.db' AS other"
                                << "attach or detach";
        QTest::newRow("pragma that writes") << "PRAGMA user_version = 42"
                                            << "PRAGMA";
        QTest::newRow("pragma that reads") << "PRAGMA table_info(QVPeople)"
                                           << "PRAGMA";
        QTest::newRow("second statement") << "SELECT * FROM QVPeople; DELETE FROM QVPeople"
                                          << "a second statement follows";
        // Two reads in one text are refused too: the rule is one statement per query, whatever the
        // second one does.
        QTest::newRow("second read") << "SELECT 1; SELECT 2"
                                     << "a second statement follows";
        // The first word does not settle the matter: this begins like a query, but the statement
        // after the WITH clause deletes.
        QTest::newRow("with clause that deletes") << "WITH x AS (SELECT 1) DELETE FROM QVPeople"
                                                  << "it would change data";
        QTest::newRow("transaction") << "BEGIN IMMEDIATE"
                                     << "transaction";
        QTest::newRow("create") << "CREATE TABLE Stolen (X)"
                                << "tables or settings";
        QTest::newRow("drop") << "DROP TABLE QVPeople"
                              << "tables or settings";
        QTest::newRow("load extension") << "SELECT load_extension('/tmp/evil.so')"
                                        << "load_extension";
        // A text that is nothing but a comment holds no statement to run, and gets a message of
        // its own instead of an empty result.
        QTest::newRow("nothing") << "  -- just a comment"
                                 << "there is no statement";
    }
    void readOnlyGuard() {
        QFETCH(QString, sql);
        QFETCH(QString, says);
        if (shareDataset()) {
            addPerson(QStringLiteral("Adams"));
            addPerson(QStringLiteral("Brandt"));
        }
        TDatabase& db = *m_p->Database;
        const int version = db.ScalarQuery(QStringLiteral("PRAGMA user_version")).toInt();
        // Stays empty if the query is let through, and then the first check below fails. No
        // separate check that an exception was thrown is needed.
        QString message;
        try {
            db.OpenReadOnlyQuery(sql);
        } catch (const EQvError& e) {
            message = e.Message();
        }
        QVERIFY2(message.contains(says), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("nothing was changed")), qPrintable(message));
        QCOMPARE(peopleCount(), 2);
        QCOMPARE(db.ScalarQuery(QStringLiteral("PRAGMA user_version")).toInt(), version);
        QVERIFY(!db.TableExists(QStringLiteral("Stolen")));
        // The guard is gone once the query is refused: the program writes as before.
        db.ExecQuery(QStringLiteral("UPDATE QVPeople SET MIDDLE = ?"),
                     {QString::fromLatin1(QTest::currentDataTag())});
        // Both people must carry the tag of this row. Each row writes a different tag, so a value
        // left in the shared data by an earlier row cannot make this pass.
        QCOMPARE(db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople WHERE MIDDLE = ?"),
                                {QString::fromLatin1(QTest::currentDataTag())})
                     .toInt(),
                 2);
    }

    // Queries that only read run, comments and a closing semicolon included.
    void readOnlyQueriesRun() {
        addPerson(QStringLiteral("Adams"));
        addPerson(QStringLiteral("Brandt"));
        // The semicolon is followed by comments alone, which do not count as a second statement.
        // The parameter is bound as in any other query, and SQLite's LIKE ignores the case of
        // ASCII letters, so "b%" finds Brandt but not Adams.
        auto q = m_p->Database->OpenReadOnlyQuery(
            QStringLiteral("WITH x AS (SELECT LASTNAME FROM QVPeople) SELECT upper(LASTNAME) FROM x "
                           "WHERE LASTNAME LIKE ? ORDER BY 1; -- the end\n /* really */"),
            {QStringLiteral("b%")});
        QVERIFY(q->next());
        QCOMPARE(q->value(0).toString(), QStringLiteral("BRANDT"));
        QVERIFY(!q->next());
    }

    // The SQL of a template: its fields under their labels, then the user's text; what the
    // database refuses or cannot read is told, and the data stays.
    void sqlTemplate_data() {
        // In each row either printed or error is filled. An empty error means that the report must
        // be printed.
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("error");
        // Ann comes before Zed, while by last name Abbott would come before Adams. The order can
        // therefore only come from the ORDER BY in the user's text, not from the NAME index of the
        // table.
        QTest::newRow("where") << "WHERE LASTNAME LIKE 'A%' ORDER BY FIRSTNAME"
                               << QStringList{"Adams|Ann", "Abbott|Zed"} << QString();
        // Without an ORDER BY the database promises no order. The expected rows are listed by
        // first name, and the test sorts the result that way before comparing.
        QTest::newRow("nothing more")
            << "" << QStringList{"Adams|Ann", "Brandt|Bo", "Abbott|Zed"} << QString();
        QTest::newRow("syntax error") << "WHERE LASTNAME LIKE" << QStringList() << "incomplete input";
        QTest::newRow("unknown column")
            << "WHERE SHOESIZE = 9" << QStringList() << "no such column: SHOESIZE";
        // The text is appended to the SELECT, so this semicolon ends a complete query and starts
        // another statement, which the guard of readOnlyGuard() must stop here too.
        QTest::newRow("a delete after it")
            << "; DELETE FROM QVPeople" << QStringList() << "a second statement follows";
        QTest::newRow("an update after it")
            << "WHERE 1; UPDATE QVPeople SET LASTNAME = 'X'" << QStringList() << "a second statement follows";
    }
    void sqlTemplate() {
        QFETCH(QString, tail);
        QFETCH(QStringList, printed);
        QFETCH(QString, error);
        if (shareDataset()) {
            addPerson(QStringLiteral("Adams"), QStringLiteral("Ann"));
            addPerson(QStringLiteral("Brandt"), QStringLiteral("Bo"));
            addPerson(QStringLiteral("Abbott"), QStringLiteral("Zed"));
        }
        TPeopleTables t(*m_p);
        // A label with quotes of its own stays one label.
        SetFieldDisplay(*t.People, QStringLiteral("FIRSTNAME"), QStringLiteral("The \"first\" name"), true);
        TMemberReport r = lastNames();
        r.Fields << TMemberReportField{QStringLiteral("FIRSTNAME"), QStringLiteral("2.0")};
        r.UseSQL = true;
        r.SQL = tail;
        ReportDocument doc;
        QString message;
        const bool printedOk = generate(*t.People, r, doc, &message);
        // Stands before the branch, so the people are counted after refused statements as well as
        // after printed ones.
        QCOMPARE(peopleCount(), 3);
        if (!error.isEmpty()) {
            QVERIFY(!printedOk);
            QVERIFY2(message.contains(error), qPrintable(message));
            return;
        }
        QVERIFY2(printedOk, qPrintable(message));
        // The caption comes from the label, which serves as the column's name in the statement. It
        // must arrive with its inner quotes intact and without any added by the quoting.
        QVERIFY(findText(doc.Pages.first(), QStringLiteral("The \"first\" name")));
        QStringList got;
        for (const QStringList& row : rows(doc, 2))
            got << row.join(QLatin1Char('|'));
        // Compares the part after the bar, the first name: "Adams|Ann", "Brandt|Bo", "Abbott|Zed".
        if (tail.isEmpty())
            std::sort(got.begin(), got.end(), [](const QString& a, const QString& b) {
                return a.section(QLatin1Char('|'), 1) < b.section(QLatin1Char('|'), 1);
            });
        QCOMPARE(got, printed);
    }

    // Field names reach the statement only when they are the people table's own fields.
    void sqlFieldNamesAreChecked_data() {
        QTest::addColumn<QString>("field");
        // Names are put between double quotes in the statement. The quote inside this one would
        // close them early, and the rest would be read as SQL.
        QTest::newRow("quote in the name") << "LASTNAME\" FROM QVPeople; DELETE FROM QVPeople; --";
        QTest::newRow("household field") << "HOMEPHONE";
        QTest::newRow("unknown") << "SHOESIZE";
    }
    void sqlFieldNamesAreChecked() {
        QFETCH(QString, field);
        if (shareDataset())
            addPerson(QStringLiteral("Adams"));
        TPeopleTables t(*m_p);
        TMemberReport r = lastNames();
        r.Fields << TMemberReportField{field, QStringLiteral("1.0")};
        r.UseSQL = true;
        // Checked on the function that builds the statement first, then through generate(), so it
        // is known that the text is not even composed, and that the user gets to see the reason.
        QVERIFY_THROWS_EXCEPTION(EQvError, TPeopleReport::SqlStatement(r, *t.People));
        ReportDocument doc;
        QString message;
        QVERIFY(!generate(*t.People, r, doc, &message));
        QVERIFY2(message.contains(QStringLiteral("is not a field of the people")), qPrintable(message));
        QCOMPARE(peopleCount(), 1);
        // With the bad field gone, the same template gives a statement, so the field was what had
        // been refused.
        r.Fields.removeLast();
        // The statement ends with a space, so that the user's text can follow directly: "WHERE
        // ..." must not run into the table name.
        QCOMPARE(TPeopleReport::SqlStatement(r, *t.People),
                 QStringLiteral("SELECT \"LASTNAME\" as \"Last Name\" FROM QVPeople "));
    }

    // The SQL page and printing with SQL are for administrators only.
    void sqlIsForAdministrators_data() {
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << true;
        QTest::newRow("other user") << false;
    }
    void sqlIsForAdministrators() {
        QFETCH(bool, admin);
        addPerson(QStringLiteral("Adams"));
        TMemberReportList list;
        TMemberReport r = lastNames();
        r.UseSQL = true;
        r.SQL = QStringLiteral("WHERE 1 = 1");
        list.Templates << r;
        // The template is saved before the form is made, because the form takes its templates from
        // the settings file. Here it already uses SQL, so hiding the page alone would not keep
        // another user from printing it.
        QVERIFY(list.Save(iniFile()));
        // Set before the form is constructed, so that the form sees this user from the start.
        m_p->Globals.CurrentUserIsAdmin = admin;
        TMemberReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
        QCOMPARE(qvtest::Part<QTabWidget>(form, "pcReport")
                     ->isTabVisible(qvtest::Part<QTabWidget>(form, "pcReport")
                                        ->indexOf(qvtest::Part<QWidget>(form, "tsSQL"))),
                 admin);
        // For the administrator the report is ready after this call and can be generated below;
        // for the other user it returns false and leaves one message.
        QCOMPARE(form.PrepareReport(), admin);
        if (admin) {
            ReportDocument doc;
            QVERIFY(form.PeopleReport().Generate(doc));
            QCOMPARE(firstColumn(doc), QStringList{"Adams"});
        } else {
            QCOMPARE(m_p->Messages.Errors.size(), 1);
            QVERIFY2(m_p->Messages.Errors.first().contains(QStringLiteral("only an administrator")),
                     qPrintable(m_p->Messages.Errors.first()));
        }
    }

    // Print without fields, or without a template, says what is missing.
    void printNeedsFieldsAndTemplate() {
        // Nothing has been saved in this new program, so the form opens without a template and its
        // position is -1. New is the way out of that state, and it stays enabled while the other
        // buttons are not.
        TMemberReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
        QCOMPARE(form.CurrentTemplate(), -1);
        QVERIFY(!qvtest::Part<QPushButton>(form, "btnSave")->isEnabled() &&
                !qvtest::Part<QPushButton>(form, "btnSaveAs")->isEnabled() &&
                !qvtest::Part<QPushButton>(form, "btnDelete")->isEnabled());
        QVERIFY(qvtest::Part<QPushButton>(form, "btnNew")->isEnabled() &&
                !qvtest::Part<QLineEdit>(form, "edTitle")->isEnabled());
        QVERIFY(!form.PrepareReport());
        // One field is added so that the second attempt gets past the first complaint. The
        // messages are compared in order: the fields are checked before the template.
        qvtest::Part<QListWidget>(form, "lbAllFields")->setCurrentRow(0);
        form.btnAddClick();
        QVERIFY(!form.PrepareReport());
        QCOMPARE(
            m_p->Messages.Errors,
            (QStringList{"No fields have been selected to print",
                         "A report template has not been defined.\nClick the New button on the Setup page "
                         "to create a template."}));
    }

    // As a user: New, a title typed, two fields added by double-click, a width typed into its
    // cell, a filter, Save As with a typed name; closed and opened again, it is all there.
    void windowAsAUser() {
        addPerson(QStringLiteral("Adams"), QStringLiteral("Ann"));
        addPerson(QStringLiteral("Brandt"), QStringLiteral("Bo"));
        // The answer has to be registered before Save As is clicked: the name dialog is modal, so
        // that click does not return until somebody has filled it in.
        qvtest::TDialogScript script;
        script.On<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Report Name"));
            QCOMPARE(d->labelText(), QStringLiteral("New Report Name"));
            auto* edit = d->findChild<QLineEdit*>();
            QVERIFY(edit);
            qvtest::typeInto(edit, QStringLiteral("Youth"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // Widths are shown in the cells with the decimal point of the locale, so the expected
        // texts are put together with it.
        const QString decimal = QLocale().decimalPoint();
        {
            TMemberReportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
            form.show();
            // The keys sent later depend on the focus, and QApplication::focusWidget() is null
            // while no window of the program is active.
            QVERIFY(QTest::qWaitForWindowActive(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("People Report"));
            QCOMPARE(qvtest::Part<QTabWidget>(form, "pcReport")->currentWidget(),
                     qvtest::Part<QWidget>(form, "tsSetup"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnNew"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QComboBox>(form, "cbName")->currentText(), QStringLiteral("<untitled>"));
            // An untitled template has no name to be saved under, so Save is off and Save As is
            // on. New stays off until this one has been saved or deleted.
            QVERIFY(!qvtest::Part<QPushButton>(form, "btnNew")->isEnabled() &&
                    !qvtest::Part<QPushButton>(form, "btnSave")->isEnabled());
            QVERIFY(qvtest::Part<QPushButton>(form, "btnSaveAs")->isEnabled() &&
                    qvtest::Part<QPushButton>(form, "btnDelete")->isEnabled() &&
                    qvtest::Part<QLineEdit>(form, "edTitle")->isEnabled());
            qvtest::typeInto(qvtest::Part<QLineEdit>(form, "edTitle"), QStringLiteral("Youth Roster"));

            qvtest::Part<QTabWidget>(form, "pcReport")
                ->setCurrentWidget(qvtest::Part<QWidget>(form, "tsFields"));
            // Finds the entry by its label and clicks where it is drawn. It is scrolled into view
            // before its rectangle is taken, since the rectangle is relative to the visible part.
            // The clicks go to the viewport because that is the widget which receives the mouse in
            // an item view.
            auto addByDoubleClick = [&](const QString& label) {
                const QList<QListWidgetItem*> found =
                    qvtest::Part<QListWidget>(form, "lbAllFields")->findItems(label, Qt::MatchExactly);
                QCOMPARE(found.size(), 1);
                qvtest::Part<QListWidget>(form, "lbAllFields")->scrollToItem(found.first());
                const QPoint at =
                    qvtest::Part<QListWidget>(form, "lbAllFields")->visualItemRect(found.first()).center();
                QTest::mouseClick(qvtest::Part<QListWidget>(form, "lbAllFields")->viewport(), Qt::LeftButton,
                                  {}, at);
                QTest::mouseDClick(qvtest::Part<QListWidget>(form, "lbAllFields")->viewport(), Qt::LeftButton,
                                   {}, at);
            };
            addByDoubleClick(QStringLiteral("Last Name"));
            addByDoubleClick(QStringLiteral("First Name"));
            QCOMPARE(qvtest::Part<QTableWidget>(form, "sgFields")->rowCount(), 2);
            // A field that was just added starts with the width 1.0.
            QCOMPARE(qvtest::Part<QTableWidget>(form, "sgFields")->item(1, 1)->text(),
                     QStringLiteral("1") + decimal + QStringLiteral("0"));
            // The first column's width, typed over its cell.
            const QRect cell = qvtest::Part<QTableWidget>(form, "sgFields")
                                   ->visualItemRect(qvtest::Part<QTableWidget>(form, "sgFields")->item(0, 1));
            QTest::mouseClick(qvtest::Part<QTableWidget>(form, "sgFields")->viewport(), Qt::LeftButton, {},
                              cell.center());
            QTest::keyClick(qvtest::Part<QTableWidget>(form, "sgFields")->viewport(), Qt::Key_F2);
            // The cell editor exists only while the cell is being edited, so it is fetched as the
            // widget with the focus, and its name confirms that F2 opened the right one.
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && editor->objectName() == QLatin1String("edWidth"));
            // From the start of "1.0" the digits 2 and 5 are typed without a decimal point, and
            // 2.5 must result: the digits replace the old ones and the point is stepped over.
            QTest::keyClick(editor, Qt::Key_Home);
            QTest::keyClicks(editor, QStringLiteral("25"));
            QTest::keyClick(editor, Qt::Key_Return);
            // Repeats the comparison while events are processed, because the value need not be in
            // the cell as soon as Return has been sent.
            QTRY_COMPARE(qvtest::Part<QTableWidget>(form, "sgFields")->item(0, 1)->text(),
                         QStringLiteral("2") + decimal + QStringLiteral("5"));

            // The condition is set through the control behind the editor, not by mouse. It still
            // has to be stored with the template by Save As.
            TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
            root.Children << TFilterNode::MakeCondition(QStringLiteral("FIRSTNAME"), TFilterOperator::Equal,
                                                        {QStringLiteral("Bo")});
            qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
            qvtest::Part<QTabWidget>(form, "pcReport")
                ->setCurrentWidget(qvtest::Part<QWidget>(form, "tsSetup"));
            // Opens the name dialog, which the script answers with "Youth"; when the click
            // returns, the template is saved under that name and selected.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnSaveAs"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QComboBox>(form, "cbName")->currentText(), QStringLiteral("Youth"));
            QVERIFY(qvtest::Part<QPushButton>(form, "btnNew")->isEnabled() &&
                    qvtest::Part<QPushButton>(form, "btnSave")->isEnabled());
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnClose"), Qt::LeftButton);
            QVERIFY(!form.isVisible());
        }
        QVERIFY(m_p->Messages.Errors.isEmpty());
        // A second form has nothing of the first one to go by, so all that it shows was read from
        // the settings file and the filters database.
        TMemberReportForm again(m_p->Globals, m_p->Messages, *m_p->Dataset, &filters());
        QCOMPARE(qvtest::Part<QComboBox>(again, "cbName")->count(), 1);
        QCOMPARE(qvtest::Part<QComboBox>(again, "cbName")->currentText(), QStringLiteral("Youth"));
        QCOMPARE(qvtest::Part<QLineEdit>(again, "edTitle")->text(), QStringLiteral("Youth Roster"));
        QCOMPARE(qvtest::Part<QTableWidget>(again, "sgFields")->rowCount(), 2);
        QCOMPARE(qvtest::Part<QTableWidget>(again, "sgFields")->item(0, 0)->text(),
                 QStringLiteral("Last Name"));
        QCOMPARE(qvtest::Part<QTableWidget>(again, "sgFields")->item(0, 1)->text(),
                 QStringLiteral("2") + decimal + QStringLiteral("5"));
        QCOMPARE(qvtest::Part<QTableWidget>(again, "sgFields")->item(1, 0)->text(),
                 QStringLiteral("First Name"));
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("Bo")));
        // And it prints with them: only Bo, his two columns.
        QVERIFY(again.PrepareReport());
        ReportDocument doc;
        QVERIFY(again.PeopleReport().Generate(doc));
        // Adams was added as well, but the filter on the first name Bo leaves that row out.
        QCOMPARE(rows(doc, 2), (QVector<QStringList>{{"Brandt", "Bo"}}));
        QVERIFY(findText(doc.Pages.first(), QStringLiteral("Youth Roster")));
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc code is included right here, after the class
// it belongs to.
QV_TEST_MAIN(TestPeopleReport)
#include "tst_peoplereport.moc"
