/*
 * Drives the report preview, output options, printing and Page Setup windows through their named
 * widgets and actions, then checks what the windows show and what they hand back. Most previews
 * and print runs start from sample(), which generates a finished document that the window then
 * reads through a pointer. Options forms write their choices into the printer or the global
 * settings on accept, so those tests look at the values after accept() or reject(). The slots
 * share one fixture object, so settings and files left by one slot are still there for the next.
 */
#include "QvPart.h"
#include "QvSampleReport.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TPageSetupForm.h"
#include "shared/model/ReportFormats.h"
#include "shared/ui/TEmailForm.h"
#include "shared/ui/TReportPageView.h"
#include "shared/ui/TReportPrinter.h"
#include "shared/ui/TTSPreviewForm.h"
#include "shared/ui/TTSReportForm.h"
#include "shared/ui/TTSSetupForm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>

// The report windows: preview commands and keys, the output options, printing and Page Setup.
class TestReportWindows : public QObject {
    Q_OBJECT

private:
    // Takes the files the tests write and is removed with the fixture. One folder serves all
    // slots, so each slot uses its own base names (saved, gifts, printed, run, cancelled) to keep
    // a file of one test from satisfying another.
    QTemporaryDir m_dir;
    // Shared by the previews, the report form and Page Setup. Page Setup writes into it on accept,
    // which is why pageSetup() resets the parts it touches before and after its checks.
    TQVGlobals m_globals;
    // Layout for the sample reports, kept apart from m_globals.ReportSetup so that the margins and
    // fonts changed in pageSetup() do not alter the sample page counts.
    TReportSetup m_setup;

    // The report is a local that dies on return, so the document handed back has to stand on its
    // own. Callers pick the row count for the page count they need: 5 rows fit on one page, 300
    // give at least four.
    ReportDocument sample(int rows) {
        qvtest::SampleListReport report(m_setup, rows);
        ReportDocument doc;
        report.Generate(doc);
        return doc;
    }

private Q_SLOTS:
    // With a single page there is nowhere to go, so all four paging commands must be off at once,
    // while the commands that act on the page itself stay available.
    void onePageDisablesPaging() {
        ReportDocument doc = sample(5);
        QCOMPARE(doc.PageCount(), 1);
        // The preview gets the document by pointer. Declaring the document first makes it outlive
        // the window, as locals are destroyed in reverse order; the other preview tests keep the
        // same order.
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        for (QAction* a :
             {qvtest::Part<QAction>(preview, "acFirst"), qvtest::Part<QAction>(preview, "acPrevious"),
              qvtest::Part<QAction>(preview, "acNext"), qvtest::Part<QAction>(preview, "acLast")})
            QVERIFY(!a->isEnabled());
        // Printing, saving and zooming do not depend on the number of pages, so a one-page report
        // must leave them on.
        for (QAction* a :
             {qvtest::Part<QAction>(preview, "acPrint"), qvtest::Part<QAction>(preview, "acSaveAs"),
              qvtest::Part<QAction>(preview, "acZoomIn"), qvtest::Part<QAction>(preview, "acZoomOut"),
              qvtest::Part<QAction>(preview, "acFitPage"), qvtest::Part<QAction>(preview, "acFitWidth")})
            QVERIFY(a->isEnabled());
        QCOMPARE(qvtest::Part<QLabel>(preview, "PageLabel")->text(), QStringLiteral("of 1"));
        QCOMPARE(qvtest::Part<QStatusBar>(preview, "sbarMain")->currentMessage(),
                 QStringLiteral("Page 1 of 1"));
        QVERIFY(!qvtest::Part<QAction>(preview, "acOpen")->isVisible());
        preview.close();
    }

    // Sends the letter keys to the page view and follows the current page, the commands, the page
    // box and the status bar: E goes to the end, N to the next page, P to the previous one, B to
    // the beginning.
    void keysMoveThroughPages() {
        ReportDocument doc = sample(300);
        const int count = doc.PageCount();
        // Four pages are the least the steps below can work with: page 3 is reached through the
        // page box and again by Page Down from page 2, and it must not be the last page.
        QVERIFY(count >= 4);
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        QVERIFY(qvtest::Part<QAction>(preview, "acNext")->isEnabled() &&
                !qvtest::Part<QAction>(preview, "acFirst")->isEnabled());
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), Qt::Key_E);
        QCOMPARE(preview.CurrentPage(), count);
        QVERIFY(!qvtest::Part<QAction>(preview, "acNext")->isEnabled() &&
                qvtest::Part<QAction>(preview, "acPrevious")->isEnabled());
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"),
                        Qt::Key_N); // no next page: nothing happens
        QCOMPARE(preview.CurrentPage(), count);
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), 'p');
        QCOMPARE(preview.CurrentPage(), count - 1);
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), 'b');
        QCOMPARE(preview.CurrentPage(), 1);
        // The page box and status line must follow a move made with the keyboard, not just one
        // typed into the box.
        QCOMPARE(qvtest::Part<QLineEdit>(preview, "PageEdit")->text(), QStringLiteral("1"));
        QCOMPARE(qvtest::Part<QStatusBar>(preview, "sbarMain")->currentMessage(),
                 QStringLiteral("Page 1 of %1").arg(count));
        // Another character is ignored and selects the boxes' texts.
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), 'q');
        QCOMPARE(preview.CurrentPage(), 1);
        QVERIFY(qvtest::Part<QLineEdit>(preview, "ZoomEdit")->hasSelectedText());

        // The page box: "." is ignored, Enter goes to the typed page and selects the text.
        qvtest::Part<QLineEdit>(preview, "PageEdit")->setFocus();
        // Emptied first so that the text checked next comes from the typed keys alone and not from
        // the page number already shown.
        qvtest::Part<QLineEdit>(preview, "PageEdit")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(preview, "PageEdit"), QStringLiteral("3."));
        QCOMPARE(qvtest::Part<QLineEdit>(preview, "PageEdit")->text(), QStringLiteral("3"));
        QTest::keyClick(qvtest::Part<QLineEdit>(preview, "PageEdit"), Qt::Key_Return);
        QCOMPARE(preview.CurrentPage(), 3);
        QVERIFY(qvtest::Part<QLineEdit>(preview, "PageEdit")->hasSelectedText());

        // Page Down at the bottom of the last page stays there.
        preview.SetZoom(200);
        preview.GotoPage(count);
        QScrollBar* v = qvtest::Part<TReportPageView>(preview, "ScrollBox1")->verticalScrollBar();
        // At 200 percent the page must be taller than the view. Without a scroll range top and
        // bottom would be the same position, and the checks below could not tell them apart.
        QVERIFY(v->maximum() > 0);
        v->setValue(v->maximum());
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), Qt::Key_PageDown);
        QCOMPARE(preview.CurrentPage(), count);
        QCOMPARE(v->value(), v->maximum());
        // Page Down at the bottom of another page shows the next from its top.
        preview.GotoPage(2);
        // Set after GotoPage, so the starting position does not depend on where the page change
        // left the scroll bar.
        v->setValue(v->maximum());
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), Qt::Key_PageDown);
        QCOMPARE(preview.CurrentPage(), 3);
        QCOMPARE(v->value(), v->minimum());
        // The mirror of the step before: the view stands at the top of page 3, so Up goes back to
        // page 2 and shows its bottom, letting the reader continue upwards without a jump.
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), Qt::Key_Up);
        QCOMPARE(preview.CurrentPage(), 2);
        QCOMPARE(v->value(), v->maximum());
        preview.close();
    }

    // The zoom box filters keys as they are typed and applies the number on Enter. Of "12.34" the
    // 4 is refused as a second decimal, which leaves 12.3.
    void zoomBoxTakesOneDecimal() {
        ReportDocument doc = sample(5);
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        qvtest::Part<QLineEdit>(preview, "ZoomEdit")->setFocus();
        qvtest::Part<QLineEdit>(preview, "ZoomEdit")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(preview, "ZoomEdit"), QStringLiteral("12.34"));
        QCOMPARE(qvtest::Part<QLineEdit>(preview, "ZoomEdit")->text(), QStringLiteral("12.3"));
        QTest::keyClick(qvtest::Part<QLineEdit>(preview, "ZoomEdit"), Qt::Key_Return);
        // QCOMPARE compares doubles with a small tolerance, so 12.3 need not match to the last
        // bit.
        QCOMPARE(preview.Zoom(), 12.3);
        // The selection left by Enter matters for the next entry: 12.3 already has its one
        // decimal, so "150" gets in only because it replaces the selected text.
        QVERIFY(qvtest::Part<QLineEdit>(preview, "ZoomEdit")->hasSelectedText());
        // Selected text may be typed over.
        QTest::keyClicks(qvtest::Part<QLineEdit>(preview, "ZoomEdit"), QStringLiteral("150"));
        QCOMPARE(qvtest::Part<QLineEdit>(preview, "ZoomEdit")->text(), QStringLiteral("150"));
        QTest::keyClick(qvtest::Part<QLineEdit>(preview, "ZoomEdit"), Qt::Key_Return);
        QCOMPARE(preview.Zoom(), 150.0);
        // Enter also rewrites the box in its fixed form with one decimal, so the typed 150 becomes
        // 150.0.
        QCOMPARE(qvtest::Part<QLineEdit>(preview, "ZoomEdit")->text(), QStringLiteral("150.0"));
        // Sent to the page view, not to the zoom box, where "+" would be typed text. One press
        // adds 10, from 150 to 160.
        QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), '+');
        QCOMPARE(preview.Zoom(), 160.0);
        preview.close();
    }

    // The zoom survives from one preview to the next as a whole number: 137.4 is stored as 137,
    // and the next window opens at 137.0.
    void zoomFactorIsRemembered() {
        ReportDocument doc = sample(5);
        {
            // The inner block closes and destroys the first preview before the registry is read,
            // so the stored value is there by then.
            TTSPreviewForm preview(m_globals, &doc);
            preview.show();
            preview.SetZoom(137.4);
            preview.close();
        }
        TRegistry reg(m_globals.RegistryRoot, m_globals.RegistryRoot + QStringLiteral("PreviewForm"));
        QCOMPARE(reg.ReadInteger(QStringLiteral("ZoomFactor")), 137);
        // A new window over the same document, so its zoom has to come from what was stored and
        // not from the state of the first form.
        TTSPreviewForm again(m_globals, &doc);
        again.show();
        QCOMPARE(again.Zoom(), 137.0);
        QCOMPARE(qvtest::Part<QLineEdit>(again, "ZoomEdit")->text(), QStringLiteral("137.0"));
        again.close();
    }

    // Execute() blocks until the window closes, so the closing key has to be arranged beforehand.
    void executeReturnsWhenClosed() {
        ReportDocument doc = sample(5);
        TTSPreviewForm preview(m_globals, &doc);
        // Queued before Execute() and run once events are processed inside it. The lambda may hold
        // the preview by reference because the window is still in scope while Execute() runs.
        QTimer::singleShot(0, [&] {
            QVERIFY(preview.isVisible());
            QTest::keyClick(qvtest::Part<TReportPageView>(preview, "ScrollBox1"), Qt::Key_Escape);
        });
        preview.Execute();
        QVERIFY(!preview.isVisible());
    }

    // Saves the same document once per entry of ReportFormats::All(), so a newly added format is
    // covered without touching this test.
    void previewSavesEveryFormat() {
        ReportDocument doc = sample(70);
        TRecordedMessages messages;
        TTSPreviewForm preview(m_globals, &doc);
        // Errors are collected here instead of being shown, which lets the failing save below be
        // counted without anybody at the screen.
        preview.SetMessages(&messages);
        for (const ReportFormat& f : ReportFormats::All()) {
            const QString name = m_dir.filePath(QStringLiteral("saved.") + f.Extension);
            QVERIFY(preview.SaveToFile(name, &f));
            // A file that merely exists is not enough; the size limit catches an export that wrote
            // next to nothing.
            QVERIFY(QFileInfo(name).size() > 100);
        }
        // The folder does not exist, so the save must return false and report it. The count of
        // exactly one error also shows that the successful saves above reported none.
        QVERIFY(!preview.SaveToFile(m_dir.filePath(QStringLiteral("nofolder/x/saved.pdf"))));
        QCOMPARE(messages.Errors.size(), 1);
    }

    // Follows the output options in destination mode: which controls each radio button turns on,
    // when OK is allowed, and what the form hands back once accepted.
    void destinationOptions() {
        TReportPrinter printer;
        TTSReport::Options options;
        TTSSetupForm form(printer, options, TTSSetupForm::DestinationMode, 0, QStringLiteral("Member List"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Member List"));
        QVERIFY(qvtest::Part<QRadioButton>(form, "PreviewRB")->isChecked());
        QVERIFY(!qvtest::Part<QLineEdit>(form, "editFileName")->isEnabled() &&
                !qvtest::Part<QCheckBox>(form, "cbEmail")->isEnabled() &&
                !qvtest::Part<QComboBox>(form, "cboxFormat")->isEnabled());
        QCOMPARE(qvtest::Part<QComboBox>(form, "cboxFormat")->currentIndex(), 0);
        // Depends on the machine, so the message and the disabled Printer button are checked just
        // where no printer is installed.
        if (!printer.HasPrinter()) {
            QCOMPARE(qvtest::Part<QLabel>(form, "lblPrinter")->text(),
                     QStringLiteral("No printers installed!"));
            QVERIFY(!qvtest::Part<QRadioButton>(form, "PrinterRB")->isEnabled());
        }
        // Choosing File turns on the file controls, but OK stays off until a name is given.
        qvtest::Part<QRadioButton>(form, "FileRB")->setChecked(true);
        QVERIFY(qvtest::Part<QLineEdit>(form, "editFileName")->isEnabled() &&
                qvtest::Part<QCheckBox>(form, "cbEmail")->isEnabled() &&
                qvtest::Part<QComboBox>(form, "cboxFormat")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(form, "bbOK")->isEnabled());
        QVERIFY(!qvtest::Part<QPushButton>(form, "bbSetup")->isEnabled());
        // A name of blanks counts as no name, so OK must stay off.
        qvtest::Part<QLineEdit>(form, "editFileName")->setText(QStringLiteral("   "));
        QVERIFY(!qvtest::Part<QPushButton>(form, "bbOK")->isEnabled());
        qvtest::Part<QLineEdit>(form, "editFileName")->setText(m_dir.filePath(QStringLiteral("gifts")));
        QVERIFY(qvtest::Part<QPushButton>(form, "bbOK")->isEnabled());
        // Index 3 is the xlsx entry, as the checks after accept() confirm. The position is fixed
        // here, so changing the order of the formats means changing this number.
        qvtest::Part<QComboBox>(form, "cboxFormat")->setCurrentIndex(3);
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Destination(), ReportDestination::File);
        // The name was typed without an extension and the form adds that of the chosen format:
        // "gifts" becomes "gifts.xlsx".
        QCOMPARE(form.OutputFile(), m_dir.filePath(QStringLiteral("gifts.xlsx")));
        QCOMPARE(form.Format()->Extension, QStringLiteral("xlsx"));

        // Back to Preview: the file controls go quiet again.
        TTSSetupForm second(printer, options, TTSSetupForm::DestinationMode, 0, QString());
        // An empty report title makes the window fall back to its general caption.
        QCOMPARE(second.windowTitle(), QStringLiteral("Output Options"));
        // Goes to File first, since a form that starts on Preview would show disabled file
        // controls even if switching back did nothing.
        qvtest::Part<QRadioButton>(second, "FileRB")->setChecked(true);
        qvtest::Part<QRadioButton>(second, "PreviewRB")->setChecked(true);
        QVERIFY(!qvtest::Part<QLineEdit>(second, "editFileName")->isEnabled() &&
                !qvtest::Part<QCheckBox>(second, "cbEmail")->isEnabled() &&
                qvtest::Part<QPushButton>(second, "bbOK")->isEnabled());
        QVERIFY(!qvtest::Part<QLineEdit>(second, "CopiesED")->isEnabled());
    }

    // Follows the page range options in print range mode for a report of 12 pages, from the
    // defaults on screen to the list of pages the printer will send.
    void printRangeOptions() {
        TReportPrinter printer;
        TTSReport::Options options;
        // The 12 is the page count; it gives the defaults 1 to 12 and "1-12" checked below.
        TTSSetupForm form(printer, options, TTSSetupForm::PrintRangeMode, 12, QStringLiteral("List"));
        // Needed for the isVisible() checks: a child widget does not count as visible while its
        // window is hidden.
        form.show();
        QVERIFY(qvtest::Part<QRadioButton>(form, "AllRB")->isChecked());
        QCOMPARE(qvtest::Part<QLineEdit>(form, "FromED")->text(), QStringLiteral("1"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "ToED")->text(), QStringLiteral("12"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "SelectionED")->text(), QStringLiteral("1-12"));
        QVERIFY(!qvtest::Part<QLineEdit>(form, "FromED")->isEnabled() &&
                !qvtest::Part<QLineEdit>(form, "SelectionED")->isEnabled());
        qvtest::Part<QRadioButton>(form, "PagesRB")->setChecked(true);
        // The From/To boxes and the selection box replace each other on screen, so visibility is
        // checked here as well as the enabled state.
        QVERIFY(qvtest::Part<QLineEdit>(form, "FromED")->isVisible() &&
                qvtest::Part<QLineEdit>(form, "FromED")->isEnabled() &&
                !qvtest::Part<QLineEdit>(form, "SelectionED")->isVisible());
        // The box already holds 12, the very text expected after typing "1x2". Clearing it makes
        // the check prove that the x was dropped.
        qvtest::Part<QLineEdit>(form, "ToED")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(form, "ToED"), QStringLiteral("1x2"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "ToED")->text(), QStringLiteral("12"));
        qvtest::Part<QRadioButton>(form, "SelectionRB")->setChecked(true);
        QVERIFY(!qvtest::Part<QLineEdit>(form, "FromED")->isVisible() &&
                qvtest::Part<QLineEdit>(form, "SelectionED")->isVisible() &&
                qvtest::Part<QLineEdit>(form, "SelectionED")->isEnabled());
        // Only digits, "-" and "," get into a selection; only digits into a page number.
        qvtest::Part<QLineEdit>(form, "SelectionED")->clear();
        QTest::keyClicks(qvtest::Part<QLineEdit>(form, "SelectionED"), QStringLiteral("2-4a,7"));
        QCOMPARE(qvtest::Part<QLineEdit>(form, "SelectionED")->text(), QStringLiteral("2-4,7"));
        form.accept();
        // accept() copies the text into the printer, which expands it when asked: for 12 pages
        // "2-4,7" gives 2, 3, 4 and 7. The parentheses round the QVector keep its commas from
        // splitting the macro's arguments.
        QCOMPARE(printer.Selection, QStringLiteral("2-4,7"));
        QCOMPARE(printer.PagesToPrint(12), (QVector<int>{2, 3, 4, 7}));
    }

    // Prints a page range in several copies to a PDF file and reads the text back to see which
    // pages arrived.
    void printsToAPdfPrinter() {
        ReportDocument doc = sample(150);
        TReportPrinter printer;
        const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
        // PDF output to a named file needs no installed printer, so HasPrinter() must be true on
        // every machine.
        printer.Printer().setOutputFormat(QPrinter::PdfFormat);
        printer.Printer().setOutputFileName(out);
        QVERIFY(printer.HasPrinter());
        printer.FirstPage = 2;
        printer.LastPage = 3;
        printer.Copies = 3;
        QString error;
        QVERIFY2(printer.Print(doc, doc.Title, &error), qPrintable(error));
        // A file printer makes no copies itself: the report is sent once per copy.
        QCOMPARE(printer.PassesSent(), printer.Printer().supportsMultipleCopies() ? 1 : 3);
        // The checks above have already run by now; a machine without the tool skips just the look
        // into the file.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        // The "-" makes pdftotext write to standard output, where the process object can read it.
        p.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Page 2")) && text.contains(QStringLiteral("Page 3")));
        // The line end after "Page 1" keeps a longer number such as "Page 10" from counting as
        // page 1.
        QVERIFY(!text.contains(QStringLiteral("Page 1\n")) && !text.contains(QStringLiteral("Page 4")));
    }

    // Runs reports through the report form to a file, first without and then with e-mail, and last
    // with an abort that must leave neither file nor message.
    void reportFormRunsToFilesAndOpensEmail() {
        TRecordedMessages messages;
        qvtest::SampleListReport report(m_setup, 40);
        TTSReportForm form(m_globals, messages, &report);
        // Turned off for the two short runs, which are about the file and the e-mail window.
        report.EngineOptions.ShowStatus = false;
        // The e-mail window comes up over a file just written, with its path as the subject
        // and the file attached.
        QStringList mailed;
        qvtest::TModalWatcher watcher;
        // Stands in for the user: an e-mail window is noted as "subject|attachments", and each
        // dialog is rejected so that the run waiting behind it can go on.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* email = qobject_cast<TEmailForm*>(d))
                mailed << qvtest::Part<QLineEdit>(email, "edSubject")->text() + QLatin1Char('|') +
                              email->Attachments().join(QLatin1Char(','));
            d->reject();
        };
        const QString out = m_dir.filePath(QStringLiteral("run.txt"));
        QVERIFY(form.RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("txt"))));
        QVERIFY(QFile::exists(out));
        // EmailAfterPrint has not been set yet, so the first run must write its file without
        // opening the e-mail window.
        QVERIFY(mailed.isEmpty());
        form.EmailAfterPrint = true;
        QVERIFY(form.RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("txt"))));
        // The subject shows the path with the platform's separators while the attachment keeps
        // Qt's forward slashes, so the two halves differ on Windows.
        QCOMPARE(mailed, QStringList{QDir::toNativeSeparators(out) + QLatin1Char('|') + out});

        // Cancelling in the status window leaves no file and no e-mail.
        report.EngineOptions.ShowStatus = true;
        // Large enough for the abort below to arrive while the report is still being made.
        qvtest::SampleListReport longReport(m_setup, 2000);
        TTSReportForm longForm(m_globals, messages, &longReport);
        longForm.EmailAfterPrint = true;
        // Fires when events are first processed during RunTo(), so the abort comes from within the
        // run and not before it.
        QTimer::singleShot(0, [&] { longReport.Abort(); });
        const QString cancelled = m_dir.filePath(QStringLiteral("cancelled.pdf"));
        QVERIFY(!longForm.RunTo(ReportDestination::File, cancelled,
                                ReportFormats::ByExtension(QStringLiteral("pdf"))));
        QVERIFY(!QFile::exists(cancelled));
        // Still the one entry from the earlier run: the aborted one added none although
        // EmailAfterPrint was set.
        QCOMPARE(mailed.size(), 1);
    }

    // Page Setup edits its own copy of the settings and writes to m_globals on a successful
    // accept(). The test goes through a refused accept, a good one and a cancel, checking the
    // globals each time.
    void pageSetup() {
        TRecordedMessages messages;
        // Set before the form is made, because the default left margin of 0.5 and the inch caption
        // are expected as soon as it exists.
        m_globals.ReportSetup = TReportSetup();
        m_globals.Settings.UseMetric = false;
        TPageSetupForm form(m_globals, messages);
        // Margins are shown and typed with the system's decimal sign, so the test builds its
        // numbers with it: "0.5" or "0,5".
        const QChar sep = QLocale::system().decimalPoint().at(0);
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edLeft")->text(),
                 QStringLiteral("0") + sep + QStringLiteral("5"));
        QCOMPARE(qvtest::Part<QGroupBox>(form, "gbMargin")->title(), QStringLiteral("&Margin (Inches)"));
        // The caption changes at once, but the global UseMetric setting must wait for accept(), as
        // the checks further down show.
        qvtest::Part<QCheckBox>(form, "cbMetric")->setChecked(true);
        QCOMPARE(qvtest::Part<QGroupBox>(form, "gbMargin")->title(), QStringLiteral("&Margin (Centimeters)"));

        // Font 0 is the first title: its size of 24 turns up in ReportSetup.Title1 after the good
        // accept().
        TFontSetup big = form.FontOf(0);
        big.Size = 24;
        form.SetFontOf(0, big);
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edFont0")->text(), QStringLiteral("Arial, 24"));
        // The box names the chosen font and size but is itself drawn at 10 points, so a large
        // title font does not blow up the form.
        QCOMPARE(qvtest::Part<QLineEdit>(form, "edFont0")->font().pointSize(), 10);

        // A margin that is not a number is refused with a message; nothing is taken over.
        qvtest::Part<QLineEdit>(form, "edTop")->setText(QStringLiteral(" "));
        form.accept();
        QCOMPARE(messages.Errors.size(), 1);
        // A QDialog's result starts as Rejected, so this shows that accept() went no further than
        // the message. Title size 14 and UseMetric off are the values from before the edits.
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(m_globals.ReportSetup.Title1.Size, 14);
        QVERIFY(!m_globals.Settings.UseMetric);

        qvtest::Part<QLineEdit>(form, "edTop")->setText(QStringLiteral("1") + sep + QStringLiteral("5"));
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The number is stored as typed, without conversion: 1.5 entered with metric on gives a
        // TopMargin of 1.5.
        QCOMPARE(m_globals.ReportSetup.TopMargin, 1.5);
        QCOMPARE(m_globals.ReportSetup.Title1.Size, 24);
        QVERIFY(m_globals.Settings.UseMetric);

        // Cancel takes nothing over.
        TPageSetupForm other(m_globals, messages);
        qvtest::Part<QCheckBox>(other, "cbMetric")->setChecked(false);
        qvtest::Part<QLineEdit>(other, "edLeft")->setText(QStringLiteral("2") + sep + QStringLiteral("0"));
        other.reject();
        // Both edits of the second form are lost: metric stays on from the accepted form and the
        // left margin stays 0.5 instead of 2.0.
        QVERIFY(m_globals.Settings.UseMetric);
        QCOMPARE(m_globals.ReportSetup.LeftMargin, 0.5);
        // m_globals outlives this slot, so the defaults are put back.
        m_globals.ReportSetup = TReportSetup();
        m_globals.Settings.UseMetric = false;
    }
};

// The moc file included after this is needed because the Q_OBJECT class is declared in a .cpp file
// and not in a header.
QV_TEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
