/*
 * Lets the user edit two name strings and leaves storing them to the caller. The caller fills the
 * boxes with SetNames, shows the dialog and reads LastName and FirstName back. The text comes back
 * exactly as typed, with no trimming and no check for an empty name. Cancel does not restore the
 * earlier text, so the dialog's result decides whether the names count.
 */
#include "people/ui/TEditHouseholdForm.h"

#include "core/ui/TMessageBoxes.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TEditHouseholdForm::TEditHouseholdForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("EditHouseholdForm"));
    setWindowTitle(QStringLiteral("Edit Household Name"));

    auto* layout = new QVBoxLayout(this);
    // The dialog keeps the size its contents need; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* form = new QFormLayout;
    edLastName = new QLineEdit(this);
    edLastName->setObjectName(QStringLiteral("edLastName"));
    edLastName->setMinimumWidth(220);
    edFirstName = new QLineEdit(this);
    edFirstName->setObjectName(QStringLiteral("edFirstName"));
    edFirstName->setMinimumWidth(220);
    form->addRow(QStringLiteral("Last Name"), edLastName);
    form->addRow(QStringLiteral("First Name"), edFirstName);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Without auto-default, Cancel does not become the default button when it gets the focus, so
    // Enter still means OK there.
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    AdjustFormFont(this);
}

void TEditHouseholdForm::SetNames(const QString& lastName, const QString& firstName) {
    edLastName->setText(lastName);
    edFirstName->setText(firstName);
}

QString TEditHouseholdForm::LastName() const {
    return edLastName->text();
}

QString TEditHouseholdForm::FirstName() const {
    return edFirstName->text();
}

void TEditHouseholdForm::showEvent(QShowEvent* event) {
    // The base class may place the dialog over its parent, so the centring has to come after it.
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that opened it.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        // The frame includes the title bar, so the whole window is centred. In an available area
        // of 1920 by 1040 at the origin, a frame of 300 by 140 goes to about (810, 450).
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}
