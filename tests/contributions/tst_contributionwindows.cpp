/*
 * Drives the contribution windows inside a real main window with simulated keys and clicks, then
 * compares what the widgets show with the rows in the database. init builds a new program for each
 * case, with two funds and three people: Ann with envelope 12, Bob with 15 and Carl with none. The
 * cases add gifts directly to QVCON (unposted) or QVCOP (posted), open a window and work in it.
 * Message boxes and dialogs run their own event loop, so a TModalWatcher has to exist before the
 * step that opens one; its timer answers from within that loop.
 */
#include "QvGivingFixture.h"
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "app/TContributionCommands.h"
#include "contributions/model/TContributionEntry.h"
#include "contributions/ui/TCoFundsForm.h"
#include "contributions/ui/TContribReportForm.h"
#include "contributions/ui/TContributionManager.h"
#include "contributions/ui/TContributorBox.h"
#include "contributions/ui/TPostedContributionManager.h"
#include "contributions/ui/TRemoveContributionsForm.h"
#include "core/model/TLookupList.h"
#include "people/ui/TPeopleManager.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBCurrencyEdit.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBLookupComboBox.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"
#include "shared/ui/TTSSetupForm.h"

#include "shared/ui/TDateBox.h"
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

using namespace qvgiving;

// The contributions' windows as a treasurer uses them: a Sunday's batch keyed by envelope or
// by name with its running totals, posting it, correcting posted gifts, the funds, the
// statements dialog from the Reports menu and the People Manager, and removing duplicates.
class TestContributionWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program and the main window; m_p and m_main only point into it and are valid from
    // init to cleanup.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TMainForm* m_main = nullptr;
    // What an entry window remembers for the next gift. The cases hand it to the windows they
    // build themselves; the application's commands keep another one, which cleanup clears.
    TContributionEntry m_entry;
    // Keys of the two funds and three people that init adds, used in expected rows and in queries.
    int m_general = 0, m_missions = 0, m_ann = 0, m_bob = 0, m_carl = 0;
    // The windows are told that today is this Wednesday, so the latest Sunday is 4 January 2026 on
    // whatever day the tests run.
    const QDate m_wednesday = QDate(2026, 1, 7), m_sunday = QDate(2026, 1, 4);

    const TQVDataset& dataset() { return *m_p->Dataset; }
    // Plain SQL in the cases goes through the contributions module's own database object.
    TDatabase& db() { return Contributions(dataset()).Database(); }
    // Turns a plain amount such as "10.00" into the currency text expected in the total boxes, so
    // the cases need not spell out the symbol.
    static QString money(const char* text) { return TContributionTotals::CurrencyText(Money(text)); }
    static QWidget* focus() { return QApplication::focusWidget(); }

    // The window active again after a message box (the test platform does not give it back).
    static void activate(QWidget* w) {
        // A failed QVERIFY in a helper returns from the helper only; the case is marked as failed
        // but goes on with its next line. The same holds for keyGift.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Builds the window with the fixed day and shows it. Callers keep the result in a QPointer,
    // which turns null when the window is deleted, so they can check that closing it really
    // removes it.
    TContributionManager* entryWindow() {
        auto* m = new TContributionManager(m_p->Globals, m_p->Messages, Contributions(dataset()),
                                           People(dataset()), m_entry);
        // Set before the window is shown, so that no entry is started with the real date.
        m->Today = [this]() { return m_wednesday; };
        return m_w->ShowAlone(m);
    }
    TPostedContributionManager* postedWindow() {
        return m_w->ShowAlone(new TPostedContributionManager(m_p->Globals, m_p->Messages,
                                                             Contributions(dataset()), People(dataset())));
    }
    // Types a gift into the entry window: contributor, fund (by its first letter), amount,
    // then Enter in the amount box saves it and starts the next.
    void keyGift(TContributionManager* m, const QString& envelope, const QString& fundKey,
                 const QString& amount) {
        // Focus may arrive only after queued events have run, hence the waiting form here. The
        // later focus checks follow a Tab key that is handled at once.
        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        // A number repeated from the last gift is selected in the box, so typing replaces it and
        // no clearing is needed.
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), envelope);
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Tab);
        QCOMPARE(focus(), qvtest::Part<TDBLookupComboBox>(m, "cbFund"));
        // An empty key leaves the fund that the entry repeated from the gift before.
        if (!fundKey.isEmpty())
            QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), fundKey);
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), Qt::Key_Tab);
        QCOMPARE(focus(), qvtest::Part<TDBCurrencyEdit>(m, "edAmount"));
        // Selected first, so that the typed amount replaces whatever the box shows instead of
        // being added to it.
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), amount);
        // After this key the window already shows the next entry, so a caller that looks at the
        // boxes sees the repeated values and not the saved gift.
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Return);
    }
    // Gives each unposted gift as "envelope|member|fund|date|amount|cash" in the order of entry. A
    // null becomes an empty part, so a gift typed by envelope reads "12||..." while one stored
    // with member 0 reads "12|0|...".
    QStringList unposted() {
        QStringList list;
        auto q = db().OpenQuery(QStringLiteral(
            "SELECT ENVELOPE, MEMBERID, FUNDID, CONDATE, AMOUNT, CASH FROM QVCON ORDER BY COID"));
        while (q->next())
            list << QStringLiteral("%1|%2|%3|%4|%5|%6")
                        .arg(q->value(0).toString(), q->value(1).toString(), q->value(2).toString(),
                             q->value(3).toString(),
                             TCurrency::FromUnits(q->value(4).toLongLong()).ToString(),
                             q->value(5).toString());
        return list;
    }

private Q_SLOTS:
    // Amounts are typed and compared as text, so the decimal point and currency format must not
    // depend on the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_main = m_w->Main.get();
        // Set after the main window has opened, so the menus have to be updated below before the
        // administrator's commands are available.
        m_p->Globals.CurrentUserIsAdmin = true;
        // Entry by envelope is the starting point; a case that wants names sets this before it
        // builds a window.
        m_p->Globals.Settings.ContributeByName = false;
        m_p->Globals.Settings.ShowChangeButton = false;
        m_main->UpdateMainMenus();
        // Without this the first entry of a case would repeat the date, number and fund of the
        // case before.
        m_entry.Forget();
        // The two names start with different letters, so one key in the fund box is enough to
        // choose between them.
        m_general = AddFund(dataset(), QStringLiteral("General Fund"), QStringLiteral("100"));
        m_missions = AddFund(dataset(), QStringLiteral("Missions"), QStringLiteral("300"));
        m_ann = AddPerson(dataset(), QStringLiteral("Ann"), QStringLiteral("Adams"), 12,
                          {"1 Elm St", "", "Springfield", "IL", "62701"});
        m_bob = AddPerson(dataset(), QStringLiteral("Bob"), QStringLiteral("Baker"), 15);
        // Envelope 0 means no number: Carl is missing from the envelope list and can be reached
        // only by name.
        m_carl = AddPerson(dataset(), QStringLiteral("Carl"), QStringLiteral("Cole"), 0);
    }
    // Destroying m_w leaves m_p and m_main pointing at nothing until init sets them again. The
    // commands' remembered entry is reached through a static call and outlives the window, so it
    // is cleared by hand.
    void cleanup() {
        m_w.reset();
        TContributionCommands::RememberedEntry().Forget();
    }

    // The managers open from their commands for an administrator only; New Contributions
    // starts an entry at once.
    void openedForAdministratorsOnly() {
        m_main->NavigationItem(QStringLiteral("New Contributions"))->click();
        // The cast gives null for a window of another class, so the check below covers the kind of
        // window as well as its being open.
        auto* m = qobject_cast<TContributionManager*>(m_main->Manager(TManagerCode::Contributions));
        QVERIFY(m);
        QCOMPARE(m->windowTitle(), QStringLiteral("Contribution Manager"));
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(m->SortBox()->count(), 1);
        QCOMPARE(m->SortBox()->itemText(0), QStringLiteral("Date"));
        QVERIFY(!m->SortBox()->isEnabled());
        // Two actions carry the same text: bbPost saves the record being edited, while bbPostCon
        // moves the batch to the posted gifts.
        QCOMPARE(m->Action(TTSBaseEntry2::bbPost)->text(), QStringLiteral("Post"));
        QCOMPARE(qvtest::Part<QAction>(m, "bbPostCon")->text(), QStringLiteral("Post"));
        QVERIFY(m->ToolBar()->actions().contains(qvtest::Part<QAction>(m, "bbPostCon")));
        // Save and Add's letter reaches the button, not a menu of the main window around it.
        const QKeySequence saveAdd =
            QKeySequence::mnemonic(qvtest::Part<QPushButton>(m, "btnSaveAdd")->text());
        // A text without a marked letter gives an empty sequence. The comparisons with the menus
        // would then prove nothing, so this comes first.
        QVERIFY(!saveAdd.isEmpty());
        for (QAction* menu : m_main->menuBar()->actions())
            QVERIFY2(QKeySequence::mnemonic(menu->text()) != saveAdd, qPrintable(menu->text()));
        m_main->Action(QStringLiteral("acPostedContributions"))->trigger();
        QVERIFY(
            qobject_cast<TPostedContributionManager*>(m_main->Manager(TManagerCode::PostedContributions)));
        m_main->Action(QStringLiteral("acContributionFunds"))->trigger();
        QVERIFY(qobject_cast<TCoFundsForm*>(m_main->Manager(TManagerCode::ContributionFunds)));
        QVERIFY(m_main->RememberManagers());

        // Reached some other way, the windows still refuse anyone else.
        m_p->Globals.CurrentUserIsAdmin = false;
        // Both refusals open a modal box inside Start. The watcher closes them and keeps their
        // texts in order for the comparison below.
        qvtest::TModalWatcher watcher;
        // This window is never shown or handed to the main window, so the case deletes it itself.
        auto* refused = new TContributionManager(m_p->Globals, m_p->Messages, Contributions(dataset()),
                                                 People(dataset()), m_entry);
        QVERIFY(!refused->Start());
        delete refused;
        auto* posted = new TPostedContributionManager(m_p->Globals, m_p->Messages, Contributions(dataset()),
                                                      People(dataset()));
        QVERIFY(!posted->Start());
        delete posted;
        QCOMPARE(watcher.Texts,
                 QStringList({QStringLiteral("Only an administrator may enter contributions."),
                              QStringLiteral("Only an administrator may open the posted contributions.")}));
        // The funds are no secret.
        m_main->UpdateMainMenus();
        // The menus follow the changed user only after UpdateMainMenus: funds stay open to
        // everyone, while entering contributions does not.
        QVERIFY(m_main->Action(QStringLiteral("acContributionFunds"))->isEnabled());
        QVERIFY(!m_main->Action(QStringLiteral("acContributions"))->isEnabled());
    }

    // A Sunday's batch typed by envelope: the first entry on the latest Sunday, the name or
    // UNKNOWN beside the number, each next entry repeating the last, the totals after each.
    void keyingABatchByEnvelope() {
        // The two starting gifts make the totals tell apart: envelope 12 has 10.00 but on another
        // date, and 4 January has 20.00 but from envelope 15. A total taken over the wrong rows
        // would show at once.
        AddUnposted(dataset(), 12, 0, m_general, QDate(2025, 12, 28), Money("10.00")); // an earlier Sunday
        AddUnposted(dataset(), 15, 0, m_general, m_sunday, Money("20.00"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        // Refers to the dataset inside the window, so it must not be used once the window has
        // closed.
        TTable& t = *m->MainDataSet();
        // Nothing is being edited yet, so Save and Add has nothing to save and only starts an
        // entry.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSaveAdd"), Qt::LeftButton);
        QCOMPARE(t.State(), TDataSetState::Insert);
        QCOMPARE(qvtest::Part<TDBDateEdit>(m, "edDate")->Date(), m_sunday);
        QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->text(), QString());
        QCOMPARE(qvtest::Part<TDBCheckBox>(m, "cbCash")->isChecked(), false);

        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("12"));
        // The name follows the typing; the box has not been left yet.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("Adams, Ann"));
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Tab);
        // The envelope total runs over all dates (10.00 from December), the date total over all
        // envelopes (20.00 from Bob). The new gift is in neither, as it is not saved.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("10.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("20.00"));
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), QStringLiteral("G"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), Qt::Key_Tab);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbFund")->text(), QStringLiteral("General Fund"));
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("1"));
        // Tab moves on to the cash box, whereas Enter in the amount box would save the gift
        // without passing it.
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Tab);
        QCOMPARE(focus(), qvtest::Part<TDBCheckBox>(m, "cbCash"));
        QTest::keyClick(qvtest::Part<TDBCheckBox>(m, "cbCash"), Qt::Key_Space);
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSaveAdd"), Qt::LeftButton);

        // Four more for envelope 12: the entry repeats the last one and the totals run on.
        const char* amounts[] = {"2", "3", "4", "5"};
        // The sum of what has been typed for envelope 12 so far, starting with the gift of 1 saved
        // above.
        int sum = 1;
        for (const char* amount : amounts) {
            QCOMPARE(t.State(), TDataSetState::Insert);
            QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->text(), QStringLiteral("12"));
            // The repeated number has to be selected, or keyGift would type "12" onto the end of
            // it.
            QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->selectedText(), QStringLiteral("12"));
            QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbFund")->text(), QStringLiteral("General Fund"));
            QVERIFY(qvtest::Part<TDBCheckBox>(m, "cbCash")->isChecked());
            // Starting amounts plus the gifts typed: before the 2 is entered the totals are 10 + 1
            // = 11.00 and 20 + 1 = 21.00. After the 5 they reach 25.00 and 35.00.
            QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(),
                     money(QByteArray::number(10 + sum).append(".00").constData()));
            QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(),
                     money(QByteArray::number(20 + sum).append(".00").constData()));
            keyGift(m, QStringLiteral("12"), QString(), QLatin1String(amount));
            sum += QByteArray(amount).toInt();
        }
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("25.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("35.00"));

        // Another number replaces the one repeated; a number nobody has is UNKNOWN.
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("15"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("Baker, Bob"));
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Tab);
        // Bob's only gift so far is the 20.00 stored at the start.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("20.00"));
        // Keys that follow each other within this interval are taken as one search text, so an M
        // typed too soon would continue the earlier G and find no fund.
        QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "G" going on
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), QStringLiteral("M"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), Qt::Key_Tab);
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("7.50"));
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Return);
        // No fund is chosen here, so the gift from 77 must go to Missions, the fund of the gift
        // before it.
        keyGift(m, QStringLiteral("77"), QString(), QStringLiteral("3"));
        // The saved gift has already given way to the next entry, which repeats number 77 and
        // again finds no name for it.
        QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->text(), QStringLiteral("77"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("UNKNOWN"));
        // Escape drops the entry that the last save began, so no empty row joins the list compared
        // below.
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Escape);
        QCOMPARE(t.State(), TDataSetState::Browse);

        const QString day = m_sunday.toString(Qt::ISODate);
        // The two starting rows were stored with member 0 and no cash mark, which sets them apart
        // from the typed rows, where the member is null.
        QStringList expected{QStringLiteral("12|0|%1|2025-12-28|10.00|0").arg(m_general),
                             QStringLiteral("15|0|%1|%2|20.00|0").arg(m_general).arg(day)};
        // The gifts of 1 to 5 all carry the cash mark, although it was ticked only on the first.
        for (const char* amount : {"1.00", "2.00", "3.00", "4.00", "5.00"})
            expected << QStringLiteral("12||%1|%2|%3|1").arg(m_general).arg(day, QLatin1String(amount));
        expected << QStringLiteral("15||%1|%2|7.50|1").arg(m_missions).arg(day)
                 << QStringLiteral("77||%1|%2|3.00|1").arg(m_missions).arg(day);
        QCOMPARE(unposted(), expected);
        QVERIFY(m_p->Messages.Errors.isEmpty());
        m->close();
        // The window is deleted from the event loop after it has closed, so the pointer turns null
        // a little later.
        QTRY_VERIFY(!m);
    }

    // The list beside the box: picking a person writes their number.
    void pickingAnEnvelopeFromTheList() {
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        m->Insert();
        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        // Alt+Down opens the list from the keyboard; it is a table view of its own that then takes
        // the keys.
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Down, Qt::AltModifier);
        QTableView* list = qvtest::Part<TContributorBox>(m, "edContributor")->List();
        QVERIFY(list && list->isVisible());
        QCOMPARE(list->model()->rowCount(), 2); // the people with numbers
        // The list starts on Ann, so one step down reaches Bob with number 15.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->text(), QStringLiteral("15"));
        // The choice must reach the record at once, without the box being left first.
        QCOMPARE((*m->MainDataSet())[QStringLiteral("ENVELOPE")].AsInteger(), 15);
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("Baker, Bob"));
        m->Cancel();
    }

    // Amounts that cannot be stored as typed are refused with a message, and nothing is saved.
    void amountsRefused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "12x"
                                 << "'12x' is not a valid amount.";
        // Three decimals are refused instead of being rounded to 12.35 or cut to 12.34.
        QTest::newRow("fraction of a cent") << "12.345"
                                            << "'12.345' has more than 2 decimals.";
        // In ten-thousandths this is 1,234,567,890,123,450,000, which a 64-bit integer could still
        // hold, so the limit met here is a lower one.
        QTest::newRow("beyond the column") << "123456789012345"
                                           << "'123456789012345' is too large for an amount.";
    }
    // Types a bad amount and tries to get past it twice, by leaving the box and by saving. Both
    // times the message must appear and the gift stay open, and a good amount must then go
    // through.
    void amountsRefused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        qvtest::TModalWatcher watcher(QMessageBox::Ok);
        m->Insert();
        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("12"));
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), typed);
        // Leaving the box is what has the typed text checked.
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Tab);
        QTRY_COMPARE(watcher.Texts, QStringList{message});
        // No widget counts as focused while the window is inactive, so it is activated before the
        // focus is compared.
        activate(m);
        QTRY_COMPARE(focus(),
                     qvtest::Part<TDBCurrencyEdit>(m, "edAmount")); // back in the box to put it right
        // The refused text stays in the box but must not reach the record.
        QVERIFY((*m->MainDataSet())[QStringLiteral("AMOUNT")].IsNull());
        // Saving with the bad text still in the box brings the same message a second time and
        // leaves the entry in its insert state.
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSaveAdd"), Qt::LeftButton);
        QCOMPARE(Count(dataset(), "QVCON"), 0);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(watcher.Texts.size(), 2);
        QCOMPARE(watcher.Texts.last(), message);
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("12.34"));
        QTest::mouseClick(qvtest::Part<QPushButton>(m, "btnSaveAdd"), Qt::LeftButton);
        QCOMPARE(Sum(dataset(), "QVCON"), Money("12.34"));
        // The successful save began another entry, which is dropped here.
        m->Cancel();
    }

    // A saved gift corrected by typing into its amount box: stored, and the totals follow.
    void correctingASavedGift() {
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("10.00"));
        AddUnposted(dataset(), 15, 0, m_general, m_sunday, Money("20.00"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        m->First();
        QCOMPARE(qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->text(), QStringLiteral("10.00"));
        // Both gifts lie on the same Sunday: 10.00 + 20.00.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("30.00"));
        // Ctrl+A in a box starts a new gift; a number typed there and cancelled leaves the saved
        // gift showing its own giver again.
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->setFocus();
        // This window takes Ctrl+A as its command for a new gift even inside a text box, which is
        // why the cases call selectAll where they want the text selected.
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("77"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("UNKNOWN"));
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Escape);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        // Cancelling must bring back both the number and the name; otherwise the saved gift would
        // appear under the abandoned UNKNOWN.
        QCOMPARE(qvtest::Part<TContributorBox>(m, "edContributor")->text(), QStringLiteral("12"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edMemberName")->text(), QStringLiteral("Adams, Ann"));
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->setFocus();
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("12.50"));
        // Typing alone opens the record for editing, before the box is left.
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Edit);
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Tab);
        m->Next(); // leaving the gift saves it
        // Now on Bob's gift: his envelope total is 20.00, and the date total contains the
        // correction, 12.50 + 20.00 = 32.50.
        QCOMPARE(qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->text(), QStringLiteral("20.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("20.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("32.50"));
        QCOMPARE(Sum(dataset(), "QVCON"), Money("32.50"));
        // Moving to another date shows that date's total, even for the same contributor.
        AddUnposted(dataset(), 15, 0, m_general, m_sunday.addDays(7), Money("1.00"));
        // The gift was added past the window, so its dataset has to be read again before it can be
        // reached.
        m->MainDataSet()->Refresh();
        m->Last();
        // 11 January holds only this 1.00, while envelope 15 has 20.00 + 1.00. The number is the
        // same as on the gift before, so a date total renewed only for a new number would still
        // read 32.50.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("1.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("21.00"));
        // Another number for a gift that named its giver: the giver goes with the old number.
        db().ExecQuery(QStringLiteral("UPDATE QVCON SET MEMBERID = ? WHERE ENVELOPE = 12"), {m_ann});
        // Brings the MEMBERID just written by SQL into the window, so that the edit starts from a
        // gift that names its giver.
        m->MainDataSet()->Refresh();
        m->First();
        qvtest::Part<TContributorBox>(m, "edContributor")->setFocus();
        qvtest::Part<TContributorBox>(m, "edContributor")->selectAll();
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("15"));
        QTest::keyClick(qvtest::Part<TContributorBox>(m, "edContributor"), Qt::Key_Tab);
        m->bbPostClick();
        // Only this one gift carried Ann's MEMBERID. If it kept it under the new number 15, the
        // count would be 1.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVCON WHERE MEMBERID = ?"), {m_ann})
                     .toInt(),
                 0);
    }

    // By name: the box lists names, the gift keeps the MEMBERID with envelope 0, also posted.
    void keyingByName() {
        // Set before the window is built, because it decides which contributor box the window
        // gets.
        m_p->Globals.Settings.ContributeByName = true;
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        QCOMPARE(qvtest::Part<QLabel>(m, "lbContributor")->text(), QStringLiteral("Contributor"));
        // PartOrNull is used because the box for numbers is expected to be missing. The separate
        // name box is hidden, as the list itself shows names.
        QVERIFY(!qvtest::PartOrNull<TContributorBox>(m, "edContributor"));
        QVERIFY(qvtest::PartOrNull<TDBLookupComboBox>(m, "cbContributor"));
        QVERIFY(qvtest::Part<QLineEdit>(m, "edMemberName")->isHidden());
        QStringList names;
        for (int i = 0; i < qvtest::Part<TDBLookupComboBox>(m, "cbContributor")->List()->Count(); ++i)
            names << qvtest::Part<TDBLookupComboBox>(m, "cbContributor")->List()->Entry(i).Text;
        // Carl is listed although he has no envelope.
        QCOMPARE(names, QStringList({"Adams, Ann", "Baker, Bob", "Cole, Carl"}));
        m->Insert();
        QTRY_COMPARE(focus(), qvtest::Part<TDBLookupComboBox>(m, "cbContributor"));
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbContributor"), QStringLiteral("C"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbContributor"), Qt::Key_Tab);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbContributor")->text(), QStringLiteral("Cole, Carl"));
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), QStringLiteral("G"));
        QTest::keyClick(qvtest::Part<TDBLookupComboBox>(m, "cbFund"), Qt::Key_Tab);
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("40"));
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Return);
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "cbContributor")->text(),
                 QStringLiteral("Cole, Carl")); // repeated
        // The total follows the person here, although the gift is kept under envelope 0.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("40.00"));
        // Posting saves an entry in progress first, so the repeated one is dropped to leave just
        // the saved gift.
        m->Cancel();
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbPostConClick();
        // Joining with a null gives null in SQL, so this text also proves that both columns are
        // filled.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT ENVELOPE || '|' || MEMBERID FROM QVCOP")).toString(),
                 QStringLiteral("0|%1").arg(m_carl));
    }

    // Deleting a gift takes it out of the running totals at once.
    void deletingAGiftTakesItOutOfTheTotals() {
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("10.00"));
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("7.00"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        m->First();
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(), money("17.00"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("17.00"));
        qvtest::TModalWatcher yes(QMessageBox::Yes);
        // Deleting asks first, and the watcher answers Yes.
        m->bbDeleteClick();
        QCOMPARE(Count(dataset(), "QVCON"), 1);
        // The two gifts share date and envelope, so which one stands first is not assumed: the sum
        // left in the table says whether 7.00 or 10.00 should be shown.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edEnvTotal")->text(),
                 money(Sum(dataset(), "QVCON") == Money("7.00") ? "7.00" : "10.00"));
        // One gift is left, so the total of its date and that of its envelope must be the same.
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(),
                 qvtest::Part<QLineEdit>(m, "edEnvTotal")->text());
    }

    // Post asks first; then every gift shown moves, the filter deciding which.
    void postingFromTheWindow() {
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("10.00"));
        AddUnposted(dataset(), 15, 0, m_missions, m_sunday, Money("20.00"));
        // Nobody has envelope 77, so this gift shows what posting does without a giver.
        AddUnposted(dataset(), 77, 0, m_missions, m_sunday, Money("5.00"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        // The first attempt answers No, and all three gifts must stay where they are.
        qvtest::TModalWatcher watcher(QMessageBox::No);
        qvtest::Part<QAction>(m, "bbPostCon")->trigger();
        QCOMPARE(watcher.Texts,
                 QStringList{QStringLiteral("Are you sure you want to post all the contributions?")});
        QCOMPARE(Count(dataset(), "QVCON"), 3);

        // The saved filter of the window in force: the Missions gifts only.
        TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
        // Missions holds the gifts from 15 and 77; the one from 12 belongs to the General Fund.
        root.Children << TFilterNode::MakeCondition(QStringLiteral("FUNDID"), TFilterOperator::Equal,
                                                    {m_missions});
        qvtest::Part<TFilterEditor>(m->FilterDialog, "FilterControl")->Control()->SetCriteria(root);
        // The filter is applied through the dialog's own method without showing the dialog.
        m->FilterDialog->FilterControlApplyFilter();
        QCOMPARE(m->MainDataSet()->RecordCount(), 2);
        watcher.SetAnswer(QMessageBox::Yes);
        qvtest::Part<QAction>(m, "bbPostCon")->trigger();
        QCOMPARE(Count(dataset(), "QVCON"), 1);
        QCOMPARE(Count(dataset(), "QVCOP"), 2);
        // value(0) gives an empty text for an empty list, so a missing message fails the
        // comparison without stopping the program.
        QCOMPARE(m_p->Messages.Informations.value(0), QStringLiteral("2 contribution(s) posted."));
        // The window is empty because the filter is still in force; the gift from envelope 12
        // remains in the table.
        QVERIFY(m->MainDataSet()->IsEmpty());
        // The gifts were entered with member 0. Posting looked up the envelope and stored Bob's
        // key for 15, while 77 stays 0.
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT MEMBERID FROM QVCOP WHERE ENVELOPE = 15")).toInt(),
                 m_bob);
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT MEMBERID FROM QVCOP WHERE ENVELOPE = 77")).toInt(),
                 0);

        // A gift being typed is saved first and posted with the rest.
        qvtest::Part<TFilterEditor>(m->FilterDialog, "FilterControl")->Control()->Clear();
        // Without the filter the remaining gift of 10.00 is shown again and will be posted with
        // the next one.
        m->FilterDialog->FilterControlApplyFilter();
        activate(m);
        m->Insert();
        QTRY_COMPARE(focus(), qvtest::Part<TContributorBox>(m, "edContributor"));
        QTest::keyClicks(qvtest::Part<TContributorBox>(m, "edContributor"), QStringLiteral("12"));
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("2.50"));
        // The gift of 2.50 is still being typed at this moment and has not been saved by the case.
        qvtest::Part<QAction>(m, "bbPostCon")->trigger();
        QCOMPARE(Count(dataset(), "QVCON"), 0);
        // Two gifts from the first round and two now: 20.00 + 5.00 + 10.00 + 2.50 = 37.50.
        QCOMPARE(Count(dataset(), "QVCOP"), 4);
        QCOMPARE(Sum(dataset(), "QVCOP"), Money("37.50"));
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("0.00"));
    }

    // A failure while posting is shown; the batch stays as it was in the window and the table.
    void failedPostingIsShown() {
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("10.00"));
        AddUnposted(dataset(), 15, 0, m_general, m_sunday, Money("20.00"));
        // The trigger refuses envelope 15 alone, so the gift from 12 could be stored by itself.
        // QVCOP being empty afterwards shows that the batch is posted as a whole or not at all.
        db().ExecQuery(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON QVCOP WHEN NEW.ENVELOPE = 15 "
                                      "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbPostConClick();
        // The first text is the question before posting, the second the report of the failure.
        QTRY_COMPARE(watcher.Texts.size(), 2);
        QVERIFY(watcher.Texts[1].contains(QStringLiteral("nothing was changed")));
        QVERIFY(watcher.Texts[1].contains(QStringLiteral("disk I/O error")));
        // Both gifts are still listed and counted, so the treasurer can post again once the cause
        // is gone.
        QCOMPARE(m->MainDataSet()->RecordCount(), 2);
        QCOMPARE(Count(dataset(), "QVCOP"), 0);
        QCOMPARE(qvtest::Part<QLineEdit>(m, "edDateTotal")->text(), money("30.00"));
    }

    // The Print list's one entry runs the list of the batch through the output options.
    void unpostedListFromThePrintButton() {
        AddUnposted(dataset(), 12, 0, m_general, m_sunday, Money("10.00"));
        QPointer<TContributionManager> m = entryWindow();
        QVERIFY(m);
        const QString out = m_p->Dir.filePath(QStringLiteral("batch.pdf"));
        QString caption;
        qvtest::TModalWatcher watcher;
        // Stands in for the user in the output options and rejects other dialogs, so that none can
        // hold up the run. The lambda uses out and caption by reference; both are declared before
        // the watcher and outlive it.
        watcher.OnDialog = [&](QDialog* d) {
            auto* setup = qobject_cast<TTSSetupForm*>(d);
            if (!setup)
                return d->reject();
            caption = setup->windowTitle();
            qvtest::Part<QRadioButton>(setup, "FileRB")->click();
            // The format is found by its description, so the case does not depend on its place in
            // the list.
            qvtest::Part<QComboBox>(setup, "cboxFormat")
                ->setCurrentIndex(
                    qvtest::Part<QComboBox>(setup, "cboxFormat")
                        ->findText(ReportFormats::ByExtension(QStringLiteral("pdf"))->Description));
            qvtest::Part<QLineEdit>(setup, "editFileName")->setText(out);
            qvtest::Part<QPushButton>(setup, "bbOK")->click();
        };
        qvtest::Part<QAction>(m, "acUnpostedContributions")->trigger();
        QCOMPARE(caption, QStringLiteral("Unposted Contributions"));
        // The file may be finished after the command returns. QFileInfo keeps what it has read, so
        // a new one is made for each try; a missing file has size 0.
        QTRY_VERIFY(QFileInfo(out).size() > 0);
    }

    // Posted gifts are corrected, not added; another contributor brings their number and
    // MEMBERID; a deleted fund leaves an empty name; edits leave the stamps alone.
    void correctingPostedGifts() {
        AddPosted(dataset(), 12, m_ann, m_general, m_sunday, Money("10.00"));
        // No fund has key 99, which leaves this gift as if its fund had been deleted.
        AddPosted(dataset(), 15, m_bob, 99, m_sunday.addDays(7), Money("20.00")); // a fund since deleted
        QPointer<TPostedContributionManager> m = postedWindow();
        QVERIFY(m);
        // Posted gifts come only from posting a batch, so this window has no way to add one.
        QVERIFY(!m->Action(TTSBaseEntry2::bbInsert)->isEnabled());
        QVERIFY(!m->Action(TTSBaseEntry2::bbPrint)->isEnabled());
        // The key that starts a gift in the entry window must do nothing here.
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        QCOMPARE(m->SortBox()->count(), 1);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edEnvelope")->text(), QStringLiteral("12"));
        // The number cannot be typed; it changes only along with the contributor, as checked
        // further down.
        QVERIFY(!qvtest::Part<TDBEdit>(m, "edEnvelope")->isEnabled());
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "edContributor")->text(), QStringLiteral("Adams, Ann"));
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "edFund")->text(), QStringLiteral("General Fund"));

        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->setFocus();
        qvtest::Part<TDBCurrencyEdit>(m, "edAmount")->selectAll();
        QTest::keyClicks(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), QStringLiteral("11.25"));
        QTest::keyClick(qvtest::Part<TDBCurrencyEdit>(m, "edAmount"), Qt::Key_Tab);
        qvtest::Part<TDBLookupComboBox>(m, "edContributor")->setFocus();
        // One letter finds Baker, Bob in the list of names.
        QTest::keyClicks(qvtest::Part<TDBLookupComboBox>(m, "edContributor"), QStringLiteral("B"));
        {
            // Lives only for this block, so that a single watcher answers the deletion later.
            // Joining the texts makes an unexpected message readable in the failure.
            qvtest::TModalWatcher none;
            m->bbPostClick();
            QCOMPARE(none.Texts.join(QLatin1Char(10)), QString());
        }
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "edContributor")->text(), QStringLiteral("Baker, Bob"));
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        // The dataset is new, so the gift added first has COID 1.
        auto q =
            db().OpenQuery(QStringLiteral("SELECT ENVELOPE, MEMBERID, AMOUNT, CHANGED, CHANGEDBY FROM QVCOP "
                                          "WHERE COID = 1"));
        QVERIFY(q->next());
        // Picking Bob must replace both the number, 12 by 15, and the MEMBERID; one without the
        // other would give the gift two givers.
        QCOMPARE(q->value(0).toInt(), 15);
        QCOMPARE(q->value(1).toInt(), m_bob);
        QCOMPARE(TCurrency::FromUnits(q->value(2).toLongLong()), Money("11.25"));
        // CHANGED and CHANGEDBY stay null, since edits of posted gifts are not stamped.
        QVERIFY(q->value(3).isNull() && q->value(4).isNull());

        m->Next();
        // An unknown fund shows neither its bare key 99 nor a leftover name from the gift before.
        QCOMPARE(qvtest::Part<TDBLookupComboBox>(m, "edFund")->text(), QString());
        QVERIFY(!qvtest::Part<TDBLookupComboBox>(m, "edFund")->Value().isValid());
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbDeleteClick();
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("Delete this record?")});
        // The second gift is gone and the corrected one remains.
        QCOMPARE(Count(dataset(), "QVCOP"), 1);
        m->close();
        QTRY_VERIFY(!m);
    }

    void fundsSetup() {
        // Written past the module, so ACTIVE and TAXDEDUCT get no defaults and the form has to
        // cope with a fund lacking both.
        db().ExecQuery(QStringLiteral("INSERT INTO QVCOF (FUNDNO, DESCR) VALUES ('900', 'Old Appeal')"));
        QPointer<TCoFundsForm> m =
            m_w->ShowAlone(new TCoFundsForm(m_p->Globals, m_p->Messages, Contributions(dataset())));
        QVERIFY(m);
        QStringList sorts;
        for (int i = 0; i < m->SortBox()->count(); ++i)
            sorts << m->SortBox()->itemText(i);
        QCOMPARE(sorts, QStringList({"Description", "Fund #"}));
        QVERIFY(!m->Action(TTSBaseEntry2::bbFilter)->isEnabled());
        QVERIFY(!m->Action(TTSBaseEntry2::bbPrint)->isEnabled());
        // The funds are shown by description: General Fund, Missions, Old Appeal.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edDescription")->text(), QStringLiteral("General Fund"));
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edDescription")->text(), QStringLiteral("Missions"));
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edDescription")->text(),
                 QStringLiteral("Old Appeal")); // saved without the flags
        QVERIFY(!qvtest::Part<TDBCheckBox>(m, "cbActive")->isChecked() &&
                !qvtest::Part<TDBCheckBox>(m, "cbTaxDeductible")->isChecked());
        // A fund started in the form has both flags on, unlike the one inserted by SQL above.
        m->Insert();
        QVERIFY(qvtest::Part<TDBCheckBox>(m, "cbActive")->isChecked() &&
                qvtest::Part<TDBCheckBox>(m, "cbTaxDeductible")->isChecked());
        QTRY_COMPARE(focus(), qvtest::Part<TDBEdit>(m, "edNumber"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edNumber"), QStringLiteral("400"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edDescription"), QStringLiteral("Benevolence"));
        m->bbPostClick();
        // One query checks both points: the result is 1 only if the fund was stamped and saved as
        // active.
        QCOMPARE(db().ScalarQuery(
                         QStringLiteral("SELECT ADDEDBY IS NOT NULL AND ACTIVE = 1 FROM QVCOF WHERE FUNDNO = "
                                        "'400'"))
                     .toInt(),
                 1);
        // A fund that gifts were given to is not deleted: it says how many, and asks nothing.
        AddPosted(dataset(), 12, m_ann, m_missions, m_sunday, Money("1.00"));
        AddPosted(dataset(), 15, m_bob, m_missions, m_sunday, Money("2.00"));
        // Two posted gifts and this unposted one must count together as 3, so the check has to
        // look in both tables.
        AddUnposted(dataset(), 12, 0, m_missions, m_sunday, Money("3.00"));
        m->First(); // Benevolence, General Fund, Missions
        m->Next();
        m->Next();
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edDescription")->text(), QStringLiteral("Missions"));
        qvtest::TModalWatcher watcher(QMessageBox::Yes);
        m->bbDeleteClick();
        // The whole list is compared, so the usual question before deleting must not have appeared
        // beside the refusal.
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral(
                                    "This fund is used by 3 contribution(s) and cannot be deleted.")});
        QCOMPARE(db().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOF WHERE FUNDID = ?"), {m_missions})
                     .toInt(),
                 1);
        // One nobody gave to goes, after the question.
        watcher.Texts.clear();
        m->Next(); // Old Appeal
        m->bbDeleteClick();
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("Delete this record?")});
        QCOMPARE(
            db().ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCOF WHERE DESCR = 'Old Appeal'")).toInt(),
            0);
        m->close();
        QTRY_VERIFY(!m);
    }

    // From the Reports menu: everyone, the periods to choose, and a PDF.
    void statementsFromTheReportsMenu() {
        // Dated 1 January of the current year, the gift falls within the year to date on whatever
        // day the test runs.
        AddPosted(dataset(), 12, m_ann, m_general, QDate(QDate::currentDate().year(), 1, 1), Money("10.00"));
        const QString out = m_p->Dir.filePath(QStringLiteral("statements.pdf"));
        // Lets the checks in the dialog run once, and tells afterwards that the form did open.
        bool seen = false;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            auto* form = qobject_cast<TContribReportForm*>(d);
            if (!form || seen)
                return d->reject();
            // Set before the checks because a failed one returns from this lambda only. The form
            // is then still open, and the next tick of the watcher rejects it instead of starting
            // over.
            seen = true;
            const QDate today = QDate::currentDate();
            QCOMPARE(form->windowTitle(), QStringLiteral("Contributions Report"));
            // The proposed range takes in everyone, so no single contributor is shown.
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edBeginEnv")->text(), QStringLiteral("0"));
            QCOMPARE(qvtest::Part<QLineEdit>(form, "edEndEnv")->text(), QStringLiteral("999999"));
            QVERIFY(qvtest::Part<QLineEdit>(form, "edBeginEnv")->isEnabled() &&
                    qvtest::Part<QLineEdit>(form, "edEndEnv")->isEnabled());
            QVERIFY(qvtest::Part<QLineEdit>(form, "edContributor")->isHidden());
            QCOMPARE(qvtest::Part<TDateBox>(form, "edBeginDate")->Date(), QDate(today.year(), 1, 1));
            QCOMPARE(qvtest::Part<TDateBox>(form, "edEndDate")->Date(), today);
            QVERIFY(qvtest::Part<QPlainTextEdit>(form, "edFooterText")
                        ->toPlainText()
                        .endsWith(QStringLiteral("\"intangible religious benefits.\"")));
            // Last year runs over the whole calendar year, 1 January to 31 December; year to date
            // puts the end back to today.
            qvtest::Part<QPushButton>(form, "btnLastYear")->click();
            QCOMPARE(qvtest::Part<TDateBox>(form, "edBeginDate")->Date(), QDate(today.year() - 1, 1, 1));
            QCOMPARE(qvtest::Part<TDateBox>(form, "edEndDate")->Date(), QDate(today.year() - 1, 12, 31));
            qvtest::Part<QPushButton>(form, "btnYTD")->click();
            QCOMPARE(qvtest::Part<TDateBox>(form, "edEndDate")->Date(), today);
            // The spaces are there on purpose: the number must still be read as 12.
            qvtest::Part<QLineEdit>(form, "edBeginEnv")->setText(QStringLiteral(" 12 "));
            qvtest::Part<QLineEdit>(form, "edEndEnv")->setText(QStringLiteral("12"));
            qvtest::Part<QPlainTextEdit>(form, "edFooterText")
                ->setPlainText(QStringLiteral("Thank you for your faithful giving."));
            // Carries the values of the boxes into the statement's selection, which is where the
            // next line looks.
            form->PrepareReport();
            QCOMPARE(form->Statement().Selection.BeginEnvelope, 12);
            form->Statement().EngineOptions.ShowStatus = false;
            // Runs straight to a PDF file, with no output options to answer in between.
            QVERIFY(
                form->RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("pdf"))));
            // The run itself says nothing; the message comes from the separate call below, in the
            // singular for one statement.
            QVERIFY(m_p->Messages.Informations.isEmpty());
            form->TellStatementsMade(); // a file is out of sight: the end of the run is told
            QCOMPARE(
                m_p->Messages.Informations,
                QStringList{QStringLiteral("1 statement saved in %1.").arg(QDir::toNativeSeparators(out))});
            // Cleared so that the check after the command shows that closing the form adds no
            // message of its own.
            m_p->Messages.Informations.clear();
            qvtest::Part<QPushButton>(form, "btnClose")->click();
        };
        m_main->Action(QStringLiteral("acContributionReport"))->trigger();
        // The command returns only when the modal form has closed, so the flag is already settled.
        QVERIFY(seen);
        QVERIFY(m_p->Messages.Informations.isEmpty());
        // Only the reading of the PDF needs this tool. Without it the case is reported as skipped,
        // though the checks above have run.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        // The dash makes pdftotext write the text to its standard output.
        p.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The statement names the giver as "Ann Adams", not in the "Adams, Ann" form of the lists.
        QVERIFY2(text.contains(QStringLiteral("Ann Adams")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Thank you for your faithful giving.")));
    }

    // From the People Manager's Print list: the person's envelope, fixed; by name, the person
    // shown; without an envelope, a message and no dialog; never for anyone but an administrator.
    void statementFromThePeopleManager_data() {
        QTest::addColumn<bool>("byName");
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QString>("person");
        QTest::addColumn<QString>("message");
        // An empty message means that the dialog is expected to open; a text means that it must
        // not.
        QTest::newRow("by envelope") << false << true << "Adams, Ann" << QString();
        QTest::newRow("without envelope") << false << true << "Cole, Carl"
                                          << "An envelope # has not been assigned to this person";
        QTest::newRow("by name") << true << true << "Cole, Carl" << QString();
        QTest::newRow("not an administrator") << false << false << "Adams, Ann"
                                              << "Only an administrator may print contribution statements.";
    }
    // Runs the command for one person and compares two outcomes: the form opened with the person's
    // values fixed, or one message and no form.
    void statementFromThePeopleManager() {
        QFETCH(bool, byName);
        QFETCH(bool, admin);
        QFETCH(QString, person);
        QFETCH(QString, message);
        m_p->Globals.Settings.ContributeByName = byName;
        m_main->Action(QStringLiteral("acPeople"))->trigger();
        auto* people = qobject_cast<TPeopleManager*>(m_main->Manager(TManagerCode::People));
        QVERIFY(people);
        // Moves the manager to the person, as the command works on the record shown.
        QVERIFY(people->MainDataSet()->Locate(QStringLiteral("FULLNAME"), {person}));
        // The right is taken away only after the manager has opened, so it is the command itself
        // that has to refuse.
        m_p->Globals.CurrentUserIsAdmin = admin;
        // Used inside the dialog's loop, and after it only to tell whether a form appeared; the
        // form may be gone by then.
        TContribReportForm* opened = nullptr;
        qvtest::TModalWatcher watcher(QMessageBox::Ok);
        watcher.OnDialog = [&](QDialog* d) {
            opened = qobject_cast<TContribReportForm*>(d);
            if (opened) {
                if (byName) {
                    QVERIFY(qvtest::Part<QLineEdit>(opened, "edContributor")->isVisible() &&
                            !qvtest::Part<QLineEdit>(opened, "edContributor")->isEnabled());
                    QCOMPARE(qvtest::Part<QLineEdit>(opened, "edContributor")->text(), person);
                    QVERIFY(qvtest::Part<QLineEdit>(opened, "edBeginEnv")->isHidden());
                    // Carl is the only person tested by name, so his key is the one expected.
                    QCOMPARE(opened->MemberId(), m_carl);
                } else {
                    QCOMPARE(qvtest::Part<QLineEdit>(opened, "edBeginEnv")->text(), QStringLiteral("12"));
                    QCOMPARE(qvtest::Part<QLineEdit>(opened, "edEndEnv")->text(), QStringLiteral("12"));
                    // Both ends of the range hold 12 and cannot be changed, so no other person's
                    // statement can be made from here.
                    QVERIFY(!qvtest::Part<QLineEdit>(opened, "edBeginEnv")->isEnabled() &&
                            !qvtest::Part<QLineEdit>(opened, "edEndEnv")->isEnabled());
                }
            }
            // The form is closed unprinted in every row, since only its opening state matters.
            d->reject();
        };
        qvtest::Part<QAction>(people, "acContributionsReport")->trigger();
        QCOMPARE(opened != nullptr, message.isEmpty());
        // A refusal may come as a message box or through the program's messages. Joining the lists
        // accepts either way but still demands exactly one text.
        QCOMPARE(watcher.Texts + m_p->Messages.Errors,
                 message.isEmpty() ? QStringList() : QStringList{message});
    }

    // The File command, shown to administrators: Cancel changes nothing; Continue removes and
    // says how many.
    void removingDuplicatesFromTheFileMenu() {
        // Three equal gifts from Ann. Bob's below has the same fund, date and amount but another
        // giver, so it is not a duplicate.
        for (int i = 0; i < 3; ++i)
            AddPosted(dataset(), 12, m_ann, m_general, m_sunday, Money("10.00"));
        AddPosted(dataset(), 15, m_bob, m_general, m_sunday, Money("10.00"));
        QAction* command = m_main->Action(QStringLiteral("acRemoveDuplicates"));
        m_main->UpdateMainMenus();
        QVERIFY(command->isVisible() && command->isEnabled());
        // Decides between the two openings of the form: the first is cancelled, the second
        // continued.
        bool continued = false;
        QString text;
        qvtest::TModalWatcher watcher(QMessageBox::Ok);
        watcher.OnDialog = [&](QDialog* d) {
            auto* form = qobject_cast<TRemoveContributionsForm*>(d);
            if (!form)
                return d->reject();
            // Copied while the form is open, because the comparison comes after it has closed.
            text = qvtest::Part<QLabel>(form, "lbText")->text();
            QCOMPARE(form->windowTitle(), QStringLiteral("Remove Duplicate Contributions"));
            if (!continued) {
                continued = true;
                qvtest::Part<QPushButton>(form, "btnCancel")->click();
            } else {
                qvtest::Part<QPushButton>(form, "btnContinue")->click();
            }
        };
        command->trigger();
        // Cancel leaves all four gifts in place.
        QCOMPARE(Count(dataset(), "QVCOP"), 4);
        QVERIFY(text.startsWith(QStringLiteral("This feature will remove duplicate contribution entries")));
        command->trigger();
        // One of Ann's three stays along with Bob's, so 2 of the 4 are removed.
        QCOMPARE(Count(dataset(), "QVCOP"), 2);
        QCOMPARE(m_p->Messages.Informations,
                 QStringList{QStringLiteral("2 of 4 contributions were removed!")});

        m_p->Globals.CurrentUserIsAdmin = false;
        m_main->UpdateMainMenus();
        QVERIFY(!command->isVisible());
        // A hidden action can still be triggered from code, so the command has to check the right
        // itself and answer with an error.
        command->trigger();
        QCOMPARE(m_p->Messages.Errors,
                 QStringList{QStringLiteral("Only an administrator may remove duplicate contributions.")});
    }
};

// Runs this class on QApplication, which widgets need, after the folders and the platform have
// been set up.
QV_TEST_MAIN(TestContributionWindows)
#include "tst_contributionwindows.moc"
