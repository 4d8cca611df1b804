/*
 * Lets the user choose a dataset folder, with a button that puts the default data folder back, and
 * optionally a server location. The checks in accept decide whether the dialog may close; it opens
 * no dataset itself. The choice is read through Folder and Server.
 */
#include "core/ui/TOpenDataSetForm.h"

#include "core/model/TQVDataset.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TServerBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TOpenDataSetForm::TOpenDataSetForm(const QString& folder, const QString& defaultDataFolder, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("TOpenDataSetForm"));
    setWindowTitle(QStringLiteral("Open Dataset"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Folder Name"), this));
    m_folder = new TFolderEdit(this);
    m_folder->SetText(folder);
    m_folder->SetStartFolder(defaultDataFolder);
    layout->addWidget(m_folder);
    m_server = new TServerBox(true, this);
    layout->addWidget(m_server);
    QDialogButtonBox* buttons = AddDialogButtons(this, layout, 105);
    QPushButton* reset =
        buttons->addButton(QStringLiteral("Set to Program Default"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("btnDefault"));
    // The default folder is captured by value because the constructor's reference parameter may be
    // gone by the time the button is clicked.
    connect(reset, &QPushButton::clicked, this,
            [this, defaultDataFolder]() { m_folder->SetText(defaultDataFolder); });
}

QString TOpenDataSetForm::Folder() const {
    return TQVDataset::TrimFolderText(m_folder->Text());
}

void TOpenDataSetForm::accept() {
    // The folder is checked before the server entries, and only one error is shown for each press
    // of OK; an empty result means no objection.
    const QString refusal = TQVDataset::CheckOpenDatasetFolder(m_folder->Text());
    if (!refusal.isEmpty()) {
        TMessageBoxes(this).ShowError(refusal);
        return;
    }
    if (m_server->isChecked()) {
        const QString missing = m_server->Location().Check();
        if (!missing.isEmpty()) {
            TMessageBoxes(this).ShowError(missing);
            return;
        }
    }
    QDialog::accept();
}

TServerLocation TOpenDataSetForm::Server() const {
    return m_server->Location();
}
