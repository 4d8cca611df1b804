/*
 * Runs Qt tests that build households in a fresh program's database, make the phone, address and
 * photo directory reports from them, and compare the printed texts, fonts, positions and pictures.
 * Apart from composeFamilyInfo, which works on plain member lists, a test calls open() first, then
 * adds households and people, and then uses a report or its window. The results arrive in a
 * ReportDocument, which the static helpers take apart into texts, rows and items. The program is
 * shared through m_w and m_p; cleanup() drops it after each test or data row, so no row sees the
 * data of another.
 */
#include "QvDialogScript.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/TTable.h"
#include "people/model/TFamilyInfo.h"
#include "people/model/THouseholdEntry.h"
#include "people/model/TPhotoDirectoryReport.h"
#include "people/model/TPhotoFit.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TAddressListForm.h"
#include "people/ui/TPhoneListForm.h"
#include "people/ui/TQVDirectory.h"
#include "shared/model/ReportFontMetrics.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSSetupForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QStandardPaths>

// The household lists: the texts that describe a household, the phone list, the address list,
// the photo directory with its pictures, and their windows.
class TestHouseholdLists : public QObject {
    Q_OBJECT

private:
    // Owns the program under test. m_p points into it, so the two are set together in open() and
    // cleared together in cleanup().
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    // A fixed day, so that the ages do not depend on the day the tests run. Birth dates are
    // counted back from it, and the reports made by directory() get it as their Today.
    const QDate m_today{2025, 6, 15};

    // Needs a successful open() before it: m_p is null until then and again after cleanup().
    TDatabase& db() { return *m_p->Database; }

    // Filled by position in the tests, so the order of the fields matters: the eighth value is the
    // phone, the ninth the photo file, the tenth the salutation. A field left out is an empty
    // string, not a null value. Inserting a field in the middle would shift the values of the
    // calls below.
    struct THouse {
        QString Last = {}, First = {}, Address1 = {}, Address2 = {}, City = {}, State = {}, Zip = {},
                Phone = {}, Photo = {}, Salutation = {};
    };
    // Adds the household alone, without members; the people come separately through addPerson().
    // FULLNAME is composed by the program's own function so that it agrees with the two name
    // columns. Returns the FAMILYID that addPerson() needs.
    qint64 addHousehold(const THouse& h) {
        db().ExecQuery(
            QStringLiteral("INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, SALUTATION, ADDRESS1, "
                           "ADDRESS2, CITY, STATE, ZIP, HOMEPHONE, PHOTO) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {h.Last, h.First, TdmPeople::ComposeFullName(h.Last, h.First), h.Salutation, h.Address1,
             h.Address2, h.City, h.State, h.Zip, h.Phone, h.Photo});
        // The new row is taken to be the one with the highest FAMILYID. This holds as long as the
        // ids grow and nobody else inserts between the two statements.
        return db().ScalarQuery(QStringLiteral("SELECT MAX(FAMILYID) FROM QVHouse")).toLongLong();
    }
    // age: whole years on m_today; -1 for no birth date.
    void addPerson(qint64 family, const QString& first, const QString& last, int order, int age = -1,
                   qint64 status = 1) {
        // The 30 extra days outweigh the leap days that age * 365 leaves out, so the last birthday
        // has just passed. For 101 years the count is 36895 days, while the real span back from
        // m_today is 36890 with its 25 leap days: the person turned 101 five days ago. With 0 the
        // age would come out one year short.
        const QVariant birth = age < 0 ? QVariant() : QVariant(m_today.addDays(-(age * 365 + 30)));
        db().ExecQuery(QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID, "
                                      "DIRECTORDER, BIRTHDATE, STATUSID) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                       {last, first, TdmPeople::ComposeFullName(last, first), family, order, birth, status});
    }
    // The Smiths of the usual example, with an address and a phone.
    qint64 addSmiths(const QString& photo = QString()) {
        // The only helper household with every address field but the second filled. That empty
        // second line is what gives the two spaces in "12 Elm St  Riverton" in the expected
        // address lines.
        const qint64 id = addHousehold(
            {"Smith", "John", "12 Elm St", "", "Riverton", "OH", "45000", "555-0100", photo, "Dear Friends"});
        // Orders 1 and 2 are the adults, 3 the children. Peter is entered after Anna but is older,
        // and has another last name, so the children must read "(Peter Jones, Anna)": oldest
        // first, with the last name only where it differs.
        addPerson(id, "John", "Smith", 1, 45);
        addPerson(id, "Mary", "Smith", 2, 43);
        addPerson(id, "Anna", "Smith", 3, 7);
        addPerson(id, "Peter", "Jones", 3, 12);
        return id;
    }
    // The codes come in ascending order, so that a test can speak of the first, second or third
    // status by position without knowing the id values. The tests that index the result check
    // first that there are at least three.
    QVector<qint64> statusCodes() {
        QVector<qint64> ids;
        auto q = db().OpenQuery(QStringLiteral("SELECT CODEID FROM QVCodes ORDER BY CODEID"));
        while (q->next())
            ids << q->value(0).toLongLong();
        return ids;
    }
    // A camera-sized picture of one colour with some grain, so that it does not compress to nothing.
    QString makePhoto(const QString& name, QColor color, QSize size = QSize(1600, 1200)) {
        QImage image(size, QImage::Format_RGB32);
        // A fixed seed gives the same grain, and so the same picture, on every run.
        QRandomGenerator rng(42);
        for (int y = 0; y < size.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                // From -20 to 19, one value for all three channels, so the grain changes the
                // brightness and hardly the hue. qBound keeps a channel such as 0 or 200 within 0
                // to 255 after the shift.
                const int n = int(rng.bounded(40)) - 20;
                line[x] = qRgb(qBound(0, color.red() + n, 255), qBound(0, color.green() + n, 255),
                               qBound(0, color.blue() + n, 255));
            }
        }
        // Written to the program's own directory, under the given name; a second call with the
        // same name replaces the picture.
        const QString file = m_p->Dir.filePath(name);
        // An empty name tells the caller that the picture could not be written. Passed on as a
        // photo location it would mean a household without a photo.
        if (!image.save(file, "JPEG", 90))
            return QString();
        return file;
    }

    // The texts in the order in which the report placed them on the page, titles and footer
    // included.
    static QStringList texts(const ReportPage& page) {
        QStringList out;
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text)
                out << it.text;
        return out;
    }
    // The pointers lead into the page's own items, so they hold only while the document is neither
    // changed nor generated again.
    static QVector<const ReportItem*> itemsOf(const ReportPage& page, ReportItem::Kind kind) {
        QVector<const ReportItem*> out;
        for (const ReportItem& it : page.Items)
            if (it.kind == kind)
                out << &it;
        return out;
    }
    // Searches page by page and returns the first match, or null, which the callers check before
    // they use it. The pointer leads into the document, and the page number is stored only if a
    // place for it is given.
    static const ReportItem* textStartingWith(const ReportDocument& doc, const QString& start,
                                              int* page = nullptr) {
        for (int p = 0; p < doc.PageCount(); ++p)
            for (const ReportItem& it : doc.Pages[p].Items)
                if (it.kind == ReportItem::Text && it.text.startsWith(start)) {
                    if (page)
                        *page = p;
                    return &it;
                }
        return nullptr;
    }
    // An item holds only the index of its font; the font itself is in the document's list, so the
    // document is needed to measure a text.
    static double lineHeight(const ReportDocument& doc, const ReportItem& text) {
        return ReportFontMetrics(doc.Fonts[text.font]).LineHeight();
    }
    static double widthOf(const ReportDocument& doc, const ReportItem& text) {
        return ReportFontMetrics(doc.Fonts[text.font]).Width(text.text);
    }
    // The body lines of a list page, in order (the titles and the footer left out).
    static QStringList bodyLines(const ReportDocument& doc, const QString& title) {
        // Each row becomes one string with "|" between its texts, such as "Cole, Cy|555-0123", so
        // one comparison covers the contents, the columns and the order. Titles are recognised by
        // the whole row and the footer by its start; the church name here must be the one that
        // open() sets. Rows of blanks are kept, since the address list prints them.
        QStringList out;
        for (const ReportPage& page : doc.Pages)
            for (const ReportDocument::Row& row : ReportDocument::TextRows(page)) {
                QStringList parts;
                for (const ReportItem* t : row.texts)
                    parts << t->text;
                const QString line = parts.join(QLatin1Char('|'));
                if (line == QStringLiteral("Hillside Chapel") || line == title ||
                    line.startsWith(QStringLiteral("Page ")))
                    continue;
                out << line;
            }
        return out;
    }
    // The people table ordered by family, as the household functions and the photo report receive
    // it. The index is chosen before the table is opened.
    std::unique_ptr<TTable> peopleByFamily() {
        auto& people = m_p->Dataset->Require<TdmPeople>();
        auto t = people.NewPeopleTable();
        t->SetIndexName(QStringLiteral("FAMILYID"));
        t->Open();
        return t;
    }
    // The report works on the caller's table, which Generate() does not ask for again, so the
    // table must live longer than the report. The callers ensure this by declaring the table
    // first.
    std::unique_ptr<TPhotoDirectoryReport> directory(TTable& people) {
        auto& module = m_p->Dataset->Require<TdmPeople>();
        auto r = std::make_unique<TPhotoDirectoryReport>(m_p->Globals.ReportSetup, false, module.Database(),
                                                         people);
        r->Title1 = QStringLiteral("Hillside Chapel");
        r->Today = m_today;
        return r;
    }

    // A fresh program with an open dataset, for the tests that need data.
    bool open() {
        // Any earlier program is replaced here. On failure m_p stays as it was, so the caller must
        // stop, which it does by wrapping the call in QVERIFY.
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        if (!m_w->Open())
            return false;
        m_p = m_w->Program.get();
        // Printed as the first title of the lists. bodyLines() leaves out rows with this very
        // text, so the two must stay alike.
        m_p->Globals.Settings.ChurchName = QStringLiteral("Hillside Chapel");
        return true;
    }

private Q_SLOTS:
    // Qt Test calls this after every test function and every data row, also after a failed one. By
    // then the forms and tables local to the test are gone, so nothing still uses the program when
    // it is destroyed.
    void cleanup() {
        m_w.reset();
        m_p = nullptr;
    }

    // Members are "First,Last,order,age" separated by ";": age "-" for no birth date, "+" for one
    // after today.
    void composeFamilyInfo_data() {
        // The children are expected with their parentheses; the test derives the bare list of
        // names from that. An empty string stands for no adults or no children.
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("adults");
        QTest::addColumn<QString>("children");
        QTest::newRow("the usual household")
            << "John,Smith,1,45;Mary,Smith,2,43;Anna,Smith,3,7;Peter,Jones,3,12"
            << "John & Mary"
            << "(Peter Jones, Anna)";
        // The equal ages leave the name to decide. By character code "amy" would come first in
        // reverse order, as small letters follow the capitals, so this row proves that case is
        // ignored. Beth's order of 4 gives her no other place than 3 would.
        QTest::newRow("one age: reverse alphabetical, whatever the case")
            << "amy,Smith,3,10;Zoe,Smith,3,10;Beth,Smith,4,10"
            << ""
            << "(Zoe, Beth, amy)";
        // Tom and Abe tie at 0, so the reverse alphabetical rule puts Tom first. Sue, with her 5
        // years, comes before both although entered second.
        QTest::newRow("no birth date counts as aged 0") << "Tom,Smith,3,-;Sue,Smith,3,5;Abe,Smith,3,0"
                                                        << ""
                                                        << "(Sue, Tom, Abe)";
        // Last names are compared exactly, unlike the first names in the sorting: "smith" is not
        // the household's "Smith", so it is printed after Kim.
        QTest::newRow("a last name differing only in case is shown") << "Kim,smith,3,9;Lee,Smith,3,4"
                                                                     << ""
                                                                     << "(Kim smith, Lee)";
        // One adult alone stands without the "&", whichever of the two orders it has.
        QTest::newRow("only the second adult") << "Mary,Smith,2,40"
                                               << "Mary"
                                               << "";
        QTest::newRow("only the first adult") << "John,Smith,1,40"
                                              << "John"
                                              << "";
        // Two members with order 1 compete for one place, and the later in the list replaces the
        // earlier; they are not joined with "&".
        QTest::newRow("the last one of an order counts") << "John,Smith,1,40;Jim,Smith,1,41"
                                                         << "Jim"
                                                         << "";
        // Both ends are tried from outside, 0 and 256, together with a negative order. The 255
        // still counts as a child.
        QTest::newRow("orders outside 1 to 255 are left out")
            << "Ghost,Smith,0,30;Big,Smith,256,30;Neg,Smith,-1,30;Top,Smith,255,2"
            << ""
            << "(Top)";
        // Ages must be compared as numbers: as text, "99" would rank above "101" and Young would
        // come first.
        QTest::newRow("a centenarian is the oldest") << "Old,Smith,3,101;Young,Smith,3,99"
                                                     << ""
                                                     << "(Old, Young)";
        QTest::newRow("a birth date after today counts as aged 0") << "Soon,Smith,3,+;Ann,Smith,3,1"
                                                                   << ""
                                                                   << "(Ann, Soon)";
    }
    void composeFamilyInfo() {
        QFETCH(QString, members);
        QFETCH(QString, adults);
        QFETCH(QString, children);
        QVector<TFamilyMember> list;
        for (const QString& m : members.split(QLatin1Char(';'))) {
            const QStringList f = m.split(QLatin1Char(','));
            QDate birth;
            // "+" gives a birth date 20 days after today. For "-" neither branch runs and the date
            // stays null, which is how a member without a birth date is passed on.
            if (f[3] == QStringLiteral("+"))
                birth = m_today.addDays(20);
            else if (f[3] != QStringLiteral("-"))
                birth = m_today.addDays(-(f[3].toInt() * 365 + 30));
            list << TFamilyMember{f[0], f[1], f[2].toInt(), birth};
        }
        const TFamilyInfo info = ComposeFamilyInfo(list, QStringLiteral("Smith"), m_today);
        QCOMPARE(info.Adults, adults);
        QCOMPARE(info.Children, children);
        // ChildNames is the same list without its parentheses: "(Zoe, Beth, amy)" loses one
        // character at each end. For an empty text nothing may be chopped, since chopped() must
        // not be asked for more characters than there are.
        QCOMPARE(info.ChildNames, children.mid(1).chopped(children.isEmpty() ? 0 : 1));
        // The name line puts the household's last name in capitals and the adults after a comma.
        // Without adults the comma goes too, leaving "SMITH".
        THouseholdEntry entry;
        entry.LastName = QStringLiteral("Smith");
        QCOMPARE(entry.NameLine(info),
                 adults.isEmpty() ? QStringLiteral("SMITH") : QStringLiteral("SMITH, ") + adults);
    }

    // From a table: the members of the household only, through the table's filter.
    void composeFromTheTable() {
        QVERIFY(open());
        const qint64 smiths = addSmiths();
        // A second family whose member has a child's order. If the members were not limited to the
        // asked household, Al, aged 20, would head the children of the Smiths.
        const qint64 other = addHousehold({"Brown", "Al"});
        addPerson(other, "Al", "Brown", 3, 20);
        auto people = peopleByFamily();
        TFamilyInfo info = ComposeFamilyInfo(*people, smiths, QStringLiteral("Smith"), m_today);
        QCOMPARE(info.Adults, QStringLiteral("John & Mary"));
        QCOMPARE(info.Children, QStringLiteral("(Peter Jones, Anna)"));
        // The filter gets its data set first, then its criteria, and last its text goes to the
        // table. With DIRECTORDER = 3 John and Mary drop out, so Adults becomes empty while the
        // children stay. The family must be singled out in addition to this filter, not in place
        // of it.
        TFilterControl filter;
        filter.SetDataSet(people.get());
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(QStringLiteral("DIRECTORDER"), TFilterOperator::Equal,
                                                    {3});
        filter.SetCriteria(root);
        people->SetFilter(filter.Filter());
        info = ComposeFamilyInfo(*people, smiths, QStringLiteral("Smith"), m_today);
        QCOMPARE(info.Adults, QString());
        QCOMPARE(info.Children, QStringLiteral("(Peter Jones, Anna)"));
        // A household just added has no people, so the answer is no, with the filter still on the
        // table.
        QVERIFY(!HasFamilyMembers(*people, addHousehold({"Empty", "No"})));
    }

    // Households with a home phone and a member who passes the filter, by name.
    void phoneListChoosesHouseholds() {
        QVERIFY(open());
        addSmiths();
        // Adams has a member but no phone. Together with Ghost, who has a phone but no member, and
        // Baker, whose member fails the filter, this gives one household for each reason to be
        // left out.
        const qint64 noPhone = addHousehold({"Adams", "Ann", "", "", "", "", "", ""});
        addPerson(noPhone, "Ann", "Adams", 1);
        addHousehold({"Ghost", "Gus", "", "", "", "", "", "555-0199"}); // nobody lives there
        const qint64 filtered = addHousehold({"Baker", "Bo", "", "", "", "", "", "555-0142"});
        addPerson(filtered, "Bo", "Baker", 1);
        // Only the second member, Mary, passes the filter, yet the expected line reads "Cole, Cy":
        // the filter decides whether a household is listed, not whose name is printed.
        const qint64 cole = addHousehold({"Cole", "Cy", "", "", "", "", "", "555-0123"});
        addPerson(cole, "Cy", "Cole", 1);
        addPerson(cole, "Mary", "Cole", 2);
        TPhoneListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, nullptr);
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(QStringLiteral("FIRSTNAME"), TFilterOperator::Equal,
                                                    {QStringLiteral("Mary")});
        // The criteria are set before PrepareReport(), and the report is generated after it. The
        // households were added with Smith first, so the expected order also proves the sorting by
        // name.
        qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.PhoneListReport().Generate(doc));
        QCOMPARE(bodyLines(doc, QStringLiteral("Phone List")),
                 (QStringList{"Cole, Cy|555-0123", "Smith, John|555-0100"}));
    }

    // The address list: the household entry, the households the filter keeps, the blanks of an
    // empty address.
    void addressList() {
        QVERIFY(open());
        addSmiths();
        const qint64 adams = addHousehold({"Adams", "Ann"});
        addPerson(adams, "Ann", "Adams", 1);
        addHousehold({"Brown", "Bob", "1 Oak", "", "Riverton", "OH", "45000", "555-0111"}); // no members
        TAddressListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, nullptr);
        form.PrepareReport();
        form.AddressListReport().Today = m_today;
        ReportDocument doc;
        QVERIFY(form.AddressListReport().Generate(doc));
        // Without a phone there is no second column, hence no "|" after "ADAMS, Ann". The address
        // line is three blanks of indent and five parts with a space between them: all parts empty
        // leave 3 + 4 = 7 blanks, and an empty second address line leaves two spaces before the
        // city. Brown has an address and a phone but no members, so it is missing.
        QCOMPARE(bodyLines(doc, QStringLiteral("Address List")),
                 (QStringList{"ADAMS, Ann", "       ", "SMITH, John & Mary (Peter Jones, Anna)|555-0100",
                              "   12 Elm St  Riverton OH 45000"}));
        // The titles stand on the first page with the list right below them.
        QCOMPARE(texts(doc.Pages.first()).mid(0, 2), (QStringList{"Hillside Chapel", "Address List"}));

        // Only the children pass the filter: the household is listed with them, under its name.
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(QStringLiteral("FIRSTNAME"), TFilterOperator::Equal,
                                                    {QStringLiteral("Anna")});
        qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
        // The report must be prepared again after the criteria change. The same document is used a
        // second time, and the comparison shows that Generate() replaces its contents and does not
        // add to them.
        form.PrepareReport();
        QVERIFY(form.AddressListReport().Generate(doc));
        QCOMPARE(bodyLines(doc, QStringLiteral("Address List")),
                 (QStringList{"SMITH (Anna)|555-0100", "   12 Elm St  Riverton OH 45000"}));
    }

    // An entry too wide for one line puts the children (or only the indent) on a line of their
    // own: three lines and the empty line before the next entry.
    void addressEntryTooWide_data() {
        // The format is the value of the report's enum, which is also the id of its button in the
        // window's group. The second line is what remains to be printed apart from names, phone
        // and address: the indented children, or the bare indent.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("children");
        QTest::addColumn<QString>("secondLine");
        QTest::newRow("many children, portrait")
            << int(TAddressListReport::Portrait) << 9
            << "   (Christopher0, Christopher1, Christopher2, Christopher3, "
               "Christopher4, Christopher5, Christopher6, Christopher7, "
               "Christopher8)";
        QTest::newRow("long names and no children, half page")
            << int(TAddressListReport::LandscapeHalfPage) << 0 << "   ";
    }
    void addressEntryTooWide() {
        QFETCH(int, format);
        QFETCH(int, children);
        QFETCH(QString, secondLine);
        QVERIFY(open());
        const qint64 id = addHousehold({"Featherstonehaugh-Cholmondely", "Bartholomew", "7 Long Road",
                                        "Flat 2", "Riverton", "OH", "45000", "(555) 555-0100"});
        addPerson(id, "Bartholomew Alexander", "Featherstonehaugh-Cholmondely", 1, 50);
        addPerson(id, "Evangeline Josephine", "Featherstonehaugh-Cholmondely", 2, 48);
        // The ages fall from 20 by one a child, so the oldest-first rule keeps them in the order
        // of their numbers. Nine children reach down to 12.
        for (int i = 0; i < children; ++i)
            addPerson(id, QStringLiteral("Christopher%1").arg(i), "Featherstonehaugh-Cholmondely", 3, 20 - i);
        // A second household is needed to measure the gap; its name sorts after the first, so it
        // stands right below.
        const qint64 next = addHousehold({"Zimmer", "Zed"});
        addPerson(next, "Zed", "Zimmer", 1);
        TAddressListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, nullptr);
        qvtest::Part<QButtonGroup>(form, "rgFormat")->button(format)->setChecked(true);
        form.PrepareReport();
        ReportDocument doc;
        QVERIFY(form.AddressListReport().Generate(doc));
        QCOMPARE(doc.Landscape, format == TAddressListReport::LandscapeHalfPage);
        const QStringList lines = bodyLines(doc, QStringLiteral("Address List"));
        QCOMPARE(lines.value(0), QStringLiteral("FEATHERSTONEHAUGH-CHOLMONDELY, Bartholomew Alexander & "
                                                "Evangeline Josephine|(555) 555-0100"));
        QCOMPARE(lines.value(1), secondLine);
        QCOMPARE(lines.value(2), QStringLiteral("   7 Long Road Flat 2 Riverton OH 45000"));
        // The next entry starts after the empty line.
        const ReportItem* first = textStartingWith(doc, QStringLiteral("FEATHER"));
        const ReportItem* zimmer = textStartingWith(doc, QStringLiteral("ZIMMER"));
        QVERIFY(first && zimmer);
        // Both entries stand on one page, so their heights can be subtracted: three printed lines
        // and one empty line make four line heights. The small tolerance only absorbs rounding.
        QVERIFY(qAbs(zimmer->y - first->y - 4 * lineHeight(doc, *first)) < 0.001);
    }

    // Pictures: a camera's photo is kept at its printed size, a missing file gets the
    // placeholder, a household without a photo location is only on the list pages.
    void photoCells() {
        QVERIFY(open());
        const QString photo = makePhoto(QStringLiteral("smiths.jpg"), QColor(40, 160, 60));
        QVERIFY(!photo.isEmpty());
        addSmiths(photo);
        // The location is filled in, but no file was ever written there. This differs from Nophoto
        // below, whose location is empty: Gone still gets a cell, Nophoto does not.
        const qint64 gone =
            addHousehold({"Gone", "Gil", "", "", "", "", "", "", m_p->Dir.filePath("gone.jpg")});
        addPerson(gone, "Gil", "Gone", 1);
        const qint64 none = addHousehold({"Nophoto", "Ned"});
        addPerson(none, "Ned", "Nophoto", 1);
        const qint64 child = addHousehold({"Kidonly", "Kit", "", "", "", "", "", "", photo});
        addPerson(child, "Kit", "Kidonly", 3, 5); // no adult: in neither part
        auto people = peopleByFamily();
        auto report = directory(*people);
        ReportDocument doc;
        QVERIFY(report->Generate(doc));
        // Two cells fit on a single photo page, and the list takes the second page.
        QCOMPARE(doc.PageCount(), 2);

        const ReportPage& photos = doc.Pages[0];
        // Each cell has one frame and one picture, and the placeholder counts as a picture: it is
        // stored in the document next to the photo, which makes two of each.
        QCOMPARE(itemsOf(photos, ReportItem::Rect).size(), 2);
        const QVector<const ReportItem*> images = itemsOf(photos, ReportItem::Image);
        QCOMPARE(images.size(), 2);
        QCOMPARE(doc.Images.size(), 2);
        const QStringList page1 = texts(photos);
        QVERIFY(page1.contains(QStringLiteral("Gil Gone")));
        QVERIFY(page1.contains(QStringLiteral("John & Mary Smith")));
        QVERIFY(page1.contains(QStringLiteral("(Peter Jones, Anna)")));
        QVERIFY(!page1.join(QLatin1Char(' ')).contains(QStringLiteral("Nophoto")));
        QVERIFY(page1.contains(QStringLiteral("Household Directory")));
        QVERIFY(page1.contains(QStringLiteral("Page 1")));

        // "Gone" comes first by name: its cell holds the placeholder, grey in the middle and
        // white at the sides; the Smiths' holds their photo, at the resolution of paper.
        const ReportItem& cell = *itemsOf(photos, ReportItem::Rect).first();
        const double w = cell.x2 - cell.x;
        for (const ReportItem* it : images) {
            const QImage& stored = doc.Images[it->image];
            // ImagePixels() turns the printed width and height into the pixels that paper needs.
            // One pixel of difference is allowed for rounding.
            const QSize printed = ReportCanvas::ImagePixels(it->x2 - it->x, it->y2 - it->y);
            QVERIFY(qAbs(stored.width() - printed.width()) <= 1 &&
                    qAbs(stored.height() - printed.height()) <= 1);
            // The camera picture is 1600 pixels wide, so a width below 800 proves that the photo
            // was reduced and not stored as it came.
            QVERIFY2(stored.width() < 800, qPrintable(QString::number(stored.width())));
            // The picture is 0.2 narrower than its cell, which keeps it off the frame.
            QVERIFY(qAbs((it->x2 - it->x) - (w - 0.2)) < 0.001);
        }
        // The pictures follow the order of the cells, so the first is the placeholder and the
        // second the photo.
        const QImage& placeholder = doc.Images[images[0]->image];
        QCOMPARE(placeholder.pixelColor(placeholder.width() / 2, placeholder.height() / 2),
                 TPhotoFit::PlaceholderColor());
        QCOMPARE(placeholder.pixelColor(1, placeholder.height() / 2), QColor(Qt::white));
        // The middle found for the placeholder serves for the photo as well, since both fill cells
        // of the same kind. The photo was made with red 40 and green 160; the margin of 30 covers
        // its grain of up to 20 and the losses of JPEG and of the scaling.
        const QColor middle =
            doc.Images[images[1]->image].pixelColor(placeholder.width() / 2, placeholder.height() / 2);
        QVERIFY(qAbs(middle.green() - 160) < 30 && qAbs(middle.red() - 40) < 30);

        // The list pages: every household with an adult, with or without a photo.
        const QStringList list = texts(doc.Pages[1]);
        QVERIFY(list.contains(QStringLiteral("GONE, Gil")));
        QVERIFY(list.contains(QStringLiteral("NOPHOTO, Ned")));
        QVERIFY(list.contains(QStringLiteral("SMITH, John & Mary (Peter Jones, Anna)")));
        QVERIFY(!list.join(QLatin1Char(' ')).contains(QStringLiteral("KIDONLY")));
        QVERIFY(itemsOf(doc.Pages[1], ReportItem::Image).isEmpty());
        // The footer: the page number in the middle.
        const ReportItem* footer = textStartingWith(doc, QStringLiteral("Page 2"));
        QVERIFY(footer && footer->align == ReportAlign::Center);
    }

    // Twelve cells fill a photo page; the list begins on the page after the last photo page.
    void photoPages_data() {
        // The numbers are the pictures on each page, and the closing 0 is the list page, which has
        // none. Thirteen households therefore give 12, 1 and 0; without photos the list is the
        // first and only page, so a lone 0 is left.
        QTest::addColumn<int>("withPhoto");
        QTest::addColumn<int>("without");
        QTest::addColumn<QVector<int>>("cellsPerPage");
        QTest::newRow("twelve fill a page") << 12 << 0 << QVector<int>{12, 0};
        QTest::newRow("a thirteenth starts a second page") << 13 << 0 << QVector<int>{12, 1, 0};
        QTest::newRow("the rest without photos go to the list") << 12 << 3 << QVector<int>{12, 0};
        QTest::newRow("nobody with a photo: the list alone") << 0 << 3 << QVector<int>{0};
    }
    void photoPages() {
        QFETCH(int, withPhoto);
        QFETCH(int, without);
        QFETCH(QVector<int>, cellsPerPage);
        QVERIFY(open());
        const QString photo = m_p->Dir.filePath(QStringLiteral("small.png"));
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(photo));
        // By name: those with photos first, so that the others remain after a full page.
        for (int i = 0; i < withPhoto + without; ++i) {
            // Two digits with a leading zero make the order by name equal to the order by number:
            // H02 comes before H10, where H2 would come after it.
            const QString last = QStringLiteral("H%1").arg(i, 2, 10, QLatin1Char('0'));
            const qint64 id =
                addHousehold({last, "Al", "", "", "", "", "", "", i < withPhoto ? photo : QString()});
            addPerson(id, "Al", last, 1);
        }
        auto people = peopleByFamily();
        auto report = directory(*people);
        ReportDocument doc;
        QVERIFY(report->Generate(doc));
        // Pictures are counted per page, so one comparison covers the number of pages, the filling
        // of each and the place of the list.
        QVector<int> cells;
        for (const ReportPage& page : doc.Pages)
            cells << itemsOf(page, ReportItem::Image).size();
        QCOMPARE(cells, cellsPerPage);
        // The list page holds every household.
        const QStringList list = texts(doc.Pages.last());
        for (int i = 0; i < withPhoto + without; ++i)
            QVERIFY(list.contains(QStringLiteral("H%1, Al").arg(i, 2, 10, QLatin1Char('0'))));
        // The households share one photo file, so twelve or thirteen cells must refer to a single
        // stored image. Storing it once for each cell would make the document grow with the
        // directory.
        QCOMPARE(doc.Images.size(), withPhoto ? 1 : 0); // one file, kept once
    }

    // A children's line too wide for its cell is printed smaller, half a point at a time, down
    // to the floor; one too wide even then is printed at the floor.
    void childrenLineShrinks_data() {
        // The two rows lead to the two ends of the shrinking: with 4 children a smaller size is
        // found that fits, with 30 even the smallest does not.
        QTest::addColumn<int>("children");
        QTest::addColumn<bool>("fits");
        QTest::newRow("a little too wide") << 4 << true;
        QTest::newRow("far too wide") << 30 << false;
    }
    void childrenLineShrinks() {
        QFETCH(int, children);
        QFETCH(bool, fits);
        QVERIFY(open());
        const QString photo = m_p->Dir.filePath(QStringLiteral("small.png"));
        QImage small(40, 30, QImage::Format_RGB32);
        small.fill(Qt::blue);
        QVERIFY(small.save(photo));
        const qint64 id = addHousehold({"Featherstonehaugh", "Bart", "", "", "", "", "", "", photo});
        addPerson(id, "Bartholomew", "Featherstonehaugh", 1);
        addPerson(id, "Evangeline", "Featherstonehaugh", 2);
        // The ages run down from 40, at the lowest to 11 for thirty children, so they are all
        // different and Maximilian00 comes first. The line can then be found by its beginning.
        for (int i = 0; i < children; ++i)
            addPerson(id, QStringLiteral("Maximilian%1").arg(i, 2, 10, QLatin1Char('0')), "Featherstonehaugh",
                      3, 40 - i);
        auto people = peopleByFamily();
        auto report = directory(*people);
        ReportDocument doc;
        QVERIFY(report->Generate(doc));
        const ReportPage& page = doc.Pages.first();
        // The only household has the only cell. Its lower edge less 0.05 is where the last line
        // must end: y is the baseline, so the bottom of the line is y less the ascent plus the
        // line height.
        const ReportItem& cell = *itemsOf(page, ReportItem::Rect).first();
        const double w = cell.x2 - cell.x;
        const ReportItem* line = textStartingWith(doc, QStringLiteral("(Maximilian"));
        QVERIFY(line);
        // Below the normal size, because in both rows the line is too wide at first, and never
        // below the floor.
        const double size = doc.Fonts[line->font].Size;
        QVERIFY2(size < TPhotoDirectoryReport::PhotoFontPoints, qPrintable(QString::number(size)));
        QVERIFY(size >= TPhotoDirectoryReport::MinFontPoints);
        QCOMPARE(widthOf(doc, *line) <= w, fits);
        // Half a point more must be too wide again, which proves that the shrinking stopped at the
        // first size that fits. If none fits, the line stays at the floor and runs over the width
        // of the cell.
        if (fits) // the largest size that fits
            QVERIFY(ReportFontMetrics(ReportFont{QStringLiteral("Arial"), size + 0.5}).Width(line->text) > w);
        else
            QCOMPARE(size, TPhotoDirectoryReport::MinFontPoints);
        // Its line ends where the cell's text ends; the names above it keep to the cell too.
        QVERIFY(qAbs(line->y + ReportFontMetrics(doc.Fonts[line->font]).LineHeight() -
                     ReportFontMetrics(doc.Fonts[line->font]).Ascent() - (cell.y2 - 0.05)) < 0.001);
        // The names are printed bold, and they are wide too, so they are measured with their own
        // font and not with that of the children's line.
        const ReportItem* names = textStartingWith(doc, QStringLiteral("Bartholomew"));
        QVERIFY(names && doc.Fonts[names->font].Bold && widthOf(doc, *names) <= w);
    }

    // The households with a member of a ticked status (any member), each once; the statuses
    // travel as bound values.
    void statusCondition_data() {
        // Positions are used because the ids of the codes are known only once the database is
        // open.
        QTest::addColumn<QVector<int>>("ticked"); // positions in the list of codes
        QTest::addColumn<QStringList>("households");
        QTest::newRow("none ticked: all")
            << QVector<int>{} << QStringList{"ALPHA, Al (Kid)", "BETA, Bo", "GAMMA, Gi"};
        QTest::newRow("only the second") << QVector<int>{1} << QStringList{"BETA, Bo"};
        // Alpha matches twice, Al by the first status and Kid by the third, and still may appear
        // only once.
        QTest::newRow("first and third") << QVector<int>{0, 2} << QStringList{"ALPHA, Al (Kid)", "GAMMA, Gi"};
        // Only Kid has the third status in the Alpha household, yet the whole household is listed,
        // Al included: the status selects the household, not the persons to print.
        QTest::newRow("a child's status") << QVector<int>{2} << QStringList{"ALPHA, Al (Kid)", "GAMMA, Gi"};
    }
    void statusCondition() {
        QFETCH(QVector<int>, ticked);
        QFETCH(QStringList, households);
        QVERIFY(open());
        const QVector<qint64> codes = statusCodes();
        QVERIFY(codes.size() >= 3);
        const qint64 alpha = addHousehold({"Alpha", "Al"});
        addPerson(alpha, "Al", "Alpha", 1, 40, codes[0]);
        addPerson(alpha, "Kid", "Alpha", 3, 4, codes[2]);
        const qint64 beta = addHousehold({"Beta", "Bo"});
        addPerson(beta, "Bo", "Beta", 1, 40, codes[1]);
        const qint64 gamma = addHousehold({"Gamma", "Gi"});
        addPerson(gamma, "Gi", "Gamma", 1, 40, codes[2]);
        QVector<qint64> ids;
        // Turns the positions into the code ids that the report works with.
        for (const int t : ticked)
            ids << codes[t];
        QVariantList params;
        // There must be one placeholder and one value for each status. With nothing ticked both
        // counts are 0, so the query has no status values to bind and the report lists all
        // households.
        const QString sql = TPhotoDirectoryReport::HouseholdQuery(ids, &params);
        QCOMPARE(sql.count(QLatin1Char('?')), ids.size());
        QCOMPARE(params.size(), ids.size());
        auto people = peopleByFamily();
        auto report = directory(*people);
        // Set before Generate(), which chooses the households by it. An empty list means no
        // restriction.
        report->StatusIds = ids;
        ReportDocument doc;
        QVERIFY(report->Generate(doc));
        QStringList listed;
        // The list is on the last page, and here also on the only one, as no household has a
        // photo. A comma and a space mark the entries; the titles and the footer have none.
        for (const QString& t : texts(doc.Pages.last()))
            if (t.contains(QStringLiteral(", ")))
                listed << t;
        QCOMPARE(listed, households);
    }

    // The pictures reach every kind of file: a PDF embeds them at their printed size, the other
    // formats are written without them (HTML with them), a saved report keeps them.
    void picturesInFiles() {
        QVERIFY(open());
        for (int i = 0; i < 3; ++i) {
            // A different colour for each household, so there are three different files and three
            // stored images. With one shared file the document would keep a single image, and the
            // counts below would prove nothing.
            const QString photo =
                makePhoto(QStringLiteral("p%1.jpg").arg(i), QColor(60 * i, 90, 200 - 50 * i));
            const qint64 id =
                addHousehold({QStringLiteral("House%1").arg(i), "Al", "", "", "", "", "", "", photo});
            addPerson(id, "Al", QStringLiteral("House%1").arg(i), 1);
        }
        auto people = peopleByFamily();
        auto report = directory(*people);
        ReportDocument doc;
        QVERIFY(report->Generate(doc));
        QCOMPARE(doc.Images.size(), 3);
        // The files differ only in their extension. The pages written as "dir.htm" and "dir.pdf"
        // are read again below, so the list of formats must go on offering those two extensions.
        for (const ReportFormat& format : ReportFormats::All()) {
            const QString file = m_p->Dir.filePath(QStringLiteral("dir.") + format.Extension);
            QString error;
            QVERIFY2(format.Write(doc, file, &error), qPrintable(error));
            QVERIFY(QFileInfo(file).size() > 0);
        }
        QFile html(m_p->Dir.filePath(QStringLiteral("dir.htm")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        QCOMPARE(html.readAll().count("<img "), 3);
        // Three photos, each 1600 by 1200 pixels and megabytes as files: a small PDF.
        const qint64 pdfSize = QFileInfo(m_p->Dir.filePath(QStringLiteral("dir.pdf"))).size();
        QVERIFY2(pdfSize < 1024 * 1024, qPrintable(QString::number(pdfSize)));
        // The closer look at the PDF needs an outside tool. Where it is not installed this part is
        // passed over, and the size of the file remains the only check.
        if (!QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) {
            QProcess p;
            p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), m_p->Dir.filePath("dir.pdf")});
            QVERIFY(p.waitForFinished(30000));
            const QStringList rows = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
            int embedded = 0;
            // The first two lines of the tool's list are the headings and a rule. In the rows
            // after them the third column is the type, the fourth the width and the fifth the
            // height in pixels.
            for (const QString& row : rows.mid(2)) {
                const QStringList cols = row.simplified().split(QLatin1Char(' '));
                // Passes over the empty last line and entries of another type, such as masks,
                // which would upset the count.
                if (cols.size() < 5 || cols[2] != QStringLiteral("image"))
                    continue;
                ++embedded;
                // Less than half the camera's 1600 by 1200 in each direction: the PDF holds the
                // reduced pictures.
                QVERIFY2(cols[3].toInt() < 800 && cols[4].toInt() < 600, qPrintable(row));
            }
            QCOMPARE(embedded, 3);
        }
        // A saved report must be complete in itself: the images come back with their pixel sizes,
        // and the page still has its three picture items that refer to them.
        const QString saved = m_p->Dir.filePath(QStringLiteral("dir.qvr"));
        QVERIFY(doc.SaveToFile(saved));
        ReportDocument back;
        QVERIFY(back.LoadFromFile(saved));
        QCOMPARE(back.Images.size(), 3);
        QCOMPARE(back.Images[0].size(), doc.Images[0].size());
        QCOMPARE(itemsOf(back.Pages[0], ReportItem::Image).size(), 3);
    }

    // The phone list window: the user picks the half page and the salutation with the mouse,
    // prints, and the report is on the left half of a landscape page with the salutations.
    void phoneListWindow() {
        QVERIFY(open());
        addSmiths();
        // The empty ninth value is the photo; without it the salutation would be taken for the
        // photo's location.
        const qint64 cole = addHousehold({"Cole", "Cy", "", "", "", "", "", "555-0123", "", "Dear Cy"});
        addPerson(cole, "Cy", "Cole", 1);
        // Here the form gets the database of the filters, where the tests that only generate a
        // report pass null.
        TPhoneListForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database());
        form.show();
        // The clicks below are sent to real positions in the window, so it must be on the screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.windowTitle(), QStringLiteral("Phone List"));
        // The window's first choices, checked so that the clicks below are known to change
        // something.
        QVERIFY(qvtest::Part<QRadioButton>(form, "rbPortrait")->isChecked() &&
                qvtest::Part<QCheckBox>(form, "cbTwoColumns")->isChecked() &&
                qvtest::Part<QRadioButton>(form, "rbLastFirst")->isChecked());
        qvtest::clickBox(qvtest::Part<QRadioButton>(form, "rbLandscape"));
        qvtest::clickBox(qvtest::Part<QRadioButton>(form, "rbLastSalutation"));
        QVERIFY(qvtest::Part<QRadioButton>(form, "rbLandscape")->isChecked() &&
                qvtest::Part<QRadioButton>(form, "rbLastSalutation")->isChecked());
        // Print, and in the output options a text file.
        const QString out = m_p->Dir.filePath(QStringLiteral("phones"));
        qvtest::TDialogScript script;
        // Registered before the click on Print, because that click brings up the setup window and
        // the script has to be waiting to answer it. It saves the report to the file and so ends
        // the dialog.
        script.On<TTSSetupForm>(
            [&](TTSSetupForm* s) { qvtest::SaveReportTo(s, out, QStringLiteral("(*.txt)")); });
        QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnPrint"), Qt::LeftButton);
        QVERIFY(QFileInfo::exists(out + QStringLiteral(".txt")));
        // The document that the window has just printed, not one generated anew for the test.
        const ReportDocument& doc = form.Document();
        QCOMPARE(doc.PageCount(), 1);
        QVERIFY(doc.Landscape);
        QCOMPARE(bodyLines(doc, QStringLiteral("Phone List")),
                 (QStringList{"Cole, Dear Cy|555-0123", "Smith, Dear Friends|555-0100"}));
        // On the half page no right-aligned text may stand beyond the middle of the sheet; the
        // 0.01 allows for rounding.
        for (const ReportItem& it : doc.Pages.first().Items)
            if (it.kind == ReportItem::Text && it.align == ReportAlign::Right)
                QVERIFY(it.x <= doc.PageWidth / 2 + 0.01);
        QVERIFY(m_p->Messages.Errors.isEmpty());
    }

    // The photo directory window lists the statuses, ticks those of the setting, and keeps the
    // ticked ones in the program settings when it closes.
    void directoryWindowKeepsStatuses() {
        QVERIFY(open());
        const QVector<qint64> codes = statusCodes();
        QVERIFY(codes.size() >= 3);
        // The setting is a list with commas, here with a part that is no number and an empty one
        // at the end. Both must be passed over without harm, so that only the third status is
        // ticked.
        m_p->Globals.Settings.PhotoDirectoryStatus = QString::number(codes[2]) + QStringLiteral(",x,");
        {
            // The block destroys this window before the setting is read, so what is checked
            // afterwards has outlived it.
            TQVDirectory form(m_p->Globals, m_p->Messages, *m_p->Dataset);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("Household Photo Directory"));
            QCOMPARE(qvtest::Part<QLabel>(form, "lblStatus")->text(),
                     QStringLiteral(
                         "Include all households that have a member whose Status is one of the following:"));
            QCOMPARE(qvtest::Part<QListWidget>(form, "clbStatus")->count(), codes.size());
            QCOMPARE(form.TickedStatuses(), QVector<qint64>{codes[2]});
            // The user ticks the second status from the keyboard and unticks the third with the mouse.
            qvtest::Part<QListWidget>(form, "clbStatus")->setFocus();
            // From the first row, Down moves to the second and Space ticks it. Setting the current
            // row ticks nothing by itself.
            qvtest::Part<QListWidget>(form, "clbStatus")->setCurrentRow(0);
            QTest::keyClick(qvtest::Part<QListWidget>(form, "clbStatus"), Qt::Key_Down);
            QTest::keyClick(qvtest::Part<QListWidget>(form, "clbStatus"), Qt::Key_Space);
            QListWidgetItem* third = qvtest::Part<QListWidget>(form, "clbStatus")->item(2);
            // The rectangle is in the coordinates of the viewport, so the click goes there and not
            // to the list itself. The check box stands at the left end of the row and is at most
            // as high as it, so half a row height from the left edge hits the box and not the
            // text.
            const QRect row = qvtest::Part<QListWidget>(form, "clbStatus")->visualItemRect(third);
            QTest::mouseClick(qvtest::Part<QListWidget>(form, "clbStatus")->viewport(), Qt::LeftButton, {},
                              QPoint(row.left() + row.height() / 2, row.center().y()));
            QCOMPARE(form.TickedStatuses(), QVector<qint64>{codes[1]});
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnClose"), Qt::LeftButton);
            QVERIFY(!form.isVisible());
        }
        // Written anew from the ticks: one id without a comma after it, and nothing left of the
        // unreadable parts of the old value.
        QCOMPARE(m_p->Globals.Settings.PhotoDirectoryStatus, QString::number(codes[1]));
        // Closing the window must also write the settings file; the value in memory alone would be
        // lost with the program.
        QFile ini(m_p->Globals.SettingsFileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(ini.readAll());
        QVERIFY2(text.contains(QStringLiteral("[PhotoDirectory]")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Status=%1").arg(codes[1])));
        // A second window on the same settings, never shown: the ticks are already set when it has
        // been constructed.
        TQVDirectory again(m_p->Globals, m_p->Messages, *m_p->Dataset);
        QCOMPARE(again.TickedStatuses(), QVector<qint64>{codes[1]});
    }
};

// Supplies the main function that runs the class. The include after it is needed because a class
// with Q_OBJECT is defined in this source file, so its generated meta-object code must be compiled
// together with it.
QV_TEST_MAIN(TestHouseholdLists)
#include "tst_householdlists.moc"
