/*
 * Lets the user pick and order fields, writes them for the filtered people or households to a text
 * file, then opens its folder and the word processor on request. The mode given to the constructor
 * decides the rows, the captions, the saved filter name and the remembered field list. Both field
 * lists show labels but carry the field name as item data, which SelectedFields reads back for the
 * writer and the settings. Creating a file applies the filter first, then writes, then stores the
 * settings. The filter controls, the field lists and the writer share m_rows, which has to outlive
 * the filter controls.
 */
#include "people/ui/TMailMergeForm.h"

#include "people/ui/TExportFilters.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/model/TWebBrowser.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/THelpWindow.h"
#include "people/model/TMailMergeFile.h"
#include "people/model/TWordProcessor.h"
#include "shared/ui/TReportFilterBox.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// The controls are filled from the settings before the signals are connected, so filling them runs
// no handler of this form. The setButtonStates call near the end then makes the buttons match the
// remembered file name.
TMailMergeForm::TMailMergeForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                               TDatabase* filters, TExportRows::TMode mode, QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages),
      m_rows(std::make_unique<TExportRows>(dataset, mode)) {
    const bool people = mode == TExportRows::mPeople;
    setObjectName(QStringLiteral("MailMergeForm"));
    setWindowTitle(people ? tr("Export People to Mail Merge") : tr("Export Households to Mail Merge"));
    auto* layout = new QVBoxLayout(this);

    auto* fileRow = new QHBoxLayout;
    auto* fileLabel = new QLabel(tr("&Merge File Name"), this);
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    fileLabel->setBuddy(edFileName);
    btnSelect = new QPushButton(tr("&Select"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    fileRow->addWidget(fileLabel);
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btnSelect);
    layout->addLayout(fileRow);

    auto* lists = new QGridLayout;
    auto* allLabel = new QLabel(tr("All &Fields"), this);
    lbAllFields = new QListWidget(this);
    lbAllFields->setObjectName(QStringLiteral("lbAllFields"));
    allLabel->setBuddy(lbAllFields);
    auto* selectedLabel = new QLabel(tr("&Selected Fields"), this);
    lbSelectedFields = new QListWidget(this);
    lbSelectedFields->setObjectName(QStringLiteral("lbSelectedFields"));
    selectedLabel->setBuddy(lbSelectedFields);
    auto* middle = new QVBoxLayout;
    middle->addStretch();
    btnAdd = NamedButton(tr("&Add"), "btnAdd", this, {}, middle);
    btnAddAll = NamedButton(tr("A&dd All"), "btnAddAll", this, {}, middle);
    btnRemove = NamedButton(tr("Remo&ve"), "btnRemove", this, {}, middle);
    btnRemoveAll = NamedButton(tr("Remove A&ll"), "btnRemoveAll", this, {}, middle);
    btnMoveUp = NamedButton(tr("Move &Up"), "btnMoveUp", this, {}, middle);
    btnMoveDown = NamedButton(tr("Move &Down"), "btnMoveDown", this, {}, middle);
    middle->addStretch();
    lists->addWidget(allLabel, 0, 0);
    lists->addWidget(selectedLabel, 0, 2);
    lists->addWidget(lbAllFields, 1, 0);
    lists->addLayout(middle, 1, 1);
    lists->addWidget(lbSelectedFields, 1, 2);
    layout->addLayout(lists, 1);

    TTable& table = m_rows->Rows();
    // The name of the main filter depends on the mode, and btnCreateClick saves under the same two
    // names. A name changed here alone would leave the criteria stored where the next opening does
    // not look.
    const TExportFilters boxes = TExportFilters::Add(this, layout, *m_rows, filters, messages,
                                                     people ? QStringLiteral("MailMergePeople")
                                                            : QStringLiteral("MailMergeHouseholds"),
                                                     QStringLiteral("MailMergeHouseholdsPeople"));
    gbFilter = boxes.Rows;
    FilterControl = boxes.RowsEditor;
    gbPeopleFilter = boxes.PeopleGroup;
    cbEnable = boxes.Enable;
    btnSetup = boxes.Setup;
    PeopleFilterDialog = boxes.PeopleDialog;

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    auto* buttons = new QDialogButtonBox(this);
    btnCreate = buttons->addButton(tr("C&reate"), QDialogButtonBox::ActionRole);
    btnCreate->setObjectName(QStringLiteral("btnCreate"));
    btnLaunch = buttons->addButton(tr("&Launch Word Processor"), QDialogButtonBox::ActionRole);
    btnLaunch->setObjectName(QStringLiteral("btnLaunch"));
    btnClose = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    // Push buttons in a dialog are auto-default unless told otherwise; switching that off keeps
    // Enter in the file name field from pressing one of these.
    for (QPushButton* b : {btnCreate, btnLaunch, btnClose, btnHelp, btnSelect})
        b->setAutoDefault(false);
    layout->addWidget(buttons);

    // The fields: all the table offers by label, and those chosen last time that it still has.
    const TSettings& s = globals.Settings;
    // The label is what the user sees; the field name goes along in Qt::UserRole because the
    // writer and the settings work with names.
    for (const QString& name : TMailMergeFile::AvailableFields(table)) {
        auto* item = new QListWidgetItem(table.FieldByName(name)->DisplayLabel(), lbAllFields);
        item->setData(Qt::UserRole, name);
    }
    for (const QString& name :
         TMailMergeFile::KnownFields(table, people ? s.MMPeopleFields : s.MMHouseholdFields)) {
        auto* item = new QListWidgetItem(table.FieldByName(name)->DisplayLabel(), lbSelectedFields);
        item->setData(Qt::UserRole, name);
    }
    if (lbAllFields->count() > 0)
        lbAllFields->setCurrentRow(0);
    edFileName->setText(s.MailMergeFileName);
    cbEnable->setChecked(s.MailMergePeopleFilterEnabled);

    connect(edFileName, &QLineEdit::textChanged, this, [this] { setButtonStates(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(); });
    connect(btnAdd, &QPushButton::clicked, this, [this] { btnAddClick(); });
    connect(lbAllFields, &QListWidget::itemDoubleClicked, this, [this] { btnAddClick(); });
    connect(btnAddAll, &QPushButton::clicked, this, [this] { btnAddAllClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { btnRemoveClick(); });
    connect(btnRemoveAll, &QPushButton::clicked, this, [this] { btnRemoveAllClick(); });
    connect(btnMoveUp, &QPushButton::clicked, this, [this] { btnMoveUpClick(); });
    connect(btnMoveDown, &QPushButton::clicked, this, [this] { btnMoveDownClick(); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { PeopleFilterDialog->Execute(); });
    connect(btnCreate, &QPushButton::clicked, this, [this] { btnCreateClick(); });
    connect(btnLaunch, &QPushButton::clicked, this, [this] { btnLaunchClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpWindow::ShowTopic(HelpTopic); });
    setButtonStates();
    resize(640, 620);
    gbFilter->TellLoadProblem(messages);
}

TMailMergeForm::~TMailMergeForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
    // This dialog was set up over the same rows, so it also goes before m_rows, which is destroyed
    // after this body.
    delete PeopleFilterDialog;
}

QStringList TMailMergeForm::SelectedFields() const {
    QStringList names;
    for (int i = 0; i < lbSelectedFields->count(); ++i)
        names << lbSelectedFields->item(i)->data(Qt::UserRole).toString();
    return names;
}

// Create needs just a name, since it makes the file, while Launch needs the file to exist. It also
// runs after a file is created, because that changes the answer without changing the text.
void TMailMergeForm::setButtonStates() {
    const QString name = edFileName->text().trimmed();
    btnCreate->setEnabled(!name.isEmpty());
    btnLaunch->setEnabled(!name.isEmpty() && QFileInfo(name).isFile());
}

void TMailMergeForm::btnSelectClick() {
    QString name = QFileDialog::getSaveFileName(this, tr("Create Mail Merge File"), edFileName->text(),
                                                tr("Comma Separated Values (*.txt)"));
    if (name.isEmpty())
        return;
    // A name without an extension gets one: letter becomes letter.txt, while letter.csv stays as
    // typed.
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(".txt");
    edFileName->setText(name);
    // textChanged stays silent when the same name is chosen again, so the states are refreshed
    // here as well.
    setButtonStates();
}

// Copies the label and field name of one row to the end of the selection. item() gives null for a
// row out of range, such as -1 when no row is current, so btnAddClick can pass currentRow
// unchecked.
void TMailMergeForm::addField(int row) {
    const QListWidgetItem* from = lbAllFields->item(row);
    if (!from)
        return;
    // A field is chosen once; a second Add of it is ignored.
    for (int i = 0; i < lbSelectedFields->count(); ++i)
        if (lbSelectedFields->item(i)->text() == from->text())
            return;
    auto* item = new QListWidgetItem(from->text(), lbSelectedFields);
    item->setData(Qt::UserRole, from->data(Qt::UserRole));
}

void TMailMergeForm::btnAddClick() {
    addField(lbAllFields->currentRow());
}

// Going through addField leaves fields already chosen in their place and adds the missing ones
// after them.
void TMailMergeForm::btnAddAllClick() {
    for (int i = 0; i < lbAllFields->count(); ++i)
        addField(i);
}

void TMailMergeForm::btnRemoveClick() {
    const int row = lbSelectedFields->currentRow();
    // takeItem hands the item over to the caller, so it is deleted here.
    if (row >= 0)
        delete lbSelectedFields->takeItem(row);
}

void TMailMergeForm::btnRemoveAllClick() {
    lbSelectedFields->clear();
}

// Takes the current item out and puts it back one place away. With A, B, C and A moved by 1, the
// list is B, C after the take, and inserting at 1 gives B, A, C. A move past either end, or with
// no current row, does nothing.
void TMailMergeForm::moveSelected(int by) {
    const int row = lbSelectedFields->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= lbSelectedFields->count())
        return;
    QListWidgetItem* item = lbSelectedFields->takeItem(row);
    lbSelectedFields->insertItem(to, item);
    lbSelectedFields->setCurrentRow(to);
}

void TMailMergeForm::btnMoveUpClick() {
    moveSelected(-1);
}

void TMailMergeForm::btnMoveDownClick() {
    moveSelected(1);
}

// The file name and the people filter switch are shared by both modes. The conditional picks the
// field list of the current mode and leaves the other one as it was.
void TMailMergeForm::storeSettings() {
    TSettings& s = m_globals.Settings;
    s.MailMergeFileName = edFileName->text().trimmed();
    s.MailMergePeopleFilterEnabled = cbEnable->isChecked();
    (m_rows->Mode() == TExportRows::mPeople ? s.MMPeopleFields : s.MMHouseholdFields) = SelectedFields();
    SaveSettings(m_globals, m_messages);
}

bool TMailMergeForm::btnCreateClick() {
    const QString fileName = edFileName->text().trimmed();
    if (fileName.isEmpty())
        return false;
    // Stays at -1 until the writer returns a count, so a failure in ApplyFilter, before the write,
    // also counts as one.
    int written = -1;
    QString error;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        gbFilter->ApplyFilter();
        // In people mode the flag is forced to false, whatever the check box says.
        m_rows->PeopleFilterEnabled = m_rows->Mode() == TExportRows::mHouseholds && cbEnable->isChecked();
        ProgressBar->setValue(0);
        written =
            TMailMergeFile::Write(*m_rows, SelectedFields(), fileName, &error, [this](int done, int total) {
                // The bar moves on the first row, every 256th and the last: with 600 rows that is
                // at 1, 256, 512 and 600.
                if (done == 1 || done % 256 == 0 || done == total) {
                    // A maximum of 0 would turn the bar into a busy indicator, so it is at least
                    // 1.
                    ProgressBar->setMaximum(qMax(total, 1));
                    ProgressBar->setValue(done);
                }
            });
        if (written >= 0)
            gbFilter->SaveTo(m_rows->Mode() == TExportRows::mPeople ? QStringLiteral("MailMergePeople")
                                                                    : QStringLiteral("MailMergeHouseholds"));
    } catch (const EQvError& e) {
        error = e.Message();
        written = -1;
    }
    // Cursor and window are restored before the error is shown, so the message does not appear
    // over a disabled window with a wait cursor. The settings are stored after a failure as well,
    // which keeps the name and fields just entered.
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    setButtonStates();
    storeSettings();
    if (written < 0)
        m_messages.ShowError(error);
    return written >= 0;
}

// The file is checked again because it may have gone since the button was enabled. Opening the
// folder and starting the word processor are separate steps: if the first fails, its message is
// shown and the second is still tried.
void TMailMergeForm::btnLaunchClick() {
    const QFileInfo file(edFileName->text().trimmed());
    if (!file.isFile()) {
        m_messages.ShowError(tr("Unable to open data source") + QLatin1Char('\n') +
                             tr("The file \"%1\" does not exist.").arg(file.filePath()));
        setButtonStates();
        return;
    }
    // The folder shows the file to pick as the letter's data source; the word processor starts
    // with a new document.
    if (!TWebBrowser::OpenFile(file.absolutePath()))
        m_messages.ShowError(tr("Unable to open data source") + QLatin1Char('\n') +
                             tr("No program is set up to show the folder \"%1\".").arg(file.absolutePath()));
    QString error;
    if (!TWordProcessor::Launch(&error))
        m_messages.ShowError(tr("Unable to launch the word processor") + QLatin1Char('\n') + error);
}
