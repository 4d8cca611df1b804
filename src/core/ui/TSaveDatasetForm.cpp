/*
 * Asks for a folder and has the dataset saved there when OK is pressed. accept runs
 * TQVDataset::SaveDatasetAs under a wait cursor and lets Finish turn the result into staying open,
 * closing as rejected or closing as accepted.
 */
#include "core/ui/TSaveDatasetForm.h"

#include "core/model/TQVDataset.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TSaveDatasetForm::TSaveDatasetForm(TQVDataset& dataset, const QString& currentDataset, QWidget* parent)
    : QDialog(parent), m_dataset(dataset) {
    setObjectName(QStringLiteral("TSaveDatasetForm"));
    setWindowTitle(QStringLiteral("Save Dataset As"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Save Dataset To"), this));
    m_folder = new TFolderEdit(this);
    m_folder->SetText(currentDataset);
    layout->addWidget(m_folder);
    AddDialogButtons(this, layout, 105);
}

void TSaveDatasetForm::accept() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TQVDataset::TSaveAsResult result = m_dataset.SaveDatasetAs(m_folder->Text());
    QApplication::restoreOverrideCursor();
    // Finish has already dealt with a refusal or a failure when it returns false; accepting then
    // would override the rejection or close a dialog meant to stay open.
    if (Finish(*this, result))
        QDialog::accept();
}

// Static and given the dialog, so it needs no TSaveDatasetForm to work on.
bool TSaveDatasetForm::Finish(QDialog& dialog, TQVDataset::TSaveAsResult result) {
    switch (result) {
    case TQVDataset::TSaveAsResult::Refused:
        return false;
    case TQVDataset::TSaveAsResult::Failed:
        dialog.reject();
        return false;
    case TQVDataset::TSaveAsResult::Saved:
        break;
    }
    return true;
}
