/*
 * Shows the notes of the table's current visit in a read-only box. A data source of the dialog's
 * own binds the memo to the caller's table, which the dialog uses but does not own, so the table
 * must outlive it.
 */
#include "care/ui/TCareNotesForm.h"

#include "shared/ui/TDBMemo.h"
#include "shared/ui/TDataSource.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TCareNotesForm::TCareNotesForm(TTable& visits, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CareNotesForm"));
    setWindowTitle(QStringLiteral("Pastoral Care Notes"));
    m_source = new TDataSource(this);
    // Shown for reading: the notes are changed in the Pastoral Care Manager.
    m_source->SetAutoEdit(false);
    // Set after AutoEdit is off, so the source never serves the caller's table with automatic
    // editing on.
    m_source->SetDataSet(&visits);
    auto* memo = new TDBMemo(m_source, QStringLiteral("NOTES"), this);
    memo->setObjectName(QStringLiteral("mmNotes"));
    // The box itself refuses typing too, while the text can still be selected and copied.
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmNotes = memo;
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(mmNotes, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    setSizeGripEnabled(false);
    resize(460, 340);
    // Fixes the window at the size just set.
    setFixedSize(size());
}
