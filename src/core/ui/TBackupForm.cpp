/*
 * Lets the user choose a folder and writes a backup there on the GUI thread. btnBackupClick calls
 * TBackup::Write, whose progress function moves the bar and processes events. A Cancel arriving
 * that way reaches reject, which sets m_cancel, and the progress function then returns false to
 * stop the work. m_working marks this stretch and blocks both closing and a second start.
 */
#include "core/ui/TBackupForm.h"

#include "core/model/EQvCancelled.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TBackupForm::TBackupForm(const TBackup::TSources& sources, const QString& productPrefix,
                         const QString& destination, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_sources(sources), m_prefix(productPrefix), m_messages(messages) {
    setObjectName(QStringLiteral("TBackupForm"));
    setWindowTitle(tr("Backup"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Location where backup file will be created: "), this));
    edDestination = new TFolderEdit(this);
    edDestination->setObjectName(QStringLiteral("edDestination"));
    edDestination->SetText(destination);
    layout->addWidget(edDestination);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    const TCommandButtons buttons = AddCommandButtons(this, layout,
                                                      {.Caption = tr("&Backup"),
                                                       .Name = "btnBackup",
                                                       .Run = [this]() { btnBackupClick(); },
                                                       .HelpTopic = 310,
                                                       .CloseCaption = tr("&Cancel"),
                                                       .CloseName = "btnCancel",
                                                       .Role = QDialogButtonBox::AcceptRole});
    btnBackup = buttons.Command;
    btnCancel = buttons.Close;
    btnHelp = buttons.Help;
    edDestination->Edit()->setFocus();
    // Done last, when all the widgets are in the layout. A hint 380 wide gives 460; one of 520
    // stays 520.
    setFixedSize(qMax(460, sizeHint().width()), sizeHint().height());
}

QString TBackupForm::Destination() const {
    return edDestination->Text().trimmed();
}

void TBackupForm::reject() {
    // While the archive is being written, Cancel (or Esc, or the close box) stops it; the
    // dialog closes once the work has let go.
    if (m_working) {
        // Closing now would end the dialog while btnBackupClick is still running further down the
        // call stack.
        m_cancel = true;
        return;
    }
    QDialog::reject();
}

void TBackupForm::btnBackupClick() {
    // Events are processed during the write, so this method could be entered again before it has
    // returned.
    if (m_working)
        return;
    if (Destination().isEmpty()) {
        m_messages.ShowError(tr("You must specify a backup destination"));
        return;
    }
    // A folder that is not there yet is made, as the command-line backup does.
    if (!QDir().mkpath(Destination())) {
        m_messages.ShowError(tr("Unable to create the backup folder %1").arg(Destination()));
        return;
    }
    m_working = true;
    // Cleared for each run: a Cancel pressed in a run that then failed for another reason would
    // otherwise stop the next one at its first progress call.
    m_cancel = false;
    btnBackup->setEnabled(false);
    edDestination->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString archive = TBackup::ArchiveName(Destination(), m_prefix);
    bool written = false;
    bool cancelled = false;
    QString error;
    // Declared outside the try block because Damage is read after it.
    TBackup backup(m_sources);
    try {
        archive = backup.Write(archive, [this](int percent) {
            ProgressBar->setValue(percent);
            // The window stays alive and Cancel can be pressed while the work goes on.
            QApplication::processEvents();
            // Read after the events, so a Cancel handled just now takes effect in this same call.
            return !m_cancel;
        });
        written = true;
    } catch (const EQvCancelled&) {
        cancelled = true;
    } catch (const EQvError& e) {
        error = e.Message();
    }
    // Reached after success, cancel and a reported error alike, and ahead of the message boxes, so
    // those appear with the normal cursor.
    QApplication::restoreOverrideCursor();
    m_working = false;
    btnBackup->setEnabled(true);
    edDestination->setEnabled(true);
    if (written) {
        // A Cancel that comes after the last progress call has no effect: the archive stands and
        // the dialog is accepted. Damage adds a warning but does not turn the result into a
        // failure.
        m_archive = archive;
        if (!backup.Damage().isEmpty())
            m_messages.ShowWarning(
                tr("The backup was written as %1, but the data it holds is damaged:\n%2\n"
                   "Rebuild the data files (File > Rebuild Data Files), then make a new backup.")
                    .arg(archive, backup.Damage().trimmed()));
        accept();
        return;
    }
    if (cancelled) {
        QDialog::reject();
        return;
    }
    // A failed backup leaves the window open, to choose another folder or try again.
    m_messages.ShowError(error);
}
