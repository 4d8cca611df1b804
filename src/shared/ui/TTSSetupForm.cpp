/*
 * Runs one dialog in two modes: choosing where a report goes, or choosing which pages to print.
 * The constructor builds the controls for both, fills them from the shared TReportPrinter and the
 * report's options, then hides the group its mode does not use. While the dialog is open the radio
 * buttons enable or show controls, and the printer settings wait for accept(), apart from Setup,
 * which works on the printer at once. After OK the destination, file and format are read from the
 * dialog, whereas page range, copies, collation and duplex have been written into the printer
 * object.
 */
#include "shared/ui/TTSSetupForm.h"

#include "core/ui/TMessageBoxes.h"
#include "shared/model/ReportFormats.h"
#include "shared/ui/TReportPrinter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

// The printer is held by reference and must outlive the dialog; the options are copied. The page
// count matters in PrintRangeMode alone, where it fills the range fields.
TTSSetupForm::TTSSetupForm(TReportPrinter& printer, const TTSReport::Options& options, Mode mode,
                           int pageCount, const QString& caption, QWidget* parent)
    : QDialog(parent), m_printer(printer), m_options(options), m_mode(mode), m_pageCount(pageCount) {
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Output Options") : caption);
    auto* layout = new QVBoxLayout(this);

    auto* printerGroup = new QGroupBox(QStringLiteral("Selected Printer"), this);
    auto* pl = new QHBoxLayout(printerGroup);
    lblPrinter = new QLabel(printerGroup);
    lblPrinter->setObjectName(QStringLiteral("lblPrinter"));
    bbSetup = new QPushButton(QStringLiteral("&Setup"), printerGroup);
    bbSetup->setObjectName(QStringLiteral("bbSetup"));
    pl->addWidget(lblPrinter, 1);
    pl->addWidget(bbSetup);
    layout->addWidget(printerGroup);

    // Radio buttons with the same parent exclude each other, so this group box and the Print Range
    // one each keep their own single choice.
    auto* destGroup = new QGroupBox(QStringLiteral("Report Destination"), this);
    auto* dl = new QGridLayout(destGroup);
    PrinterRB = new QRadioButton(QStringLiteral("&Printer"), destGroup);
    PrinterRB->setObjectName(QStringLiteral("PrinterRB"));
    PreviewRB = new QRadioButton(QStringLiteral("Pre&view"), destGroup);
    PreviewRB->setObjectName(QStringLiteral("PreviewRB"));
    FileRB = new QRadioButton(QStringLiteral("&File"), destGroup);
    FileRB->setObjectName(QStringLiteral("FileRB"));
    editFileName = new QLineEdit(destGroup);
    editFileName->setObjectName(QStringLiteral("editFileName"));
    bbBrowse = new QToolButton(destGroup);
    bbBrowse->setObjectName(QStringLiteral("bbBrowse"));
    bbBrowse->setText(QStringLiteral("..."));
    cboxFormat = new QComboBox(destGroup);
    cboxFormat->setObjectName(QStringLiteral("cboxFormat"));
    cbEmail = new QCheckBox(QStringLiteral("Email file after printing"), destGroup);
    cbEmail->setObjectName(QStringLiteral("cbEmail"));
    dl->addWidget(PrinterRB, 0, 0);
    dl->addWidget(PreviewRB, 1, 0);
    dl->addWidget(FileRB, 2, 0);
    dl->addWidget(editFileName, 2, 1);
    dl->addWidget(bbBrowse, 2, 2);
    dl->addWidget(new QLabel(QStringLiteral("Format:"), destGroup), 3, 0);
    dl->addWidget(cboxFormat, 3, 1, 1, 2);
    dl->addWidget(cbEmail, 4, 1, 1, 2);
    layout->addWidget(destGroup);

    auto* rangeGroup = new QGroupBox(QStringLiteral("Print Range"), this);
    auto* rl = new QGridLayout(rangeGroup);
    AllRB = new QRadioButton(QStringLiteral("All"), rangeGroup);
    AllRB->setObjectName(QStringLiteral("AllRB"));
    SelectionRB = new QRadioButton(QStringLiteral("Selection"), rangeGroup);
    SelectionRB->setObjectName(QStringLiteral("SelectionRB"));
    SelectionED = new QLineEdit(rangeGroup);
    SelectionED->setObjectName(QStringLiteral("SelectionED"));
    PagesRB = new QRadioButton(QStringLiteral("Pages"), rangeGroup);
    PagesRB->setObjectName(QStringLiteral("PagesRB"));
    m_fromLabel = new QLabel(QStringLiteral("From"), rangeGroup);
    FromED = new QLineEdit(rangeGroup);
    FromED->setObjectName(QStringLiteral("FromED"));
    m_toLabel = new QLabel(QStringLiteral("to"), rangeGroup);
    ToED = new QLineEdit(rangeGroup);
    ToED->setObjectName(QStringLiteral("ToED"));
    rl->addWidget(AllRB, 0, 0);
    rl->addWidget(SelectionRB, 1, 0);
    rl->addWidget(SelectionED, 1, 1, 1, 3);
    rl->addWidget(PagesRB, 2, 0);
    rl->addWidget(m_fromLabel, 2, 1);
    rl->addWidget(FromED, 2, 2);
    rl->addWidget(m_toLabel, 2, 3);
    rl->addWidget(ToED, 2, 4);
    layout->addWidget(rangeGroup);

    auto* optGroup = new QGroupBox(QStringLiteral("Options"), this);
    auto* ol = new QHBoxLayout(optGroup);
    ol->addWidget(new QLabel(QStringLiteral("Copies"), optGroup));
    CopiesED = new QLineEdit(optGroup);
    CopiesED->setObjectName(QStringLiteral("CopiesED"));
    CopiesED->setMaximumWidth(60);
    cbCollate = new QCheckBox(QStringLiteral("Collate"), optGroup);
    cbCollate->setObjectName(QStringLiteral("cbCollate"));
    cbDuplex = new QCheckBox(QStringLiteral("Duplex"), optGroup);
    cbDuplex->setObjectName(QStringLiteral("cbDuplex"));
    ol->addWidget(CopiesED);
    ol->addWidget(cbCollate);
    ol->addWidget(cbDuplex);
    ol->addStretch();
    layout->addWidget(optGroup);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bbOK = buttons->button(QDialogButtonBox::Ok);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TTSSetupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Numbers only where numbers are meant; a selection also takes "-" and ",".
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
    // The pattern also lets through an empty field and a number too long for an int, so accept()
    // still checks every conversion.
    CopiesED->setValidator(digits);
    FromED->setValidator(digits);
    ToED->setValidator(digits);
    SelectionED->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,\\-]*")), this));

    // The file name, its button and the e-mail box wait for the File destination.
    editFileName->setEnabled(false);
    bbBrowse->setEnabled(false);
    cbEmail->setEnabled(false);

    for (const ReportFormat& f : ReportFormats::All())
        cboxFormat->addItem(f.Description);
    if (cboxFormat->currentIndex() < 0 && cboxFormat->count() > 0)
        cboxFormat->setCurrentIndex(0);
    // Browse opens on this filter, so it has to start on the format the combo box shows.
    m_browseFilter = ReportFormats::All().value(cboxFormat->currentIndex()).DialogFilter();

    lblPrinter->setText(m_printer.PrinterCaption());
    const bool hasPrinter = m_printer.HasPrinter();
    CopiesED->setText(QString::number(m_printer.Copies));
    cbCollate->setChecked(m_printer.Collate);
    cbDuplex->setChecked(m_printer.Duplex);
    // A control needs both a printer and the report's permission. In DestinationMode
    // destinationChanged() sets these again, so a new condition belongs in both places.
    CopiesED->setEnabled(hasPrinter && m_options.AllowCopies);
    cbCollate->setEnabled(hasPrinter && m_options.AllowCollate);
    cbDuplex->setEnabled(hasPrinter && m_options.AllowDuplex);
    bbSetup->setEnabled(hasPrinter && m_options.AllowPrinterSetup);

    // The page setup dialog edits the QPrinter itself. After OK the wrapper must take over the new
    // settings, and only then is the caption read again; Cancel skips both.
    connect(bbSetup, &QPushButton::clicked, this, [this] {
        QPageSetupDialog dlg(&m_printer.Printer(), this);
        if (dlg.exec() == QDialog::Accepted) {
            m_printer.RefreshFromPrinter();
            lblPrinter->setText(m_printer.PrinterCaption());
        }
    });

    if (m_mode == DestinationMode) {
        rangeGroup->hide();
        // Files need no printer here: our exporters write them directly.
        PrinterRB->setEnabled(hasPrinter && m_options.AllowPrinter);
        PreviewRB->setEnabled(m_options.AllowPreview);
        FileRB->setEnabled(m_options.AllowFile);
        // The report's preferred destination, with Preview for any value other than Printer or
        // File.
        QRadioButton* def = m_options.DefaultDestination == ReportDestination::Printer ? PrinterRB
                            : m_options.DefaultDestination == ReportDestination::File  ? FileRB
                                                                                       : PreviewRB;
        // Without a printer the dialog starts on Preview whatever the default was; with one, it
        // does so when the preferred button is disabled. A default of Printer with AllowPrinter
        // off therefore opens on Preview.
        if (!hasPrinter || !def->isEnabled())
            def = PreviewRB;
        def->setChecked(true);
        // Switching destination fires toggled twice, once for the button going off and once for
        // the one going on. Reacting to the second alone updates the controls once, when the new
        // choice is in place.
        for (QRadioButton* rb : {PrinterRB, PreviewRB, FileRB})
            connect(rb, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    destinationChanged();
            });
        // Typing a name has to reach destinationChanged() too, since OK depends on the text.
        connect(editFileName, &QLineEdit::textChanged, this, &TTSSetupForm::destinationChanged);
        connect(bbBrowse, &QToolButton::clicked, this, &TTSSetupForm::browse);
        connect(cboxFormat, &QComboBox::currentIndexChanged, this,
                [this](int i) { m_browseFilter = ReportFormats::All().value(i).DialogFilter(); });
        // The default button was checked before the signals were connected, so the first update is
        // made by hand.
        destinationChanged();
    } else {
        destGroup->hide();
        // The fields start with the whole report: for 12 pages they read From 1 to 12, and the
        // selection reads "1-12".
        FromED->setText(QStringLiteral("1"));
        ToED->setText(QString::number(m_pageCount));
        SelectionED->setText(QStringLiteral("1-") + QString::number(m_pageCount));
        AllRB->setChecked(true);
        for (QRadioButton* rb : {AllRB, SelectionRB, PagesRB})
            connect(rb, &QRadioButton::toggled, this, [this](bool on) {
                if (on)
                    rangeChanged();
            });
        // As with the destinations, All was checked before its signal was connected, so the fields
        // are brought into line here.
        rangeChanged();
    }
    AdjustFormFont(this);
}

// Works out every enabled state afresh from the checked button and the printer, so it can be
// called at any time and in any order.
void TTSSetupForm::destinationChanged() {
    const bool toFile = FileRB->isChecked();
    editFileName->setEnabled(toFile);
    bbBrowse->setEnabled(toFile);
    cbEmail->setEnabled(toFile);
    cboxFormat->setEnabled(toFile);
    const bool hasPrinter = m_printer.HasPrinter();
    // Setup stays available for Preview as well as Printer, unlike copies, collation and duplex,
    // which need Printer.
    bbSetup->setEnabled(!toFile && hasPrinter && m_options.AllowPrinterSetup);
    const bool toPrinter = PrinterRB->isChecked();
    CopiesED->setEnabled(toPrinter && hasPrinter && m_options.AllowCopies);
    cbCollate->setEnabled(toPrinter && hasPrinter && m_options.AllowCollate);
    cbDuplex->setEnabled(toPrinter && hasPrinter && m_options.AllowDuplex);
    // A file run needs a name, and spaces do not count as one; the other destinations can be
    // accepted at once.
    bbOK->setEnabled(!toFile || !editFileName->text().trimmed().isEmpty());
}

// Selection and Pages each hide the other's fields. With All, both sets stay visible but disabled,
// showing the full range.
void TTSSetupForm::rangeChanged() {
    const bool selection = SelectionRB->isChecked();
    const bool pages = PagesRB->isChecked();
    SelectionED->setVisible(!pages);
    SelectionED->setEnabled(selection);
    for (QWidget* w : {static_cast<QWidget*>(FromED), static_cast<QWidget*>(ToED),
                       static_cast<QWidget*>(m_fromLabel), static_cast<QWidget*>(m_toLabel)}) {
        w->setVisible(!selection);
        w->setEnabled(pages);
    }
}

void TTSSetupForm::browse() {
    QFileDialog dlg(this, QStringLiteral("Save File"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // Keeps the question before an existing file is chosen, as the option's name is a negative.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, false);
    dlg.setNameFilter(ReportFormats::DialogFilter());
    dlg.selectNameFilter(m_browseFilter);
    // A name already typed is offered again, so browsing continues from it instead of starting
    // empty.
    if (!editFileName->text().trimmed().isEmpty())
        dlg.selectFile(editFileName->text().trimmed());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    // Setting the text fires textChanged, which lets destinationChanged() enable OK.
    editFileName->setText(dlg.selectedFiles().first());
    // The filter picked in the file dialog decides the format. Changing the combo box updates
    // m_browseFilter through its signal, so the next browse opens on the same filter; a negative
    // index leaves the format alone.
    const int i = ReportFormats::IndexOfFilter(dlg.selectedNameFilter());
    if (i >= 0)
        cboxFormat->setCurrentIndex(i);
}

// Points at the entry in ReportFormats::All(), which the caller must not delete; null when no
// format is current.
const ReportFormat* TTSSetupForm::Format() const {
    const int i = cboxFormat->currentIndex();
    return i >= 0 && i < ReportFormats::All().size() ? &ReportFormats::All()[i] : nullptr;
}

bool TTSSetupForm::EmailAfterPrint() const {
    return cbEmail->isChecked();
}

// Stores the choices and closes the dialog. An early return leaves it open with nothing stored.
void TTSSetupForm::accept() {
    if (m_mode == DestinationMode) {
        if (PrinterRB->isChecked()) {
            m_destination = ReportDestination::Printer;
            // Cleared so that OutputFile() is empty for every destination but File.
            m_outputFile.clear();
        } else if (PreviewRB->isChecked()) {
            m_destination = ReportDestination::Preview;
            m_outputFile.clear();
        } else {
            const QString name = editFileName->text().trimmed();
            // Tested again here because accept() is a public slot and can be called without the OK
            // button.
            if (name.isEmpty() || !Format())
                return;
            m_destination = ReportDestination::File;
            // OutputFile() may differ from the typed name, as the chosen format's default
            // extension is applied to it.
            m_outputFile = ReportFormats::ApplyDefaultExtension(name, *Format());
        }
    } else {
        // The range is reset to everything first. The printer object keeps its values between
        // dialogs, so an earlier selection or page range would otherwise survive a choice of All.
        m_printer.FirstPage = 1;
        m_printer.LastPage = 9999;
        m_printer.Selection.clear();
        if (SelectionRB->isChecked()) {
            m_printer.Selection = SelectionED->text();
        } else if (PagesRB->isChecked()) {
            bool ok1 = false, ok2 = false;
            // Each end is read on its own, and one that cannot be read keeps its reset value: From
            // "5" with an empty To gives pages 5 to 9999.
            const int from = FromED->text().toInt(&ok1), to = ToED->text().toInt(&ok2);
            if (ok1)
                m_printer.FirstPage = from;
            if (ok2)
                m_printer.LastPage = to;
        }
    }
    // Runs in both modes, so the preview's Print can change these settings too.
    if (m_printer.HasPrinter()) {
        bool ok = false;
        const int copies = CopiesED->text().toInt(&ok);
        // An empty field or 0 copies leaves the printer's previous number in place.
        if (m_options.AllowCopies && ok && copies > 0)
            m_printer.Copies = copies;
        if (m_options.AllowCollate)
            m_printer.Collate = cbCollate->isChecked();
        if (m_options.AllowDuplex)
            m_printer.Duplex = cbDuplex->isChecked();
    }
    QDialog::accept();
}
