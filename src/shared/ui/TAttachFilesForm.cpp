/*
 * A dialog that edits the caller's list of attachments in place. The list widget shows the same
 * entries in the same order, and adding or removing changes both together, so a row number is also
 * an index into the list. Changes take effect at once and closing the dialog does not undo them.
 * The caller's list must outlive the dialog, which holds only a reference to it.
 */
#include "shared/ui/TAttachFilesForm.h"

#include "core/ui/TDialogButtons.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TAttachFilesForm::TAttachFilesForm(QStringList& attachments, QWidget* parent)
    : QDialog(parent), m_attachments(attachments) {
    setObjectName(QStringLiteral("AttachFilesForm"));
    setWindowTitle(tr("Attachments"));
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lbFiles = new QListWidget(this);
    lbFiles->setObjectName(QStringLiteral("lbFiles"));
    lbFiles->setMinimumSize(420, 180);
    lbFiles->addItems(m_attachments);
    layout->addWidget(lbFiles, 1);

    auto* buttons = new QVBoxLayout;
    btnAdd = NamedButton(tr("&Add"), "btnAdd", this, {}, buttons);
    btnRemove = NamedButton(tr("&Remove"), "btnRemove", this, {}, buttons);
    buttons->addStretch(1);
    btnClose = NamedButton(tr("&Close"), "btnClose", this, {}, buttons);
    layout->addLayout(buttons);

    connect(btnAdd, &QPushButton::clicked, this, [this] { AddClick(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { RemoveClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

QString TAttachFilesForm::chooseFile() {
    QFileDialog dialog(this, tr("Attach File"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Cancelling gives an empty string, which AddClick takes as nothing to add.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TAttachFilesForm::AddClick() {
    const QString file = chooseFile();
    if (file.isEmpty())
        return;
    const QString path = QFileInfo(file).absoluteFilePath();
    // There is no check for duplicates: a file chosen twice is listed twice, and each entry is
    // removed separately.
    m_attachments << path;
    lbFiles->addItem(path);
}

void TAttachFilesForm::RemoveClick() {
    // The entry chosen goes, by its place in the list: on this system two paths that differ
    // only in case are two different files.
    const int row = lbFiles->currentRow();
    // The current row is -1 when no entry is selected.
    if (row < 0 || row >= m_attachments.size())
        return;
    m_attachments.removeAt(row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete lbFiles->takeItem(row);
}
