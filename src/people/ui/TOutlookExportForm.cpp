/*
 * Builds the contacts export window and runs one export from it. The constructor makes a
 * TExportRows in people or household mode, lets TExportFilters place the filter controls around
 * those rows and wires the buttons. btnExportClick then applies the filter to the same rows and
 * has TVCardFile write them to the chosen folder. A successful export closes the window with
 * accept, while a failed one shows the error and leaves the window open with the user's entries.
 */
#include "people/ui/TOutlookExportForm.h"

#include "people/ui/TExportFilters.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "people/model/TVCardFile.h"
#include "shared/ui/TReportFilterBox.h"
#include "shared/ui/TTSFilterDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

TOutlookExportForm::TOutlookExportForm(TQVGlobals& globals, TUserMessages& messages,
                                       const TQVDataset& dataset, TDatabase* filters, TExportRows::TMode mode,
                                       QWidget* parent)
    : QDialog(parent), m_globals(globals), m_messages(messages),
      m_rows(std::make_unique<TExportRows>(dataset, mode)) {
    const bool people = mode == TExportRows::mPeople;
    setObjectName(QStringLiteral("OutlookExportForm"));
    setWindowTitle(people ? tr("Export People to Contacts") : tr("Export Households to Contacts"));
    auto* layout = new QVBoxLayout(this);

    auto* form = new QFormLayout;
    auto* folderRow = new QHBoxLayout;
    edFolder = new QLineEdit(this);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    btnBrowse = new QPushButton(tr("&Browse..."), this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setAutoDefault(false);
    folderRow->addWidget(edFolder, 1);
    folderRow->addWidget(btnBrowse);
    auto* folderLabel = new QLabel(tr("&Location of the New Contacts File"), this);
    folderLabel->setBuddy(edFolder);
    form->addRow(folderLabel, folderRow);
    edName = new QLineEdit(people ? tr("Quorvel People") : tr("Quorvel Households"), this);
    edName->setObjectName(QStringLiteral("edName"));
    auto* nameLabel = new QLabel(tr("New Contacts Na&me"), this);
    nameLabel->setBuddy(edName);
    form->addRow(nameLabel, edName);
    layout->addLayout(form);

    // Add puts its group boxes into the layout as it runs, so its place between the form above and
    // the progress bar below decides where they appear. The key passed for the mode, OLPeople or
    // OLHousehold, is the one btnExportClick saves under after an export, so the two places must
    // change together.
    const TExportFilters boxes =
        TExportFilters::Add(this, layout, *m_rows, filters, messages,
                            people ? QStringLiteral("OLPeople") : QStringLiteral("OLHousehold"),
                            QStringLiteral("OLHouseholdPeople"));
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
    btnExport = buttons->addButton(tr("E&xport"), QDialogButtonBox::ActionRole);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnClose = buttons->addButton(tr("&Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    for (QPushButton* b : {btnExport, btnClose, btnHelp})
        b->setAutoDefault(false);
    layout->addWidget(buttons);

    // Qt gives an empty string when it can't determine a documents location, and the folder it
    // names need not exist. The home folder is the starting point in both cases.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty() || !QDir(documents).exists())
        documents = QDir::homePath();
    edFolder->setText(QDir::toNativeSeparators(documents));
    cbEnable->setChecked(globals.Settings.OutlookPeopleFilterEnabled);

    connect(btnBrowse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
    connect(btnSetup, &QPushButton::clicked, this, [this] { PeopleFilterDialog->Execute(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, [] { THelpWindow::ShowTopic(HelpTopic); });
    resize(600, 520);
    gbFilter->TellLoadProblem(messages);
}

TOutlookExportForm::~TOutlookExportForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
    // Both are deleted here because m_rows goes as soon as this body ends. A QObject takes itself
    // off its parent's list when it is deleted, so the clean-up of this window's children doesn't
    // meet them a second time.
    delete PeopleFilterDialog;
}

void TOutlookExportForm::btnBrowseClick() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Location of the New Contacts File"), edFolder->text());
    // An empty result means the user cancelled, and the folder already typed stays.
    if (!folder.isEmpty())
        edFolder->setText(QDir::toNativeSeparators(folder));
}

bool TOutlookExportForm::btnExportClick() {
    int written = -1;
    QString error;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        gbFilter->ApplyFilter();
        // The people filter counts only for households: in people mode the flag is false even with
        // the box checked.
        m_rows->PeopleFilterEnabled = m_rows->Mode() == TExportRows::mHouseholds && cbEnable->isChecked();
        ProgressBar->setValue(0);
        written = TVCardFile::Write(*m_rows, QDir::fromNativeSeparators(edFolder->text().trimmed()),
                                    edName->text(), &m_exported, &error, [this](int done, int total) {
                                        // The bar moves at the first row, at each 256th and at the
                                        // last; 600 rows reported one by one move it at 1, 256,
                                        // 512 and 600. The maximum is kept at 1 or more because a
                                        // QProgressBar with a range of 0 to 0 shows a busy
                                        // indicator instead of a value.
                                        if (done == 1 || done % 256 == 0 || done == total) {
                                            ProgressBar->setMaximum(qMax(total, 1));
                                            ProgressBar->setValue(done);
                                        }
                                    });
        // Zero is still a success here; only a negative count means failure, and then the criteria
        // are not saved.
        if (written >= 0)
            gbFilter->SaveTo(m_rows->Mode() == TExportRows::mPeople ? QStringLiteral("OLPeople")
                                                                    : QStringLiteral("OLHousehold"));
    } catch (const EQvError& e) {
        // An exception ends in the same state as a failed Write, so the cursor and the window are
        // restored below on either path.
        error = e.Message();
        written = -1;
    }
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    // The checkbox is remembered after a failed export too.
    m_globals.Settings.OutlookPeopleFilterEnabled = cbEnable->isChecked();
    SaveSettings(m_globals, m_messages);
    if (written < 0) {
        // The user's choices stay in the window to be corrected.
        m_messages.ShowError(error);
        return false;
    }
    accept();
    return true;
}
