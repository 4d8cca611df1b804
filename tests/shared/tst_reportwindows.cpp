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
    QTemporaryDir m_dir;
    TQVGlobals m_globals;
    TReportSetup m_setup;

    ReportDocument sample(int rows) {
        qvtest::SampleListReport report(m_setup, rows);
        ReportDocument doc;
        report.Generate(doc);
        return doc;
    }

private Q_SLOTS:
    void onePageDisablesPaging() {
        ReportDocument doc = sample(5);
        QCOMPARE(doc.PageCount(), 1);
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        for (QAction* a : {preview.acFirst, preview.acPrevious, preview.acNext, preview.acLast})
            QVERIFY(!a->isEnabled());
        for (QAction* a : {preview.acPrint, preview.acSaveAs, preview.acZoomIn, preview.acZoomOut,
                           preview.acFitPage, preview.acFitWidth})
            QVERIFY(a->isEnabled());
        QCOMPARE(preview.PageLabel->text(), QStringLiteral("of 1"));
        QCOMPARE(preview.sbarMain->currentMessage(), QStringLiteral("Page 1 of 1"));
        QVERIFY(!preview.acOpen->isVisible());
        preview.close();
    }

    void keysMoveThroughPages() {
        ReportDocument doc = sample(300);
        const int count = doc.PageCount();
        QVERIFY(count >= 4);
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        QVERIFY(preview.acNext->isEnabled() && !preview.acFirst->isEnabled());
        QTest::keyClick(preview.ScrollBox1, Qt::Key_E);
        QCOMPARE(preview.CurrentPage(), count);
        QVERIFY(!preview.acNext->isEnabled() && preview.acPrevious->isEnabled());
        QTest::keyClick(preview.ScrollBox1, Qt::Key_N); // no next page: nothing happens
        QCOMPARE(preview.CurrentPage(), count);
        QTest::keyClick(preview.ScrollBox1, 'p');
        QCOMPARE(preview.CurrentPage(), count - 1);
        QTest::keyClick(preview.ScrollBox1, 'b');
        QCOMPARE(preview.CurrentPage(), 1);
        QCOMPARE(preview.PageEdit->text(), QStringLiteral("1"));
        QCOMPARE(preview.sbarMain->currentMessage(), QStringLiteral("Page 1 of %1").arg(count));
        // Another character is ignored and selects the boxes' texts.
        QTest::keyClick(preview.ScrollBox1, 'q');
        QCOMPARE(preview.CurrentPage(), 1);
        QVERIFY(preview.ZoomEdit->hasSelectedText());

        // The page box: "." is ignored, Enter goes to the typed page and selects the text.
        preview.PageEdit->setFocus();
        preview.PageEdit->clear();
        QTest::keyClicks(preview.PageEdit, QStringLiteral("3."));
        QCOMPARE(preview.PageEdit->text(), QStringLiteral("3"));
        QTest::keyClick(preview.PageEdit, Qt::Key_Return);
        QCOMPARE(preview.CurrentPage(), 3);
        QVERIFY(preview.PageEdit->hasSelectedText());

        // Page Down at the bottom of the last page stays there.
        preview.SetZoom(200);
        preview.GotoPage(count);
        QScrollBar* v = preview.ScrollBox1->verticalScrollBar();
        QVERIFY(v->maximum() > 0);
        v->setValue(v->maximum());
        QTest::keyClick(preview.ScrollBox1, Qt::Key_PageDown);
        QCOMPARE(preview.CurrentPage(), count);
        QCOMPARE(v->value(), v->maximum());
        // Page Down at the bottom of another page shows the next from its top.
        preview.GotoPage(2);
        v->setValue(v->maximum());
        QTest::keyClick(preview.ScrollBox1, Qt::Key_PageDown);
        QCOMPARE(preview.CurrentPage(), 3);
        QCOMPARE(v->value(), v->minimum());
        QTest::keyClick(preview.ScrollBox1, Qt::Key_Up);
        QCOMPARE(preview.CurrentPage(), 2);
        QCOMPARE(v->value(), v->maximum());
        preview.close();
    }

    void zoomBoxTakesOneDecimal() {
        ReportDocument doc = sample(5);
        TTSPreviewForm preview(m_globals, &doc);
        preview.show();
        preview.ZoomEdit->setFocus();
        preview.ZoomEdit->clear();
        QTest::keyClicks(preview.ZoomEdit, QStringLiteral("12.34"));
        QCOMPARE(preview.ZoomEdit->text(), QStringLiteral("12.3"));
        QTest::keyClick(preview.ZoomEdit, Qt::Key_Return);
        QCOMPARE(preview.Zoom(), 12.3);
        QVERIFY(preview.ZoomEdit->hasSelectedText());
        // Selected text may be typed over.
        QTest::keyClicks(preview.ZoomEdit, QStringLiteral("150"));
        QCOMPARE(preview.ZoomEdit->text(), QStringLiteral("150"));
        QTest::keyClick(preview.ZoomEdit, Qt::Key_Return);
        QCOMPARE(preview.Zoom(), 150.0);
        QCOMPARE(preview.ZoomEdit->text(), QStringLiteral("150.0"));
        QTest::keyClick(preview.ScrollBox1, '+');
        QCOMPARE(preview.Zoom(), 160.0);
        preview.close();
    }

    void zoomFactorIsRemembered() {
        ReportDocument doc = sample(5);
        {
            TTSPreviewForm preview(m_globals, &doc);
            preview.show();
            preview.SetZoom(137.4);
            preview.close();
        }
        TRegistry reg(m_globals.RegistryRoot, m_globals.RegistryRoot + QStringLiteral("PreviewForm"));
        QCOMPARE(reg.ReadInteger(QStringLiteral("ZoomFactor")), 137);
        TTSPreviewForm again(m_globals, &doc);
        again.show();
        QCOMPARE(again.Zoom(), 137.0);
        QCOMPARE(again.ZoomEdit->text(), QStringLiteral("137.0"));
        again.close();
    }

    void executeReturnsWhenClosed() {
        ReportDocument doc = sample(5);
        TTSPreviewForm preview(m_globals, &doc);
        QTimer::singleShot(0, [&] {
            QVERIFY(preview.isVisible());
            QTest::keyClick(preview.ScrollBox1, Qt::Key_Escape);
        });
        preview.Execute();
        QVERIFY(!preview.isVisible());
    }

    void previewSavesEveryFormat() {
        ReportDocument doc = sample(70);
        TRecordedMessages messages;
        TTSPreviewForm preview(m_globals, &doc);
        preview.SetMessages(&messages);
        for (const ReportFormat& f : ReportFormats::All()) {
            const QString name = m_dir.filePath(QStringLiteral("saved.") + f.Extension);
            QVERIFY(preview.SaveToFile(name, &f));
            QVERIFY(QFileInfo(name).size() > 100);
        }
        QVERIFY(!preview.SaveToFile(m_dir.filePath(QStringLiteral("nofolder/x/saved.pdf"))));
        QCOMPARE(messages.Errors.size(), 1);
    }

    void destinationOptions() {
        TReportPrinter printer;
        TTSReport::Options options;
        TTSSetupForm form(printer, options, TTSSetupForm::DestinationMode, 0, QStringLiteral("Member List"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Member List"));
        QVERIFY(form.PreviewRB->isChecked());
        QVERIFY(!form.editFileName->isEnabled() && !form.cbEmail->isEnabled() &&
                !form.cboxFormat->isEnabled());
        QCOMPARE(form.cboxFormat->currentIndex(), 0);
        if (!printer.HasPrinter()) {
            QCOMPARE(form.lblPrinter->text(), QStringLiteral("No printers installed!"));
            QVERIFY(!form.PrinterRB->isEnabled());
        }
        form.FileRB->setChecked(true);
        QVERIFY(form.editFileName->isEnabled() && form.cbEmail->isEnabled() && form.cboxFormat->isEnabled());
        QVERIFY(!form.bbOK->isEnabled());
        QVERIFY(!form.bbSetup->isEnabled());
        form.editFileName->setText(QStringLiteral("   "));
        QVERIFY(!form.bbOK->isEnabled());
        form.editFileName->setText(m_dir.filePath(QStringLiteral("gifts")));
        QVERIFY(form.bbOK->isEnabled());
        form.cboxFormat->setCurrentIndex(3);
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.Destination(), ReportDestination::File);
        QCOMPARE(form.OutputFile(), m_dir.filePath(QStringLiteral("gifts.xlsx")));
        QCOMPARE(form.Format()->Extension, QStringLiteral("xlsx"));

        // Back to Preview: the file controls go quiet again.
        TTSSetupForm second(printer, options, TTSSetupForm::DestinationMode, 0, QString());
        QCOMPARE(second.windowTitle(), QStringLiteral("Output Options"));
        second.FileRB->setChecked(true);
        second.PreviewRB->setChecked(true);
        QVERIFY(!second.editFileName->isEnabled() && !second.cbEmail->isEnabled() &&
                second.bbOK->isEnabled());
        QVERIFY(!second.CopiesED->isEnabled());
    }

    void printRangeOptions() {
        TReportPrinter printer;
        TTSReport::Options options;
        TTSSetupForm form(printer, options, TTSSetupForm::PrintRangeMode, 12, QStringLiteral("List"));
        form.show();
        QVERIFY(form.AllRB->isChecked());
        QCOMPARE(form.FromED->text(), QStringLiteral("1"));
        QCOMPARE(form.ToED->text(), QStringLiteral("12"));
        QCOMPARE(form.SelectionED->text(), QStringLiteral("1-12"));
        QVERIFY(!form.FromED->isEnabled() && !form.SelectionED->isEnabled());
        form.PagesRB->setChecked(true);
        QVERIFY(form.FromED->isVisible() && form.FromED->isEnabled() && !form.SelectionED->isVisible());
        form.ToED->clear();
        QTest::keyClicks(form.ToED, QStringLiteral("1x2"));
        QCOMPARE(form.ToED->text(), QStringLiteral("12"));
        form.SelectionRB->setChecked(true);
        QVERIFY(!form.FromED->isVisible() && form.SelectionED->isVisible() && form.SelectionED->isEnabled());
        // Only digits, "-" and "," get into a selection; only digits into a page number.
        form.SelectionED->clear();
        QTest::keyClicks(form.SelectionED, QStringLiteral("2-4a,7"));
        QCOMPARE(form.SelectionED->text(), QStringLiteral("2-4,7"));
        form.accept();
        QCOMPARE(printer.Selection, QStringLiteral("2-4,7"));
        QCOMPARE(printer.PagesToPrint(12), (QVector<int>{2, 3, 4, 7}));
    }

    void printsToAPdfPrinter() {
        ReportDocument doc = sample(150);
        TReportPrinter printer;
        const QString out = m_dir.filePath(QStringLiteral("printed.pdf"));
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
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext is not installed");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains(QStringLiteral("Page 2")) && text.contains(QStringLiteral("Page 3")));
        QVERIFY(!text.contains(QStringLiteral("Page 1\n")) && !text.contains(QStringLiteral("Page 4")));
    }

    void reportFormRunsToFilesAndOpensEmail() {
        TRecordedMessages messages;
        qvtest::SampleListReport report(m_setup, 40);
        TTSReportForm form(m_globals, messages, &report);
        report.EngineOptions.ShowStatus = false;
        // The e-mail window comes up over a file just written, with its path as the subject
        // and the file attached.
        QStringList mailed;
        qvtest::TModalWatcher watcher;
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* email = qobject_cast<TEmailForm*>(d))
                mailed << email->edSubject->text() + QLatin1Char('|') +
                              email->Attachments().join(QLatin1Char(','));
            d->reject();
        };
        const QString out = m_dir.filePath(QStringLiteral("run.txt"));
        QVERIFY(form.RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("txt"))));
        QVERIFY(QFile::exists(out));
        QVERIFY(mailed.isEmpty());
        form.EmailAfterPrint = true;
        QVERIFY(form.RunTo(ReportDestination::File, out, ReportFormats::ByExtension(QStringLiteral("txt"))));
        QCOMPARE(mailed, QStringList{QDir::toNativeSeparators(out) + QLatin1Char('|') + out});

        // Cancelling in the status window leaves no file and no e-mail.
        report.EngineOptions.ShowStatus = true;
        qvtest::SampleListReport longReport(m_setup, 2000);
        TTSReportForm longForm(m_globals, messages, &longReport);
        longForm.EmailAfterPrint = true;
        QTimer::singleShot(0, [&] { longReport.Abort(); });
        const QString cancelled = m_dir.filePath(QStringLiteral("cancelled.pdf"));
        QVERIFY(!longForm.RunTo(ReportDestination::File, cancelled,
                                ReportFormats::ByExtension(QStringLiteral("pdf"))));
        QVERIFY(!QFile::exists(cancelled));
        QCOMPARE(mailed.size(), 1);
    }

    void pageSetup() {
        TRecordedMessages messages;
        m_globals.ReportSetup = TReportSetup();
        m_globals.Settings.UseMetric = false;
        TPageSetupForm form(m_globals, messages);
        const QChar sep = QLocale::system().decimalPoint().at(0);
        QCOMPARE(form.edLeft->text(), QStringLiteral("0") + sep + QStringLiteral("5"));
        QCOMPARE(form.gbMargin->title(), QStringLiteral("&Margin (Inches)"));
        form.cbMetric->setChecked(true);
        QCOMPARE(form.gbMargin->title(), QStringLiteral("&Margin (Centimeters)"));

        TFontSetup big = form.FontOf(0);
        big.Size = 24;
        form.SetFontOf(0, big);
        QCOMPARE(form.edFont[0]->text(), QStringLiteral("Arial, 24"));
        QCOMPARE(form.edFont[0]->font().pointSize(), 10);

        // A margin that is not a number is refused with a message; nothing is taken over.
        form.edTop->setText(QStringLiteral(" "));
        form.accept();
        QCOMPARE(messages.Errors.size(), 1);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        QCOMPARE(m_globals.ReportSetup.Title1.Size, 14);
        QVERIFY(!m_globals.Settings.UseMetric);

        form.edTop->setText(QStringLiteral("1") + sep + QStringLiteral("5"));
        form.accept();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(m_globals.ReportSetup.TopMargin, 1.5);
        QCOMPARE(m_globals.ReportSetup.Title1.Size, 24);
        QVERIFY(m_globals.Settings.UseMetric);

        // Cancel takes nothing over.
        TPageSetupForm other(m_globals, messages);
        other.cbMetric->setChecked(false);
        other.edLeft->setText(QStringLiteral("2") + sep + QStringLiteral("0"));
        other.reject();
        QVERIFY(m_globals.Settings.UseMetric);
        QCOMPARE(m_globals.ReportSetup.LeftMargin, 0.5);
        m_globals.ReportSetup = TReportSetup();
        m_globals.Settings.UseMetric = false;
    }
};

QV_TEST_MAIN(TestReportWindows)
#include "tst_reportwindows.moc"
