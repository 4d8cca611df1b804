#include "core/ui/TSaveDatasetForm.h"

#include "core/model/TQVDataset.h"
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
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this]() {
        TMessageBoxes(this).ShowInformation(QStringLiteral("Help topic 105 is not available yet."));
    });
    layout->addWidget(buttons);
}

void TSaveDatasetForm::accept() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const TQVDataset::TSaveAsResult result = m_dataset.SaveDatasetAs(m_folder->Text());
    QApplication::restoreOverrideCursor();
    switch (result) {
    case TQVDataset::TSaveAsResult::Refused:
        return;
    case TQVDataset::TSaveAsResult::Failed:
        QDialog::reject();
        return;
    case TQVDataset::TSaveAsResult::Saved:
        QDialog::accept();
        return;
    }
}
