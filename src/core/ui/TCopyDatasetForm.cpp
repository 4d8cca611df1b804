/*
 * Collects the target of a dataset copy and carries out the copy while the dialog is still open.
 * The constructor offers a folder for both directions and a server box when the copy goes to a
 * server. OK leads to accept(), which hands these values to the dataset with a progress callback.
 * A copy that Finish approves is summed up in a message before the dialog ends as accepted.
 */
#include "core/ui/TCopyDatasetForm.h"

#include "core/model/TQVDataset.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TSaveDatasetForm.h"
#include "core/ui/TServerBox.h"

#include <QApplication>
#include <QLabel>
#include <QProgressDialog>
#include <QVBoxLayout>

TCopyDatasetForm::TCopyDatasetForm(TQVDataset& dataset, TDirection direction, const QString& folder,
                                   QWidget* parent)
    : QDialog(parent), m_dataset(dataset) {
    setObjectName(QStringLiteral("TCopyDatasetForm"));
    setWindowTitle(direction == TDirection::ToServer ? tr("Copy Dataset to Server")
                                                     : tr("Copy Dataset from Server"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    auto* about =
        new QLabel(direction == TDirection::ToServer
                       ? tr("The open dataset is copied into the database on the server, compared table "
                            "by table, and the program goes on with the copy. The folder keeps the "
                            "copy's settings and backups.")
                       : tr("The open dataset is copied from the server into a file in the folder, "
                            "compared table by table, and the program goes on with the copy."),
                   this);
    about->setWordWrap(true);
    layout->addWidget(about);
    layout->addWidget(new QLabel(tr("Folder of the copy"), this));
    m_folder = new TFolderEdit(this);
    m_folder->SetText(folder);
    layout->addWidget(m_folder);
    if (direction == TDirection::ToServer) {
        // This box exists for copies to a server alone. Its null pointer in the other direction
        // makes accept() pass an empty TServerLocation, so the direction itself need not be
        // stored.
        m_server = new TServerBox(false, this);
        layout->addWidget(m_server);
    }
    AddDialogButtons(this, layout, 105);
}

void TCopyDatasetForm::accept() {
    QProgressDialog progress(tr("Copying the dataset..."), tr("Cancel"), 0, 100, this);
    progress.setObjectName(QStringLiteral("CopyProgress"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    // The callback runs during the copy: it lets pending events through so that the bar repaints
    // and a click on Cancel is noticed, then returns false once the user has cancelled.
    const TQVDataset::TSaveAsResult result = m_dataset.CopyDataset(
        m_folder->Text(), m_server ? m_server->Location() : TServerLocation{}, [&](int percent) {
            progress.setValue(percent);
            QApplication::processEvents();
            return !progress.wasCanceled();
        });
    // Hides the progress window before Finish deals with the result.
    progress.reset();
    if (!TSaveDatasetForm::Finish(*this, result))
        return;
    hide(); // the summary stands alone
    qint64 rows = 0;
    for (const TTableSum& t : m_dataset.CopiedTables())
        rows += t.Rows;
    // The dialog is hidden by now, so the message belongs to its parent.
    TMessageBoxes(parentWidget())
        .ShowInformation(
            tr("The dataset was copied: %n table(s), each one counted and compared with the original, ",
               nullptr, static_cast<int>(m_dataset.CopiedTables().size())) +
            tr("%n row(s) in all.", nullptr, static_cast<int>(rows)));
    QDialog::accept();
}
