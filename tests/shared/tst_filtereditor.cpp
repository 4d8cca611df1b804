/*
 * Tries filter conditions on a small table and compares the selected rows with a list and with SQL
 * written by hand. Before each test function and data row a new database with five rows and a new
 * store for saved filters are built. A tree of conditions is set on a TFilterControl bound to the
 * table; from there it can be shown as text, stored as bytes, saved by name, applied to the table
 * or turned into SQL for another query. The dialog tests work the same control through its
 * widgets. Execute returns once the dialog is closed, so the clicks are handed to a TModalWatcher
 * before the call.
 */
#include "QvPart.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "core/model/EQvError.h"
#include "core/model/TCurrency.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "shared/model/FilterOperations.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"

#include "core/model/TQuery.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// Lets QVariant, and so a Qt Test column, carry a condition tree. The macro has to stand at global
// scope, outside the namespace below.
Q_DECLARE_METATYPE(TFilterNode)

namespace {
using O = TFilterOperator;
using N = TFilterNode;
const QString NAME = QStringLiteral("NAME");

// The number of values depends on the operator: none for IsNull, one for Equal, two for Between.
N cond(const char* field, O op, const QVariantList& values = {}) {
    return N::MakeCondition(QLatin1String(field), op, values);
}

// A dialog handler that acts once; any later dialog is closed, so a failed step cannot hang.
std::function<void(QDialog*)> once(std::function<void()> act) {
    // The flag is shared because std::function may be copied; each copy has to see that act has
    // already run.
    auto done = std::make_shared<bool>(false);
    return [done, act](QDialog* d) {
        if (*done) {
            d->reject();
            return;
        }
        *done = true;
        // The flag is set before this call, so a dialog opened by act itself already counts as a
        // later one and is rejected.
        act();
    };
}
} // namespace

// The filter editor's conditions: what they select, how they are stored and read back, the
// items offered, and the filter dialog on a table.
class TestFilterEditor : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
    // Declared before m_filters, which is built from it, and therefore destroyed after it.
    TQVGlobals m_g;
    std::unique_ptr<TdmFilters> m_filters;
    // Counts the runs of init. It gives each one its own database name, file and data folder, for
    // instance things1, things1.db and appdata1, so that nothing stored by an earlier row is found
    // again.
    int m_run = 0;

    // Reads the records that the filter lets through and leaves the table at its end. Sorting
    // makes the result independent of record order; it goes by character code, so "Smith" comes
    // before "smithers" and digits come before both.
    QStringList names(TTable& t) {
        QStringList list;
        for (t.First(); !t.Eof(); t.Next())
            list << t[NAME].AsString();
        list.sort();
        return list;
    }
    QStringList query(const QString& sql, const QVariantList& params = {}) {
        QStringList list;
        {
            // The inner block destroys the query as soon as it is read, so no open statement is
            // left on the database. Only the first column is collected.
            auto q = m_db->OpenQuery(sql, params);
            while (q->next())
                list << q->value(0).toString();
        }
        list.sort();
        return list;
    }

private Q_SLOTS:
    void init() {
        ++m_run;
        m_db = std::make_unique<TDatabase>(QStringLiteral("things%1").arg(m_run));
        m_db->OpenFile(m_dir.filePath(QStringLiteral("things%1.db").arg(m_run)));
        TTableDef d;
        d.TableName = QStringLiteral("QVThings");
        // The columns cover the value types that the conditions are tried on, plus a blob, for
        // which the editor offers no item.
        d.Add(QStringLiteral("THINGID"), TFieldType::AutoInc)
            .Add(NAME, TFieldType::String, 40)
            .Add(QStringLiteral("AMOUNT"), TFieldType::Currency)
            .Add(QStringLiteral("QTY"), TFieldType::Integer)
            .Add(QStringLiteral("RATE"), TFieldType::Float)
            .Add(QStringLiteral("BORN"), TFieldType::Date)
            .Add(QStringLiteral("AT"), TFieldType::Time)
            .Add(QStringLiteral("FLAG"), TFieldType::Boolean)
            .Add(QStringLiteral("PHOTO"), TFieldType::Blob);
        d.AddIndex(QString(), QStringLiteral("THINGID"), ixPrimary);
        m_db->CreateTable(d);
        TTable t(*m_db, QStringLiteral("QVThings"));
        t.Open();
        // An empty QVariant, QDate or QTime stands for an empty field. O'Brien has no quantity,
        // time or flag, and 100%_done has no amount, rate or date; the tests on empty values
        // depend on these gaps. The names hold what could upset a query: letters in both cases, a
        // quote, the SQL wildcards and a whole statement.
        const struct {
            const char* name;
            QVariant amount, qty, rate;
            QDate born;
            QTime at;
            QVariant flag;
        } rows[] = {
            {"Smith", QVariant::fromValue(TCurrency::FromString(QStringLiteral("10.50"))), 3, 1.5,
             QDate(2001, 2, 3), QTime(9, 0), true},
            {"smithers", QVariant::fromValue(TCurrency::FromString(QStringLiteral("20"))), 5, 2.5,
             QDate(1999, 12, 31), QTime(18, 30), false},
            {"O'Brien",
             QVariant::fromValue(TCurrency::FromString(QStringLiteral("5.25"))),
             {},
             0.5,
             QDate(2010, 6, 15),
             QTime(),
             {}},
            {"100%_done", {}, 7, {}, QDate(), QTime(12, 0), true},
            {"Robert'); DROP TABLE QVThings;--",
             QVariant::fromValue(TCurrency::FromString(QStringLiteral("1"))), 1, 1.0, QDate(2020, 1, 1),
             QTime(8, 0), false},
        };
        for (const auto& r : rows) {
            t.Insert();
            t[NAME].SetValue(QLatin1String(r.name));
            t[QStringLiteral("AMOUNT")].SetValue(r.amount);
            t[QStringLiteral("QTY")].SetValue(r.qty);
            t[QStringLiteral("RATE")].SetValue(r.rate);
            t[QStringLiteral("BORN")].SetValue(r.born);
            t[QStringLiteral("AT")].SetValue(r.at);
            t[QStringLiteral("FLAG")].SetValue(r.flag);
            t.Post();
        }
        m_g = TQVGlobals();
        m_g.AppDataFolder = m_dir.filePath(QStringLiteral("appdata%1").arg(m_run));
        // The folder is made first, so that TdmFilters starts with one that exists.
        QDir().mkpath(m_g.AppDataFolder);
        m_filters = std::make_unique<TdmFilters>(m_g);
    }
    // Both databases are closed here, while the temporary folder that holds their files still
    // exists.
    void cleanup() {
        m_filters.reset();
        m_db.reset();
    }

    // The sql column is the hand-written WHERE condition, expected the names it should find, and
    // text the readable form. An empty text skips that one comparison.
    void conditionsSelectLikeHandWrittenSql_data() {
        QTest::addColumn<TFilterNode>("node");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("text");
        const QString robert = QStringLiteral("Robert'); DROP TABLE QVThings;--");
        // Equality covers the whole text: smithers begins with the same letters and is not found.
        QTest::newRow("text equal ignores case")
            << cond("NAME", O::Equal, {QStringLiteral("SMITH")})
            << QStringLiteral("NAME = 'smith' COLLATE NOCASE") << QStringList{QStringLiteral("Smith")}
            << QStringLiteral("NAME = 'SMITH'");
        // The user writes * where SQL has %. LIKE ignores the case of plain letters, so smi* finds
        // Smith as well as smithers.
        QTest::newRow("wildcard") << cond("NAME", O::Like, {QStringLiteral("smi*")})
                                  << QStringLiteral("NAME LIKE 'smi%'")
                                  << QStringList{QStringLiteral("Smith"), QStringLiteral("smithers")}
                                  << QStringLiteral("NAME LIKE 'smi*'");
        QTest::newRow("quote stays a value")
            << cond("NAME", O::Equal, {QStringLiteral("O'Brien")}) << QStringLiteral("NAME = 'O''Brien'")
            << QStringList{QStringLiteral("O'Brien")} << QStringLiteral("NAME = 'O''Brien'");
        // If the value were pasted into the SQL, its quote would end the string and the rest would
        // run as a statement.
        QTest::newRow("statement in a value") << cond("NAME", O::Equal, {robert})
                                              << QStringLiteral("NAME = 'Robert''); DROP TABLE QVThings;--'")
                                              << QStringList{robert} << QString();
        // % and _ are ordinary characters in the value, hence instr and not LIKE in the
        // hand-written SQL. The readable form shows "contains" as a * on either side.
        QTest::newRow("SQL wildcards match themselves")
            << cond("NAME", O::Contains, {QStringLiteral("0%_")}) << QStringLiteral("instr(NAME, '0%_') > 0")
            << QStringList{QStringLiteral("100%_done")} << QStringLiteral("NAME LIKE '*0%_*'");
        // In SQL, NOT LIKE on an empty field gives NULL, which does not select the row. That is
        // why the condition needs the extra IS NULL.
        QTest::newRow("does not contain takes empty too")
            << cond("NAME", O::NotContains, {QStringLiteral("smith")})
            << QStringLiteral("NAME IS NULL OR NAME NOT LIKE '%smith%'")
            << QStringList{QStringLiteral("100%_done"), QStringLiteral("O'Brien"), robert} << QString();
        // The database holds amounts as whole numbers with four decimals: 10 is 100000. Smith's
        // 10.50 is 105000 and passes; O'Brien's 5.25 is 52500 and does not.
        QTest::newRow("currency") << cond("AMOUNT", O::Greater,
                                          {QVariant::fromValue(TCurrency::FromString(QStringLiteral("10")))})
                                  << QStringLiteral("AMOUNT > 100000")
                                  << QStringList{QStringLiteral("Smith"), QStringLiteral("smithers")}
                                  << QStringLiteral("AMOUNT > 10.0000");
        // Both ends belong to the range: 3 and 5 are found, 1 and 7 are not, and neither is the
        // empty quantity.
        QTest::newRow("integer range")
            << cond("QTY", O::Between, {3, 5}) << QStringLiteral("QTY BETWEEN 3 AND 5")
            << QStringList{QStringLiteral("Smith"), QStringLiteral("smithers")}
            << QStringLiteral("QTY BETWEEN 3 AND 5");
        // Robert's rate is exactly 1.0 and so not less than it; an empty rate does not count as
        // zero.
        QTest::newRow("float") << cond("RATE", O::Less, {1.0}) << QStringLiteral("RATE < 1.0")
                               << QStringList{QStringLiteral("O'Brien")} << QStringLiteral("RATE < 1");
        QTest::newRow("date") << cond("BORN", O::GreaterOrEqual, {QDate(2001, 1, 1)})
                              << QStringLiteral("BORN >= '2001-01-01'")
                              << QStringList{QStringLiteral("O'Brien"), QStringLiteral("Smith"), robert}
                              << QStringLiteral("BORN >= '2001-01-01'");
        // 1999-12-31 is outside by one day and 2020-01-01 lies after the end. The row without a
        // date is selected too, though the readable form does not say so.
        QTest::newRow("date range") << cond("BORN", O::NotBetween, {QDate(2000, 1, 1), QDate(2015, 12, 31)})
                                    << QStringLiteral(
                                           "BORN IS NULL OR BORN NOT BETWEEN '2000-01-01' AND '2015-12-31'")
                                    << QStringList{QStringLiteral("100%_done"), QStringLiteral("smithers"),
                                                   robert}
                                    << QStringLiteral("BORN NOT BETWEEN '2000-01-01' AND '2015-12-31'");
        // The record without a time is left out, unlike with the negated operators.
        QTest::newRow("time") << cond("AT", O::Less, {QTime(10, 0)}) << QStringLiteral("AT < '10:00'")
                              << QStringList{QStringLiteral("Smith"), robert}
                              << QStringLiteral("AT < '10:00:00'");
        QTest::newRow("ticked") << cond("FLAG", O::Equal, {true}) << QStringLiteral("FLAG = 1")
                                << QStringList{QStringLiteral("100%_done"), QStringLiteral("Smith")}
                                << QStringLiteral("FLAG = True");
        // An empty flag counts as not ticked, so O'Brien is found although nothing was ever set
        // there.
        QTest::newRow("unticked takes empty too")
            << cond("FLAG", O::Equal, {false}) << QStringLiteral("FLAG = 0 OR FLAG IS NULL")
            << QStringList{QStringLiteral("O'Brien"), QStringLiteral("smithers"), robert}
            << QStringLiteral("FLAG = False");
        QTest::newRow("blank") << cond("QTY", O::IsNull) << QStringLiteral("QTY IS NULL")
                               << QStringList{QStringLiteral("O'Brien")} << QStringLiteral("QTY IS NULL");
        // The inner OR finds Smith, smithers and 100%_done; the second condition then removes
        // smithers. In the text the inner group gets parentheses and the outer one does not.
        QTest::newRow("and of or, negated")
            << N::MakeGroup(N::And, {N::MakeGroup(N::Or, {cond("FLAG", O::Equal, {true}),
                                                          cond("QTY", O::Between, {3, 5})}),
                                     cond("NAME", O::NotLike, {QStringLiteral("smithers")})})
            << QStringLiteral("(FLAG = 1 OR QTY BETWEEN 3 AND 5) AND NOT (NAME LIKE 'smithers')")
            << QStringList{QStringLiteral("100%_done"), QStringLiteral("Smith")}
            << QStringLiteral("(FLAG = True OR QTY BETWEEN 3 AND 5) AND NAME NOT LIKE 'smithers'");
        // A group without conditions restricts nothing, even when it is joined by OR, where an
        // empty list could also be read as false.
        QTest::newRow("no conditions")
            << N::MakeGroup(N::Or) << QStringLiteral("1")
            << QStringList{QStringLiteral("100%_done"), QStringLiteral("O'Brien"), QStringLiteral("Smith"),
                           QStringLiteral("smithers"), robert}
            << QString();
    }
    void conditionsSelectLikeHandWrittenSql() {
        QFETCH(TFilterNode, node);
        QFETCH(QString, sql);
        QFETCH(QStringList, expected);
        QFETCH(QString, text);
        expected.sort();
        TTable t(*m_db, QStringLiteral("QVThings"));
        TFilterControl edited;
        BindFilterControl(edited, &t);
        // Most rows pass a single condition, the others a group; SetCriteria takes both. The
        // control is bound first, since the conditions refer to fields of the table.
        edited.SetCriteria(node);
        if (!text.isEmpty())
            QCOMPARE(edited.FilterText(), text);
        // Stored and read back by another editor on the same table before use.
        TFilterControl read;
        BindFilterControl(read, &t);
        QStringList skipped;
        read.LoadFromStream(edited.SaveToStream(), &skipped);
        // All values fit their fields here, so reading back must not leave anything out.
        QCOMPARE(skipped, QStringList());
        QCOMPARE(read.FilterText(), edited.FilterText());
        // The table is still closed when the filter is applied, so opening it has to take the
        // filter into account.
        read.ApplyFilter();
        t.Open();
        QCOMPARE(names(t), expected);
        // Confirms the expected list itself: the hand-written SQL is run on the same rows, without
        // the editor.
        QCOMPARE(query(QStringLiteral("SELECT NAME FROM QVThings WHERE ") + sql), expected);
        // A report's own query gets the same rows from the same conditions.
        QVariantList params;
        // "T" is the alias the query below gives the table. FilterSql returns the condition and
        // fills params with the values, which are then bound to the query.
        const QString where = FilterSql(read.Filter(), t, QStringLiteral("T"), params);
        QCOMPARE(query(QStringLiteral("SELECT T.NAME FROM QVThings T WHERE ") + where, params), expected);
        // Matters most for the row whose value contains DROP TABLE: it must have been compared,
        // not executed.
        QVERIFY(m_db->TableExists(QStringLiteral("QVThings")));
    }

    // Values can be bound as parameters but field names have to stand in the SQL itself, so an
    // unknown name must be refused. This one would close the parenthesis and make the condition
    // true for all rows. Both ways in are checked: building the SQL, and setting the filter on a
    // table, which throws at once and not when the table is opened.
    void namesOfFieldsAreChecked() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        TTableFilter f;
        f.Root = N::MakeGroup(N::And, {cond("NAME) OR 1=1 --", O::Equal, {QStringLiteral("x")})});
        QVariantList params;
        QVERIFY_THROWS_EXCEPTION(EQvError, FilterSql(f, t, QString(), params));
        QVERIFY_THROWS_EXCEPTION(EQvError, t.SetFilter(f));
    }

    void itemsFollowTheVisibleFields() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        // The last argument is the visibility; hiding the key keeps it out of the items offered.
        SetFieldDisplay(t, QStringLiteral("THINGID"), QString(), false);
        SetFieldDisplay(t, NAME, QStringLiteral("Name"), true);
        // A second view of the same table serves as the lookup source: the QTY of a record is
        // matched with a THINGID in codes, and the NAME found there is what PARTNER shows.
        TTable codes(*m_db, QStringLiteral("QVThings"));
        t.AddLookupField(QStringLiteral("PARTNER"), QStringLiteral("QTY"), &codes, QStringLiteral("THINGID"),
                         NAME, TFieldType::String, 40)
            ->SetDisplayLabel(QStringLiteral("Partner"));
        t.AddCalcField(QStringLiteral("SHOWN"), TFieldType::String, 10);
        TFilterControl c;
        BindFilterControl(c, &t);
        QCOMPARE(c.DateFormat, QStringLiteral("yyyy-MM-dd"));
        QStringList captions;
        QList<int> kinds;
        for (const TFilterItem& i : std::as_const(c.Items)) {
            captions << i.Caption;
            kinds << int(i.Kind);
        }
        // Hidden, calculated and picture fields are not offered.
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Name"), QStringLiteral("AMOUNT"), QStringLiteral("QTY"),
                              QStringLiteral("RATE"), QStringLiteral("BORN"), QStringLiteral("AT"),
                              QStringLiteral("FLAG"), QStringLiteral("Partner")}));
        using K = TFilterEditorKind;
        // In the order of the captions above. The two kinds of numbers get different editors: the
        // whole number QTY a Number, the fractional RATE a Calculator.
        QCOMPARE(kinds, (QList<int>{int(K::Text), int(K::Currency), int(K::Number), int(K::Calculator),
                                    int(K::Date), int(K::Time), int(K::CheckBox), int(K::Lookup)}));
        const TFilterItem& partner = c.Items.last();
        // A lookup item filters on the key field stored in the record and not on the looked-up
        // name, which is no column of the table. Two items therefore carry the field name QTY
        // here.
        QCOMPARE(partner.FieldName, QStringLiteral("QTY"));
        QCOMPARE(partner.LookupDataSet, &codes);
        QCOMPARE(partner.LookupKeyField, QStringLiteral("THINGID"));
        QCOMPARE(partner.LookupResultField, NAME);
        // The field name is found regardless of case, and one of the eight items goes.
        RemoveFilterItem(c, QStringLiteral("rate"));
        QCOMPARE(c.Items.size(), 7);
        QVERIFY(!c.ItemByField(QStringLiteral("RATE")));
    }

    void savedByNameIgnoringCase() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        TFilterControl c;
        BindFilterControl(c, &t);
        c.SetCriteria(N::MakeGroup(N::And, {cond("BORN", O::Less, {QDate(2000, 1, 1)})}));
        SaveFilterControl(&m_filters->Database(), QStringLiteral("PeopleManager"), c);
        c.SetCriteria(N::MakeGroup(
            N::Or, {cond("QTY", O::Equal, {7}), cond("NAME", O::Like, {QStringLiteral("O'*")})}));
        // Differs from the first name in case alone, so it must replace that filter: one record
        // remains, holding the later conditions.
        SaveFilterControl(&m_filters->Database(), QStringLiteral("PEOPLEmanager"), c);
        QCOMPARE(m_filters->Database().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVFilters")).toInt(),
                 1);
        // A fresh control, so that the text below can have come from the database and nowhere
        // else.
        TFilterControl read;
        BindFilterControl(read, &t);
        LoadFilterControl(&m_filters->Database(), QStringLiteral("peoplemanager"), read);
        QCOMPARE(read.FilterText(), QStringLiteral("QTY = 7 OR NAME LIKE 'O''*'"));
        // A name never saved leaves the editor as it was.
        LoadFilterControl(&m_filters->Database(), QStringLiteral("LibraryReport"), read);
        QCOMPARE(read.FilterText(), QStringLiteral("QTY = 7 OR NAME LIKE 'O''*'"));
    }

    void storedCriteriaThatNoLongerFit() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        TFilterControl c;
        BindFilterControl(c, &t);
        // Gives the editor criteria to lose: the failed load below has to clear them, whereas
        // loading an unknown name leaves them in place.
        c.SetCriteria(N::MakeGroup(N::And, {cond("QTY", O::Equal, {3})}));
        // Not criteria at all: said so, and the editor holds none (nothing else stands in for them).
        m_filters->SaveFilter(QStringLiteral("Broken"), QByteArray("not a filter"));
        // The returned text is the message for the user.
        QCOMPARE(LoadFilterControl(&m_filters->Database(), QStringLiteral("Broken"), c),
                 QStringLiteral("The saved filter is not in a form this program reads."));
        QCOMPARE(c.FilterText(), QString());
        // A field that went away and a value of the wrong kind are left out; the rest loads.
        m_filters->SaveFilter(
            QStringLiteral("Older"),
            QByteArray(R"({"format":"QuorvelFilter","version":1,"root":{"join":"and","children":[)"
                       R"({"field":"GONE","op":"equal","values":["x"]},)"
                       R"({"field":"BORN","op":"less","values":["not a date"]},)"
                       R"({"field":"name","op":"like","values":["S*"]}]}})"));
        // Collects what was left out, so that the caller can tell the user about it.
        QStringList skipped;
        c.LoadFromStream(m_filters->LoadFilter(QStringLiteral("Older")), &skipped);
        // The unknown field GONE and the date that cannot be read. The third condition is kept
        // although its field is written in lower case, and the text shows the name as the table
        // spells it.
        QCOMPARE(skipped.size(), 2);
        QCOMPARE(c.FilterText(), QStringLiteral("NAME LIKE 'S*'"));
    }

    void dialogOkSavesAndAppliesCancelDoesNeither() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        t.Open();
        TRecordedMessages messages;
        TTSFilterDialog dialog(&m_filters->Database(), messages);
        dialog.BindDataSet(&t);
        // Loads what is stored under the name, and the name is also where OK saves. Without this
        // call nothing is stored, as oneTimeSelectionStoresNothing shows.
        dialog.LoadNamedFilter(QStringLiteral("ThingsManager"));
        QCOMPARE(t.RecordCount(), 5); // nothing saved yet: all records
        // The editor belongs to the dialog, and the pointer is used across three Execute calls on
        // the same dialog.
        TFilterEditor* editor = qvtest::Part<TFilterEditor>(dialog, "FilterControl");
        qvtest::TModalWatcher watcher;
        // Build "FLAG = True" with the editor's controls, then OK.
        auto pick = [&](QTreeWidgetItem* row, const QString& caption) {
            auto* field = static_cast<QComboBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColField));
            field->setCurrentIndex(field->findText(caption));
            // Fetched after the field has been chosen, because the value widget depends on it: a
            // check box for FLAG, a line edit for NAME.
            return editor->Tree()->itemWidget(row, TFilterEditor::ColValue);
        };
        watcher.OnDialog = once([&]() {
            auto* box = qobject_cast<QCheckBox*>(pick(editor->AddCondition(), QStringLiteral("FLAG")));
            if (box)
                box->setChecked(true);
            // Clicked even if the value widget was not a check box, so that the dialog closes and
            // the checks after Execute can report the failure.
            qvtest::Part<QPushButton>(dialog, "btnOK")->click();
        });
        QVERIFY(dialog.Execute());
        QCOMPARE(editor->FilterTextLabel()->text(), QStringLiteral("FLAG = True"));
        // Smith and 100%_done are the two records with a ticked flag.
        QCOMPARE(t.RecordCount(), 2);
        QVERIFY(t.Filtered());
        // Another condition, then Cancel: nothing stored, nothing applied, the editor keeps it.
        watcher.OnDialog = once([&]() {
            if (auto* value = qobject_cast<QLineEdit*>(pick(editor->AddCondition(), QStringLiteral("NAME"))))
                value->setText(QStringLiteral("Smith"));
            qvtest::Part<QPushButton>(dialog, "btnCancel")->click();
        });
        QVERIFY(!dialog.Execute());
        // Had the second condition been applied, Smith alone would be left and the count would be
        // 1.
        QCOMPARE(t.RecordCount(), 2);
        QCOMPARE(editor->Control()->FilterText(), QStringLiteral("FLAG = True AND NAME = 'Smith'"));
        // The dialog's own control still holds the cancelled condition, so the stored filter is
        // read into another one.
        TFilterControl stored;
        BindFilterControl(stored, &t);
        LoadFilterControl(&m_filters->Database(), QStringLiteral("ThingsManager"), stored);
        QCOMPARE(stored.FilterText(), QStringLiteral("FLAG = True"));
        // Everything removed and OK: the empty criteria are stored and all records show.
        watcher.OnDialog = once([&]() {
            // The tree still holds both conditions from the cancelled round. Removing the first
            // top-level item empties it, as the checks after Execute confirm.
            editor->Tree()->setCurrentItem(editor->Tree()->topLevelItem(0));
            editor->RemoveButton()->click();
            qvtest::Part<QPushButton>(dialog, "btnOK")->click();
        });
        QVERIFY(dialog.Execute());
        QVERIFY(!t.Filtered());
        QCOMPARE(t.RecordCount(), 5);
        // A new dialog has no memory of the earlier rounds, so an empty control here comes from
        // the store. The name is also given in another case.
        TTSFilterDialog again(&m_filters->Database(), messages);
        again.BindDataSet(&t);
        again.LoadNamedFilter(QStringLiteral("thingsmanager"));
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")->Control()->IsEmpty());
        // The empty filter still has stored bytes under its name, which sets it apart from a name
        // that was not saved.
        QVERIFY(!m_filters->LoadFilter(QStringLiteral("ThingsManager")).isEmpty());
    }

    void oneTimeSelectionStoresNothing() {
        TTable t(*m_db, QStringLiteral("QVThings"));
        t.Open();
        TRecordedMessages messages;
        TTSFilterDialog dialog(&m_filters->Database(), messages);
        dialog.BindDataSet(&t);
        // Sets the condition on the control directly, without the widgets and without giving the
        // dialog a filter name.
        qvtest::Part<TFilterEditor>(dialog, "FilterControl")->Control()->SetCriteria(cond("BORN", O::IsNull));
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = once([&]() { qvtest::Part<QPushButton>(dialog, "btnOK")->click(); });
        QVERIFY(dialog.Execute());
        // 100%_done is the one record without a date. The filter works on the table although
        // nothing is written to the store.
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(m_filters->Database().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVFilters")).toInt(),
                 0);
    }
};

// Qt Test finds the test slots by name through the meta-object, whose code comes from the moc file
// included next.
QV_TEST_MAIN(TestFilterEditor)
#include "tst_filtereditor.moc"
