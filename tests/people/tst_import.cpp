/*
 * Imports small comma, semicolon and tab files into a new dataset and compares what the database
 * then holds with what the file said. Data runs from TImportFile, which splits the bytes into
 * records, through TImportMapping, which ties columns to fields, to TPeopleImport, which holds the
 * rows until Import() writes them. The order matters: a file is parsed before its first record can
 * propose a mapping, and rows are loaded before Import(). Tests of single steps stop at the
 * parser, the mapping or the date reader, while the last two run the qvimport tool and the wizard
 * on datasets of their own. The database and globals shared by the tests are renewed before each
 * test or data row.
 */
#include "QvPart.h"
#include "QvTest.h"

#include "app/QVDataModules.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TImportFile.h"
#include "people/model/TImportMapping.h"
#include "people/model/TPeopleImport.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TImportForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

#include <QProcess>

// Importing people from files: reading the file, proposing the mapping, the temporary table
// and writing into the register in one transaction; the command-line import.
class TestImport : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run of the class, so files and dataset folders made in it carry
    // m_run in their names to keep data rows apart.
    QTemporaryDir m_dir;
    // Raised by init(), which Qt Test calls before each data row as well as before each test
    // function, so two rows of one test get different numbers.
    int m_run = 0;
    TQVGlobals m_g;
    // Lives from init() to cleanup(), and is released there while m_dir still exists.
    std::unique_ptr<TdmDatabase> m_db;

    // The records as "a|b" joined by "/".
    static QString records(const TImportFile& f) {
        // Nothing is escaped, so a test value that itself holds "|" or "/" would make the expected
        // text ambiguous. A file without records gives an empty string.
        QStringList rows;
        for (const auto& r : f.Records())
            rows << r.Values.join(QLatin1Char('|'));
        return rows.join(QLatin1Char('/'));
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        return m_db->ScalarQuery(sql, params);
    }
    // Takes the first column only, so queries that check several values join them with || in SQL.
    // A NULL in such a chain makes the whole result NULL, which arrives here as an empty string;
    // nullable columns therefore need coalesce. The order is that of the query, hence the ORDER BY
    // in the callers.
    QStringList column(const QString& sql) {
        QStringList list;
        auto q = m_db->OpenQuery(sql);
        while (q->next())
            list << q->value(0).toString();
        return list;
    }
    // Reads the CSV into the temporary table with the mapping proposed from its first line.
    TPeopleImport::TResult import(const QByteArray& csv, TPeopleImport::TDuplicates mode,
                                  std::unique_ptr<TPeopleImport>* keep = nullptr) {
        // The shortest path through the import, used by the tests that look only at the database
        // afterwards. An EQvError from Import() passes straight through to the caller, which
        // refusedRowKeepsNothing relies on.
        TImportFile f;
        f.Parse(csv);
        // The locale is fixed to US English so that dates and texts do not depend on the machine
        // running the tests.
        auto imp =
            std::make_unique<TPeopleImport>(*m_db, m_g, QLocale(QLocale::English, QLocale::UnitedStates));
        // The last argument says that the first record holds column names: it is left out of the
        // rows, so a file of three lines gives two people.
        imp->LoadRows(f, TImportMapping::Propose(f.FirstRecord()), true);
        const auto r = imp->Import(mode);
        if (keep)
            *keep = std::move(imp);
        return r;
    }

private Q_SLOTS:
    // Builds an empty dataset for the coming test. The folder has to exist before OpenDataset()
    // gets it, and the tables can be created only once the database is open.
    void init() {
        ++m_run;
        // A new value drops what an earlier test left in the globals. User 4 is then set because
        // the import stamps it on new people, which duplicates() looks up as ADDEDBY = 4.
        m_g = TQVGlobals();
        m_g.CurrentUserId = 4;
        const QString folder = m_dir.filePath(QStringLiteral("set%1").arg(m_run));
        QDir().mkpath(folder);
        m_db = std::make_unique<TdmDatabase>();
        m_db->OpenDataset(folder);
        TdmPeople(*m_db, m_g).CreateTables();
        TdmCodes(*m_db, m_g).CreateTables();
    }
    // Qt Test calls this after a failed test too, so the next init() starts without an open
    // database.
    void cleanup() { m_db.reset(); }

    void readsFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("windows1252");
        // The three BOM bytes must not end up in front of "Last", or the first column name would
        // match no field.
        QTest::newRow("BOM and CRLF")
            << QByteArray("\xEF\xBB\xBFLast,First\r\nDoe,Jane\r\n") << "Last|First/Doe|Jane" << false;
        // The extra line break at the end must not give a third, empty record.
        QTest::newRow("LF, empty last line") << QByteArray("a,b\nc,d\n\n") << "a|b/c|d" << false;
        // Inside quotes neither the comma nor the line break ends anything, and the CR LF in the
        // value is kept as it stands instead of being reduced to LF.
        QTest::newRow("quoted newline and comma")
            << QByteArray("n,addr\r\nx,\"12 Elm, Apt 3\r\nRiverton\"\r\n")
            << "n|addr/x|12 Elm, Apt 3\r\nRiverton" << false;
        QTest::newRow("doubled quote") << QByteArray("a\n\"say \"\"hi\"\"\"\n") << "a/say \"hi\"" << false;
        // No separator is passed to Parse(), so it has to be found from the content. The expected
        // text also shows that the bytes C3 BC are read as the one letter ü.
        QTest::newRow("semicolon") << QByteArray("Last;First\nM\xC3\xBCller;Jörg\n")
                                   << "Last|First/Müller|Jörg" << false;
        // With tabs as separator the comma in "J, R" is ordinary text and must not split the
        // value.
        QTest::newRow("tab") << QByteArray("Last\tFirst\nDoe\tJ, R\n") << "Last|First/Doe|J, R" << false;
        // EB followed by a comma is not valid UTF-8, which forces the other encoding. 80 is the
        // euro sign in Windows-1252 but a control character in Latin-1, so this row tells those
        // two apart.
        QTest::newRow("Windows-1252")
            << QByteArray("Last,First\nBront\xEB,Zo\xEB \x80\n") << "Last|First/Brontë|Zoë €" << true;
        // A row counts as empty whether its values are missing or quoted and empty; both kinds
        // vanish, and only "1,2" follows the names.
        QTest::newRow("all-empty rows") << QByteArray("a,b\n,\n\"\",\n1,2\n") << "a|b/1|2" << false;
        // The empty middle value keeps its place, so "x" stays in the third column and the mapping
        // by position still holds.
        QTest::newRow("empty quoted value")
            << QByteArray("a,b,c\n\"Smith, John\",,\"x\"\n") << "a|b|c/Smith, John||x" << false;
    }
    void readsFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, windows1252);
        TImportFile f;
        f.Parse(bytes);
        QCOMPARE(records(f), expected);
        QCOMPARE(f.ReadAsWindows1252(), windows1252);
    }

    void readsLargeFieldsAndLineNumbers() {
        // One value of 1,048,576 bytes has to arrive at full length, since a limit on the size of
        // a field would cut a long note silently.
        const QByteArray big(1024 * 1024, 'x');
        TImportFile f;
        f.Parse("Last,Notes\n\"Doe\",\"" + big + "\"\n\"two\nlines\",y\nLast,z\n");
        QCOMPARE(f.Records().size(), 4);
        QCOMPARE(f.Records()[1].Values[1].size(), big.size());
        QCOMPARE(f.Records()[2].Line, 3);
        QCOMPARE(f.Records()[3].Line, 5);
    }

    void proposesMapping_data() {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("field");
        // Pairs of column name and expected field; an empty field means that nothing is proposed.
        // "Family" means the household while "Family Name" means the last name, and "Household
        // Primary Contact" is a role, so matching on a single word would send columns to the wrong
        // field.
        const char* cases[][2] = {{"Last Name", "LastName"},
                                  {"Surname", "LastName"},
                                  {"last_name", "LastName"},
                                  {"Family Name", "LastName"},
                                  {"E-mail", "EMail"},
                                  {"Email Address", "EMail"},
                                  {"Home Email", "EMail"},
                                  {"Mobile", "CellPhone"},
                                  {"Cell", "CellPhone"},
                                  {"Birth Date", "Birthdate"},
                                  {"DOB", "Birthdate"},
                                  {"Birthday", "Birthdate"},
                                  {"Zip", "Zip"},
                                  {"Postal Code", "Zip"},
                                  {"Postcode", "Zip"},
                                  {"Family ID", "HouseholdID"},
                                  {"Household ID", "HouseholdID"},
                                  {"Family", "HouseholdID"},
                                  {"Role", "FamilyRole"},
                                  {"Household Primary Contact", "FamilyRole"},
                                  {"Shoe size", ""}};
        // The column name doubles as the name of the data row, so a failure report shows which
        // heading was misread.
        for (const auto& c : cases)
            QTest::newRow(c[0]) << QString::fromUtf8(c[0]) << QString::fromUtf8(c[1]);
    }
    void proposesMapping() {
        QFETCH(QString, column);
        QFETCH(QString, field);
        QCOMPARE(TImportMapping::ProposeField(column), field);
    }

    void mappingSurvivesSettingsFile() {
        // "x" resembles no field, which leaves a gap at position 1 for the mapping by hand that
        // follows. The saved list then mixes proposed and chosen fields.
        TImportMapping m = TImportMapping::Propose(
            {QStringLiteral("Surname"), QStringLiteral("x"), QStringLiteral("Email")});
        m.Map(1, QStringLiteral("Notes"));
        TIniFile ini(m_dir.filePath(QStringLiteral("QVImport%1.ini").arg(m_run)));
        m.Write(ini);
        QVERIFY(ini.UpdateFile());
        // A second object loads the file, so the comparison is with what reached the disk and not
        // with values still held by the first one.
        TIniFile back(ini.FileName());
        QVERIFY(back.Load());
        TImportMapping read;
        read.Read(back);
        QCOMPARE(read.MappedFields, m.MappedFields);
        // Columns are keyed by position from 0, so "1" is the second column. Its display name is
        // stored next to the field name in a section of its own.
        QCOMPARE(back.ReadString(QStringLiteral("MappedDisplay"), QStringLiteral("1")),
                 QStringLiteral("Notes"));
        // Other columns: proposed afresh.
        QCOMPARE(TImportMapping::ForColumns({QStringLiteral("Zip")}, read).MappedFields,
                 QStringList{QStringLiteral("Zip")});
    }

    // "column" holds other values of the same file column, which can settle the order of day and
    // month; "text" is the value to be read.
    void readsDates_data() {
        QTest::addColumn<QStringList>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // With no other values, the order can come only from the text itself or from the locale.
        const QStringList none;
        QTest::newRow("ISO") << none << "1980-12-31" << QDate(1980, 12, 31);
        QTest::newRow("locale (US)") << none << "6/14/1980" << QDate(1980, 6, 14);
        // 31 cannot be a month, so the column is day first and 03.04.1990 becomes 3 April. In the
        // next row 12/31 shows the opposite, and 03/04/1990 becomes 4 March.
        QTest::newRow("day first in the file")
            << QStringList{"31.12.1980"} << "03.04.1990" << QDate(1990, 4, 3);
        QTest::newRow("month first in the file")
            << QStringList{"12/31/1980"} << "03/04/1990" << QDate(1990, 3, 4);
        // A day that does not exist gives an invalid date and is not carried over into March.
        QTest::newRow("impossible") << none << "1980-02-30" << QDate();
        QTest::newRow("garbage") << none << "soon" << QDate();
        // 14 March 1604 is a real calendar date and is still refused, as is the year 9999 below:
        // the reader limits the range of years as well as checking the form.
        QTest::newRow("year 1604") << none << "1604-03-14" << QDate();
        QTest::newRow("year 9999") << QStringList{"31.12.1980"} << "14.03.9999" << QDate();
        QTest::newRow("no year") << none << "--03-14" << QDate();
    }
    void readsDates() {
        QFETCH(QStringList, column);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QString reason;
        // The text is added to the column before the order is detected, because in a real file the
        // value is part of its own column.
        const QDate d =
            TPeopleImport::ParseDate(text, TPeopleImport::DetectDateOrder(column + QStringList{text}),
                                     QLocale(QLocale::English, QLocale::UnitedStates), &reason);
        QCOMPARE(d, expected);
        // A reason is given exactly when there is no date: a refused value needs an explanation,
        // and a good date must leave the string empty.
        QCOMPARE(reason.isEmpty(), expected.isValid());
    }

    void temporaryTableMarksWhatItCannotHold() {
        TImportFile f;
        // Each line has its own trouble: Jane has an impossible date and a gender too long for its
        // field, Rick has two values for five columns, and Pia has one value more than there are
        // names.
        f.Parse("Last Name,First Name,Birth Date,Gender,City\n"
                "Doe,Jane,1980-02-30,Female,Riverton\n"
                "Roe,Rick\n"
                "Poe,Pia,1975-05-01,F,Town,extra\n");
        TPeopleImport imp(*m_db, m_g);
        imp.LoadRows(f, TImportMapping::Propose(f.FirstRecord()), true);
        QCOMPARE(imp.Rows().size(), 3);
        // States, Values and Text() are indexed by field, not by column of the file, so the
        // positions are looked up by field name.
        const int birth = TImportMapping::FieldIndex(QStringLiteral("Birthdate"));
        const int gender = TImportMapping::FieldIndex(QStringLiteral("Gender"));
        QCOMPARE(imp.Rows()[0].States[birth], TPeopleImport::TCellState::Unreadable);
        // "Female" is cut to "F" and marked, while Pia's "F" already fits. A shortened value is
        // kept and imported as cut; an unreadable one has no value to keep.
        QCOMPARE(imp.Rows()[0].States[gender], TPeopleImport::TCellState::Shortened);
        QCOMPARE(imp.Text(0, gender), QStringLiteral("F"));
        // Columns missing at the end of a short row read as empty text. They are no issue either,
        // and the summary below does not mention them.
        QCOMPARE(imp.Text(1, TImportMapping::FieldIndex(QStringLiteral("City"))), QString());
        QCOMPARE(imp.IssueSummary(),
                 QStringLiteral("1 date could not be read, 1 value was shortened, 1 row had "
                                "more values than the first line"));
        QCOMPARE(imp.Issues().first().Line, 2);
        // Mended by hand in the table.
        QVERIFY(!imp.SetText(0, birth, QStringLiteral("1980-02-31")));
        // SetText() checks a typed value as the file's values were checked and returns false for
        // the impossible one. 1980 was a leap year, so 29 February is accepted and stored as a
        // date.
        QVERIFY(imp.SetText(0, birth, QStringLiteral("1980-02-29")));
        QCOMPARE(imp.Rows()[0].Values[birth].toDate(), QDate(1980, 2, 29));
        const QString list = m_dir.filePath(QStringLiteral("issues%1.csv").arg(m_run));
        // Saved after the date was mended, the list still holds the three issues found on loading,
        // with the text as it stood in the file. Together with the line of names that makes four
        // records.
        imp.SaveIssues(list);
        TImportFile back;
        back.Load(list);
        QCOMPARE(back.Records().size(), 4);
        QCOMPARE(back.Records()[1].Values[2], QStringLiteral("1980-02-30"));
    }

    void householdsByIdAndRoles() {
        import("Family ID,Last Name,First Name,Role,Address,City\n"
               "7,Doe,Sam,Child,,\n"
               "7,Doe,John,Head,1 Elm St,Riverton\n"
               "7,Doe,Jane,Wife,,\n"
               "8,Roe,Ann,Adult,2 Oak St,Town\n"
               "8,Roe,Bob,Husband,,\n",
               TPeopleImport::TDuplicates::Replace);
        // The five rows carry two different Family IDs, and rows with the same ID must share one
        // household even though the address stands on only one of them.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVHouse")).toInt(), 2);
        QCOMPARE(
            column(QStringLiteral("SELECT FULLNAME || ':' || ADDRESS1 || ':' || rtrim(MAILNAME) FROM QVHouse "
                                  "ORDER BY FAMILYID")),
            (QStringList{QStringLiteral("Doe, John:1 Elm St:Mr. & Mrs. John Doe"),
                         QStringLiteral("Roe, Ann:2 Oak St:Mr. & Mrs. Ann Roe")}));
        // The inner join would drop a person whose FAMILYID points to no household, so five
        // results also prove the links. MEMBERID follows the file, while DIRECTORDER follows the
        // role: Sam comes first in the file but gets 3, after John as head with 1 and Jane as wife
        // with 2. Without a head in the second family, Ann keeps 1 and Bob gets 2.
        QCOMPARE(column(QStringLiteral(
                     "SELECT P.FIRSTNAME || ':' || H.FIRSTNAME || ':' || P.DIRECTORDER || ':' || "
                     "P.RELATION FROM QVPeople P JOIN QVHouse H ON H.FAMILYID = P.FAMILYID "
                     "ORDER BY P.MEMBERID")),
                 (QStringList{QStringLiteral("Sam:John:3:Child"), QStringLiteral("John:John:1:Head"),
                              QStringLiteral("Jane:John:2:Wife"), QStringLiteral("Ann:Ann:1:Adult"),
                              QStringLiteral("Bob:Ann:2:Husband")}));
    }

    void tickedRowsMakeHouseholds() {
        TImportFile f;
        // There is no Family ID column here, so the Household mark on a row is the only thing that
        // can create a household.
        f.Parse("Last Name,First Name,Address\nDoe,John,1 Elm\nDoe,Jim,\n");
        TPeopleImport imp(*m_db, m_g);
        imp.LoadRows(f, TImportMapping::Propose(f.FirstRecord()), true);
        QVERIFY(!imp.Rows()[0].Household);
        // Rows() gives access to the stored rows themselves, and setting the mark before Import()
        // has the same effect as the tick box in the wizard. Jim shares John's last name, yet
        // stays without a household, which is stored as 0.
        imp.Rows()[0].Household = true;
        imp.Import(TPeopleImport::TDuplicates::Replace);
        QCOMPARE(
            column(QStringLiteral("SELECT FIRSTNAME || ':' || FAMILYID FROM QVPeople ORDER BY MEMBERID")),
            (QStringList{QStringLiteral("John:1"), QStringLiteral("Jim:0")}));
    }

    void duplicates_data() {
        // The mode is a plain number cast to TDuplicates in the test, so 0, 1 and 2 have to stay
        // in step with the order of replace, allow and skip in that enumeration.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("people");
        QTest::addColumn<QString>("codes");
        // Replacing touches only what the file brings: John gets the new address, but keeps his
        // birth date because the file has no such column. Ann is new and is added in each of the
        // three modes.
        QTest::newRow("replace") << 0 << QStringList{"Doe, John:new@x.org:1970-01-02", "Roe, Ann:ann@x.org:"}
                                 << "Member,Attender,Visitor,Guest";
        // The old John stays as he was and a second one is added, whose missing birth date shows
        // as the empty part after the last colon.
        QTest::newRow("allow") << 1
                               << QStringList{"Doe, John:old@x.org:1970-01-02",
                                              "Doe, John:new@x.org:", "Roe, Ann:ann@x.org:"}
                               << "Member,Attender,Visitor,Guest";
        QTest::newRow("skip") << 2 << QStringList{"Doe, John:old@x.org:1970-01-02", "Roe, Ann:ann@x.org:"}
                              << "Member,Attender,Visitor,Guest";
    }
    void duplicates() {
        QFETCH(int, mode);
        QFETCH(QStringList, people);
        QFETCH(QString, codes);
        // The person already in the register has an e-mail address and a birth date, so the result
        // shows whether each of them was kept or overwritten.
        m_db->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, EMAIL, BIRTHDATE) "
                           "VALUES ('Doe', 'John', 'Doe, John', 'old@x.org', '1970-01-02')"));
        import("Last Name,First Name,Email,Status\nDoe,John,new@x.org,Member\nRoe,Ann,ann@x.org,Guest\n",
               static_cast<TPeopleImport::TDuplicates>(mode));
        QCOMPARE(column(QStringLiteral("SELECT FULLNAME || ':' || EMAIL || ':' || coalesce(BIRTHDATE, '') "
                                       "FROM QVPeople ORDER BY MEMBERID")),
                 people);
        // Three codes exist from the creation of the tables. "Member" is matched to one of them
        // and not entered twice, while "Guest" is unknown and is added at the end.
        QCOMPARE(column(QStringLiteral("SELECT DESCR FROM QVCodes ORDER BY CODEID")).join(QLatin1Char(',')),
                 codes);
        // Ann's status has to be the number of the newly added code, and not merely leave that
        // code in the list.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople WHERE FIRSTNAME = 'Ann' AND STATUSID = "
                                       "(SELECT CODEID FROM QVCodes WHERE DESCR = 'Guest') AND ADDEDBY = 4"))
                     .toInt(),
                 1);
    }

    // Earlier rows of this file would each leave something behind, a person, a household or a
    // code, so the counts at the end show whether the whole import was undone.
    void refusedRowKeepsNothing() {
        m_db->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME) VALUES ('A', 'B', 'A, B')"));
        try {
            import("Last Name,First Name,Status,Family "
                   "ID\nDoe,John,Newcode,1\n,,,\nSmith,,x,2\n,,Orphan,3\nLee,Al,,4\n",
                   TPeopleImport::TDuplicates::Allow);
            QFAIL("a row without any name was taken");
        } catch (const EQvError& e) {
            QVERIFY2(e.Message().contains(QStringLiteral("Line 5")), qPrintable(e.Message()));
        }
        // One person is the one inserted above. No household remains, and the codes are back to
        // the three from the creation of the tables, so "Newcode" was withdrawn together with
        // John.
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt(), 1);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVHouse")).toInt(), 0);
        QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 3);
    }

    void importBeforeLoadingIsRefused() {
        TPeopleImport imp(*m_db, m_g);
        QVERIFY_THROWS_EXCEPTION(EQvError, imp.Import(TPeopleImport::TDuplicates::Replace));
    }

    void commandLineImport() {
        // A dataset as the program makes it.
        const QString folder = m_dir.filePath(QStringLiteral("cli%1").arg(m_run));
        {
            // These objects live in a block of their own so that the dataset is closed and the
            // database released before another process opens the same folder.
            TQVGlobals g;
            TRecordedMessages messages;
            InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
            InitFolders(g, messages);
            g.CurrentDataset = folder;
            QDir().mkpath(folder);
            TdmDatabase db;
            TQVDataset dataset(g, messages, db);
            // The modules are installed before the dataset is opened, as opening it is what needs
            // them.
            InstallDataModules(dataset);
            QVERIFY2(dataset.OpenDataset(), qPrintable(messages.Errors.join(QLatin1Char(' '))));
            dataset.CloseDataset();
        }
        const QString csv = m_dir.filePath(QStringLiteral("people%1.csv").arg(m_run));
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The first date has 31 in front and settles the order for the column, so 01.02.1982 is 1
        // February. Both people carry household 1, which must give one household and not two.
        out.write("Surname;Given Name;DOB;Household ID\r\nDoe;Jane;31.12.1980;1\r\nDoe;Joe;01.02.1982;1\r\n");
        // Closing writes out what is still buffered; the tool would otherwise read an incomplete
        // file.
        out.close();
        // The tool is looked for beside the test program, so both have to be built into the same
        // folder.
        const QString tool = QCoreApplication::applicationDirPath() + QStringLiteral("/qvimport");
        // Runs the tool to its end and joins both output streams, so a test can look for a text
        // without knowing whether it was printed as a result or as an error.
        const auto run = [&](const QStringList& args, QString* output) {
            QProcess p;
            p.start(tool, args);
            p.waitForFinished(60000);
            *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
            return p.exitCode();
        };
        QString output;
        // A dry run shows the mapping and succeeds, but must write nothing: the real run after it
        // still reports two people and one household as added.
        QCOMPARE(run({csv, folder, QStringLiteral("--dry-run")}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("Surname -> Last Name")), qPrintable(output));
        QCOMPARE(run({csv, folder}, &output), 0);
        QVERIFY2(output.contains(QStringLiteral("2 people added")) &&
                     output.contains(QStringLiteral("1 household added")),
                 qPrintable(output));
        // An unknown word after --duplicates ends with status 1. The two rows read below show that
        // this call added nobody.
        QCOMPARE(run({csv, folder, QStringLiteral("--duplicates"), QStringLiteral("maybe")}, &output), 1);
        {
            TdmDatabase db;
            db.OpenDataset(folder);
            const auto q = db.OpenQuery(
                QStringLiteral("SELECT FULLNAME, BIRTHDATE, FAMILYID FROM QVPeople ORDER BY MEMBERID"));
            QStringList rows;
            // Only whether a household is set matters here, so its number is reduced to 1 or 0.
            while (q->next())
                rows << q->value(0).toString() + QLatin1Char(':') + q->value(1).toString() +
                            QLatin1Char(':') + QString::number(q->value(2).toInt() > 0);
            QCOMPARE(rows, (QStringList{QStringLiteral("Doe, Jane:1980-12-31:1"),
                                        QStringLiteral("Doe, Joe:1982-02-01:1")}));
        }
        // A refused row: the exit status and the line.
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("Surname,Given Name\nLee,Al\n,,\n\" \",\n");
        out.close();
        QCOMPARE(run({csv, folder}, &output), 1);
        QVERIFY2(output.contains(QStringLiteral("Line 4")), qPrintable(output));
    }
    void wizardAsAUser() {
        const QString folder = m_dir.filePath(QStringLiteral("wiz%1").arg(m_run));
        const QString csv = m_dir.filePath(QStringLiteral("wizard%1.csv").arg(m_run));
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // "Remark" is a heading without a proposed field, to be mapped by hand, and only John has
        // a remark and an address.
        out.write("Last Name,First Name,Remark,Address\nDoe,John,likes tea,1 Elm St\nDoe,Jim,,\n");
        out.close();
        TQVGlobals g;
        TRecordedMessages messages;
        InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
        InitFolders(g, messages);
        g.CurrentDataset = folder;
        QDir().mkpath(folder);
        TdmDatabase db;
        TQVDataset dataset(g, messages, db);
        InstallDataModules(dataset);
        QVERIFY(dataset.OpenDataset());
        {
            // The form goes away at the end of this block, before the dataset it refers to is
            // closed and before the saved settings are read.
            TImportForm form(g, messages, dataset);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            // Step 4 before step 3.
            form.btnImportClick();
            QCOMPARE(messages.Errors.value(0), QStringLiteral("You must first complete Step 3!"));
            // The box may already hold a file name, and typed keys would be added to it.
            qvtest::Part<QLineEdit>(form, "edFileName")->clear();
            QTest::keyClicks(qvtest::Part<QLineEdit>(form, "edFileName"), csv);
            // The box is left as it starts, undecided: the line of names is recognised and
            // the box then says so, and that line is not imported as a person.
            QCOMPARE(qvtest::Part<QCheckBox>(form, "cbFieldNames")->checkState(), Qt::PartiallyChecked);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnNext"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QCheckBox>(form, "cbFieldNames")->checkState(), Qt::Checked);
            QCOMPARE(qvtest::Part<QTreeWidget>(form, "lvSource")->topLevelItemCount(), 4);
            QCOMPARE(qvtest::Part<QTreeWidget>(form, "lvSource")->topLevelItem(0)->text(1),
                     QStringLiteral("Last Name"));
            QCOMPARE(qvtest::Part<QTreeWidget>(form, "lvSource")->topLevelItem(2)->text(1), QString());
            // "Remark" goes to Notes.
            const auto clickItem = [](QTreeWidget* list, int row) {
                // The rectangle is in coordinates of the viewport, so the click has to go to the
                // viewport and not to the list around it.
                const QRect r = list->visualItemRect(list->topLevelItem(row));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
            };
            clickItem(qvtest::Part<QTreeWidget>(form, "lvSource"), 2);
            // A line outside the visible part has a rectangle outside the viewport, and the click
            // would miss it.
            qvtest::Part<QTreeWidget>(form, "lvDest")
                ->scrollToItem(qvtest::Part<QTreeWidget>(form, "lvDest")
                                   ->topLevelItem(TImportMapping::FieldIndex(QStringLiteral("Notes"))));
            clickItem(qvtest::Part<QTreeWidget>(form, "lvDest"),
                      TImportMapping::FieldIndex(QStringLiteral("Notes")));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnMap"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QTreeWidget>(form, "lvSource")->topLevelItem(2)->text(1),
                     QStringLiteral("Notes"));
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnLoad"), Qt::LeftButton);
            // The line of names is not a row, so three lines give two.
            QCOMPARE(qvtest::Part<QTableView>(form, "gridRows")->model()->rowCount(), 2);
            // The Household box of John's row.
            const QModelIndex tick = qvtest::Part<QTableView>(form, "gridRows")->model()->index(0, 0);
            const QRect cell = qvtest::Part<QTableView>(form, "gridRows")->visualRect(tick);
            // The click is aimed 10 pixels from the left edge, where the tick box is drawn; the
            // middle of a wide cell would miss it.
            QTest::mouseClick(qvtest::Part<QTableView>(form, "gridRows")->viewport(), Qt::LeftButton, {},
                              QPoint(cell.left() + 10, cell.center().y()));
            // Looks at the import behind the table, since the tick has to reach the data that is
            // written later.
            QVERIFY(form.Import().Rows()[0].Household);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnNext"), Qt::LeftButton);
            QTest::mouseClick(qvtest::Part<QPushButton>(form, "btnImport"), Qt::LeftButton);
            QCOMPARE(qvtest::Part<QPushButton>(form, "btnCancel")->text(), QStringLiteral("Close"));
        }
        // The left join keeps Jim, who has no household, and coalesce turns his missing values
        // into empty text so that the parts can be joined.
        const auto q =
            db.OpenQuery(QStringLiteral("SELECT P.FIRSTNAME, coalesce(P.NOTES, ''), coalesce(H.ADDRESS1, '') "
                                        "FROM QVPeople P LEFT JOIN QVHouse H ON H.FAMILYID = P.FAMILYID "
                                        "ORDER BY P.MEMBERID"));
        QStringList rows;
        while (q->next())
            rows << q->value(0).toString() + QLatin1Char(':') + q->value(1).toString() + QLatin1Char(':') +
                        q->value(2).toString();
        QCOMPARE(rows, (QStringList{QStringLiteral("John:likes tea:1 Elm St"), QStringLiteral("Jim::")}));
        dataset.CloseDataset();
        // The mapping is kept for the next run.
        TIniFile ini(QDir(g.AppDataFolder).filePath(QStringLiteral("QVImport.ini")));
        // Columns are numbered from 0, so key "2" is "Remark" with the field chosen by hand. The
        // path of the file is kept along with the mapping.
        QVERIFY(ini.Load());
        QCOMPARE(ini.ReadString(QStringLiteral("MappedFields"), QStringLiteral("2")),
                 QStringLiteral("Notes"));
        QCOMPARE(ini.ReadString(QStringLiteral("Import"), QStringLiteral("ImportFile")), csv);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc code has
// to be included at the end, after the class.
QV_TEST_MAIN(TestImport)
#include "tst_import.moc"
