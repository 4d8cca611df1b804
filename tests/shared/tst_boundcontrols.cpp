/*
 * Drives real key presses, clicks and pastes through a form of data-bound controls and checks what
 * reaches the database. Before each test a fresh test program is opened with two tables, and most
 * tests then open a window on them, act on its controls and post. Results are read back through a
 * separate table object or a count query, so they show what was stored and not what the window
 * holds. A watcher for modal boxes is created before the actions, which lets a test require either
 * an exact message or none. The caption tests need no such window and bind boxes to a bare data
 * source.
 */
#include "QvTest.h"
#include "QvWindowTest.h"

#include "core/model/EQvError.h"
#include "core/model/TCurrency.h"
#include "core/model/TTable.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBCurrencyEdit.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDBSpinEdit.h"
#include "shared/ui/TDBTimeEdit.h"
#include "shared/ui/TDataSource.h"
#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

namespace {

// One table with a field of every kind a bound control edits, and a small table of kinds for
// the lookup drop-down.
class TdmSamples : public TDataModule {
public:
    using TDataModule::TDataModule;
    // The test program gets this module through the factory list filled in init().
    QString ModuleName() const override { return QStringLiteral("TdmSamples"); }
    QVector<TTableSpec> TableSpecs() const override {
        TTableDef d;
        d.TableName = QStringLiteral("QVSamples");
        d.Add(QStringLiteral("ID"), TFieldType::AutoInc)
            .Add(QStringLiteral("OCCUPATION"), TFieldType::String, 40)
            .Add(QStringLiteral("LASTNAME"), TFieldType::String, 30)
            .Add(QStringLiteral("SECRET"), TFieldType::String, 40)
            .Add(QStringLiteral("NOTES"), TFieldType::Memo)
            .Add(QStringLiteral("ROLE"), TFieldType::String, 30)
            .Add(QStringLiteral("CITY"), TFieldType::String, 30)
            .Add(QStringLiteral("KINDID"), TFieldType::Integer)
            .Add(QStringLiteral("BORN"), TFieldType::Date)
            .Add(QStringLiteral("STARTS"), TFieldType::Time)
            .Add(QStringLiteral("AMOUNT"), TFieldType::Currency)
            .Add(QStringLiteral("ORDERNO"), TFieldType::Integer)
            .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
        // The row tests compare single fields, so the key is left to the AutoInc column; no test
        // sets ID itself.
        d.AddIndex(QString(), QStringLiteral("ID"), ixPrimary);
        TTableDef k;
        k.TableName = QStringLiteral("QVKinds");
        k.Add(QStringLiteral("KINDID"), TFieldType::AutoInc)
            .Add(QStringLiteral("DESCR"), TFieldType::String, 20);
        k.AddIndex(QString(), QStringLiteral("KINDID"), ixPrimary);
        return {TTableSpec{d, {}}, TTableSpec{k, {}}};
    }
};

// Entry window with one control for each editable field of QVSamples. The tests find the controls
// by object name, a prefix plus the field name such as edOCCUPATION, so a renamed field must be
// changed in the test rows too.
class TSamplesManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TSamplesManager(TQVGlobals& g, TUserMessages& m, TDatabase& db)
        : TTSBaseEntry2(g, m), Kinds(db, QStringLiteral("QVKinds")) {
        setWindowTitle(QStringLiteral("Samples"));
        // The main data set comes first, and the controls below are then bound to it through
        // DataSource1 and a field name.
        SetMainDataSet(std::make_unique<TTable>(db, QStringLiteral("QVSamples")));
        Kinds.Open();
        auto* form = new QFormLayout(Client());
        // Labels each row with the control's object name and returns the widget. The names are not
        // set here: they come with the controls.
        auto add = [&](QWidget* w) {
            form->addRow(w->objectName(), w);
            return w;
        };
        add(new TDBEdit(DataSource1, QStringLiteral("OCCUPATION"), Client()));
        auto* last = new TDBEdit(DataSource1, QStringLiteral("LASTNAME"), Client());
        // Affects letters as they are typed, not text already stored: the rows below expect "van
        // Dam" to keep its small v while a typed " jr" becomes " Jr".
        last->SetCapitalize(true);
        add(last);
        auto* secret = new TDBEdit(DataSource1, QStringLiteral("SECRET"), Client());
        secret->SetPasswordMode(true);
        add(secret);
        add(new TDBMemo(DataSource1, QStringLiteral("NOTES"), Client()));
        add(new TDBComboBox(DataSource1, QStringLiteral("ROLE"), Client()));
        auto* city = new TDBComboBox(DataSource1, QStringLiteral("CITY"), Client());
        city->SetMostRecentlyUsed(true);
        // The list is only a help for typing. The rows store "Ogdenville" and "Sxpringfield",
        // which are not in it.
        city->SetItems({QStringLiteral("Springfield"), QStringLiteral("Shelbyville")});
        add(city);
        auto* kind = new TDBLookupComboBox(DataSource1, QStringLiteral("KINDID"), Client());
        // The box shows DESCR but stores KINDID, so its test rows compare numbers and not the
        // descriptions.
        kind->SetLookup(&Kinds, QStringLiteral("KINDID"), QStringLiteral("DESCR"));
        add(kind);
        add(new TDBDateEdit(DataSource1, QStringLiteral("BORN"), Client()));
        add(new TDBTimeEdit(DataSource1, QStringLiteral("STARTS"), Client()));
        add(new TDBCurrencyEdit(DataSource1, QStringLiteral("AMOUNT"), Client()));
        add(new TDBSpinEdit(DataSource1, QStringLiteral("ORDERNO"), Client()));
        add(new TDBCheckBox(QStringLiteral("Active"), DataSource1, QStringLiteral("ACTIVE"), Client()));
        SetToolbarButtons(
            {bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbDelete, bbPost, bbCancel});
    }
    // Row source of the lookup box, which receives its address. It is opened in the constructor
    // before the box is set up.
    TTable Kinds;
};

// Runs a small script of user actions on the focused control: keys by name, "type:" text
// typed key by key, "paste:" text put on the clipboard and pasted with Ctrl+V.
void play(QWidget* w, const QString& script) {
    // Maps step names to a key and its modifiers. A new plain key needs only an entry here, while
    // a step that takes text or several keys needs its own branch in the loop below.
    static const QHash<QString, QPair<int, Qt::KeyboardModifiers>> keys = {
        {QStringLiteral("End"), {Qt::Key_End, Qt::NoModifier}},
        {QStringLiteral("Home"), {Qt::Key_Home, Qt::NoModifier}},
        {QStringLiteral("Right"), {Qt::Key_Right, Qt::NoModifier}},
        {QStringLiteral("Backspace"), {Qt::Key_Backspace, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("Return"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier}},
        {QStringLiteral("CtrlEnd"), {Qt::Key_End, Qt::ControlModifier}},
        {QStringLiteral("CtrlHome"), {Qt::Key_Home, Qt::ControlModifier}},
        {QStringLiteral("SelectAll"), {Qt::Key_End, Qt::ShiftModifier}},
    };
    // The bar separates steps, so typed or pasted text cannot contain one. Spaces are kept: "type:
    // and Choir" types the leading space as well.
    for (const QString& step : script.split(QLatin1Char('|'))) {
        // Looked up again for every step, because a key may move the focus, for example into a
        // drop-down. The given widget is used only when nothing has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w;
        if (step.startsWith(QLatin1String("type:"))) {
            QTest::keyClicks(target, step.mid(5));
        } else if (step.startsWith(QLatin1String("paste:"))) {
            QApplication::clipboard()->setText(step.mid(6));
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else if (step == QLatin1String("SelectAll")) {
            // Going Home first makes Shift+End cover the whole line wherever the cursor was.
            QTest::keyClick(target, Qt::Key_Home);
            QTest::keyClick(target, Qt::Key_End, Qt::ShiftModifier);
        } else {
            // An unknown step name fails the test and prints the name. The check returns from
            // play() only, so the caller goes on with its next statement.
            QVERIFY2(keys.contains(step), qPrintable(step));
            QTest::keyClick(target, static_cast<Qt::Key>(keys[step].first), keys[step].second);
        }
    }
}

} // namespace

// Typing into every kind of bound control, on saved records as well as new ones, stores
// exactly what was typed.
class TestBoundControls : public QObject {
    Q_OBJECT

private:
    // Built anew by init() and dropped by cleanup() around every test function and every data row,
    // so records and generated keys never carry over from one row to the next.
    std::unique_ptr<qvtest::TTestProgram> m_p;

    // Opens the window on the current database, so records a test wants to find in it must be
    // posted before the call. Returns null if the window does not start.
    std::unique_ptr<TSamplesManager> openManager() {
        auto m = std::make_unique<TSamplesManager>(m_p->Globals, m_p->Messages, *m_p->Database);
        // The unique_ptr owns the window. If closing also deleted it, a test that calls close()
        // would end in a second deletion.
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!m->Start())
            return nullptr;
        m->show();
        // Keyboard focus belongs to the active window, and play() asks the application for the
        // focused widget.
        QApplication::setActiveWindow(m.get());
        return m;
    }
    // Reads the field from the last record through a table opened just for this, so an edit that
    // is still pending in the window does not count as stored.
    QVariant stored(const QString& field) {
        TTable t(*m_p->Database, QStringLiteral("QVSamples"));
        t.Open();
        t.Last();
        return t[field].Value();
    }

private Q_SLOTS:
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        // The factories are set before Open(), so that the sample module is known when the program
        // opens its database.
        m_p->Dataset->ModuleFactories = {
            [](TdmDatabase& db, TQVGlobals&) { return std::make_unique<TdmSamples>(db); }};
        QVERIFY(m_p->Open());
        // The new table numbers these 1 for Adult and 2 for Child; the lookup row depends on that
        // order.
        m_p->Database->ExecQuery(QStringLiteral("INSERT INTO QVKinds (DESCR) VALUES ('Adult'), ('Child')"));
    }
    void cleanup() { m_p.reset(); }

    // With saved set, a record holding the before value is posted first and then edited. Otherwise
    // the script fills a new record and before is not used.
    void typingIsStoredExactly_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("before");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QVariant>("after");
        // An invalid QVariant, standing for a field without a value.
        const QVariant none;
        auto row = [](const char* name, bool saved, const char* control, const char* field, QVariant before,
                      const char* script, QVariant after) {
            QTest::newRow(name) << saved << QString::fromLatin1(control) << QString::fromLatin1(field)
                                << before << QString::fromLatin1(script) << after;
        };
        // Home and two Rights put the cursor after "En", so x gives "Enxgineer". The text typed
        // and pasted at the end then follows, which shows that editing in the middle does not
        // disturb later input.
        row("text, saved", true, "edOCCUPATION", "OCCUPATION", QStringLiteral("Engineer"),
            "Home|Right|Right|type:x|End|type: and Choir|paste: (retired)",
            QStringLiteral("Enxgineer and Choir (retired)"));
        row("text, new", false, "edOCCUPATION", "OCCUPATION", none, "type:Teacher|Home|type:x|paste:Y",
            QStringLiteral("xYTeacher"));
        // The o typed after the first letter stays small because it is inside a word, and the old
        // v is not touched: "van Dam" becomes "van Dam Jr" and then "voan Dam Jr".
        row("capitalising, saved", true, "edLASTNAME", "LASTNAME", QStringLiteral("van Dam"),
            "End|type: jr|Home|Right|type:o", QStringLiteral("voan Dam Jr"));
        row("capitalising, new", false, "edLASTNAME", "LASTNAME", none, "type:de la cruz",
            QStringLiteral("De La Cruz"));
        // No step selects the old text, yet "grace2" is expected and not a mix with "grace":
        // typing into a saved password replaces it as a whole.
        row("password, saved", true, "edSECRET", "SECRET", QStringLiteral("grace"), "type:grace2",
            QStringLiteral("grace2"));
        // Within one entry the password box edits normally: "race2" with g typed at the start
        // gives "grace2".
        row("password, new", false, "edSECRET", "SECRET", none, "type:race2|Home|type:g",
            QStringLiteral("grace2"));
        // A memo can have several lines, so the script uses Ctrl+Home and Ctrl+End to reach the
        // ends of the text and not just of a line.
        row("memo, saved", true, "mmNOTES", "NOTES", QStringLiteral("Prefers email contact."),
            "CtrlEnd|type: Call on Sundays.|CtrlHome|type:>|paste:!",
            QStringLiteral(">!Prefers email contact. Call on Sundays."));
        row("memo, new", false, "mmNOTES", "NOTES", none, "type:Prefers email contact.",
            QStringLiteral("Prefers email contact."));
        row("combo, saved", true, "cmbROLE", "ROLE", QStringLiteral("xTeacher"), "End|type: and Choir",
            QStringLiteral("xTeacher and Choir"));
        row("combo, new", false, "cmbROLE", "ROLE", none, "type:Usher|Home|paste:Head ",
            QStringLiteral("Head Usher"));
        // Three Backspaces leave "Springf", and "ield" completes it to a city in the list. The x
        // typed after the S must still be stored, giving "Sxpringfield" and not the list's entry.
        row("most recently used, saved", true, "cmbCITY", "CITY", QStringLiteral("Springfeld"),
            "End|Backspace|Backspace|Backspace|type:ield|Home|Right|type:x", QStringLiteral("Sxpringfield"));
        row("most recently used, new", false, "cmbCITY", "CITY", none, "type:Ogdenville",
            QStringLiteral("Ogdenville"));
        row("lookup, saved", true, "lcbKINDID", "KINDID", 1, "Down|Down|Return", 2);
        // Only the last two digits of the year are replaced, 80 by 81; month and day must survive
        // the edit.
        row("date, saved", true, "deBORN", "BORN", QDate(1980, 6, 14), "End|Backspace|Backspace|type:81",
            QDate(1981, 6, 14));
        row("date, new", false, "deBORN", "BORN", none, "type:06/14/1980", QDate(1980, 6, 14));
        // Clearing the box must store no value at all, not some default date.
        row("date, emptied", true, "deBORN", "BORN", QDate(1980, 6, 14), "SelectAll|Backspace", none);
        // Shown "9:30 AM": the minutes typed over.
        row("time, saved", true, "teSTARTS", "STARTS", QTime(9, 30),
            "End|Backspace|Backspace|Backspace|Backspace|Backspace|type:45 AM", QTime(9, 45));
        // A small "pm" is accepted, and 2:15 becomes 14:15.
        row("time, new", false, "teSTARTS", "STARTS", none, "type:2:15 pm", QTime(14, 15));
        // One unit is a ten-thousandth, so 125000 is shown as 12.50. Typing 5 at the end gives
        // 12.505 and 1 at the start gives 112.505, which is 1125050 units; the third decimal must
        // not be rounded away.
        row("money, saved", true, "ceAMOUNT", "AMOUNT", QVariant::fromValue(TCurrency::FromUnits(125000)),
            "End|type:5|Home|type:1", QVariant::fromValue(TCurrency::FromUnits(1125050)));
        row("money, new", false, "ceAMOUNT", "AMOUNT", none, "type:1,234.5",
            QVariant::fromValue(TCurrency::FromUnits(12345000)));
        // The 0 is added to the shown 5, making 50.
        row("spin, saved", true, "seORDERNO", "ORDERNO", 5, "End|type:0", 50);
        row("check box, saved", true, "cbACTIVE", "ACTIVE", false, "Space", true);
        // The field of a new record has no value yet, and one press of Space must turn that into
        // true.
        row("check box, new", false, "cbACTIVE", "ACTIVE", none, "Space", true);
    }

    void typingIsStoredExactly() {
        QFETCH(bool, saved);
        QFETCH(QString, control);
        QFETCH(QString, field);
        QFETCH(QVariant, before);
        QFETCH(QString, script);
        QFETCH(QVariant, after);
        // Collects the texts of modal boxes from here on, so an unexpected message shows up in the
        // comparison below.
        qvtest::TModalWatcher watcher;
        if (saved) {
            TTable t(*m_p->Database, QStringLiteral("QVSamples"));
            t.Open();
            t.Insert();
            // Set before the tested field, so in the OCCUPATION rows the before value overwrites
            // the placeholder.
            t[QStringLiteral("OCCUPATION")].SetValue(QStringLiteral("Placeholder"));
            t[field].SetValue(before);
            t.Post();
        }
        auto m = openManager();
        QVERIFY(m);
        if (!saved)
            m->Insert();
        auto* w = m->findChild<QWidget*>(control);
        QVERIFY(w);
        // Clicking near the left edge puts the cursor into the text as a user would, before the
        // script moves it.
        if (!qobject_cast<TDBCheckBox*>(w)) // a click would tick the box
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2));
        w->setFocus();
        play(w, script);
        // Sent to whatever has the focus after the script. The edit is still in the box at that
        // moment, so posting has to take it over without the box being left first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10); // Post
        QCOMPARE(watcher.Texts, QStringList());
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        QCOMPARE(stored(field), after);
    }

    void typedDatesAreReadInTheirFormats_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::newRow("US numbers") << "en_US"
                                    << "06/14/1980" << QDate(1980, 6, 14);
        // The year 80 must be read as 1980, not as 2080 or the year 80.
        QTest::newRow("US two-digit year") << "en_US"
                                           << "6/14/80" << QDate(1980, 6, 14);
        QTest::newRow("month name") << "en_US"
                                    << "22 Mar 1982" << QDate(1982, 3, 22);
        QTest::newRow("month first") << "en_US"
                                     << "March 22, 1982" << QDate(1982, 3, 22);
        QTest::newRow("ISO") << "en_US"
                             << "1982-03-22" << QDate(1982, 3, 22);
        // The same day as in the US rows, but written day first: 14 cannot be a month, so a wrong
        // order could not pass.
        QTest::newRow("German") << "de_DE"
                                << "14.06.1980" << QDate(1980, 6, 14);
        QTest::newRow("British") << "en_GB"
                                 << "14/06/1980" << QDate(1980, 6, 14);
        // The C locale names no country, and month first is expected for it.
        QTest::newRow("no country") << "C"
                                    << "06/14/1980" << QDate(1980, 6, 14);
    }

    void typedDatesAreReadInTheirFormats() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        // Set before the window is created, because a QLocale made without arguments takes the
        // default of that moment.
        QLocale::setDefault(QLocale(locale));
        qvtest::TModalWatcher watcher;
        {
            TTable t(*m_p->Database, QStringLiteral("QVSamples"));
            t.Open();
            t.Insert();
            t[QStringLiteral("OCCUPATION")].SetValue(QStringLiteral("Saved"));
            t.Post();
        }
        auto m = openManager();
        auto* born = m->findChild<TDBDateEdit*>(QStringLiteral("deBORN"));
        born->setFocus();
        QTest::keyClicks(born, typed);
        QTest::keyClick(born, Qt::Key_Tab); // leaving the box reads the date
        QCOMPARE(watcher.Texts, QStringList());
        // Posts the edit that leaving the box put into the record; stored() below would not see it
        // otherwise.
        QVERIFY(m->PostPending());
        QLocale::setDefault(QLocale::c());
        QCOMPARE(stored(QStringLiteral("BORN")).toDate(), date);
    }

    void aTextThatIsNoDateIsRefusedAndNothingIsStored() {
        qvtest::TModalWatcher watcher;
        auto m = openManager();
        m->Insert();
        auto* occupation = m->findChild<QLineEdit*>(QStringLiteral("edOCCUPATION"));
        occupation->setFocus();
        // Gives the record some content. A new record without any is let go quietly, which would
        // make the empty table at the end prove nothing.
        QTest::keyClicks(occupation, QStringLiteral("Pastor"));
        auto* born = m->findChild<TDBDateEdit*>(QStringLiteral("deBORN"));
        born->setFocus();
        QTest::keyClicks(born, QStringLiteral("sometime"));
        QTest::keyClick(born, Qt::Key_F10);
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("'sometime' is not a valid date.")});
        // The refused post leaves the record in Insert state, so the user can correct the date and
        // post again.
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(born->text(), QStringLiteral("sometime")); // kept for the user to correct
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVSamples")).toInt(), 0);
    }

    // Amounts typed as the user's locale writes them; a text that could mean two amounts, or
    // has too many decimals, is refused in the box, which keeps the focus, and nothing is saved.
    void amountsFollowTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("units"); // -1: refused
        QTest::addColumn<QString>("message");
        // Amounts are counted in ten-thousandths: 12,34 is 12.34 times 10000, or 123400 units.
        QTest::newRow("German decimal comma") << "de_DE"
                                              << "12,34" << qint64(123400) << "";
        QTest::newRow("German thousands") << "de_DE"
                                          << "1.234,5" << qint64(12345000) << "";
        // The point groups thousands in German, but two digits after it do not make a group. The
        // text could mean 12.34 or 1234, so it is refused and the message shows the expected form.
        QTest::newRow("German point is ambiguous")
            << "de_DE"
            << "12.34" << qint64(-1)
            << "'12.34' is not a valid amount: write it with \",\" before the decimals, as in 1234,56.";
        QTest::newRow("US comma is ambiguous")
            << "en_US"
            << "12,34" << qint64(-1)
            << "'12,34' is not a valid amount: write it with \".\" before the decimals, as in 1234.56.";
        QTest::newRow("US thousands") << "en_US"
                                      << "1,234.56" << qint64(12345600) << "";
        // Four decimals are the most that ten-thousandths can hold; a fifth is refused rather than
        // rounded.
        QTest::newRow("five decimals") << "en_US"
                                       << "1.23456" << qint64(-1) << "'1.23456' has more than four decimals.";
        QTest::newRow("letters") << "en_US"
                                 << "12 dollars" << qint64(-1) << "'12 dollars' is not a valid amount.";
        // Times 10000 this is about 1.23e18, which would still fit a signed 64-bit integer, so the
        // range check has to stop at a lower limit than that.
        QTest::newRow("beyond range")
            << "en_US"
            << "123456789012345" << qint64(-1) << "'123456789012345' is too large for an amount.";
    }
    void amountsFollowTheLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, typed);
        QFETCH(qint64, units);
        QFETCH(QString, message);
        QLocale::setDefault(QLocale(locale));
        // QCOMPARE and QVERIFY return from the function on failure. The guard restores the locale
        // on those paths too, so later tests are not run under this one.
        auto restore = qScopeGuard([]() { QLocale::setDefault(QLocale::c()); });
        qvtest::TModalWatcher watcher;
        auto m = openManager();
        m->Insert();
        auto* occupation = m->findChild<QLineEdit*>(QStringLiteral("edOCCUPATION"));
        occupation->setFocus();
        // Makes the record worth saving, so in the refused rows it is the amount alone that keeps
        // it out of the table.
        QTest::keyClicks(occupation, QStringLiteral("Giver"));
        auto* amount = m->findChild<QLineEdit*>(QStringLiteral("ceAMOUNT"));
        amount->setFocus();
        QTest::keyClicks(amount, typed);
        QTest::keyClick(amount, Qt::Key_Tab);
        if (units < 0) {
            QCOMPARE(watcher.Texts, QStringList{message});
            // Tab was pressed, but the refused text must hold the focus in its box.
            QCOMPARE(m->focusWidget(), amount);
            // Asking the window to post must fail as long as the bad text is there, not store the
            // record without its amount.
            QVERIFY(!m->PostPending());
            QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVSamples")).toInt(), 0);
        } else {
            QCOMPARE(watcher.Texts, QStringList());
            QVERIFY(m->PostPending());
            QCOMPARE(stored(QStringLiteral("AMOUNT")).value<TCurrency>().Units(), units);
        }
    }

    void anEmptyDateOpensTheCalendarAtThisMonth() {
        auto m = openManager();
        m->Insert();
        auto* born = m->findChild<TDBDateEdit*>(QStringLiteral("deBORN"));
        born->setFocus();
        QTest::keyClick(born, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(born->Calendar());
        QCOMPARE(born->Calendar()->monthShown(), QDate::currentDate().month());
        QCOMPARE(born->Calendar()->yearShown(), QDate::currentDate().year());
        // The keys of a QCalendarWidget are handled by a view inside it, so Return goes to its
        // focused child if there is one. It picks the selected day, which must be today.
        QTest::keyClick(born->Calendar()->focusWidget() ? born->Calendar()->focusWidget() : born->Calendar(),
                        Qt::Key_Return);
        QCOMPARE(born->Date(), QDate::currentDate());
    }

    // Tries both ways out of an empty new record, posting and closing the window. Each must
    // succeed, and neither may leave a row behind.
    void anUntouchedNewRecordIsLetGo() {
        auto m = openManager();
        m->Insert();
        QVERIFY(m->PostPending());
        m->Insert();
        QVERIFY(m->close());
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVSamples")).toInt(), 0);
    }

    // A caption beside a bound box is its field's label, with the accelerator the window asks for.
    void captionsAreTheFieldsLabels_data() {
        QTest::addColumn<QString>("label");
        // A null QChar asks for no accelerator.
        QTest::addColumn<QChar>("accelerator");
        QTest::addColumn<QString>("caption");
        QTest::newRow("as declared") << "Last Name" << QChar() << "Last Name";
        QTest::newRow("first letter") << "Last Name" << QChar(u'L') << "&Last Name";
        QTest::newRow("inside") << "Last Name" << QChar(u'N') << "Last &Name";
        // The letter is matched without regard to case, and the caption keeps the label's own
        // spelling.
        QTest::newRow("other case") << "Last Name" << QChar(u'n') << "Last &Name";
        // A letter that the label lacks is ignored and not appended.
        QTest::newRow("letter not in it") << "Last Name" << QChar(u'z') << "Last Name";
        // In a label's text "&&" shows one ampersand and a single "&" marks the accelerator, so
        // the label's own ampersand is doubled before G is marked.
        QTest::newRow("ampersand shown") << "Tax & Gift" << QChar(u'G') << "Tax && &Gift";
        QTest::newRow("accented") << QStringLiteral("Pr\u00e9nom") << QChar(u'n')
                                  << QStringLiteral("Pr\u00e9&nom");
        QTest::newRow("no label: the name") << "" << QChar() << "OCCUPATION";
    }
    void captionsAreTheFieldsLabels() {
        QFETCH(QString, label);
        QFETCH(QChar, accelerator);
        QFETCH(QString, caption);
        // The table is not opened in this test: labels belong to the field definitions, so
        // captions can be made without any records.
        TTable t(*m_p->Database, QStringLiteral("QVSamples"));
        if (!label.isEmpty())
            t[QStringLiteral("OCCUPATION")].SetDisplayLabel(label);
        // The box finds its table later, as a window's boxes do when it starts.
        TDataSource source;
        QWidget w;
        auto* box = new TDBEdit(&source, QStringLiteral("OCCUPATION"), &w);
        QCOMPARE(FieldCaption(t, box->Link(), accelerator), caption);
        QLabel* shown = NewFieldCaption(t, box->Link(), &w, accelerator);
        QCOMPARE(shown->text(), caption);
        // The buddy is what a QLabel gives the focus to when its accelerator is pressed.
        QCOMPARE(shown->buddy(), box);
    }

    void theCaptionsAcceleratorReachesTheBox() {
        TTable t(*m_p->Database, QStringLiteral("QVSamples"));
        t[QStringLiteral("LASTNAME")].SetDisplayLabel(QStringLiteral("Last Name"));
        t[QStringLiteral("ACTIVE")].SetDisplayLabel(QStringLiteral("Still Here"));
        TDataSource source;
        QWidget w;
        auto* form = new QFormLayout(&w);
        auto* occupation = new TDBEdit(&source, QStringLiteral("OCCUPATION"), &w);
        auto* last = new TDBEdit(&source, QStringLiteral("LASTNAME"), &w);
        // A check box carries its own caption, which it takes from the table passed here, so its
        // form row below has an empty label.
        auto* active = new TDBCheckBox(t, &source, QStringLiteral("ACTIVE"), &w);
        form->addRow(NewFieldCaption(t, occupation->Link(), &w), occupation);
        form->addRow(NewFieldCaption(t, last->Link(), &w, u'N'), last);
        form->addRow(QString(), active);
        QCOMPARE(active->text(), QStringLiteral("Still Here"));
        w.show();
        QApplication::setActiveWindow(&w);
        // Accelerators work only in the active window, and activation may take a moment after
        // show().
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Starts the focus in another box, so that finding it in the last name box proves the
        // accelerator moved it.
        occupation->setFocus();
        QTest::keyClick(&w, Qt::Key_N, Qt::AltModifier);
        // Compared repeatedly until it holds or times out, since the focus may change only after
        // further events are handled.
        QTRY_COMPARE(QApplication::focusWidget(), last);
        // A table without the box's field has no label for it: that is a mistake of the window.
        TTable kinds(*m_p->Database, QStringLiteral("QVKinds"));
        // QVKinds has only KINDID and DESCR, so the lookup of OCCUPATION must throw and not fall
        // back to the field name as it does for a missing label.
        QVERIFY_THROWS_EXCEPTION(EQvError, FieldCaption(kinds, occupation->Link()));
    }
};

// The classes with Q_OBJECT are defined in this source and not in a header, so the generated moc
// code has to be included after them.
QV_TEST_MAIN(TestBoundControls)
#include "tst_boundcontrols.moc"
