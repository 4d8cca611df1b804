/*
 * Collects the choices for restoring a backup and runs the restore while the dialog stays open.
 * btnRestoreClick checks the input, packs it into TRestore::TOptions and calls TRestore::Run,
 * whose callback moves the bar, lets events through and tells whether to go on. While m_working is
 * set, reject asks for a stop through m_cancel instead of closing. The outcome is left in
 * m_restored and m_hadContents for the accessors.
 */
#include "core/ui/TRestoreForm.h"

#include "core/model/EQvCancelled.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TRestoreForm::TRestoreForm(const TInitial& initial, const QStringList& localNames, TUserMessages& messages,
                           QWidget* parent)
    : QDialog(parent), m_localNames(localNames), m_programVersion(initial.ProgramVersion),
      m_browseFolder(initial.BrowseFolder), m_messages(messages) {
    setObjectName(QStringLiteral("TRestoreForm"));
    setWindowTitle(tr("Restore"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(new QLabel(tr("Name of backup file to restore:"), this));
    auto* fileRow = new QHBoxLayout;
    edFileName = new QLineEdit(initial.RestoreName, this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    edFileName->setMinimumWidth(360);
    btnBrowse = new QToolButton(this);
    btnBrowse->setObjectName(QStringLiteral("btnBrowse"));
    btnBrowse->setText(QStringLiteral("..."));
    btnBrowse->setToolTip(tr("Browse for a backup file"));
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btnBrowse);
    layout->addLayout(fileRow);
    connect(btnBrowse, &QToolButton::clicked, this, [this]() {
        // The browser opens at the name already typed, and falls back to m_browseFolder while the
        // field is empty.
        const QString start = edFileName->text().isEmpty() ? m_browseFolder : edFileName->text();
        QFileDialog dialog(this, tr("Restore"), start, tr("ZIP Files (*.zip)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // A cancelled browser leaves the typed name as it was.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            edFileName->setText(dialog.selectedFiles().first());
    });

    auto* dataBox = new QGroupBox(tr("Data Files"), this);
    auto* dataLayout = new QVBoxLayout(dataBox);
    cbRestoreData = new QCheckBox(tr("Restore data files"), dataBox);
    cbRestoreData->setObjectName(QStringLiteral("cbRestoreData"));
    cbRestoreData->setChecked(initial.RestoreData);
    dataLayout->addWidget(cbRestoreData);
    dataLayout->addWidget(new QLabel(tr("To location:"), dataBox));
    edDataFolder = new TFolderEdit(dataBox);
    edDataFolder->setObjectName(QStringLiteral("edDataFolder"));
    edDataFolder->SetText(initial.DataFolder);
    dataLayout->addWidget(edDataFolder);
    layout->addWidget(dataBox);

    auto* local = new QGroupBox(tr("Program Settings"), this);
    auto* localLayout = new QVBoxLayout(local);
    cbRestoreLocal = new QCheckBox(tr("Restore program settings"), local);
    cbRestoreLocal->setObjectName(QStringLiteral("cbRestoreLocal"));
    cbRestoreLocal->setChecked(initial.RestoreLocal);
    localLayout->addWidget(cbRestoreLocal);
    localLayout->addWidget(new QLabel(tr("To location:"), local));
    edLocalFolder = new QLineEdit(initial.LocalFolder, local);
    edLocalFolder->setObjectName(QStringLiteral("edLocalFolder"));
    // The settings folder is shown but can't be edited, so btnRestoreClick passes on the
    // LocalFolder the dialog was opened with.
    edLocalFolder->setReadOnly(true);
    localLayout->addWidget(edLocalFolder);
    layout->addWidget(local);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);

    const TCommandButtons buttons = AddCommandButtons(this, layout,
                                                      {.Caption = tr("&Restore"),
                                                       .Name = "btnRestore",
                                                       .Run = [this]() { btnRestoreClick(); },
                                                       .HelpTopic = 310,
                                                       .CloseCaption = tr("Cancel"),
                                                       .CloseName = "btnCancel",
                                                       .HelpCaption = tr("Help"),
                                                       .Role = QDialogButtonBox::AcceptRole});
    btnRestore = buttons.Command;
    btnCancel = buttons.Close;
    btnHelp = buttons.Help;
    edFileName->setFocus();
    // The dialog can't be resized. It is at least 500 wide: a size hint of 430 gives 500, one of
    // 620 stays 620.
    setFixedSize(qMax(500, sizeHint().width()), sizeHint().height());
}

QString TRestoreForm::RestoreName() const {
    return edFileName->text().trimmed();
}

bool TRestoreForm::RestoreData() const {
    return cbRestoreData->isChecked();
}

QString TRestoreForm::DataFolder() const {
    return edDataFolder->Text().trimmed();
}

bool TRestoreForm::RestoreLocal() const {
    return cbRestoreLocal->isChecked();
}

// Escape and the window's close button also end up here in a QDialog, so they too can't close the
// dialog under a running restore.
void TRestoreForm::reject() {
    // During the work Cancel stops it; nothing has been overwritten before the checks passed.
    if (m_working) {
        // This just leaves a note. The progress callback returns false the next time it is called,
        // and btnRestoreClick closes the dialog once Run has come back.
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

// Locks the inputs for the length of a restore. Cancel is left out of the list on purpose of use:
// it must stay clickable to stop the work.
void TRestoreForm::setWorking(bool working) {
    m_working = working;
    for (QWidget* w : std::initializer_list<QWidget*>{btnRestore, btnBrowse, edFileName, cbRestoreData,
                                                      edDataFolder, cbRestoreLocal})
        w->setEnabled(!working);
}

void TRestoreForm::btnRestoreClick() {
    // The progress callback processes events, so a click could arrive while Run is still on the
    // stack; a second restore must not start inside the first.
    if (m_working)
        return;
    // The checks come before setWorking, so a refused input leaves the dialog open and ready for
    // another try. The name is trimmed first, so one made of blanks counts as missing.
    if (RestoreName().isEmpty()) {
        m_messages.ShowError(tr("You must specify a backup file name"));
        return;
    }
    if (!QFileInfo(RestoreName()).isFile()) {
        m_messages.ShowError(tr("The backup file specified does not exist"));
        return;
    }
    TRestore::TOptions options;
    options.Archive = RestoreName();
    options.RestoreData = RestoreData();
    options.DataFolder = edDataFolder->Text().trimmed();
    options.RestoreLocal = RestoreLocal();
    options.LocalFolder = edLocalFolder->text();
    options.LocalNames = m_localNames;
    options.ProgramVersion = m_programVersion;
    // An empty data folder matters only when data files are to be restored; with the box unchecked
    // it is let through.
    if (options.RestoreData && options.DataFolder.isEmpty()) {
        m_messages.ShowError(tr("You must specify the location to restore the data files to"));
        return;
    }
    setWorking(true);
    // Clears the flag before the callback can read it, or an earlier request to stop would end
    // this run at its first progress report.
    m_cancel = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    TRestore restore(m_messages);
    bool cancelled = false;
    QString error;
    try {
        // Processing events in the callback is what lets a click on Cancel reach reject during the
        // run. The value returned right after already reflects that click: m_cancel true gives
        // false, which means stop. If Run throws, the assignment is skipped and m_restored keeps
        // its value.
        m_restored = restore.Run(options, [this](int percent) {
            ProgressBar->setValue(percent);
            QApplication::processEvents();
            return !m_cancel;
        }) == TRestore::TResult::Restored;
    } catch (const EQvCancelled&) {
        cancelled = true;
    } catch (const EQvError& e) {
        error = e.Message();
    }
    // The wait cursor goes and the inputs come back before a message is shown, so the user doesn't
    // meet the error under a busy cursor.
    QApplication::restoreOverrideCursor();
    setWorking(false);
    // Contents found in an archive that was not restored don't count: HadContents true with
    // m_restored false gives false.
    m_hadContents = restore.HadContents() && m_restored;
    if (!error.isEmpty())
        m_messages.ShowError(error);
    // A cancelled run closes as rejected. Other outcomes, a reported error among them, close as
    // accepted, so an accepted dialog alone doesn't prove success; Restored tells that.
    if (cancelled)
        QDialog::reject();
    else
        accept();
}
