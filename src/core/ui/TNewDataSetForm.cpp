/*
 * Collects a root folder, a new folder name and, if wanted, a server location. Pressing OK runs
 * accept, which checks the root folder and then the server entries, and stays open at the first
 * refusal. The dialog creates no dataset itself; the entries are read through RootFolder,
 * NewFolderName and Server.
 */
#include "core/ui/TNewDataSetForm.h"

#include "core/model/TQVDataset.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TFolderEdit.h"
#include "core/ui/TMessageBoxes.h"
#include "core/ui/TServerBox.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TNewDataSetForm::TNewDataSetForm(const QString& currentDataset, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TNewDataSetForm"));
    setWindowTitle(QStringLiteral("New Dataset"));
    // Set on the dialog before its children are made; they inherit the font from it.
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Root Folder"), this));
    m_root = new TFolderEdit(this);
    m_root->SetText(currentDataset);
    layout->addWidget(m_root);
    layout->addWidget(new QLabel(QStringLiteral("New Folder Name"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edNewFolderName"));
    layout->addWidget(m_name);
    m_server = new TServerBox(true, this);
    layout->addWidget(m_server);
    AddDialogButtons(this, layout, 105);
}

QString TNewDataSetForm::RootFolder() const {
    return TQVDataset::TrimFolderText(m_root->Text());
}

QString TNewDataSetForm::NewFolderName() const {
    return m_name->text().trimmed();
}

void TNewDataSetForm::accept() {
    // An empty string means the folder is accepted; other text is the reason shown to the user.
    const QString refusal = TQVDataset::CheckNewDatasetRoot(m_root->Text());
    if (!refusal.isEmpty()) {
        TMessageBoxes(this).ShowError(refusal);
        return;
    }
    // The location is checked only while the box is ticked, so unfinished server entries do not
    // block a dataset kept in a file.
    if (m_server->isChecked()) {
        const QString missing = m_server->Location().Check();
        if (!missing.isEmpty()) {
            TMessageBoxes(this).ShowError(missing);
            return;
        }
    }
    QDialog::accept();
}

TServerLocation TNewDataSetForm::Server() const {
    return m_server->Location();
}
