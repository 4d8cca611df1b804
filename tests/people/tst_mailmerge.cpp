/*
 * Fills a test program's register with three households and three people, exports them as
 * mail-merge text and as vCards, and compares what is read back with the values put in.
 * TExportRows supplies the rows, with filters set on it beforehand, and TMailMergeFile or
 * TVCardFile writes them to disk. Python then parses the file and hands the result back as JSON,
 * while further checks look at the raw bytes where a tolerant reader would hide a mistake. The
 * window tests reach the same writers through clicks and typed keys. Each test gets a new main
 * window and register, so changed settings and filters do not carry over.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "core/model/TTable.h"
#include "people/model/TExportRows.h"
#include "people/model/TMailMergeFile.h"
#include "people/model/TVCardFile.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TMailMergeForm.h"
#include "people/ui/TOutlookExportForm.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TReportFilterBox.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>

// The mail-merge data file and the contacts file, each read back by an independent reader
// (Python's csv module and vobject), and the two windows as a user works them.
class TestMailMerge : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    // Points into m_w and owns nothing, so it is valid only from init() until cleanup() releases
    // the window.
    qvtest::TTestProgram* m_p = nullptr;
    // Kept for the whole run of the class. The tests use different file names in it, while the
    // rows of mailMergeFile write the same file again one after another.
    QTemporaryDir m_dir;

    // The second address line, the state and the ZIP are the same for each household, which is why
    // they recur in the expected addresses as "Box 7", "IL" and "62701".
    qint64 addHousehold(const QString& last, const QString& first, const QString& address1,
                        const QString& city, const QString& phone) {
        m_p->Database->ExecQuery(
            QStringLiteral(
                "INSERT INTO QVHouse (LASTNAME, FIRSTNAME, FULLNAME, ADDRESS1, ADDRESS2, CITY, STATE, "
                "ZIP, HOMEPHONE) VALUES (?, ?, ?, ?, 'Box 7', ?, 'IL', '62701', ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), address1, city, phone});
        // The new number is taken as the highest one, which holds because a new household gets a
        // higher number than those before it and nothing else adds any in between.
        return m_p->Database->ScalarQuery(QStringLiteral("SELECT max(FAMILYID) FROM QVHouse")).toLongLong();
    }
    void addPerson(const QString& last, const QString& first, qint64 family, const QString& email,
                   const QString& user1 = QString(), const QDate& birth = QDate()) {
        // An invalid date is stored as NULL and not as empty text, as for a person without a birth
        // date; a valid one is stored in ISO form.
        m_p->Database->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, FAMILYID, "
                           "EMAIL, USER1, BIRTHDATE) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {last, first, TdmPeople::ComposeFullName(last, first), family, email, user1,
             birth.isValid() ? QVariant(birth.toString(Qt::ISODate)) : QVariant()});
    }
    // The register every test starts from: values with commas, quotes, line breaks and letters
    // beyond ASCII.
    void addRegister() {
        // This household gathers the characters with a meaning in the two formats: the quote and
        // comma matter to the mail-merge file, the semicolon and comma to the vCard, where they
        // separate parts of a value.
        const qint64 oneil = addHousehold(QStringLiteral("O\"Neil, Jr."), QString::fromUtf8("Zoë"),
                                          QStringLiteral("1 Main St; Rear"), QStringLiteral("Spring,field"),
                                          QStringLiteral("555-0101"));
        const qint64 brandt =
            addHousehold(QStringLiteral("Brandt"), QStringLiteral("Olaf"), QStringLiteral("9 Elm Rd"),
                         QString::fromUtf8("Zürich"), QStringLiteral("555-0202"));
        // Nobody is attached to this household. It appears in an unfiltered list but has to drop
        // out as soon as a people filter asks for a matching member.
        addHousehold(QStringLiteral("Empty"), QStringLiteral("House"), QStringLiteral("3 Oak"),
                     QStringLiteral("Nowhere"), QString());
        // The line break and the quotes in USER1 have to survive inside one quoted item, or the
        // reader would see an additional row.
        addPerson(QStringLiteral("O\"Neil, Jr."), QString::fromUtf8("Zoë"), oneil,
                  QStringLiteral("zoe@example.org"), QStringLiteral("line one\nline \"two\""),
                  QDate(1980, 5, 17));
        addPerson(QStringLiteral("Brandt"), QStringLiteral("Olaf"), brandt,
                  QStringLiteral("olaf@example.org"), QStringLiteral("visitor"));
        // Ann belongs to the O"Neil household under another last name and has no e-mail address,
        // so her address and phone can come only from the household.
        addPerson(QStringLiteral("Adams"), QStringLiteral("Ann"), oneil, QString(), QStringLiteral("member"));
    }
    // The operator is NotEqual: the filter keeps the rows whose field differs from the value.
    // condition("USER1", "member") therefore leaves out Ann and keeps Zoë and Olaf. The single
    // condition sits in an And group because the criteria start from a group.
    static TFilterNode condition(const QString& field, const QString& value) {
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(field, TFilterOperator::NotEqual, {value});
        return root;
    }
    static QString python() {
        // The system's interpreter, where the Debian packages of the tests are.
        return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
    }
    // The script goes in through -c and the file as its argument, so a path with blanks or quotes
    // needs no escaping in the script. A timeout returns an empty array, and so does output that
    // is not a JSON array; the caller's comparison then fails, with the Python error shown as a
    // warning.
    static QJsonArray runPython(const QString& script, const QString& file) {
        QProcess p;
        p.start(python(), {QStringLiteral("-c"), script, file});
        if (!p.waitForFinished(20000))
            return {};
        if (p.exitCode() != 0)
            qWarning().noquote() << p.readAllStandardError();
        return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    }
    // The file as Python's csv module reads it, strictly.
    static QList<QStringList> readCsv(const QString& file) {
        // newline='' stops Python from translating line ends, so a break inside an item arrives
        // unchanged. The strict setting turns badly quoted input into an error instead of a guess.
        const QJsonArray rows =
            runPython(QStringLiteral("import csv, json, sys\n"
                                     "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
                                     "    print(json.dumps(list(csv.reader(f, strict=True))))\n"),
                      file);
        QList<QStringList> out;
        for (const QJsonValue& row : rows) {
            QStringList cells;
            for (const QJsonValue& c : row.toArray())
                cells << c.toString();
            out << cells;
        }
        return out;
    }
    // Each card as vobject reads it: "fn|family|given|box|street|city|region|code|tel|email|categories".
    static QStringList readCards(const QString& file) {
        // A property missing from a card becomes an empty part, so the positions between the bars
        // stay fixed: a card without e-mail has two bars in a row there. A version other than 4.0
        // stops the script, which leaves no cards to compare.
        const QJsonArray cards = runPython(
            QStringLiteral(
                "import json, sys, vobject\n"
                "out = []\n"
                "with open(sys.argv[1], encoding='utf-8', newline='') as f:\n"
                "    for c in vobject.readComponents(f.read()):\n"
                "        assert c.version.value == '4.0'\n"
                "        a = c.adr.value if hasattr(c, 'adr') else None\n"
                "        parts = [c.fn.value, c.n.value.family, c.n.value.given]\n"
                "        parts += [a.box, a.street, a.city, a.region, a.code] if a else [''] * 5\n"
                "        parts += [c.tel.value if hasattr(c, 'tel') else '',\n"
                "                  c.email.value if hasattr(c, 'email') else '',\n"
                "                  ','.join(c.categories.value) if hasattr(c, 'categories') else '']\n"
                "        out.append('|'.join(parts))\n"
                "print(json.dumps(out))\n"),
            file);
        QStringList out;
        for (const QJsonValue& c : cards)
            out << c.toString();
        return out;
    }
    // Picks an entry by its exact text, so the tests do not depend on its position in the list.
    static void clickItem(QListWidget* list, const QString& text) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(text));
        // Scrolling comes first because the rectangle of an entry out of view lies outside the
        // viewport, and the click would land on nothing.
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.first()).center());
        // A click that missed would leave another entry current, and the following button would
        // then act on the wrong field.
        QCOMPARE(list->currentItem(), found.first());
    }

private Q_SLOTS:
    // Runs before each data row as well. The program exists only inside the window, so the pointer
    // is taken after the window has opened, and the register can be filled only through that
    // pointer.
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        addRegister();
    }
    // Destroys the window and with it the program that m_p points to; the next init() sets both
    // again.
    void cleanup() { m_w.reset(); }

    void mailMergeFile_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("filterField"); // rows whose field equals filterValue are left out
        QTest::addColumn<QString>("filterValue");
        QTest::addColumn<QString>("peopleFilterOut"); // households: people with this USER1 do not count
        QTest::addColumn<QList<QStringList>>("expected");
        const QString zoe = QString::fromUtf8("Zoë");
        // The expected birth date is made by the same display function as the fields use, so the
        // comparison does not depend on the date format of the machine.
        const QString birth = TField::DisplayTextOf(TFieldType::Date, QDate(1980, 5, 17));
        // The filter USER1 <> member removes Ann. The other two come out by last name, Brandt
        // before O"Neil, although Zoë was added first. City and full address are fields of the
        // household that a person's row can name directly.
        QTest::newRow("people, filtered, by name")
            << int(TExportRows::mPeople)
            << QStringList{"LASTNAME", "FIRSTNAME", "USER1", "BIRTHDATE", "CITY", "FULLADDRESS", "TAGGED"}
            << "USER1"
            << "member" << QString()
            << QList<QStringList>{{"Last Name", "First Name", "User Defined 1", "Birth Date", "City",
                                   "Full Address", "Tagged"},
                                  {"Brandt", "Olaf", "visitor", "", QString::fromUtf8("Zürich"),
                                   QString::fromUtf8("9 Elm Rd Box 7 Zürich, IL 62701"), ""},
                                  {"O\"Neil, Jr.", zoe, "line one\nline \"two\"", birth, "Spring,field",
                                   "1 Main St; Rear Box 7 Spring,field, IL 62701", ""}};
        // Without any filter the household that has no people is listed too, and its missing phone
        // is an empty item.
        QTest::newRow("households, all")
            << int(TExportRows::mHouseholds) << QStringList{"FULLNAME", "ADDRESS1", "HOMEPHONE"} << QString()
            << QString() << QString()
            << QList<QStringList>{{"Full Name", "Address 1", "Home Phone"},
                                  {"Brandt, Olaf", "9 Elm Rd", "555-0202"},
                                  {"Empty, House", "3 Oak", ""},
                                  {QString::fromUtf8("O\"Neil, Jr., Zoë"), "1 Main St; Rear", "555-0101"}};
        // The O'Neils count through Ann, whom the people filter keeps; Zoë alone would not do.
        QTest::newRow("households, household and people filter")
            << int(TExportRows::mHouseholds) << QStringList{"LASTNAME", "CITY"} << "CITY"
            << "Nowhere"
            << "visitor" << QList<QStringList>{{"Last Name", "City"}, {"O\"Neil, Jr.", "Spring,field"}};
    }
    void mailMergeFile() {
        QFETCH(int, mode);
        QFETCH(QStringList, fields);
        QFETCH(QString, filterField);
        QFETCH(QString, filterValue);
        QFETCH(QString, peopleFilterOut);
        QFETCH(QList<QStringList>, expected);
        // The filter controls below keep working on the tables inside this object, so it is
        // declared before them and destroyed after them.
        TExportRows rows(*m_p->Dataset, TExportRows::TMode(mode));
        TFilterControl control;
        control.SetDataSet(&rows.Rows());
        if (!filterField.isEmpty()) {
            control.SetCriteria(condition(filterField, filterValue));
            rows.Rows().SetFilter(control.Filter());
        }
        TFilterControl people;
        people.SetDataSet(&rows.People());
        // Setting a filter on the people is not enough: PeopleFilterEnabled has to be switched on
        // as well for it to decide which households count.
        if (!peopleFilterOut.isEmpty()) {
            people.SetCriteria(condition(QStringLiteral("USER1"), peopleFilterOut));
            rows.People().SetFilter(people.Filter());
            rows.PeopleFilterEnabled = true;
        }
        const QString file = m_dir.filePath(QStringLiteral("merge.txt"));
        QString error;
        // The result is the number of rows written, and a negative number reports a failure with
        // its text in error. Zero is therefore a valid result.
        const int written = TMailMergeFile::Write(rows, fields, file, &error);
        QVERIFY2(written >= 0, qPrintable(error));
        // The expected list begins with the labels, which are not counted as a row: three lines
        // mean two written.
        QCOMPARE(written, expected.size() - 1);
        QCOMPARE(readCsv(file), expected);
        // Every line ends with CR LF and every item is quoted.
        QFile f(file);
        // The bytes are checked apart from the reader, because a CSV reader also accepts items
        // without quotes and lines ending in LF alone.
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith('"') && bytes.endsWith("\"\r\n"));
        // A quote inside an item has to be doubled. The O"Neil household or Zoë is part of each
        // data row, so this text occurs each time.
        QVERIFY(bytes.contains("\"O\"\"Neil, Jr."));
    }

    // A people filter nobody passes leaves only the labels.
    void householdsWithNobody() {
        TExportRows rows(*m_p->Dataset, TExportRows::mHouseholds);
        TFilterControl people;
        people.SetDataSet(&rows.People());
        // Built by hand because condition() excludes a value, while this filter has to demand one
        // that no person has.
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        root.Children << TFilterNode::MakeCondition(QStringLiteral("LASTNAME"), TFilterOperator::Equal,
                                                    {QStringLiteral("Nobody")});
        people.SetCriteria(root);
        rows.People().SetFilter(people.Filter());
        rows.PeopleFilterEnabled = true;
        const QString file = m_dir.filePath(QStringLiteral("nobody.txt"));
        QString error;
        // No matching household is a valid outcome: the result is 0 and not negative, and the file
        // is still written with its labels.
        QCOMPARE(TMailMergeFile::Write(rows, {QStringLiteral("FULLNAME")}, file, &error), 0);
        QCOMPARE(readCsv(file), (QList<QStringList>{{"Full Name"}}));
    }

    // The limit is 75 bytes for a line without its CR LF. It counts bytes and not characters,
    // which is why the long cases differ in the width of their letters.
    void fold_data() {
        QTest::addColumn<QString>("line");
        QTest::newRow("short") << "FN:Ann";
        // The longest line that still fits into one piece.
        QTest::newRow("exactly 75") << QString(QStringLiteral("X")).repeated(75);
        QTest::newRow("ascii, long") << QStringLiteral("NOTE:") +
                                            QString(QStringLiteral("abc,")).repeated(60);
        // Two-, three- and four-byte characters across every boundary.
        QTest::newRow("two-byte") << QStringLiteral("FN:a") + QString::fromUtf8("é").repeated(100);
        // Here 3 + 24 * 3 is exactly 75, so the first line is full to the last byte. On the next
        // line the leading space takes one byte, and 24 letters end at 73.
        QTest::newRow("three-byte") << QStringLiteral("FN:") + QString::fromUtf8("€").repeated(90);
        // 5 + 17 * 4 is 73, and one more character would need 77. Such a character is also two
        // units in a QString, so a break between units would destroy it.
        QTest::newRow("four-byte") << QStringLiteral("FN:ab") + QString::fromUtf8("😀").repeated(70);
    }
    void fold() {
        QFETCH(QString, line);
        const QByteArray folded = TVCardFile::Fold(line);
        QVERIFY(folded.endsWith("\r\n"));
        // The final CR LF is cut off first so that the split gives no empty last piece. Each piece
        // except the last then still ends in the CR of its own line end.
        const QList<QByteArray> lines = folded.chopped(2).split('\n');
        QByteArray unfolded;
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray l = lines[i];
            if (i + 1 < lines.size()) {
                QVERIFY(l.endsWith('\r'));
                l.chop(1);
            }
            QVERIFY2(l.size() + (i + 1 < lines.size() ? 0 : 0) <= 75, l.constData());
            // Each physical line is whole UTF-8 by itself.
            QCOMPARE(QString::fromUtf8(l).toUtf8(), l);
            QVERIFY(!QString::fromUtf8(l).contains(QChar::ReplacementCharacter));
            // A continuation line starts with one space that belongs to the folding and not to the
            // text. It counts towards the 75 bytes above and is taken off before the pieces are
            // joined.
            if (i > 0) {
                QVERIFY(l.startsWith(' '));
                l.remove(0, 1);
            }
            unfolded += l;
        }
        // Putting the pieces together has to return the exact line, so folding neither loses nor
        // adds a character.
        QCOMPARE(QString::fromUtf8(unfolded), line);
    }

    void safeFileName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "Quorvel People"
                               << "Quorvel People.vcf";
        // An ending already typed is recognised in capitals too and replaced, so the name does not
        // become "Friends.VCF.vcf".
        QTest::newRow("already .vcf") << "Friends.VCF"
                                      << "Friends.vcf";
        // Slashes become underscores and the dots at the front go: "../../etc/passwd" turns into
        // ".._.._etc_passwd" and then "_.._etc_passwd". The dots in the middle are harmless once
        // no slash is left.
        QTest::newRow("climbing") << "../../etc/passwd"
                                  << "_.._etc_passwd.vcf";
        QTest::newRow("backslashes") << "..\\x"
                                     << "_x.vcf";
        // When blanks and dots are all there is, nothing remains and the result is empty, without
        // an ending. contactsFile shows that the writer refuses such a name.
        QTest::newRow("dots only") << " .. "
                                   << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("non-ASCII kept")
            << QString::fromUtf8("Gemeinde Zürich") << QString::fromUtf8("Gemeinde Zürich.vcf");
    }
    void safeFileName() {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(TVCardFile::SafeFileName(name), file);
    }

    // The cards read back by vobject; exporting again under the same name replaces the file
    // whole, and a name with path parts stays in the folder chosen.
    void contactsFile() {
        // This test has a folder to itself because it later checks that exactly one file is in it.
        const QString folder = m_dir.filePath(QStringLiteral("contacts"));
        QVERIFY(QDir().mkpath(folder));
        {
            TExportRows rows(*m_p->Dataset, TExportRows::mPeople);
            QString file, error;
            // The name serves twice: as the file name, where the comma may stay, and as the
            // category in each card, where the comma has to be read back as part of the text.
            QCOMPARE(TVCardFile::Write(rows, folder, QStringLiteral("Our, People"), &file, &error), 3);
            QCOMPARE(file, QDir(folder).filePath(QStringLiteral("Our, People.vcf")));
            const QStringList cards = readCards(file);
            const QString zoe = QString::fromUtf8("Zoë");
            // The cards come in the order in which the people were added. Ann's card shows the
            // household's address and phone under her own name, with an empty part where the
            // e-mail would be.
            QCOMPARE(
                cards,
                (QStringList{
                    zoe + " O\"Neil, Jr.|O\"Neil, Jr.|" + zoe +
                        "|Box 7|1 Main St; Rear|Spring,field|IL|62701|555-0101|zoe@example.org|Our, People",
                    QString::fromUtf8("Olaf Brandt|Brandt|Olaf|Box 7|9 Elm Rd|Zürich|IL|62701|555-0202|"
                                      "olaf@example.org|Our, People"),
                    "Ann Adams|Adams|Ann|Box 7|1 Main St; Rear|Spring,field|IL|62701|555-0101||Our, "
                    "People"}));
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // Splitting at LF leaves the CR on each line, so 76 here means 75 bytes of text. The
            // piece after the last line end is empty and is let through.
            for (const QByteArray& line : f.readAll().split('\n'))
                QVERIFY(line.isEmpty() || (line.endsWith('\r') && line.size() <= 76));
        }
        {
            // Households, those with a member the people filter keeps; the same name again.
            TExportRows rows(*m_p->Dataset, TExportRows::mHouseholds);
            TFilterControl people;
            people.SetDataSet(&rows.People());
            // USER1 <> member keeps Zoë and Olaf, so both their households count. The one without
            // people has nobody to pass the filter, which leaves two of the three.
            people.SetCriteria(condition(QStringLiteral("USER1"), QStringLiteral("member")));
            rows.People().SetFilter(people.Filter());
            rows.PeopleFilterEnabled = true;
            QString file, error;
            // The file already holds three cards from the block above. Reading two afterwards
            // shows that it was replaced, not added to and not left with old cards at its end.
            QCOMPARE(TVCardFile::Write(rows, folder, QStringLiteral("Our, People"), &file, &error), 2);
            const QStringList cards = readCards(file);
            QCOMPARE(cards.size(), 2);
            QVERIFY(cards[0].startsWith(QString::fromUtf8("Zoë O\"Neil, Jr.|")));
            QVERIFY(cards[0].contains(QStringLiteral("|555-0101||"))); // no e-mail on a household
            QVERIFY(cards[1].startsWith(QStringLiteral("Olaf Brandt|")));
            // Only the file itself is in the folder: nothing left over from the replacing.
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("Our, People.vcf")});

            // The path part is turned into ordinary characters, so the file lands in the chosen
            // folder and not in the one above it.
            QCOMPARE(TVCardFile::Write(rows, folder, QStringLiteral("../escape"), &file, &error), 2);
            QCOMPARE(QFileInfo(file).absolutePath(), QFileInfo(folder).absoluteFilePath());
            // A name of dots and blanks has nothing usable left. The writer then returns -1 with a
            // message instead of inventing a name.
            QCOMPARE(TVCardFile::Write(rows, folder, QStringLiteral(" .. "), &file, &error), -1);
            QVERIFY(!error.isEmpty());
        }
    }

    // The Mail Merge window as a user works it: fields chosen with clicks (the second Add of a
    // field is ignored), the order changed, a file name typed, Create; the choices are kept.
    void mailMergeWindow() {
        const QString file = m_dir.filePath(QStringLiteral("window.txt"));
        {
            // The form ends with this block, so the settings and the file are examined after the
            // window is gone, as they would be found on the next use.
            TMailMergeForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database(),
                                TExportRows::mPeople);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.windowTitle(), QStringLiteral("Export People to Mail Merge"));
            // People are filtered directly in this mode, so the second filter box, meant for the
            // members of a household, stays hidden.
            QVERIFY(!qvtest::Part<QGroupBox>(form, "gbPeopleFilter")->isVisible());
            QVERIFY(qvtest::Part<QListWidget>(form, "lbSelectedFields")->count() == 0);
            clickItem(qvtest::Part<QListWidget>(form, "lbAllFields"), QStringLiteral("First Name"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnAdd"), Qt::LeftButton);
            clickItem(qvtest::Part<QListWidget>(form, "lbAllFields"), QStringLiteral("Last Name"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnAdd"), Qt::LeftButton);
            // "Last Name" is still the current entry, so this second click tries to add it again;
            // the list of three fields below shows that it was refused.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnAdd"), Qt::LeftButton);
            clickItem(qvtest::Part<QListWidget>(form, "lbAllFields"), QStringLiteral("Email"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnAdd"), Qt::LeftButton);
            QCOMPARE(form.SelectedFields(), (QStringList{"FIRSTNAME", "LASTNAME", "EMAIL"}));
            clickItem(qvtest::Part<QListWidget>(form, "lbSelectedFields"), QStringLiteral("Last Name"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnMoveUp"), Qt::LeftButton);
            // The first click moved "Last Name" from second place to first. This one has nowhere
            // to go and must change nothing, not even wrap to the end.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnMoveUp"), Qt::LeftButton); // already first
            clickItem(qvtest::Part<QListWidget>(form, "lbSelectedFields"), QStringLiteral("Email"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnRemove"), Qt::LeftButton);
            // The lists show display names, while SelectedFields() returns the field names in the
            // order of the columns to be written.
            QCOMPARE(form.SelectedFields(), (QStringList{"LASTNAME", "FIRSTNAME"}));

            qvtest::Part<QLineEdit>(form, "edFileName")->clear();
            // Without a file name there is nothing to create, so the button waits for the typed
            // text. Launch waits longer, until the file has really been written.
            QVERIFY(!qvtest::Part<QPushButton>(form, "btnCreate")->isEnabled());
            qvtest::Part<QLineEdit>(form, "edFileName")->setFocus();
            QTest::keyClicks(qvtest::Part<QLineEdit>(form, "edFileName"), file);
            QVERIFY(qvtest::Part<QPushButton>(form, "btnCreate")->isEnabled());
            QVERIFY(!qvtest::Part<QPushButton>(form, "btnLaunch")->isEnabled());
            // Only visitors: the people filter of the window.
            qvtest::Part<TFilterEditor>(qvtest::Part<TReportFilterBox>(form, "gbFilter"), "FilterControl")
                ->Control()
                ->SetCriteria(condition(QStringLiteral("USER1"), QStringLiteral("member")));
            // The criteria set above exclude "member", so Ann is left out and Olaf and Zoë are
            // exported.
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnCreate"), Qt::LeftButton);
            QVERIFY2(m_p->Messages.Errors.isEmpty(), qPrintable(m_p->Messages.Errors.join('\n')));
            QVERIFY(qvtest::Part<QPushButton>(form, "btnLaunch")->isEnabled());
        }
        // The columns follow the order made with the Move Up button, and the rows come by last
        // name.
        QCOMPARE(readCsv(file), (QList<QStringList>{{"Last Name", "First Name"},
                                                    {"Brandt", "Olaf"},
                                                    {"O\"Neil, Jr.", QString::fromUtf8("Zoë")}}));
        // People have a list of fields of their own in the settings, stored in the chosen order.
        QCOMPARE(m_p->Globals.Settings.MMPeopleFields, (QStringList{"LASTNAME", "FIRSTNAME"}));
        QCOMPARE(m_p->Globals.Settings.MailMergeFileName, file);
        // Opened again: the same fields, the same file, the same filter.
        TMailMergeForm again(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database(),
                             TExportRows::mPeople);
        // A second window with the same settings has to start with the fields, file and filter of
        // the first one, without anything being chosen again.
        QCOMPARE(again.SelectedFields(), (QStringList{"LASTNAME", "FIRSTNAME"}));
        QCOMPARE(qvtest::Part<QLineEdit>(again, "edFileName")->text(), file);
        QVERIFY(
            qvtest::Part<TFilterEditor>(qvtest::Part<TReportFilterBox>(again, "gbFilter"), "FilterControl")
                ->Control()
                ->FilterText()
                .contains(QStringLiteral("member")));
    }

    // The contacts window: a folder and a name typed, Export writes the file and closes.
    void contactsWindow() {
        const QString folder = m_dir.filePath(QStringLiteral("typed"));
        QVERIFY(QDir().mkpath(folder));
        // This window runs in households mode, which decides both the proposed name and the
        // visible box for filtering members.
        TOutlookExportForm form(m_p->Globals, m_p->Messages, *m_p->Dataset, &m_w->Filters->Database(),
                                TExportRows::mHouseholds);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edName")->text(), QStringLiteral("Quorvel Households"));
        QVERIFY(qvtest::Part<QGroupBox>(form, "gbPeopleFilter")->isVisible());
        // Selecting the text first makes the typed keys replace the folder already proposed, and
        // the same is done for the name below.
        qvtest::Part<QLineEdit>(form, "edFolder")->selectAll();
        QTest::keyClicks(qvtest::Part<QLineEdit>(form, "edFolder"), folder);
        qvtest::Part<QLineEdit>(form, "edName")->selectAll();
        QTest::keyClicks(qvtest::Part<QLineEdit>(form, "edName"), QStringLiteral("Church/Homes"));
        QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnExport"), Qt::LeftButton);
        QVERIFY2(m_p->Messages.Errors.isEmpty(), qPrintable(m_p->Messages.Errors.join('\n')));
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The slash typed in "Church/Homes" becomes an underscore, so no subfolder is needed and
        // the name stays in the typed folder.
        QCOMPARE(form.ExportedFile(), QDir(folder).filePath(QStringLiteral("Church_Homes.vcf")));
        // No filter was set, so the household without people gets a card as well.
        QCOMPARE(readCards(form.ExportedFile()).size(), 3);
    }
};

// As the class is declared in this source file, the include below has to stay after it: the moc
// code needs the full declaration.
QV_TEST_MAIN(TestMailMerge)
#include "tst_mailmerge.moc"
