/*
 * Drives a small record manager, its find, search, browse and print windows and the main window
 * through key presses, mouse clicks and direct calls, then checks table states, grid lines and
 * what the database holds. Before each test init() builds a program with a new dataset of two test
 * tables, and cleanup() drops it afterwards. Most tests get a manager from openManager(), add rows
 * through its main table and read results back from widgets, models or SQL. Managers and tables
 * refer to the program's globals and database, so they have to be gone before cleanup() runs; as
 * locals of the test methods they are.
 */
#include "QvDialogScript.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "app/QVManagers.h"
#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "core/model/TZipArchive.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TNewDataSetForm.h"
#include "core/ui/TOpenDataSetForm.h"
#include "core/ui/TSaveDatasetForm.h"
#include "shared/model/TBrowseGroups.h"
#include "shared/model/TBrowseProxy.h"
#include "shared/model/TGridReport.h"
#include "shared/ui/TBrowseForm.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TDBMemo.h"
#include "shared/ui/TFilterHeader.h"
#include "shared/ui/TFindForm.h"
#include "shared/ui/TGridPrintForm.h"
#include "shared/ui/TSearchForm.h"
#include "shared/ui/TTSBaseEntry2.h"
#include "shared/ui/TTableGrid.h"

#include "shared/ui/TDateBox.h"
#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Gives the dataset its two tables: QVThings, which the manager edits, and QVGifts, which the
// nested grouping test reads for its money column.
class TdmThings : public TDataModule {
public:
    using TDataModule::TDataModule;
    QString ModuleName() const override { return QStringLiteral("TdmThings"); }
    QVector<TTableSpec> TableSpecs() const override {
        TTableDef d;
        d.TableName = QStringLiteral("QVThings");
        // The tests address grid columns by number in this order: THINGID 0, NAME 1, BORN 2, NOTES
        // 3. Adding or moving a field here shifts those numbers. The length of 20 for NAME is also
        // what the paste test expects the edit box to cut to.
        d.Add(QStringLiteral("THINGID"), TFieldType::AutoInc)
            .Add(QStringLiteral("NAME"), TFieldType::String, 20)
            .Add(QStringLiteral("BORN"), TFieldType::Date)
            .Add(QStringLiteral("NOTES"), TFieldType::Memo);
        // The primary index has an empty name, so SetIndexName(QString()) selects record number
        // order. GetIndexCaption() has no caption for it, which keeps it out of the sort box.
        d.AddIndex(QString(), QStringLiteral("THINGID"), ixPrimary)
            .AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"), ixCaseInsensitive)
            .AddIndex(QStringLiteral("BORN"), QStringLiteral("BORN"));
        TTableDef gifts;
        gifts.TableName = QStringLiteral("QVGifts");
        // The same numbering holds here: FUND is column 1, GIVER 2 and AMOUNT 3. AMOUNT is a
        // currency field, which is what makes the group footers add it up.
        gifts.Add(QStringLiteral("GIFTID"), TFieldType::AutoInc)
            .Add(QStringLiteral("FUND"), TFieldType::String, 20)
            .Add(QStringLiteral("GIVER"), TFieldType::String, 20)
            .Add(QStringLiteral("AMOUNT"), TFieldType::Currency);
        gifts.AddIndex(QString(), QStringLiteral("GIFTID"), ixPrimary);
        return {TTableSpec{d, {}}, TTableSpec{gifts, {}}};
    }
};

// A small manager: a name, a date and a rule that a name is needed.
class TThingsManager : public TTSBaseEntry2 {
public:
    // Builds the table and its rule, hands the table to the base class, then lays out one editor
    // for each field but the record number. The records become usable after Start(), which
    // openManager() calls.
    TThingsManager(TQVGlobals& g, TUserMessages& m, TDatabase& db) : TTSBaseEntry2(g, m) {
        setWindowTitle(QStringLiteral("Things Manager"));
        auto table = std::make_unique<TTable>(db, QStringLiteral("QVThings"));
        // The rule sits on the table and not on the window, so it also holds for records that
        // addThing() posts without touching an editor. Throwing stops the post and leaves the
        // record in its Insert or Edit state. Rows put in with plain SQL go round it, which is how
        // some tests get a record with no name.
        table->BeforePost << [](TTable& t) {
            if (t[QStringLiteral("NAME")].IsNull())
                throw EQvError(QStringLiteral("A name is needed"));
        };
        // The table's ownership passes to the base class here, so later code reaches it through
        // MainDataSet().
        SetMainDataSet(std::move(table));
        // The default index decides the order the records are walked in and the first choice of
        // the sort box.
        DefaultIndex = QStringLiteral("NAME");
        KeyField = QStringLiteral("THINGID");
        auto* layout = new QVBoxLayout(Client());
        // Each editor is tied to a field by name through DataSource1 and is a child of Client(),
        // which deletes it. The raw pointers kept below are for the tests to type into.
        Name = new TDBEdit(DataSource1, QStringLiteral("NAME"), Client());
        Born = new TDBDateEdit(DataSource1, QStringLiteral("BORN"), Client());
        Notes = new TDBMemo(DataSource1, QStringLiteral("NOTES"), Client());
        layout->addWidget(Name);
        layout->addWidget(Born);
        layout->addWidget(Notes);
        SetToolbarButtons({bbFirst, bbPrior, bbNext, bbLast, Separator, bbInsert, bbChange, bbDelete,
                           Separator, bbPost, bbCancel, Separator, bcIndexSelect, bbFind, bbSearch, bbBrowse,
                           bbHelp});
    }
    // An empty answer means the index is not offered to the user. Of the three indexes the primary
    // one falls through to it, so the sort box has two lines.
    QString GetIndexCaption(const QString& index) override {
        if (index == QLatin1String("NAME"))
            return QStringLiteral("Name");
        if (index == QLatin1String("BORN"))
            return QStringLiteral("Birth Date");
        return QString();
    }
    // Leaves a trace that the window's own hook ran, so that a test can tell one call from none or
    // from two.
    void BeforePostRecord() override { Log << QStringLiteral("window before-post"); }
    TDBEdit* Name;
    TDBDateEdit* Born;
    TDBMemo* Notes;
    QStringList Log;
};

// Behaves exactly like its base class. Q_OBJECT gives it a class name of its own in Qt's
// meta-object system, where TThingsManager, lacking the macro, reports that of its nearest base
// class that has it. The layout test uses it as a second kind of manager.
class TOtherManager : public TThingsManager {
    Q_OBJECT
public:
    using TThingsManager::TThingsManager;
};

} // namespace

// The base entry window, its find, search and browse windows, and the main window's
// managing of them, driven as a user would.
class TestBaseEntry : public QObject {
    Q_OBJECT

private:
    // Owns the globals, messages, dataset, database and temporary folder that the tests use. It is
    // replaced for each test, so settings changed in one do not reach the next.
    std::unique_ptr<qvtest::TTestProgram> m_p;

    // Returns null when Start() fails. The caller owns the window, so it is destroyed when the
    // test method ends, ahead of the program it refers to.
    std::unique_ptr<TThingsManager> openManager() {
        auto m = std::make_unique<TThingsManager>(m_p->Globals, m_p->Messages, *m_p->Database);
        if (!m->Start())
            return nullptr;
        m->show();
        return m;
    }
    // The manager's browse window, opened and shown; none when it did not show.
    static TBrowseForm* shownBrowse(TThingsManager& m) {
        // Waits until the window is really on screen, because the tests that use this go on to
        // click at pixel positions or compare window places, which need a finished layout.
        m.Browse();
        TBrowseForm* browse = m.BrowseWindow();
        browse->show();
        return QTest::qWaitForWindowExposed(browse) ? browse : nullptr;
    }
    // Adds a record through the table, so the rules on it apply, and posts it at once. Without a
    // valid date BORN is not set at all.
    void addThing(TTable& t, const QString& name, const QDate& born = QDate()) {
        t.Insert();
        t[QStringLiteral("NAME")].SetValue(name);
        if (born.isValid())
            t[QStringLiteral("BORN")].SetValue(born);
        t.Post();
    }

private Q_SLOTS:
    // The module factories have to be in place before Open(), since the dataset opened there is
    // the one that must contain the test tables. QV_SOURCE_DIR comes from the build.
    void init() {
        m_p = std::make_unique<qvtest::TTestProgram>(QStringLiteral(QV_SOURCE_DIR));
        m_p->Dataset->ModuleFactories = {
            [](TdmDatabase& db, TQVGlobals&) { return std::make_unique<TdmThings>(db); }};
        QVERIFY(m_p->Open());
    }
    // Dropping the program here, not at the next init(), also covers the last test.
    void cleanup() { m_p.reset(); }

    // Walks one record through Insert, Browse, Edit and back to Browse by keys alone: Ctrl+A
    // inserts, F10 posts and Esc cancels. The buttons must follow the state at each step.
    void keysDriveTheRecordStates() {
        auto m = openManager();
        QVERIFY(m);
        TTable& t = *m->MainDataSet();
        QTest::keyClick(m->Name, Qt::Key_A, Qt::ControlModifier); // Insert
        QCOMPARE(t.State(), TDataSetState::Insert);
        QVERIFY(m->Action(TTSBaseEntry2::bbPost)->isEnabled());
        QVERIFY(!m->Action(TTSBaseEntry2::bbInsert)->isEnabled());
        m->Name->setFocus();
        QTest::keyClicks(m->Name, QStringLiteral("Alpha"));
        // The field already has the text while the record is still unposted, so typing reaches the
        // table key by key and not first at F10.
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Alpha"));
        QTest::keyClick(m->Name, Qt::Key_F10);
        QCOMPARE(t.State(), TDataSetState::Browse);
        QCOMPARE(t.RecordCount(), 1);
        // Comparing the whole list shows that one post ran the window's hook exactly once.
        QCOMPARE(m->Log, QStringList{QStringLiteral("window before-post")});
        // Typing starts editing by itself; Esc throws the change away.
        QTest::keyClicks(m->Name, QStringLiteral("X"));
        QCOMPARE(t.State(), TDataSetState::Edit);
        QTest::keyClick(m->Name, Qt::Key_Escape);
        QCOMPARE(t.State(), TDataSetState::Browse);
        QCOMPARE(m->Name->text(), QStringLiteral("Alpha"));
        QVERIFY(!m->Action(TTSBaseEntry2::bbPost)->isEnabled());
        // The keys belong to the commands, so the hints show them.
        QAction* next = m->Action(TTSBaseEntry2::bbNext);
        // Three key combinations share the Next command, and Ctrl+PageDown is one that the tool
        // tip must name. The text is made with NativeText because key names are written
        // differently on each platform.
        QCOMPARE(next->shortcuts().size(), 3);
        QVERIFY(next->toolTip().contains(
            QKeySequence(Qt::CTRL | Qt::Key_PageDown).toString(QKeySequence::NativeText)));
    }

    // A misspelt command name is reported and gets a command that does nothing.
    void aMisspeltCommandIsReportedNotACrash() {
        TMainForm main(m_p->Globals, m_p->Messages, *m_p->Dataset, *m_p->Database);
        // The expected message has to be announced before the call that logs it. QTest then also
        // fails the test if the message does not come, so this line checks the report as well as
        // silencing it.
        QTest::ignoreMessage(QtCriticalMsg, "The main window has no command named acNewDatset");
        QAction* misspelt = main.Action(QStringLiteral("acNewDatset"));
        QVERIFY(misspelt && !misspelt->isEnabled());
        QVERIFY(misspelt != main.Action(QStringLiteral("acNewDataset")));
    }

    // While a saved record is being edited the move buttons stay as the position says, and a
    // move saves the edit first.
    void moveButtonsWhileEditing() {
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        for (const char* n : {"Alpha", "Beta", "Gamma"})
            addThing(t, QLatin1String(n));
        // By name the order is Alpha, Beta, Gamma, so First and Next stop on the middle record,
        // where moves in both directions are possible.
        m->First();
        m->Next();
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Beta"));
        m->Name->setFocus();
        // End puts the caret behind the text, so the typed letter gives "Betax". That still sorts
        // between Alpha and Gamma, and the next record after the save is Gamma as before.
        QTest::keyClick(m->Name, Qt::Key_End);
        QTest::keyClicks(m->Name, QStringLiteral("x"));
        QCOMPARE(t.State(), TDataSetState::Edit);
        for (auto b :
             {TTSBaseEntry2::bbFirst, TTSBaseEntry2::bbPrior, TTSBaseEntry2::bbNext, TTSBaseEntry2::bbLast})
            QVERIFY(m->Action(b)->isEnabled());
        // Next is pressed with the edit still open. The state going back to Browse shows the post,
        // and the Locate further down shows that the new name was stored.
        m->Action(TTSBaseEntry2::bbNext)->trigger();
        QCOMPARE(t.State(), TDataSetState::Browse);
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Gamma"));
        // Gamma is the last of the three, so the button goes back to following the position.
        QVERIFY(!m->Action(TTSBaseEntry2::bbNext)->isEnabled());
        QVERIFY(t.Locate(QStringLiteral("NAME"), {QStringLiteral("Betax")}));
    }

    void changeButtonGuardsEditing() {
        // The setting is made before the manager is opened, so the window is built with it in
        // force.
        m_p->Globals.Settings.ShowChangeButton = true;
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        addThing(t, QStringLiteral("Beta"));
        QVERIFY(m->Name->isReadOnly());
        // With the Change button in use the editors stay read-only until it is pressed, so these
        // keys must not start an edit the way they do in keysDriveTheRecordStates().
        QTest::keyClicks(m->Name, QStringLiteral("X"));
        QCOMPARE(t.State(), TDataSetState::Browse);
        QVERIFY(m->Action(TTSBaseEntry2::bbChange)->isEnabled());
        // Ctrl+Shift+C is the key of the Change command. Once editing has begun, the command is
        // disabled and the editors accept text.
        QTest::keyClick(m->Name, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(t.State(), TDataSetState::Edit);
        QVERIFY(!m->Action(TTSBaseEntry2::bbChange)->isEnabled());
        QVERIFY(!m->Name->isReadOnly());
    }

    // Closing a window with an open record tries to post it first. If the post is refused the
    // close is refused too, so that the typed data is not lost.
    void closingPostsAndARefusedRecordKeepsTheWindow() {
        // The watcher answers message boxes that come up and keeps their texts. It has to exist
        // before the first box does, because a modal box nobody answers would hold the test up.
        qvtest::TModalWatcher watcher;
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        m->Insert();
        m->Born->setFocus();
        // Typing a date makes the new record a changed one while NAME is still empty, which is the
        // case the table's rule refuses.
        QTest::keyClicks(m->Born, QStringLiteral("2001-02-03"));
        QVERIFY(!m->close()); // no name: the rule refuses, the window stays
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("A name is needed")});
        QCOMPARE(t.State(), TDataSetState::Insert);
        m->Name->setFocus();
        QTest::keyClicks(m->Name, QStringLiteral("Gamma"));
        // The unique_ptr owns this window. If closing it also deleted it, the pointer would delete
        // it a second time at the end of the test.
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        QVERIFY(m->close());
        // Asks the database itself, since the table object could show a value that has not been
        // stored.
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT NAME FROM QVThings")).toString(),
                 QStringLiteral("Gamma"));
    }

    void deleteAsksFirst() {
        // The first answer is No, so the key press must bring up the question and leave the
        // record. The answer is then switched to Yes and the same command is run by a direct call.
        qvtest::TModalWatcher watcher(QMessageBox::No);
        auto m = openManager();
        addThing(*m->MainDataSet(), QStringLiteral("Delta"));
        QTest::keyClick(m->Name, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("Delete this record?")});
        QCOMPARE(m->MainDataSet()->RecordCount(), 1);
        watcher.SetAnswer(QMessageBox::Yes);
        m->bbDeleteClick();
        QCOMPARE(m->MainDataSet()->RecordCount(), 0);
    }

    void sortBoxShowsCaptionsOnly() {
        auto m = openManager();
        QComboBox* sort = m->SortBox();
        QCOMPARE(sort->count(), 2);
        QCOMPARE(sort->itemText(0), QStringLiteral("Name"));
        QCOMPARE(sort->itemText(1), QStringLiteral("Birth Date"));
        QCOMPARE(sort->currentIndex(), 0); // the default index
        QVERIFY(sort->isEnabled());
        // Emits the combo box's signal for a choice made by the user. Setting the current index in
        // code would not emit activated(), so the handler that changes the index would not run.
        sort->activated(1);
        QCOMPARE(m->MainDataSet()->IndexName(), QStringLiteral("BORN"));
    }

    // The Find window works on the field of the index in use: a date box for BORN, a text box with
    // a list of keys for NAME.
    void findOnADateGoesToTheNearestRecord() {
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        addThing(t, QStringLiteral("Early"), QDate(1990, 1, 1));
        addThing(t, QStringLiteral("Late"), QDate(2010, 1, 1));
        // The index must be chosen before TFindForm is made, as the window takes its kind from it.
        // That is why a second window is built for NAME below.
        SelectIndex(t, QStringLiteral("BORN"));
        t.First();
        TFindForm find(t, m.get());
        QVERIFY(find.IsDateKind());
        // The box starts with the date of the current record, here Early after First().
        QCOMPARE(find.DateBox()->Date(), QDate(1990, 1, 1));
        // No record has this date. It is about ten years and five months after Early and nine
        // years and seven months before Late, so Late is both the next record and the closer one.
        find.DateBox()->SetDate(QDate(2000, 6, 1));
        find.Apply();
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Late"));

        SelectIndex(t, QStringLiteral("NAME"));
        TFindForm byName(t, m.get());
        QVERIFY(!byName.IsDateKind());
        // The tester goes through the model behind the drop-down and turns any broken rule of Qt's
        // item models into a test failure.
        QAbstractItemModelTester keys(byName.TextBox()->model(),
                                      QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(byName.TextBox()->count(), 2);
        // Part of a name is enough: "Ea" has no exact match and leads to Early.
        byName.TextBox()->setEditText(QStringLiteral("Ea"));
        byName.Apply();
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Early"));
    }

    void searchWrapsFromTheLastRecord() {
        qvtest::TModalWatcher watcher;
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        addThing(t, QStringLiteral("Apple"));
        addThing(t, QStringLiteral("Banana"));
        addThing(t, QStringLiteral("Cherry"));
        // Starting from Cherry, the last by name, there is nothing further on to find, so Apple
        // can be reached only by wrapping round to the start.
        t.Last();
        TSearchForm* search = TSearchForm::ShowFor(m.get());
        QCOMPARE(TSearchForm::ShowFor(m.get()), search); // one Search window only
        // The text is looked for inside the field as well: "ppl" is neither the start nor the end
        // of Apple.
        search->TextEdit()->setText(QStringLiteral("ppl"));
        search->FindNext();
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Apple"));
        search->TextEdit()->setText(QStringLiteral("kiwi"));
        // A search without a match shows a message and leaves the manager on the record it had.
        search->FindFirst();
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("No record found")});
        QCOMPARE(t[QStringLiteral("NAME")].AsString(), QStringLiteral("Apple"));
        search->close();
    }

    // The one Search window searches the manager that asked for it last, and closes with it.
    void searchFollowsTheManagerThatAsked() {
        auto first = openManager();
        auto second = openManager();
        TTable& a = *first->MainDataSet();
        for (const char* n : {"Apple", "Banana", "Cherry"})
            addThing(a, QLatin1String(n));
        // The second manager was opened before these rows were added through the first one's
        // table, so it has to read them anew.
        second->MainDataSet()->Refresh();
        a.First();
        second->MainDataSet()->First();
        TSearchForm* search = TSearchForm::ShowFor(first.get());
        QCOMPARE(TSearchForm::ShowFor(second.get()), search);
        QCOMPARE(search->Owner(), second.get());
        // keyClicks() types into whatever text is there, so the box is emptied first.
        search->TextEdit()->clear();
        QTest::keyClicks(search->TextEdit(), QStringLiteral("cherr"));
        QTest::mouseClick(search->findChild<QPushButton*>(QStringLiteral("btnFindFirst")), Qt::LeftButton);
        // The manager that asked last moves and the other stays on Apple. Typing "cherr" in small
        // letters finds Cherry, so case is ignored.
        QCOMPARE((*second->MainDataSet())[QStringLiteral("NAME")].AsString(), QStringLiteral("Cherry"));
        QCOMPARE(a[QStringLiteral("NAME")].AsString(), QStringLiteral("Apple"));
        // QPointer turns null when the window is deleted. The check therefore holds both if the
        // Search window is destroyed with its manager and if it is merely hidden.
        const QPointer<TSearchForm> alive(search);
        second.reset();
        QVERIFY(alive.isNull() || !alive->isVisible());
        first.reset();
    }

    // Changes a width and hides a column, closes the window and expects both back in a new one.
    // Then it checks the reset, a manager of another class, and the export.
    void browseKeepsItsLayoutPerManager() {
        auto m = openManager();
        addThing(*m->MainDataSet(), QStringLiteral("Echo"));
        m->Browse();
        TBrowseForm* browse = m->BrowseWindow();
        QVERIFY(browse);
        QCOMPARE(browse->Grid()->model()->columnCount(), 4);
        // 211 is an unlikely default width, so finding it again means that it was kept. Column 1
        // is NAME and column 3 NOTES.
        browse->Grid()->horizontalHeader()->resizeSection(1, 211);
        browse->Grid()->horizontalHeader()->setSectionHidden(3, true);
        browse->close();
        // The closed window goes away once the event loop has run, so this waits until the manager
        // has none. Browsing earlier could find the old window and prove nothing about the stored
        // layout.
        QTRY_VERIFY(!m->BrowseWindow());
        m->Browse();
        QCOMPARE(m->BrowseWindow()->Grid()->horizontalHeader()->sectionSize(1), 211);
        QVERIFY(m->BrowseWindow()->Grid()->horizontalHeader()->isSectionHidden(3));
        m->BrowseWindow()->ResetColumns();
        QVERIFY(!m->BrowseWindow()->Grid()->horizontalHeader()->isSectionHidden(3));

        // The width 211 was kept when the first manager's window closed. A manager of another
        // class must not pick it up.
        TOtherManager other(m_p->Globals, m_p->Messages, *m_p->Database);
        QVERIFY(other.Start());
        other.Browse();
        QVERIFY(other.BrowseWindow()->Grid()->horizontalHeader()->sectionSize(1) != 211);

        // Spreadsheet export is a real workbook.
        const QString file = m_p->Dir.filePath(QStringLiteral("grid.xlsx"));
        QString error;
        QVERIFY2(m->BrowseWindow()->SaveToSpreadsheet(file, &error), qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // An xlsx workbook is a zip archive, and such an archive starts with the letters PK.
        QVERIFY(f.read(2) == "PK");
    }

    // With "Load All Records" up the grid holds the rows it has read, more as it scrolls or as the
    // manager moves on, and a click on a heading sorts those rows.
    void browseWithoutLoadingAllSortsTheRowsRead() {
        auto m = openManager();
        TDatabase& db = *m_p->Database;
        // One transaction for the thousand rows avoids a commit for each. The numbers are padded
        // to four digits, N0000 to N0999, so that order by name equals order by number.
        db.BeginTransaction();
        for (int i = 0; i < 1000; ++i)
            db.ExecQuery(QStringLiteral("INSERT INTO QVThings (NAME) VALUES (?)"),
                         {QStringLiteral("N%1").arg(i, 4, 10, QLatin1Char('0'))});
        db.Commit();
        // The rows were added by SQL behind the table's back, so it has to read them again before
        // the manager can go to the first.
        m->MainDataSet()->Refresh();
        m->First();
        TBrowseForm* browse = shownBrowse(*m);
        QVERIFY(browse);
        QCOMPARE(browse->Grid()->model()->rowCount(), 1000);
        // The click goes to the button that the tool bar made for the action, so the test takes
        // the path a user does. Loading all is on to begin with, and one click turns it off.
        QTest::mouseClick(browse->findChild<QToolBar*>()->widgetForAction(
                              browse->findChild<QAction*>(QStringLiteral("btnLoadAllRecords"))),
                          Qt::LeftButton);
        QVERIFY(!browse->LoadAllRecords());
        QAbstractItemModel* model = browse->Grid()->model();
        const int read = model->rowCount();
        // How many rows are read depends on the height of the grid, so the test asks for some but
        // not all and uses the number found in what follows.
        QVERIFY2(read > 0 && read < 1000, qPrintable(QString::number(read)));
        // Sorted descending by name: the highest name read comes first, not the highest of all.
        QHeaderView* header = browse->Grid()->horizontalHeader();
        const int nameColumn = 1;
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
        // Clicking the heading sorts, and clicking it again turns the order round. The first click
        // may give ascending order, so a second is made when needed.
        if (header->sortIndicatorOrder() != Qt::DescendingOrder)
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
        // The manager stands on the first record by name, so the rows read are the lowest names.
        // With 60 rows read they run from N0000 to N0059, and N0059 must be on top.
        QCOMPARE(model->index(0, nameColumn).data().toString(),
                 QStringLiteral("N%1").arg(read - 1, 4, 10, QLatin1Char('0')));
        // The manager's Last brings the last record into the grid.
        m->Last();
        // Getting to the last record means reading all the rows before it. Sorted downwards, N0999
        // then comes first, and the grid's current row follows the manager to row 0.
        QCOMPARE(model->rowCount(), 1000);
        QCOMPARE(model->index(0, nameColumn).data().toString(), QStringLiteral("N0999"));
        QCOMPARE(browse->Grid()->currentIndex().row(), 0);
    }

    // "Load All Records" up and down again, ten times, grouped or not: the window stays, and the
    // record being typed in the manager is still there to be saved.
    void loadAllRecordsTurnedOffAndOnKeepsTheEdit_data() {
        // The column name has to match the one QFETCH asks for in the test itself.
        QTest::addColumn<bool>("grouped");
        QTest::newRow("plain") << false;
        QTest::newRow("grouped") << true;
    }
    void loadAllRecordsTurnedOffAndOnKeepsTheEdit() {
        QFETCH(bool, grouped);
        auto m = openManager();
        for (const char* name : {"Alpha", "Beta", "Gamma"})
            addThing(*m->MainDataSet(), QLatin1String(name));
        m->First();
        TBrowseForm* browse = shownBrowse(*m);
        QVERIFY(browse);
        if (grouped)
            browse->GroupBy(1);
        // The new record is typed but not posted, so it exists only in the table's edit buffer
        // while the grid's rows are thrown away and read again.
        m->Insert();
        m->Name->setFocus();
        QTest::keyClicks(m->Name, QStringLiteral("Delta"));
        QWidget* button = browse->findChild<QToolBar*>()->widgetForAction(
            browse->findChild<QAction*>(QStringLiteral("btnLoadAllRecords")));
        // Loading all starts on, so the first click (i = 0) turns it off and the second (i = 1)
        // turns it on. It is on after each odd i, and after ten clicks it is back where it began.
        for (int i = 0; i < 10; ++i) {
            QTest::mouseClick(button, Qt::LeftButton);
            QCOMPARE(browse->LoadAllRecords(), i % 2 == 1);
        }
        QVERIFY(browse->isVisible());
        QCOMPARE(browse->Grid()->model()->rowCount() > 0, true);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Insert);
        QCOMPARE(m->Name->text(), QStringLiteral("Delta"));
        // Saves what is still pending and reports success. The count in the database then shows
        // that the name was stored once, neither lost nor doubled.
        QVERIFY(m->PostPending());
        QCOMPARE(
            m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVThings WHERE NAME = 'Delta'"))
                .toInt(),
            1);
    }

    // Two workstations show the same record; the other saves a change first. What this one types
    // over the values it still shows is refused with the other's values, in a box, a memo and a
    // grid cell alike, and the other's save stays.
    void aStaleScreenIsRefusedWithTheOthersValues_data() {
        QTest::addColumn<QString>("editor");
        QTest::newRow("bound box") << "box";
        QTest::newRow("memo") << "memo";
        QTest::newRow("grid cell") << "grid";
    }
    // Runs once for each kind of editor. The record is stored, both tables read it, a second
    // connection changes it, and then the old text still on screen is typed over and saved.
    void aStaleScreenIsRefusedWithTheOthersValues() {
        QFETCH(QString, editor);
        qvtest::TModalWatcher watcher(QMessageBox::Cancel); // keep editing
        auto m = openManager();
        TTable& t = *m->MainDataSet();
        t.Insert();
        t[QStringLiteral("NAME")].SetValue(QStringLiteral("Homemaker"));
        t[QStringLiteral("NOTES")].SetValue(QStringLiteral("Visited"));
        t.Post();
        // The grid has a table of its own on the same database, opened after the record was
        // posted. It is built in all three runs but shown only in the grid run, so that its window
        // does not take the focus from the manager.
        TTable gridTable(*m_p->Database, QStringLiteral("QVThings"));
        gridTable.Open();
        TTableGrid grid(&gridTable);
        grid.SetColumns({{QStringLiteral("NAME"), QStringLiteral("Name")}});
        grid.SetEditable(true);
        // Refused grid edits are reported by this signal, whose first argument is the message. The
        // box and the memo report theirs in a message box, which the watcher catches.
        QSignalSpy refused(&grid, &TTableGrid::EditRefused);
        if (editor == QLatin1String("grid")) {
            grid.show();
            QVERIFY(QTest::qWaitForWindowExposed(&grid));
        }
        // The other workstation: a connection of its own to the same file.
        TdmDatabase other(QStringLiteral("other"));
        other.OpenDataset(m_p->Globals.CurrentDataset);
        // There is a single record, so the update needs no condition. It changes both fields, and
        // neither of the two open tables reads it before the typing starts.
        other.ExecQuery(
            QStringLiteral("UPDATE QVThings SET NAME = 'Homemaker B-edit', NOTES = 'Visited B-edit'"));
        const QString field =
            editor == QLatin1String("memo") ? QStringLiteral("NOTES") : QStringLiteral("NAME");
        const QString theirs = editor == QLatin1String("memo") ? QStringLiteral("Visited B-edit")
                                                               : QStringLiteral("Homemaker B-edit");
        if (editor == QLatin1String("grid")) {
            const QModelIndex cell = grid.model()->index(0, 0);
            QCOMPARE(cell.data().toString(), QStringLiteral("Homemaker")); // what the screen shows
            grid.setCurrentIndex(cell);
            // F2 opens the editor inside the cell. The editor is then the widget with the focus,
            // and it must not be the grid itself or the keys would go to the wrong place.
            QTest::keyClick(grid.viewport(), Qt::Key_F2);
            QWidget* box = QApplication::focusWidget();
            QVERIFY(box && box != &grid);
            QTest::keyClick(box, Qt::Key_End);
            qvtest::typeInto(box, QStringLiteral(" A-edit"));
            // Tab leaves the cell and thereby commits the edit, which is when the stored record is
            // compared with what was shown.
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(refused.size(), 1);
            QVERIFY2(refused.first().first().toString().contains(theirs),
                     qPrintable(refused.first().first().toString()));
            QCOMPARE(grid.model()->index(0, 0).data().toString(), theirs); // the row shows what is stored
        } else {
            // The two members have different pointer types, so one is cast to QWidget* to give the
            // conditional expression a common type.
            QWidget* box = editor == QLatin1String("memo") ? static_cast<QWidget*>(m->Notes) : m->Name;
            box->setFocus();
            // In a memo End goes to the end of the line and Ctrl+End to the end of the text, so
            // each kind of editor gets its own key.
            QTest::keyClick(box, Qt::Key_End,
                            editor == QLatin1String("memo") ? Qt::ControlModifier : Qt::NoModifier);
            qvtest::typeInto(box, QStringLiteral(" A-edit"));
            QTest::keyClick(box, Qt::Key_F10);
            QCOMPARE(watcher.Texts, QStringList{QStringLiteral("This record was changed by another user")});
            QVERIFY2(watcher.Details.first().contains(theirs), qPrintable(watcher.Details.first()));
            QVERIFY(!watcher.Details.first().contains(QStringLiteral("Changed"))); // no stamps listed
            QCOMPARE(t.State(), TDataSetState::Edit); // the edit stays to be settled
            // The user's text is kept in full, built on the value that was on screen: "Homemaker
            // A-edit" here, while the database holds "Homemaker B-edit".
            QCOMPARE(t[field].AsString(), editor == QLatin1String("memo")
                                              ? QStringLiteral("Visited A-edit")
                                              : QStringLiteral("Homemaker A-edit"));
        }
        // A column name cannot be bound as a query parameter, so it is put into the text of the
        // statement. The other workstation's value must be there in all three runs.
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT %1 FROM QVThings").arg(field)).toString(),
                 theirs);
        // Once the record shown is what is stored, the same typing saves.
        if (editor != QLatin1String("grid")) {
            // Cancel drops the refused edit and shows the record as it is now stored. An edit
            // begun from there has nothing newer against it. The result, "Homemaker B-edit A", has
            // 18 characters and fits the field's 20.
            m->Cancel();
            QCOMPARE(m->Name->text(), QStringLiteral("Homemaker B-edit"));
            m->Name->setFocus();
            QTest::keyClick(m->Name, Qt::Key_End);
            qvtest::typeInto(m->Name, QStringLiteral(" A"));
            QTest::keyClick(m->Name, Qt::Key_F10);
            QCOMPARE(t.State(), TDataSetState::Browse);
            QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT NAME FROM QVThings")).toString(),
                     QStringLiteral("Homemaker B-edit A"));
        }
    }

    // Pasted into a saved record: text longer than the box holds is cut with a word said, and a
    // NUL pasted into the notes is not stored.
    void pastedTextIsSaidToBeCutAndNoNULIsStored() {
        auto m = openManager();
        addThing(*m->MainDataSet(), QStringLiteral("Alpha"));
        m->First();
        // 29 characters long, so the tool tip must say "Only the first 20 of the 29 characters",
        // and "A name far longer th" is what gets stored.
        const QString longName = QStringLiteral("A name far longer than twenty");
        QGuiApplication::clipboard()->setText(longName);
        m->Name->setFocus();
        // With the old name selected the paste replaces it. Otherwise the five letters of Alpha
        // would use up part of the 20.
        m->Name->selectAll();
        QTest::keyClick(m->Name, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(QToolTip::text().contains(
                     QStringLiteral("Only the first 20 of the %1 characters").arg(longName.size())),
                 qPrintable(QToolTip::text()));
        // QString can hold a NUL in the middle of a text, so the clipboard carries both parts with
        // the NUL between them.
        QGuiApplication::clipboard()->setText(QStringLiteral("Line one") + QChar(0) +
                                              QStringLiteral("hidden"));
        m->Notes->setFocus();
        QTest::keyClick(m->Notes, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClick(m->Notes, Qt::Key_V, Qt::ControlModifier);
        // The memo still shows the NUL at this point, so it must be taken out on the way from the
        // editor to the database.
        QVERIFY(m->Notes->toPlainText().contains(QChar(0))); // as pasted
        // Nothing was posted after the name was pasted, so this one F10 stores both fields.
        QTest::keyClick(m->Notes, Qt::Key_F10);
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT NAME FROM QVThings")).toString(),
                 longName.left(20));
        const QString notes =
            m_p->Database->ScalarQuery(QStringLiteral("SELECT NOTES FROM QVThings")).toString();
        // The text on both sides of the NUL must survive. Had it ended the string, "hidden" would
        // be missing.
        QVERIFY2(notes.endsWith(QStringLiteral("Line onehidden")) && !notes.contains(QChar(0)),
                 qPrintable(notes));
    }

    // The first time, the window opens over its manager; once the user has moved it, it opens
    // where they left it.
    void browseOpensOverItsManager() {
        auto m = openManager();
        // A known place and size for the manager make the check below independent of where the
        // window system would have put it.
        m->window()->setGeometry(200, 150, 900, 640);
        TBrowseForm* browse = shownBrowse(*m);
        QVERIFY(browse);
        // Comparing the centre, not the corners, allows a browse window of any size.
        QVERIFY(m->window()->frameGeometry().contains(browse->frameGeometry().center()));
        browse->move(40, 60);
        // Reads the place back because the window system may not put the window exactly where it
        // was asked to.
        const QPoint moved = browse->pos();
        browse->close();
        // The old window has to be destroyed first, so that the second one is new and takes its
        // place from what was kept.
        QTRY_VERIFY(!m->findChild<TBrowseForm*>());
        browse = shownBrowse(*m);
        QVERIFY(browse);
        QCOMPARE(browse->pos(), moved);
    }

    // With every record loaded, a heading's drop-down lists the column's values and shows only
    // the rows of the one chosen; the manager then moves through those rows only.
    void browseFiltersByAColumnsValue() {
        auto m = openManager();
        for (const char* name : {"Alpha", "Beta", "Alpha"})
            addThing(*m->MainDataSet(), QLatin1String(name));
        // The table's rule would refuse a record without a name, so it goes in by SQL. The ids are
        // then Alpha 1, Beta 2, Alpha 3 and the unnamed record 4.
        m_p->Database->ExecQuery(QStringLiteral("INSERT INTO QVThings (NAME) VALUES (NULL)"));
        m->MainDataSet()->Refresh();
        TBrowseForm* browse = shownBrowse(*m);
        QVERIFY(browse);
        QAbstractItemModelTester rowsTester(browse->Proxy(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModel* grid = browse->Grid()->model();
        QCOMPARE(grid->rowCount(), 4);
        // The heading offers its drop-down buttons while all records are loaded, for only then is
        // its list of values complete.
        auto* header = qobject_cast<TFilterHeader*>(browse->Grid()->horizontalHeader());
        QVERIFY(header && header->ButtonsShown());
        const int nameColumn = 1;
        // Opens the drop-down with a click on the button and picks a line of it.
        const auto choose = [&](const QString& line) {
            QStringList offered;
            // The timer is started before the click, so that it can act while the list is open
            // even though the click has not returned yet. It looks for the list every 20 ms.
            QTimer poll;
            poll.setInterval(20);
            connect(&poll, &QTimer::timeout, [&]() {
                QWidget* popup = QApplication::activePopupWidget();
                auto* list = popup ? popup->findChild<QListWidget*>(QStringLiteral("FilterValues")) : nullptr;
                if (!list)
                    return;
                // Stopped before anything is read, so that another tick cannot add the same lines
                // again.
                poll.stop();
                for (int i = 0; i < list->count(); ++i)
                    offered << list->item(i)->text();
                // A line that is not offered closes the list, so a wrong name ends in a failed
                // comparison and not in a test that hangs.
                const QList<QListWidgetItem*> found = list->findItems(line, Qt::MatchExactly);
                if (found.isEmpty())
                    popup->close();
                else
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                      list->visualItemRect(found.first()).center());
            });
            poll.start();
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              header->ButtonRect(nameColumn).center());
            return offered;
        };
        // Two Alphas give one line. The two fixed entries come first and the values follow in
        // order.
        QCOMPARE(choose(QStringLiteral("Alpha")),
                 QStringList({QStringLiteral("(All)"), QStringLiteral("(Blanks)"), QStringLiteral("Alpha"),
                              QStringLiteral("Beta")}));
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(header->sortIndicatorSection(), -1); // the button does not sort
        for (int row = 0; row < 2; ++row)
            QCOMPARE(grid->index(row, nameColumn).data().toString(), QStringLiteral("Alpha"));
        m->First();
        m->Next();
        QCOMPARE((*m->MainDataSet())[QStringLiteral("NAME")].AsString(), QStringLiteral("Alpha"));
        // Records 1 and 3 are the two Alphas. First stops on 1 and Next on 3, so the manager keeps
        // to the filtered rows.
        QCOMPARE((*m->MainDataSet())[QStringLiteral("THINGID")].AsInteger(), 3);
        choose(QStringLiteral("(Blanks)"));
        QCOMPARE(grid->rowCount(), 1);
        choose(QStringLiteral("(All)"));
        QCOMPARE(grid->rowCount(), 4);
    }

    // A heading dragged down onto the rows groups them: closed groups in the order of their
    // values, opened by a double-click, the arrow or the keys; the manager moves through the
    // records in grouped order and opens the group of the record it reaches; the grouping is
    // kept with the layout, and printing and saving show every group open.
    void browseGroupsByADraggedColumn() {
        auto m = openManager();
        // With the unnamed record added below, the ids are Beta 1 and 5, Alpha 2, 4 and 6, Gamma 3
        // and the blank 7. The orders and counts expected later follow from this.
        for (const char* name : {"Beta", "Alpha", "Gamma", "Alpha", "Beta", "Alpha"})
            addThing(*m->MainDataSet(), QLatin1String(name));
        m_p->Database->ExecQuery(QStringLiteral("INSERT INTO QVThings (NAME) VALUES (NULL)"));
        m->MainDataSet()->SetIndexName(QString()); // record number order: ids 1..7
        m->MainDataSet()->Refresh();
        // Leaves the manager on record 1, the first Beta, which decides the group that is open
        // after the drag.
        m->First();
        TBrowseForm* browse = shownBrowse(*m);
        QVERIFY(browse);
        // Both models stay sound while the user groups, opens, filters and moves.
        QAbstractItemModelTester rowsTester(browse->Proxy(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester linesTester(browse->Groups(),
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
        auto* grid = qobject_cast<TBrowseGrid*>(browse->Grid());
        QHeaderView* header = grid->horizontalHeader();
        const int nameColumn = 1;
        // Both points are in the heading's own coordinates: one inside the NAME heading, the other
        // 60 pixels below its lower edge and so over the rows.
        const QPoint heading(header->sectionViewportPosition(nameColumn) + 8, header->height() / 2);
        const QPoint onRows(heading.x() + 30, header->height() + 60);
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, heading);
        // The drag is made in steps, as a real one would be: first just out of the heading, then
        // further down before the button is let go.
        QTest::mouseMove(header->viewport(), QPoint(heading.x(), header->height() + 20));
        QTest::mouseMove(header->viewport(), onRows);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, onRows);
        QCOMPARE(browse->GroupColumns(), QVector<int>{nameColumn});
        QCOMPARE(header->visualIndex(nameColumn), nameColumn); // not moved
        QCOMPARE(header->sortIndicatorSection(), -1);          // not sorted
        QAbstractItemModel* model = grid->model();
        // Reads the grid as a user sees it in the NAME column: the caption for a group's heading
        // line, otherwise the cell's text, which on a footer is the count.
        const auto captions = [&]() {
            QStringList lines;
            for (int row = 0; row < model->rowCount(); ++row) {
                const QModelIndex cell = model->index(row, nameColumn);
                const QString caption = cell.data(TBrowseGroups::CaptionRole).toString();
                lines << (caption.isEmpty() ? cell.data().toString() : caption);
            }
            return lines;
        };
        // The manager's record (the first Beta) keeps its place in an open group.
        QCOMPARE(captions(), QStringList({"NAME: (Blanks) (1)", "NAME: Alpha (3)", "NAME: Beta (2)", "Beta",
                                          "Beta", "Count: 2", "NAME: Gamma (1)"}));
        // The lines before it are the captions of the blanks, Alpha and Beta on rows 0 to 2, so
        // the first Beta is on row 3.
        QCOMPARE(grid->currentIndex().row(), 3);
        // Row 2 is the caption of Beta. Its arrow closes the group and takes away two records and
        // a footer, leaving the four captions.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ArrowRect(2).center());
        QCOMPARE(captions(),
                 QStringList({"NAME: (Blanks) (1)", "NAME: Alpha (3)", "NAME: Beta (2)", "NAME: Gamma (1)"}));
        const auto lineRect = [&](int row) { return grid->visualRect(model->index(row, nameColumn)); };
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, lineRect(1).center());
        QVERIFY(browse->isVisible()); // a caption is not a record to choose
        QCOMPARE(captions(), QStringList({"NAME: (Blanks) (1)", "NAME: Alpha (3)", "Alpha", "Alpha", "Alpha",
                                          "Count: 3", "NAME: Beta (2)", "NAME: Gamma (1)"}));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->ArrowRect(1).center());
        QCOMPARE(model->rowCount(), 4);
        // A click on a caption makes it the current line, and the Right and Left keys then open
        // and close that group.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, lineRect(3).center());
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(captions().mid(3), QStringList({"NAME: Gamma (1)", "Gamma", "Count: 1"}));
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(model->rowCount(), 4);

        // A column filter leaves only the groups of the rows it shows.
        browse->Proxy()->SetColumnFilter(nameColumn, QStringLiteral("Beta"));
        QCOMPARE(captions(), QStringList({"NAME: Beta (2)"}));
        browse->Proxy()->SetColumnFilter(nameColumn, QString());
        QCOMPARE(model->rowCount(), 4);

        // The manager goes through the records in grouped order, groups closed or not.
        m->First();
        QList<int> ids;
        // The seventh Next starts from the last record and has nowhere to go, so the manager must
        // still be on the last row afterwards. At each step the grid's current line has to be a
        // record line with the manager's id.
        for (int i = 0; i < 7; ++i) {
            ids << (*m->MainDataSet())[QStringLiteral("THINGID")].AsInteger();
            const QModelIndex current = grid->currentIndex();
            QCOMPARE(current.data(TBrowseGroups::LineKindRole).toInt(),
                     int(TBrowseGroups::TLineKind::Record));
            QCOMPARE(model->index(current.row(), 0).data().toInt(), ids.last());
            m->Next();
        }
        // The blank record 7, then the Alphas 2, 4 and 6, the Betas 1 and 5, and Gamma 3. Inside a
        // group the record number order is kept.
        QCOMPARE(ids, QList<int>({7, 2, 4, 6, 1, 5, 3}));
        QVERIFY(browse->AtLastRow());
        QVERIFY(!m->findChild<QAction*>(QStringLiteral("bbNext"))->isEnabled());

        // Printed and saved with every group open.
        TGridPrintForm print(m_p->Globals, m_p->Messages, grid, QStringLiteral("Grace Chapel"),
                             QStringLiteral("Things"));
        // First opens the group of the blanks to show record 7, and the click closes it again. The
        // report is thus built while a group is closed on screen.
        m->First();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->ArrowRect(0).center()); // close (Blanks)
        TGridReport report(m_p->Globals.ReportSetup, false);
        print.BuildReport(report);
        // Four groups with a caption and a footer each, and seven records: 15 lines.
        QCOMPARE(report.RowCount, 4 * 2 + 7);
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QStringList texts;
        // Gathers the texts from all pages. They are trimmed so that space put before a line does
        // not matter in the comparison.
        for (const ReportPage& page : doc.Pages)
            for (const ReportItem& item : page.Items)
                if (item.kind == ReportItem::Text)
                    texts << item.text.trimmed();
        for (const char* expected : {"NAME: Alpha (3)", "Count: 3", "Gamma", "NAME: Gamma (1)"})
            QVERIFY2(texts.contains(QLatin1String(expected)), expected);
        const QString file = m_p->Dir.filePath(QStringLiteral("grouped.xlsx"));
        QString error;
        QVERIFY2(browse->SaveToSpreadsheet(file, &error), qPrintable(error));
        TZipArchive zip;
        zip.Open(file);
        const QByteArray strings =
            zip.ReadEntry(zip.IndexOf(QStringLiteral("xl/sharedStrings.xml")), 1 << 20);
        const QByteArray sheet =
            zip.ReadEntry(zip.IndexOf(QStringLiteral("xl/worksheets/sheet1.xml")), 1 << 20);
        QVERIFY(strings.contains("NAME: Beta (2)"));
        QVERIFY(strings.contains("Count: 2"));
        // One row of headings, eight lines of captions and footers and seven records make 16. The
        // blank in the searched text makes sure that only row elements are counted.
        QCOMPARE(sheet.count("<row "), 1 + 4 * 2 + 7);

        // Kept with the layout; "(Reset all Columns)" ungroups.
        browse->close();
        QTRY_VERIFY(!m->BrowseWindow());
        m->Browse();
        browse = m->BrowseWindow();
        QCOMPARE(browse->GroupColumns(), QVector<int>{nameColumn});
        // Four captions, plus one record and one footer: the manager was left on record 7, which
        // is alone in its group.
        QCOMPARE(browse->Grid()->model()->rowCount(), 4 + 2); // the manager's record opens its group
        browse->ResetColumns();
        QVERIFY(browse->GroupColumns().isEmpty());
        QCOMPARE(browse->Grid()->model()->rowCount(), 7);
    }

    // Groups inside groups, each with its count and the totals of its money columns; sorting down
    // by a grouping column turns its groups round.
    void groupsNestCountAndAddUp() {
        // Uses the models without any window, stacked one on the other: table, table model,
        // filtering proxy, groups. Each refers to the one before it, and being locals they are
        // destroyed in the reverse order.
        TDatabase& db = *m_p->Database;
        const QList<std::tuple<const char*, const char*, const char*>> gifts = {
            {"Missions", "Ada", "10.00"},
            {"Building", "Ben", "5.25"},
            {"Missions", "Ben", "2.50"},
            {"Missions", "Ada", "1.00"},
            {"Building", "Ada", "100.00"}};
        // The ids run from 1 to 5 in the order of the list. Amounts are turned into TCurrency and
        // bound as units, the form in which this test writes the currency column.
        for (const auto& [fund, giver, amount] : gifts)
            db.ExecQuery(QStringLiteral("INSERT INTO QVGifts (FUND, GIVER, AMOUNT) VALUES (?, ?, ?)"),
                         {QLatin1String(fund), QLatin1String(giver),
                          TCurrency::FromString(QLatin1String(amount)).Units()});
        TTable table(db, QStringLiteral("QVGifts"));
        table.Open();
        TTableModel model(&table);
        TBrowseProxy rows(&model, nullptr);
        TBrowseGroups groups(&rows, nullptr);
        QAbstractItemModelTester rowsTester(&rows, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester groupsTester(&groups,
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        const int fund = 1, giver = 2, amount = 3;
        groups.SetGroupColumns({fund, giver});
        groups.ExpandAll(true);
        QStringList shown;
        // Turns each line into one text: the id for a record, the count and totals for a footer,
        // the caption for a heading. A record line's Row is a row of the proxy and not of the
        // groups model.
        for (const TBrowseGroups::TLine& line : groups.AllLines())
            shown << (line.Kind == TBrowseGroups::TLineKind::Record
                          ? rows.index(line.Row, 0).data().toString()
                      : line.Kind == TBrowseGroups::TLineKind::Footer ? groups.FooterText(line)
                                                                      : line.Text);
        // Two levels give two outer and four inner groups, each with a caption and a footer. With
        // five records that makes 17 lines. Ada's two gifts to Missions are 10.00 + 1.00 = 11.00,
        // and with Ben's 2.50 the fund has 13.50.
        QCOMPARE(shown,
                 QStringList({"FUND: Building (2)", "GIVER: Ada (1)", "5", "Count: 1   AMOUNT: 100.00",
                              "GIVER: Ben (1)", "2", "Count: 1   AMOUNT: 5.25", "Count: 2   AMOUNT: 105.25",
                              "FUND: Missions (3)", "GIVER: Ada (2)", "1", "4", "Count: 2   AMOUNT: 11.00",
                              "GIVER: Ben (1)", "3", "Count: 1   AMOUNT: 2.50", "Count: 3   AMOUNT: 13.50"}));
        QCOMPARE(groups.rowCount(), shown.size());
        // The grid's footer shows a total under its column.
        const int lastFooter = groups.rowCount() - 1;
        // The last line is the footer of the outer group Missions, so its AMOUNT cell has the
        // total of the whole fund.
        QCOMPARE(groups.index(lastFooter, amount).data().toString(), QStringLiteral("13.50"));

        groups.ExpandAll(false);
        // With everything closed, just the two outer captions are left. The inner ones are hidden
        // inside them.
        QCOMPARE(groups.rowCount(), 2);
        groups.sort(fund, Qt::DescendingOrder);
        QCOMPARE(groups.index(0, 0).data(TBrowseGroups::CaptionRole).toString(),
                 QStringLiteral("FUND: Missions (3)"));
        // Reaching a record opens the groups around it, and only those.
        const int line =
            groups.RevealRecord(groups.RecordPosition(rows.mapFromSource(model.index(4, 0)).row()));
        // The position goes through each model in turn: row 4 of the table model is record 5, the
        // proxy gives its own row for it, and the groups model gives the place in grouped order.
        // The result is the line it is shown on.
        QCOMPARE(groups.index(line, 0).data().toInt(), 5);
        // Two outer captions, two givers under Building, then record 5 with its footer and the
        // footer of Building: seven lines.
        QCOMPARE(groups.rowCount(), 2 + 2 + 1 + 1 + 1); // Missions closed; Building, Ada open
        // A record whose value changes moves to its new group.
        table.First();
        // Record 1 goes from Missions to Building, so the counts change from 3 and 2 to 2 and 3.
        table.Edit();
        table[QStringLiteral("FUND")].SetValue(QStringLiteral("Building"));
        table.Post();
        // Keeps the outer captions only, as the inner groups that happen to be open do not matter
        // here. The descending order set earlier still holds, so Missions stays first.
        QStringList captions;
        for (int row = 0; row < groups.rowCount(); ++row)
            if (groups.LineKind(row) == TBrowseGroups::TLineKind::Caption &&
                groups.index(row, 0).data(TBrowseGroups::LevelRole) == 0)
                captions << groups.index(row, 0).data(TBrowseGroups::CaptionRole).toString();
        QCOMPARE(captions, QStringList({"FUND: Missions (2)", "FUND: Building (3)"}));

        // Filtered, a record added and one deleted, the grouping given up.
        rows.SetColumnFilter(giver, QStringLiteral("Ada"));
        // Ada gave the gifts 1, 4 and 5.
        QCOMPARE(groups.RecordCount(), 3);
        rows.ClearColumnFilters();
        // The filter is cleared before the insert, otherwise the new record's giver would keep it
        // out of the count. The five records become six, and five again after the deletion.
        table.Insert();
        table[QStringLiteral("FUND")].SetValue(QStringLiteral("Outreach"));
        table[QStringLiteral("GIVER")].SetValue(QStringLiteral("Cy"));
        table.Post();
        QCOMPARE(groups.RecordCount(), 6);
        table.First();
        table.Delete();
        QCOMPARE(groups.RecordCount(), 5);
        groups.SetGroupColumns({});
        // Without grouping there are no captions or footers, so each record takes one line.
        QCOMPARE(groups.rowCount(), 5);
    }

    // Builds the report from the grid as it stands on screen: hidden columns are left out and a
    // column too wide for the paper must still end inside the margin.
    void gridPrintsWhatItShows() {
        auto m = openManager();
        addThing(*m->MainDataSet(), QStringLiteral("Zulu"), QDate(2001, 2, 3));
        addThing(*m->MainDataSet(), QStringLiteral("Yankee"));
        m->Browse();
        QTableView* grid = m->BrowseWindow()->Grid();
        QHeaderView* header = grid->horizontalHeader();
        header->setSectionHidden(3, true); // notes
        header->resizeSection(0, 96);      // one inch
        header->resizeSection(1, 96 * 40); // far wider than the page
        TGridPrintForm print(m_p->Globals, m_p->Messages, grid, QStringLiteral("Grace Chapel"),
                             QStringLiteral("Things Report"));
        TGridReport report(m_p->Globals.ReportSetup, false);
        print.BuildReport(report);
        // Fixes the scale so that the column widths set above mean the same on any screen: 96
        // pixels are one inch, and 96 * 40 = 3840 pixels are 40 inches.
        report.PixelsPerInch = 96;
        // Four fields less the hidden NOTES.
        QCOMPARE(report.Columns.size(), 3);
        QCOMPARE(report.Columns[0].Justify, ReportAlign::Right); // the number column
        ReportDocument doc;
        QVERIFY(report.Generate(doc));
        QStringList texts;
        // The furthest point that a ruled line reaches on the page. Both ends are looked at, since
        // a line may be drawn in either direction.
        double rightmost = 0;
        for (const ReportItem& item : doc.Pages.first().Items) {
            if (item.kind == ReportItem::Text)
                texts << item.text;
            if (item.kind == ReportItem::Line)
                rightmost = qMax(rightmost, qMax(item.x, item.x2));
        }
        for (const char* expected : {"Grace Chapel", "Things Report", "NAME", "Zulu", "Yankee"})
            QVERIFY2(texts.contains(QLatin1String(expected)), expected);
        QVERIFY(!texts.contains(QStringLiteral("NOTES")));
        // The small allowance takes up rounding in the floating-point sums.
        QVERIFY2(rightmost <= doc.PageWidth - m_p->Globals.ReportSetup.RightMargin + 1e-3,
                 qPrintable(QStringLiteral("%1 of %2").arg(rightmost).arg(doc.PageWidth)));
        // A missing value prints as empty text, and a true one as a word.
        QCOMPARE(TGridReport::CellText(QVariant(), true), QString());
        QCOMPARE(TGridReport::CellText(QVariant(true), false), QStringLiteral("True"));
    }

    void theKindsTableMakesEveryCommand_data() {
        QTest::addColumn<TManagerCode>("code");
        // One run for each entry of the table, so a kind added to it is tested without a change
        // here.
        for (const TManagerKind& k : ManagerKinds())
            QTest::newRow(qPrintable(k.Key)) << k.Code;
    }
    // Each kind's menu entry, toolbar button and navigation item come from its entry in the
    // table, open that kind, and follow the administrator rule.
    void theKindsTableMakesEveryCommand() {
        QFETCH(TManagerCode, code);
        qvtest::TModalWatcher watcher; // the Find task's dialog
        TMainForm main(m_p->Globals, m_p->Messages, *m_p->Dataset, *m_p->Database);
        QVector<TManagerKind> kinds = ManagerKinds();
        int made = 0;
        // Each kind gets a factory that makes the test's own manager and counts it, so no real
        // manager window with its tables is needed. The captions, keys and rules stay those of the
        // table.
        for (TManagerKind& k : kinds)
            k.Create = [this, &made](TMainForm&) -> TManagerWindow* {
                ++made;
                return new TThingsManager(m_p->Globals, m_p->Messages, *m_p->Database);
            };
        // Must come before the commands are looked up, as they are to belong to the kinds given
        // here.
        main.SetManagerKinds(kinds);
        const TManagerKind* kind = main.Kind(code);
        QVERIFY(kind);
        QAction* command = main.Action(kind->Action);
        QVERIFY(command);
        QCOMPARE(command->text(), kind->MenuCaption);
        QCOMPARE(command->shortcut(), kind->Shortcut);
        // Collects every way the user has of opening this kind, so that one loop can try them all.
        // The menu command is there for each kind, the others only when the table has a caption
        // for them.
        QVector<std::function<void()>> ways{[command]() { command->trigger(); }};
        if (!kind->ToolbarCaption.isEmpty()) {
            // The tool bar's action has the command's name with the first two letters exchanged:
            // acLibrary becomes tbLibrary.
            auto* button = main.findChild<QAction*>(QStringLiteral("tb") + kind->Action.mid(2));
            QVERIFY(button);
            QCOMPARE(button->text(), kind->ToolbarCaption);
            ways << [button]() { button->trigger(); };
        }
        if (!kind->NavigationCaption.isEmpty()) {
            QToolButton* item = main.NavigationItem(kind->NavigationCaption);
            QVERIFY(item);
            ways << [item]() { item->click(); };
        }
        for (const TManagerTask& task : kind->Tasks) {
            QToolButton* item = main.NavigationItem(task.Caption);
            QVERIFY(item);
            ways << [item]() { item->click(); };
        }
        for (bool admin : {false, true}) {
            m_p->Globals.CurrentUserIsAdmin = admin;
            // The menus have to be brought up to date after the user's rights change. The checks
            // below read the commands as this call leaves them.
            main.UpdateMainMenus();
            const bool allowed = admin || !kind->AdminOnly;
            QCOMPARE(command->isEnabled(), allowed);
            // RememberManagers() closes the window after each try, so the next way has to open a
            // new one and cannot succeed just because the last one left it open.
            for (const auto& way : ways) {
                way();
                QCOMPARE(main.Manager(code) != nullptr, allowed);
                QVERIFY(main.RememberManagers());
            }
        }
        // An administrator's kind is made in one of the two passes, any other in both. With four
        // ways in, that is 4 windows or 8.
        QCOMPARE(made, int(ways.size()) * (kind->AdminOnly ? 1 : 2));
    }

    void mainWindowRemembersAndReopensManagers() {
        TMainForm main(m_p->Globals, m_p->Messages, *m_p->Dataset, *m_p->Database);
        auto make = [this](TMainForm&) -> TManagerWindow* {
            return new TThingsManager(m_p->Globals, m_p->Messages, *m_p->Database);
        };
        QVector<TManagerKind> kinds = ManagerKinds();
        // Only two kinds can be made here. The other factories are empty. The lambda is wrapped in
        // std::function so that both arms of the conditional have a usable common type.
        for (TManagerKind& k : kinds)
            k.Create = k.Code == TManagerCode::Contributions || k.Code == TManagerCode::Library
                           ? std::function<TManagerWindow*(TMainForm&)>(make)
                           : nullptr;
        main.SetManagerKinds(kinds);
        m_p->Globals.CurrentUserIsAdmin = true;
        main.UpdateMainMenus();
        QVERIFY(main.Action(QStringLiteral("acLibrary"))->isEnabled());
        TManagerWindow* library = main.OpenManager(TManagerCode::Library);
        QVERIFY(library);
        QCOMPARE(main.OpenManager(TManagerCode::Library), library); // one window per kind
        QVERIFY(main.OpenManager(TManagerCode::Contributions));
        QCOMPARE(main.MdiArea()->subWindowList().size(), 2);
        // Notes in the settings which kinds were open and closes them, which is why the list of
        // open managers is empty afterwards. The settings are looked up by the kind's key.
        QVERIFY(main.RememberManagers());
        QVERIFY(main.OpenManagers().isEmpty());
        QVERIFY(m_p->Globals.Settings.ManagersOpen.value(QStringLiteral("Library")));
        QVERIFY(m_p->Globals.Settings.ManagersOpen.value(QStringLiteral("Contributions")));

        // A user who is not an administrator gets the library back, not the contributions.
        m_p->Globals.CurrentUserIsAdmin = false;
        // Both kinds are noted as open, but reopening follows the rights of the present user. The
        // change of user therefore has to come first.
        main.ReopenManagers();
        QVERIFY(main.Manager(TManagerCode::Library));
        QVERIFY(!main.Manager(TManagerCode::Contributions));
        main.UpdateMainMenus();
        QVERIFY(!main.Action(QStringLiteral("acContributions"))->isEnabled());
        // Closes the library again, so that the last check starts with no manager open.
        QVERIFY(main.RememberManagers());

        // Shift held at start: nothing is reopened.
        main.ShiftHeld = true;
        main.ReopenManagers();
        QVERIFY(main.OpenManagers().isEmpty());
    }

    // The dialogs are not run; accept() is called directly, as the OK button would. A refusal
    // shows in the result staying at Rejected and in the message given.
    void datasetDialogsRefuseMissingFolders() {
        qvtest::TModalWatcher watcher;
        TNewDataSetForm create(m_p->Globals.CurrentDataset);
        create.RootEdit()->SetText(m_p->Dir.filePath(QStringLiteral("nowhere")));
        create.accept();
        QCOMPARE(create.result(), int(QDialog::Rejected));
        // value() gives an empty text when there is no such entry, so a missing message fails the
        // comparison without stopping the program.
        QCOMPARE(watcher.Texts.value(0), QStringLiteral("Root folder does not exist"));

        TOpenDataSetForm open(QString(), m_p->Globals.DefaultDataFolder);
        open.FolderEdit()->SetText(m_p->Dir.filePath(QStringLiteral("nowhere")));
        open.accept();
        // The same watcher serves both dialogs, so this is the second message it has caught.
        QCOMPARE(watcher.Texts.value(1), QStringLiteral("Folder does not exist"));

        // The folder is left as the form starts out. Its refusal arrives through the program's
        // messages and not in a box, so it is looked for in Errors.
        TSaveDatasetForm save(*m_p->Dataset, m_p->Globals.CurrentDataset);
        save.accept();
        QCOMPARE(save.result(), int(QDialog::Rejected));
        QCOMPARE(m_p->Messages.Errors.value(0),
                 QStringLiteral("You cannot save the dataset to the same folder as the current dataset"));
    }
};

// The test class and TOtherManager use Q_OBJECT inside a .cpp file, so the code that moc makes for
// them has to be included at the end, after their definitions.
QV_TEST_MAIN(TestBaseEntry)
#include "tst_baseentry.moc"
