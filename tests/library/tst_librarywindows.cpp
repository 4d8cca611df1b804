/*
 * Drives the library windows through a main window that is rebuilt for each test. Tests put rows
 * in through the library table, open the manager or the report form, act on its widgets or
 * actions, and read the result back from widgets, table fields or the generated document. Report
 * output is flattened into rows of cells joined by "|", so the selection, order and columns can be
 * compared as plain strings. The raw pointers the tests share belong to the window object, so they
 * are usable only between init and cleanup.
 */
#include "QvMainWindowTest.h"
#include "QvPart.h"
#include "QvTest.h"
#include "core/model/TUserValues.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "library/model/TdmLibrary.h"
#include "library/ui/TLibraryManager.h"
#include "library/ui/TLibraryReportForm.h"
#include "shared/model/ReportFormats.h"
#include "shared/model/TFilterControl.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TCapitalizer.h"
#include "shared/ui/TDBComboBox.h"
#include "shared/ui/TDBDateEdit.h"
#include "shared/ui/TDBEdit.h"
#include "shared/ui/TFilterEditor.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {
// One row for addItems. An empty borrower and a default QDate() stand for "not lent" and "no
// date"; the borrower pointer itself must not be null, because its first character is read.
struct Item {
    const char* title;
    const char* category;
    QDate acquired;
    const char* borrower;
    QDate due;
};
} // namespace

// The Library Manager and the Library Report as a user drives them from the main window.
class TestLibraryWindows : public QObject {
    Q_OBJECT

private:
    // Owns the program, filters and main window that the three raw pointers below refer to; they
    // dangle once cleanup has reset it, until the next init.
    std::unique_ptr<qvtest::TTestMainWindow> m_w;
    qvtest::TTestProgram* m_p = nullptr;
    TdmFilters* m_filters = nullptr;
    TMainForm* m_main = nullptr;

    const TdmLibrary& library() { return m_p->Dataset->Require<TdmLibrary>(); }
    // Posts the rows in the order given and never sets ITEMID or MEDIA. Tests count on the
    // numbering that results: the first row of an empty table becomes 1, the next 2.
    void addItems(const QVector<Item>& items) {
        auto t = library().NewLibraryTable();
        t->Open();
        for (const Item& i : items) {
            t->Insert();
            (*t)[QStringLiteral("TITLE")].SetValue(QString::fromUtf8(i.title));
            (*t)[QStringLiteral("CATEGORY")].SetValue(QString::fromUtf8(i.category));
            (*t)[QStringLiteral("ACQUIRED")].SetValue(i.acquired);
            // With an empty borrower the field is not assigned at all, so the row keeps whatever a
            // new record holds there.
            if (*i.borrower)
                (*t)[QStringLiteral("BORROWER")].SetValue(QString::fromUtf8(i.borrower));
            (*t)[QStringLiteral("RETURNED")].SetValue(i.due);
            t->Post();
        }
    }
    // The cast gives null if the main window returns no library manager, which is why callers
    // verify the pointer before using it.
    TLibraryManager* openManager() {
        return qobject_cast<TLibraryManager*>(m_main->OpenManager(TManagerCode::Library));
    }
    // A manager on the screen by itself, for what needs the keyboard focus.
    TLibraryManager* shownManager() {
        auto* m = new TLibraryManager(m_p->Globals, m_p->Messages, library());
        return m_w->ShowAlone(m);
    }
    // The tabbed rows of a generated list, each as its cells joined by "|" (an empty cell
    // stays empty): the column captions first on every page, then the items.
    static QVector<QStringList> tabbedRows(const ReportDocument& doc) {
        // Each text goes into the cell numbered by its tab. Texts at tabs 0, 2 and 3 become four
        // cells with the second empty, which joins to "Amazing Grace||Hymns|Book".
        QVector<QStringList> rows;
        for (const ReportPage& page : doc.Pages)
            for (const ReportDocument::Row& row : ReportDocument::TextRows(page)) {
                QStringList cells;
                // Texts with a negative tab are passed over, so a line made up only of those
                // leaves no cells and is dropped below.
                for (const ReportItem* t : row.texts)
                    if (t->tab >= 0) {
                        // Pads up to the wanted column: with one cell filled, a text at tab 2
                        // first grows the list to three. Columns after the last text are not
                        // padded, so such a row ends early.
                        while (cells.size() <= t->tab)
                            cells << QString();
                        cells[t->tab] = t->text;
                    }
                if (!cells.isEmpty())
                    rows << cells;
            }
        return rows;
    }
    // Takes the first tabbed row as the captions, which holds only while the report draws them
    // ahead of the items. A document with no tabbed rows gives an empty list.
    static QStringList captions(const ReportDocument& doc) {
        const auto rows = tabbedRows(doc);
        return rows.isEmpty() ? QStringList() : rows.first();
    }
    // Drops each row equal to the captions, not just the first, so the captions repeated on later
    // pages do not show up as items.
    static QStringList bodyLines(const ReportDocument& doc) {
        const QStringList first = captions(doc);
        QStringList lines;
        for (const QStringList& row : tabbedRows(doc))
            if (row != first)
                lines << row.join(QLatin1Char('|'));
        return lines;
    }
    // Expected dates are formatted at run time with default user values, so no date pattern is
    // written into the test data.
    QString shortDate(const QDate& d) { return TUserValues().FormatDate(d); }

private Q_SLOTS:
    void init() {
        m_w = std::make_unique<qvtest::TTestMainWindow>();
        // On failure this returns from init before the pointers are set, and Qt Test then skips
        // the test function, so no test runs on stale pointers.
        QVERIFY(m_w->Open());
        m_p = m_w->Program.get();
        m_filters = m_w->Filters.get();
        m_main = m_w->Main.get();
        m_main->UpdateMainMenus();
    }
    // Qt Test calls this after each test, failed ones included. Without the reset, the assignment
    // in init would build the next window while the old one still existed.
    void cleanup() { m_w.reset(); }

    // Opens the manager from the menu, then clicks the navigation item. The same pointer and a
    // count of one show that the second route reuses the open window.
    void openedOnceFromMenuAndNavigationBar() {
        m_main->Action(QStringLiteral("acLibrary"))->trigger();
        TLibraryManager* manager = qobject_cast<TLibraryManager*>(m_main->Manager(TManagerCode::Library));
        QVERIFY(manager);
        QCOMPARE(manager->windowTitle(), QStringLiteral("Library Manager"));
        m_main->NavigationItem(QStringLiteral("Library"))->click();
        QCOMPARE(m_main->Manager(TManagerCode::Library), manager);
        QCOMPARE(m_main->OpenManagers().size(), 1);
        QCOMPARE(manager->MainDataSet()->IndexName(), QStringLiteral("TITLE"));
        QStringList sorts;
        for (int i = 0; i < manager->SortBox()->count(); ++i)
            sorts << manager->SortBox()->itemText(i);
        // Comparing whole lists checks the order of the sort choices as well as their names.
        QCOMPARE(sorts, QStringList({"Title", "Author", "Category", "Acquired", "Returned"}));
        QVERIFY(manager->FilterDialog);
        QVERIFY(!manager->Action(TTSBaseEntry2::bbPrint)->isEnabled());
    }

    // A new item through the window: its defaults, the focus, capitalised typing, its number.
    void addingItems() {
        // A QPointer turns null when its object is deleted, which is what the last check waits for
        // after close().
        QPointer<TLibraryManager> m = shownManager();
        QVERIFY(m);
        m->Insert();
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbMedia")->currentText(), QStringLiteral("Book"));
        QCOMPARE(qvtest::Part<TDBDateEdit>(m, "edAcquired")->Date(), QDate::currentDate());
        // Focus may arrive only after events have been processed, so this polls instead of
        // comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), qvtest::Part<TDBEdit>(m, "edTitle"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edTitle"), QStringLiteral("the pilgrim's progress"));
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edAuthor"), QStringLiteral("john bunyan"));
        // The s after the apostrophe stays small, so an apostrophe does not start a new word.
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTitle")->text(), QStringLiteral("The Pilgrim's Progress"));
        m->bbPostClick();
        QCOMPARE(m->MainDataSet()->State(), TDataSetState::Browse);
        // The table still stands on the posted record, so its fields can be read without searching
        // for it. The first item gets 1 and the next one 2.
        QCOMPARE((*m->MainDataSet())[QStringLiteral("ITEMID")].AsInteger(), 1);
        QCOMPARE((*m->MainDataSet())[QStringLiteral("AUTHOR")].AsString(), QStringLiteral("John Bunyan"));
        m->Insert();
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edTitle"), QStringLiteral("Confessions"));
        m->bbPostClick();
        QCOMPARE((*m->MainDataSet())[QStringLiteral("ITEMID")].AsInteger(), 2);
        QVERIFY(m_p->Messages.Errors.isEmpty());
        m->close();
        QTRY_VERIFY(!m);
    }

    // Deleting asks first; numbers go on from the highest even when lower ones were deleted.
    void deletingKeepsTheNumbering() {
        addItems({{"Augustine", "", QDate(), "", QDate()},
                  {"Bonhoeffer", "", QDate(), "", QDate()},
                  {"Calvin", "", QDate(), "", QDate()}});
        TLibraryManager* m = openManager();
        QVERIFY(m);
        TTable& t = *m->MainDataSet();
        // The first answer is No, so the delete below has to leave all three records in place.
        qvtest::TModalWatcher watcher(QMessageBox::No);
        m->bbDeleteClick();
        // Comparing with a list of one text also proves that the question came up exactly once.
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("Delete this record?")});
        QCOMPARE(t.RecordCount(), 3);
        watcher.SetAnswer(QMessageBox::Yes);
        // Deleting acts on the current record. Starting from the first, the second call finds
        // Bonhoeffer without any further move.
        m->First();
        m->bbDeleteClick(); // Augustine, 1
        m->bbDeleteClick(); // Bonhoeffer, 2
        QCOMPARE(t.RecordCount(), 1);
        m->Insert();
        t[QStringLiteral("TITLE")].SetValue(QStringLiteral("Dante"));
        m->bbPostClick();
        // Only Calvin, number 3, is left, so the next number is 4; numbering by record count would
        // have given 2.
        QCOMPARE(t[QStringLiteral("ITEMID")].AsInteger(), 4);
    }

    // Keys typed into a capitalising box that holds `before` with the cursor at its end
    // (or everything selected).
    void capitalising_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty box, word by word") << "" << false << "the cost of discipleship"
                                                 << "The Cost Of Discipleship";
        // The d follows a letter, so it is inside a word and stays small: "Mcdonald", not
        // "McDonald".
        QTest::newRow("inside a word") << "Mc" << false << "donald"
                                       << "Mcdonald";
        // The blank is itself typed, and the c after it counts as the start of a word.
        QTest::newRow("after a blank") << "Mere" << false << " christianity"
                                       << "Mere Christianity";
        // The first key replaces the selection and so lands at the start of the box, giving a
        // capital N.
        QTest::newRow("whole text selected") << "Old Title" << true << "new"
                                             << "New";
        QTest::newRow("digits and marks pass") << "" << false << "1 & 2 kings"
                                               << "1 & 2 Kings";
    }
    void capitalising() {
        QFETCH(QString, before);
        QFETCH(bool, selectAll);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        // The box stands alone with no dataset behind it, so what is tested is the typing and not
        // the storing.
        TDBEdit box;
        box.SetCapitalize(true);
        QVERIFY(TCapitalizer::IsOn(&box));
        box.setText(before);
        box.end(false);
        if (selectAll)
            box.selectAll();
        QTest::keyClicks(&box, typed);
        QCOMPARE(box.text(), after);
        // A correction to lower case stays: only a key typed at the start of a word changes.
        box.setText(QStringLiteral("Van"));
        // Only the V is selected, and "an" stays behind it. The typed v keeps its case although it
        // lands at position 0, unlike the n in the "whole text selected" row.
        box.setSelection(0, 1);
        QTest::keyClicks(&box, QStringLiteral("v"));
        QCOMPARE(box.text(), QStringLiteral("van"));
    }

    // A copy opens a new record carrying title, author, category, media and year. The acquired
    // date becomes today's instead of 2019-05-02, and borrower, due date and loan count start out
    // null.
    void copyTakesTheBookNotTheLoan() {
        addItems({{"Knowing God", "Doctrine", QDate(2019, 5, 2), "Ruth Miller", QDate(2026, 12, 20)}});
        TLibraryManager* m = openManager();
        QVERIFY(m);
        TTable& t = *m->MainDataSet();
        // These fields have no place in Item, so they are written through the manager's own table,
        // which also leaves it on the record to be copied.
        t.Edit();
        t[QStringLiteral("AUTHOR")].SetValue(QStringLiteral("J. I. Packer"));
        t[QStringLiteral("MEDIA")].SetValue(QStringLiteral("Audio Book"));
        t[QStringLiteral("PUBYEAR")].SetValue(QStringLiteral("1973"));
        t[QStringLiteral("NRTIMES")].SetValue(4);
        t.Post();
        QVERIFY(m->Action(TTSBaseEntry2::bbCopy)->isEnabled());
        m->Action(TTSBaseEntry2::bbCopy)->trigger();
        QCOMPARE(t.State(), TDataSetState::Insert);
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edTitle")->text(), QStringLiteral("Knowing God"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edAuthor")->text(), QStringLiteral("J. I. Packer"));
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbCategory")->currentText(), QStringLiteral("Doctrine"));
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbMedia")->currentText(), QStringLiteral("Audio Book"));
        QCOMPARE(qvtest::Part<TDBEdit>(m, "edYear")->text(), QStringLiteral("1973"));
        QCOMPARE(qvtest::Part<TDBDateEdit>(m, "edAcquired")->Date(), QDate::currentDate());
        QVERIFY(t[QStringLiteral("BORROWER")].IsNull());
        QVERIFY(t[QStringLiteral("RETURNED")].IsNull());
        QVERIFY(t[QStringLiteral("NRTIMES")].IsNull());
        m->bbPostClick();
        QCOMPARE(t[QStringLiteral("ITEMID")].AsInteger(), 2);
        // Counts in the database itself, to show that the copy was added beside the original and
        // did not overwrite it.
        QCOMPARE(m_p->Database->ScalarQuery(QStringLiteral("SELECT count(*) FROM QVLibrry")).toInt(), 2);
    }

    // The Category and Media boxes start from the program's lists and give back what was typed.
    void mostRecentlyUsedLists() {
        // A reference to the live settings, not a copy, so the last check sees what the window has
        // written back.
        QStringList& categories = m_p->Globals.Settings.Lists.LibraryCategories;
        QVERIFY(!categories.isEmpty()); // filled from the defaults
        QPointer<TLibraryManager> m = shownManager();
        QVERIFY(m);
        // The boxes show at most the first 100 entries; mid() returns the whole list when it is
        // shorter.
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbCategory")->Items(), categories.mid(0, 100));
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbMedia")->Items(),
                 m_p->Globals.Settings.Lists.LibraryMedia.mid(0, 100));
        m->Insert();
        // The entry is recorded when focus leaves the box, so the test needs a window that can
        // really hold the focus.
        qvtest::Part<TDBComboBox>(m, "cbCategory")->setFocus();
        QTest::keyClicks(qvtest::Part<TDBComboBox>(m, "cbCategory"), QStringLiteral("Church History"));
        qvtest::Part<TDBEdit>(m, "edTitle")->setFocus(); // leaving the box puts the entry on top of its list
        QTest::keyClicks(qvtest::Part<TDBEdit>(m, "edTitle"), QStringLiteral("Foxe"));
        m->bbPostClick();
        QCOMPARE(qvtest::Part<TDBComboBox>(m, "cbCategory")->Items().first(),
                 QStringLiteral("Church History"));
        // The box's own list was checked while the window was open; the settings list is read only
        // once the manager is gone.
        m->close();
        QTRY_VERIFY(!m);
        QCOMPARE(categories.first(), QStringLiteral("Church History"));
    }

    // The three lists: which items, in which order, with which columns, as the report draws them.
    void reportSelectionsAndOrders_data() {
        // The format is the button id within the form's format group, taken from the report enum.
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("lines");
        // These dates must match the items added in reportSelectionsAndOrders, since the expected
        // lines are built from them.
        const QDate b(2025, 9, 14), c(2026, 11, 30), d1(2027, 1, 5), d2(2026, 12, 28);
        // No author is ever entered, which leaves the empty cell after each title. "Book" appears
        // although addItems sets no media.
        QTest::newRow("all items by title")
            << int(TLibraryReport::AllItems) << "All Titles in Library"
            << QStringList{"Title", "Author", "Category", "Media"}
            << QStringList{"Amazing Grace||Hymns|Book", "Basil||Poetry|Book", "Celebration||Prayer|Book"};
        // Basil has no acquired date and is left out. 2026-11-30 comes before 2025-09-14, the
        // reverse of title order.
        QTest::newRow("new items, newest first")
            << int(TLibraryReport::NewItems) << "New Titles in Library"
            << QStringList{"Acquired", "Title", "Author", "Category", "Media"}
            << QStringList{shortDate(c) + "|Celebration||Prayer|Book",
                           shortDate(b) + "|Amazing Grace||Hymns|Book"};
        // Basil has no borrower and is left out. The loan due 2026-12-28 precedes the one due
        // 2027-01-05, again the reverse of title order.
        QTest::newRow("checked out, earliest due first")
            << int(TLibraryReport::CheckedOut) << "Items Borrowed from Library"
            << QStringList{"Due Date", "Borrower", "Title"}
            << QStringList{shortDate(d2) + "|Tom Ashby|Celebration",
                           shortDate(d1) + "|Ann Lee|Amazing Grace"};
    }
    void reportSelectionsAndOrders() {
        QFETCH(int, format);
        QFETCH(QString, title);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, lines);
        addItems({{"Celebration", "Prayer", QDate(2026, 11, 30), "Tom Ashby", QDate(2026, 12, 28)},
                  {"Amazing Grace", "Hymns", QDate(2025, 9, 14), "Ann Lee", QDate(2027, 1, 5)},
                  {"Basil", "Poetry", QDate(), "", QDate()}}); // never dated, never lent
        m_p->Globals.Settings.ChurchName = QStringLiteral("Hillside Chapel");
        TLibraryReportForm form(m_p->Globals, m_p->Messages, library(), &m_filters->Database());
        QCOMPARE(form.windowTitle(), QStringLiteral("Library Report"));
        QVERIFY(qvtest::Part<QRadioButton>(form, "rbAllItems")->isChecked());
        qvtest::Part<QButtonGroup>(form, "rgFormat")->button(format)->setChecked(true);
        form.PrepareReport();
        form.LibraryReport().EngineOptions.ShowStatus = false;
        const QString out = m_p->Dir.filePath(QStringLiteral("library.pdf"));
        QVERIFY(form.RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("pdf"))));
        QCOMPARE(form.Title1(), QStringLiteral("Hillside Chapel"));
        QCOMPARE(form.Title2(), title);
        // The fetched variable named captions hides the method of the same name, so the call has
        // to go through this->.
        QCOMPARE(this->captions(form.Document()), captions);
        QCOMPARE(bodyLines(form.Document()), lines);
        QVERIFY(QFileInfo(out).size() > 0);
    }

    // The filter narrows the list, and is there again the next time the dialog opens.
    void reportFilterIsAppliedAndKept() {
        // One title is also "Prayer", but the condition tests CATEGORY: Celebration and Prayer
        // stay, and Amazing Grace goes.
        addItems({{"Celebration", "Prayer", QDate(2026, 11, 30), "", QDate()},
                  {"Amazing Grace", "Hymns", QDate(2025, 9, 14), "", QDate()},
                  {"Prayer", "Prayer", QDate(2020, 1, 1), "", QDate()}});
        {
            // The inner block destroys this form before the next is built, so the second one can
            // only get the filter from what was kept outside it.
            TLibraryReportForm form(m_p->Globals, m_p->Messages, library(), &m_filters->Database());
            form.LibraryReport().EngineOptions.ShowStatus = false;
            TFilterNode root = TFilterNode::MakeGroup(TFilterNode::And);
            root.Children << TFilterNode::MakeCondition(QStringLiteral("CATEGORY"), TFilterOperator::Equal,
                                                        {QStringLiteral("Prayer")});
            qvtest::Part<TFilterEditor>(form, "FilterControl")->Control()->SetCriteria(root);
            form.PrepareReport();
            QVERIFY(form.RunTo(ReportDestination::File, m_p->Dir.filePath(QStringLiteral("f.txt")),
                               ReportFormats::ByExtension(QStringLiteral("txt"))));
            QCOMPARE(bodyLines(form.Document()),
                     QStringList({"Celebration||Prayer|Book", "Prayer||Prayer|Book"}));
        }
        TLibraryReportForm again(m_p->Globals, m_p->Messages, library(), &m_filters->Database());
        QVERIFY(!qvtest::Part<TFilterEditor>(again, "FilterControl")->Control()->IsEmpty());
        // Looks for the value itself, since a filter that is merely not empty could be a different
        // one.
        QVERIFY(qvtest::Part<TFilterEditor>(again, "FilterControl")
                    ->Control()
                    ->FilterText()
                    .contains(QStringLiteral("Prayer")));
    }

    // "&Library Reports..." opens the dialog; its Print goes through the output options to a PDF file.
    void printedFromTheReportsMenuToPdf() {
        addItems({{"Celebration", "Prayer", QDate(2026, 11, 30), "Tom Ashby", QDate(2026, 12, 28)}});
        const QString out = m_p->Dir.filePath(QStringLiteral("menu.pdf"));
        // Set once the report form has been handled. If the form comes up again it is rejected
        // instead of being run a second time.
        bool seen = false;
        qvtest::TModalWatcher watcher;
        // Called while the menu action below is still running, so everything the dialog needs must
        // happen in here. The captured locals are declared before the watcher and outlive it.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* form = qobject_cast<TLibraryReportForm*>(d)) {
                if (seen)
                    return d->reject();
                seen = true;
                qvtest::Part<QRadioButton>(form, "rbCheckedOut")->setChecked(true);
                form->LibraryReport().EngineOptions.AllowSetupDialog = false;
                form->LibraryReport().EngineOptions.ShowStatus = false;
                form->LibraryReport().EngineOptions.DefaultDestination = ReportDestination::File;
                form->PrepareReport();
                QVERIFY(form->RunTo(ReportDestination::File, out,
                                    ReportFormats::ByExtension(QStringLiteral("pdf"))));
                qvtest::Part<QPushButton>(form, "btnClose")->click();
                return;
            }
            // Other dialogs are turned away, so that none stays open waiting for an answer.
            d->reject();
        };
        m_main->Action(QStringLiteral("acLibraryReports"))->trigger();
        // Without this check, an action that opened nothing could go unnoticed on a machine where
        // the PDF text is not read.
        QVERIFY(seen);
        QVERIFY(m_p->Messages.Informations.isEmpty()); // no "not available yet"
        // Placed after the checks that need no outside tool, so only the reading of the PDF is
        // skipped when the tool is absent.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        // The "-" sends the extracted text to standard output instead of a file.
        p.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        // Waits up to 30 seconds; it also returns false if the process could not be started.
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains(QStringLiteral("Items Borrowed from Library")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Tom Ashby")));
        QVERIFY(text.contains(QStringLiteral("Due Date")));
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in a .cpp file.
QV_TEST_MAIN(TestLibraryWindows)
#include "tst_librarywindows.moc"
