/*
 * Drives the status codes manager, the filter dialog, the selection lists form and the main
 * window's setup and web actions through their widgets, then checks the database, the settings and
 * the recorded messages. Each test gets its own main window from init(), which cleanup() destroys
 * again, so the raw pointers kept beside it are good only between the two. A modal dialog blocks
 * the call that opens it, so a test that must act inside one hands a handler to a TModalWatcher
 * first and checks the outcome once the call returns.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TSetupForm.h"
#include "people/model/TdmPeople.h"
#include "people/ui/TSelectListForm.h"
#include "people/ui/TStatusCodesSetup.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TDBCheckBox.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {
// A manager that counts the main window's selection-list steps.
class TListsManager : public TTSBaseEntry2 {
public:
    // Takes over the table as the manager's main data set, so this stand-alone manager can be
    // opened by the main window like a regular one.
    TListsManager(TQVGlobals& g, TUserMessages& m, std::unique_ptr<TTable> table) : TTSBaseEntry2(g, m) {
        SetMainDataSet(std::move(table));
    }
    // Both overrides only record their name and leave out the base class's work; the order of the
    // entries in Steps is what the test reads.
    void StoreSelectionLists() override { Steps << QStringLiteral("store"); }
    void LoadSelectionLists() override { Steps << QStringLiteral("load"); }
    QStringList Steps;
};

// Wraps a dialog handler so that it acts on the first dialog only and rejects later ones, which
// keeps an unexpected second dialog from blocking the test. The flag is shared because copies of a
// std::function copy the lambda's captures: with a plain bool each copy would count for itself. It
// is set before act runs, so a dialog opened from inside act is rejected as well.
std::function<void(QDialog*)> once(std::function<void(QDialog*)> act) {
    auto done = std::make_shared<bool>(false);
    return [done, act](QDialog* d) {
        if (*done) {
            d->reject();
            return;
        }
        *done = true;
        act(d);
    };
}
} // namespace

// The status codes window, the Selection Lists dialog and how the main window opens them.
class TestCodesWindows : public QObject {
    Q_OBJECT

private:
    // Owns the whole fixture; the three pointers below it are borrowed from its members and dangle
    // once it is reset.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TdmFilters* m_filters = nullptr;
    TMainForm* m_main = nullptr;

    // Reads column 0 from top to bottom. A cell without an item counts as an empty string, so
    // blank rows stay visible to the comparisons.
    QStringList rows(const QTableWidget* grid) {
        QStringList list;
        for (int r = 0; r < grid->rowCount(); ++r)
            list << (grid->item(r, 0) ? grid->item(r, 0)->text() : QString());
        return list;
    }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        // A failed check returns from init() before the pointers are taken, and Qt Test then skips
        // the test function itself.
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_filters = m_w->Filters.get();
        m_main = m_w->Main.get();
        // The main window calls this hook for its Selection Lists action. exec() returns only when
        // the form is closed, so the steps the main window runs afterwards see the finished edits.
        m_main->SelectionListsDialog = [this](QWidget* parent) {
            TSelectListForm dialog(m_p->Globals.Settings.Lists, m_p->Messages, parent);
            dialog.exec();
        };
    }
    void cleanup() { m_w.reset(); }

    void statusCodesWindow() {
        auto* codes = qobject_cast<TStatusCodesSetup*>(m_main->OpenManager(TManagerCode::StatusCodes));
        QVERIFY(codes);
        QCOMPARE(codes->windowTitle(), QStringLiteral("Status Codes Setup"));
        // The window starts in DESCR order, which is why the first record shown further down is
        // "Attender".
        QCOMPARE(codes->MainDataSet()->IndexName(), QStringLiteral("DESCR"));
        QCOMPARE(codes->SortBox()->count(), 1);
        QCOMPARE(codes->SortBox()->itemText(0), QStringLiteral("Description"));
        QVERIFY(!codes->SortBox()->isEnabled());
        QVERIFY(!codes->ToolBar()->actions().contains(codes->Action(TTSBaseEntry2::bbSearch)));
        QVERIFY(!codes->Action(TTSBaseEntry2::bbPrint)->isEnabled());
        QCOMPARE(qvtest::Part<TDBEdit>(codes, "edDescription")->text(), QStringLiteral("Attender"));
        QVERIFY(
            !qvtest::Part<TDBCheckBox>(codes, "cbVisitor")->isChecked()); // an empty value shows unchecked
        // A new code is no visitor code and gets its stamps.
        codes->Insert();
        QVERIFY(!qvtest::Part<TDBCheckBox>(codes, "cbVisitor")->isChecked());
        qvtest::Part<TDBEdit>(codes, "edDescription")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBEdit>(codes, "edDescription"), QStringLiteral("Guest"));
        qvtest::Part<TDBCheckBox>(codes, "cbVisitor")->click();
        codes->bbPostClick();
        // The condition on ADDED makes one query check both things: the row is found only if it
        // was stamped, and its VISITOR value must then be 1.
        QCOMPARE(m_p->Database
                     ->ScalarQuery(QStringLiteral(
                         "SELECT VISITOR FROM QVCodes WHERE DESCR = 'Guest' AND ADDED IS NOT NULL"))
                     .toInt(),
                 1);
    }

    void aCodeInUseIsRefusedBeforeTheQuestion() {
        // The person gets the code's id by looking up its description, so the test doesn't depend
        // on how ids are numbered. Exactly one person uses the code, hence "1 person" in the
        // expected text.
        m_p->Database->ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, STATUSID) "
                           "SELECT 'Lee', CODEID FROM QVCodes WHERE DESCR = 'Attender'"));
        auto* codes = qobject_cast<TStatusCodesSetup*>(m_main->OpenManager(TManagerCode::StatusCodes));
        QCOMPARE(qvtest::Part<TDBEdit>(codes, "edDescription")->text(), QStringLiteral("Attender"));
        qvtest::TModalWatcher watcher;
        // Ctrl+D is sent to the edit that shows the record, so the window's delete shortcut is
        // tested along with the rule.
        QTest::keyClick(qvtest::Part<TDBEdit>(codes, "edDescription"), Qt::Key_D, Qt::ControlModifier);
        // The whole list is compared: a confirmation question shown before or after the refusal
        // would add a second text and fail here.
        QCOMPARE(watcher.Texts,
                 QStringList{QStringLiteral("This status code is used by 1 person and cannot be deleted.")});
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCodes")).toInt(), 3);
    }

    void filterOfAManagerSurvivesARestart() {
        auto* codes = qobject_cast<TTSBaseEntry2*>(m_main->OpenManager(TManagerCode::StatusCodes));
        QVERIFY(codes && codes->FilterDialog);
        QCOMPARE(codes->MainDataSet()->RecordCount(), 3);
        QCOMPARE(codes->Action(TTSBaseEntry2::bbFilter)->text(), QStringLiteral("Filter"));
        qvtest::TModalWatcher watcher;
        // The handler has to be in place before Filter() is called, because that call doesn't
        // return until the dialog is closed.
        watcher.OnDialog = once([&](QDialog* d) {
            auto* dialog = qobject_cast<TTSFilterDialog*>(d);
            if (!dialog)
                return d->reject();
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Status Codes Setup"));
            TFilterEditor* editor = qvtest::Part<TFilterEditor>(dialog, "FilterControl");
            QTreeWidgetItem* row = editor->AddCondition();
            auto* field = static_cast<QComboBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColField));
            field->setCurrentIndex(field->findText(QStringLiteral("Visitor Code")));
            // The value widget is fetched after the field has been chosen and is ticked only if it
            // is a check box. The condition then reads Visitor Code = true.
            if (auto* box =
                    qobject_cast<QCheckBox*>(editor->Tree()->itemWidget(row, TFilterEditor::ColValue)))
                box->setChecked(true);
            qvtest::Part<QPushButton>(dialog, "btnOK")->click();
        });
        codes->Filter();
        // Of the three codes only "Visitor" has the visitor mark, so the count drops from 3 to 1
        // and the button's text shows that a filter is on.
        QCOMPARE(codes->MainDataSet()->RecordCount(), 1);
        QCOMPARE(codes->Action(TTSBaseEntry2::bbFilter)->text(), QStringLiteral("Filter (on)"));
        // Closed and opened again (as after a restart): the saved filter is in force at once.
        QVERIFY(m_main->RememberManagers());
        // The window is looked up anew and the old pointer isn't used after RememberManagers(). No
        // call to Filter() follows, so the single record can come only from the stored filter.
        auto* again = qobject_cast<TTSBaseEntry2*>(m_main->OpenManager(TManagerCode::StatusCodes));
        QVERIFY(again);
        QCOMPARE(again->MainDataSet()->RecordCount(), 1);
        QCOMPARE(again->MainDataSet()->FieldByName(QStringLiteral("DESCR"))->AsString(),
                 QStringLiteral("Visitor"));
        QCOMPARE(again->Action(TTSBaseEntry2::bbFilter)->text(), QStringLiteral("Filter (on)"));
    }

    // A stored filter with a condition that no longer loads is never applied in part (that
    // would select more than the user chose), and is not written back unless the user changes it.
    void aFilterThatDoesNotLoadIsNotWidened_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("said");
        // Starts a filter whose first condition is good and leaves the children array open; a row
        // adds one bad condition and closes it with "]}}". If the good half were applied alone,
        // DESCR contains "i" would already switch filtering on.
        const QByteArray head(
            "{\"format\":\"QuorvelFilter\",\"version\":1,\"root\":{\"join\":\"and\",\"children\":["
            "{\"field\":\"DESCR\",\"op\":\"contains\",\"values\":[\"i\"]},");
        QTest::newRow("field gone") << head + "{\"field\":\"NOPE\",\"op\":\"equal\",\"values\":[1]}]}}"
                                    << "a condition on \"NOPE\", which is not offered";
        QTest::newRow("unknown operator")
            << head + "{\"field\":\"VISITOR\",\"op\":\"sorta\",\"values\":[true]}]}}"
            << "with an unknown operator";
        QTest::newRow("missing value") << head + "{\"field\":\"VISITOR\",\"op\":\"equal\",\"values\":[]}]}}"
                                       << "with a wrong number of values";
        // Doesn't use the shared head: the text breaks off in the middle of a key, so it isn't
        // valid JSON at all.
        QTest::newRow("broken text") << QByteArray("{\"format\":\"QuorvelFilter\",\"root\":{\"jo")
                                     << "is not in a form this program reads";
    }
    void aFilterThatDoesNotLoadIsNotWidened() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, said);
        // Has to be stored before the manager is opened, since the filter is read and the warning
        // raised while it opens.
        TdmFilters::SaveFilter(m_filters->Database(), QStringLiteral("StatusCodeSetup"), stored);
        auto* codes = qobject_cast<TTSBaseEntry2*>(m_main->OpenManager(TManagerCode::StatusCodes));
        QVERIFY(codes);
        QCOMPARE(m_p->Messages.Warnings.size(), 1);
        QVERIFY2(m_p->Messages.Warnings.first().contains(said), qPrintable(m_p->Messages.Warnings.first()));
        QVERIFY(!codes->MainDataSet()->Filtered());
        QCOMPARE(codes->Action(TTSBaseEntry2::bbFilter)->text(), QStringLiteral("Filter"));
        // The dialog opened and closed with OK, unchanged, writes nothing back.
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = once([](QDialog* d) {
            if (auto* dialog = qobject_cast<TTSFilterDialog*>(d))
                qvtest::Part<QPushButton>(dialog, "btnOK")->click();
            else
                d->reject();
        });
        codes->Filter();
        QVERIFY(m_main->RememberManagers());
        // Compares the raw bytes, so even a tidied-up rewrite of the same conditions would be
        // noticed. The key must be the one used for saving above.
        QCOMPARE(TdmFilters::LoadFilter(m_filters->Database(), QStringLiteral("StatusCodeSetup")), stored);
    }

    void householdItemsAreNeverOffered() {
        auto* people = m_p->Dataset->Find<TdmPeople>();
        QVERIFY(people);
        std::unique_ptr<TTable> table = people->NewPeopleTable();
        // The lookups must be on the table before BindDataSet(), as the dialog's filter items are
        // built from the bound table. The table is declared before the dialog and so outlives it.
        TdmPeople::AddHouseholdLookups(*table);
        TTSFilterDialog dialog(&m_filters->Database(), m_p->Messages);
        dialog.BindDataSet(table.get());
        QStringList before;
        for (const TFilterItem& i :
             std::as_const(qvtest::Part<TFilterEditor>(dialog, "FilterControl")->Control()->Items))
            before << i.Caption.toUpper();
        // Shows that the household items were there to begin with; without this the checks for
        // their absence could pass on an empty list.
        QVERIFY(before.contains(QStringLiteral("CITY")));
        dialog.RemoveHouseholdItems();
        QStringList after;
        for (const TFilterItem& i :
             std::as_const(qvtest::Part<TFilterEditor>(dialog, "FilterControl")->Control()->Items))
            after << i.Caption.toUpper();
        for (const char* c : {"ADDRESS 1", "ADDRESS 2", "CITY", "STATE/PROVINCE", "POSTAL CODE", "COUNTRY",
                              "HOME PHONE", "MAILING NAME", "SALUTATION"})
            QVERIFY2(!after.contains(QLatin1String(c)), c);
        // Nine captions are listed above and exactly nine items must go, so removing one field too
        // many fails too.
        QCOMPARE(after.size(), before.size() - 9);
        QVERIFY(after.contains(QStringLiteral("STATUS")));
    }

    void selectionListsEditingRules() {
        // A reference to the live settings: the form writes its edits into these lists, which is
        // how the test sees them without asking the form.
        TSelectionLists& lists = m_p->Globals.Settings.Lists;
        lists.Titles = {QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Dr.")};
        lists.Cities = {QStringLiteral("Springfield")};
        TSelectListForm form(lists, m_p->Messages);
        QCOMPARE(form.windowTitle(), QStringLiteral("Selection Lists"));
        QCOMPARE(qvtest::Part<QButtonGroup>(form, "rgLists")->buttons().size(), 19);
        // Button ids select the list: 0 is Titles, shown at the start, and 3, clicked later, is
        // Cities.
        QCOMPARE(qvtest::Part<QButtonGroup>(form, "rgLists")->checkedId(), 0);
        QCOMPARE(rows(qvtest::Part<QTableWidget>(form, "grdList")), lists.Titles);
        // Up on the first row and Down on the last change nothing.
        qvtest::Part<QTableWidget>(form, "grdList")->setCurrentCell(0, 0);
        qvtest::Part<QPushButton>(form, "btnUp")->click();
        qvtest::Part<QTableWidget>(form, "grdList")->setCurrentCell(2, 0);
        qvtest::Part<QPushButton>(form, "btnDown")->click();
        QCOMPARE(rows(qvtest::Part<QTableWidget>(form, "grdList")),
                 (QStringList{QStringLiteral("Mr."), QStringLiteral("Mrs."), QStringLiteral("Dr.")}));
        // Up moves the text and the focus with it.
        qvtest::Part<QPushButton>(form, "btnUp")->click();
        // The focus was still on row 2 after the Down that did nothing, so "Dr." trades places
        // with "Mrs." and the focus follows it to row 1.
        QCOMPARE(rows(qvtest::Part<QTableWidget>(form, "grdList")),
                 (QStringList{QStringLiteral("Mr."), QStringLiteral("Dr."), QStringLiteral("Mrs.")}));
        QCOMPARE(qvtest::Part<QTableWidget>(form, "grdList")->currentRow(), 1);
        // Add gives an empty row at the end; one stays empty, one gets a text.
        qvtest::Part<QPushButton>(form, "btnAdd")->click();
        QCOMPARE(qvtest::Part<QTableWidget>(form, "grdList")->rowCount(), 4);
        QCOMPARE(qvtest::Part<QTableWidget>(form, "grdList")->currentRow(), 3);
        qvtest::Part<QPushButton>(form, "btnAdd")->click();
        // The second Add made row 4; row 3 stays blank on purpose. Deleting row 0 then removes
        // "Mr." and leaves "Dr.", "Mrs.", a blank and "Rev.".
        qvtest::Part<QTableWidget>(form, "grdList")->item(4, 0)->setText(QStringLiteral("Rev."));
        qvtest::Part<QTableWidget>(form, "grdList")->setCurrentCell(0, 0);
        qvtest::Part<QPushButton>(form, "btnDelete")->click();
        // Choosing another list stores the edited one without its empty rows.
        qvtest::Part<QButtonGroup>(form, "rgLists")->button(3)->click();
        QCOMPARE(lists.Titles,
                 (QStringList{QStringLiteral("Dr."), QStringLiteral("Mrs."), QStringLiteral("Rev.")}));
        QCOMPARE(rows(qvtest::Part<QTableWidget>(form, "grdList")), lists.Cities);
        qvtest::Part<QPushButton>(form, "btnAdd")->click();
        qvtest::Part<QPushButton>(form, "btnClose")->click();
        // Closing stores the current list under the same rule as switching does: the blank row
        // just added is dropped.
        QCOMPARE(lists.Cities, QStringList{QStringLiteral("Springfield")});
    }

    void mainWindowWrapsTheSetupDialogs() {
        qvtest::TModalWatcher watcher;
        // No manager open: OK says nothing.
        watcher.OnDialog = once([](QDialog* d) {
            if (auto* setup = qobject_cast<TSetupForm*>(d)) {
                qvtest::Part<QLineEdit>(setup, "edAbsentDays")->setText(QStringLiteral("14"));
                setup->accept();
            }
        });
        m_main->Action(QStringLiteral("acGeneralSetup"))->trigger();
        QCOMPARE(m_p->Globals.Settings.AbsentDays, 14);
        QVERIFY(m_p->Messages.Informations.isEmpty());
        // Written at once, not only when the program ends.
        QFile ini(m_p->Globals.SettingsFileName());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(ini.readAll()).contains(QLatin1String("AbsentDays=14")));
        // The manager is made up front so that the test keeps a pointer to it and can read Steps
        // later. The factory below returns this same object instead of making a new one.
        auto* manager = new TListsManager(
            m_p->Globals, m_p->Messages, std::make_unique<TTable>(*m_p->Database, QStringLiteral("QVCodes")));
        QVector<TManagerKind> kinds = ManagerKinds();
        for (TManagerKind& k : kinds)
            if (k.Code == TManagerCode::Meetings)
                k.Create = [manager](TMainForm&) -> TManagerWindow* { return manager; };
        // The changed kinds must be set before OpenManager(), which uses the Meetings entry's
        // factory to get its window.
        m_main->SetManagerKinds(kinds);
        QCOMPARE(m_main->OpenManager(TManagerCode::Meetings), manager);
        // A fresh once() is needed because the earlier one is used up and would reject this
        // dialog, while the message is expected after OK.
        watcher.OnDialog = once([](QDialog* d) { d->accept(); });
        m_main->Action(QStringLiteral("acGeneralSetup"))->trigger();
        QCOMPARE(m_p->Messages.Informations,
                 QStringList{QStringLiteral(
                     "You may need to close and reopen manager windows for changes to take effect")});
        // Selection Lists: open managers give their lists back before and reload them after.
        bool shown = false;
        watcher.OnDialog = once([&](QDialog* d) {
            shown = qobject_cast<TSelectListForm*>(d) != nullptr;
            // Checked while the dialog is open: the store step has run and the load step hasn't.
            // The flag shown proves afterwards that this handler ran at all.
            QCOMPARE(manager->Steps, QStringList{QStringLiteral("store")});
            d->reject();
        });
        m_main->Action(QStringLiteral("acSelectionLists"))->trigger();
        QVERIFY(shown);
        QCOMPARE(manager->Steps, (QStringList{QStringLiteral("store"), QStringLiteral("load")}));
    }

    void webPagesWithoutABrowserSaySo() {
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH"), browser = qgetenv("BROWSER");
        // With PATH pointing to an empty directory and BROWSER unset, no browser program can be
        // found by name.
        qputenv("PATH", empty.path().toUtf8());
        qunsetenv("BROWSER");
        m_main->Action(QStringLiteral("acWebSite"))->trigger();
        m_main->Action(QStringLiteral("acSupportTicket"))->trigger();
        // The environment is put back before the comparison, since a failed QCOMPARE returns at
        // once and would leave the changed PATH to later tests.
        qputenv("PATH", path);
        // qgetenv() gives an empty result for an unset variable too, so in that case BROWSER
        // simply stays unset.
        if (!browser.isEmpty())
            qputenv("BROWSER", browser);
        // Two equal entries, one for each action triggered above.
        QCOMPARE(m_p->Messages.Errors, QStringList(2, QStringLiteral("No web browser installed!")));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QV_TEST_MAIN(TestCodesWindows)
#include "tst_codeswindows.moc"
