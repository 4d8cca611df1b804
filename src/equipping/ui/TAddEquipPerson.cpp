/*
 * Asks for one person and for the sessions to enrol them in, without enrolling anybody itself. Add
 * checks the choice, keeps the person's id and accepts; the caller then reads PersonId and
 * AllSessions and does the work.
 */
#include "equipping/ui/TAddEquipPerson.h"

#include "core/model/EQvError.h"
#include "core/model/TLookupList.h"
#include "core/ui/TMessageBoxes.h"
#include "people/model/TPeopleFinder.h"
#include "shared/ui/TLookupBox.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TAddEquipPerson::TAddEquipPerson(TDatabase& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddEquipPerson"));
    setWindowTitle(tr("Add Person"));
    cbPerson = new TLookupBox(this);
    cbPerson->setObjectName(QStringLiteral("cbPerson"));
    auto* people = new TLookupList(cbPerson);
    TPeopleFinder::Attach(*people, db);
    cbPerson->SetList(people);
    auto* group = new QGroupBox(tr("Add this person to"), this);
    rbThisSession = new QRadioButton(tr("This session only"), group);
    rbThisSession->setObjectName(QStringLiteral("rbThisSession"));
    rbAllSessions = new QRadioButton(tr("All sessions"), group);
    rbAllSessions->setObjectName(QStringLiteral("rbAllSessions"));
    // One button is checked from the start, and radio buttons in one group keep exactly one
    // checked, so AllSessions can answer from rbAllSessions alone.
    rbThisSession->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbThisSession);
    groupLayout->addWidget(rbAllSessions);
    btnAdd = new QPushButton(tr("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnAdd, &QPushButton::clicked, this, &TAddEquipPerson::addClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(tr("Person"), cbPerson);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    // Takes the larger of the two in each direction: a hint of 280 by 190 becomes 340 by 190.
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

// The try covers reading the box as well as the missing choice: an EQvError from either is shown,
// the focus returns to the name and the dialog stays open with m_person unchanged. Only a stored
// id leads to accept.
void TAddEquipPerson::addClick() {
    try {
        const QVariant person = cbPerson->Value();
        if (!person.isValid())
            throw EQvError(tr("Type the name of the person to add, or pick it from the list."));
        m_person = person.toInt();
    } catch (const EQvError& e) {
        TMessageBoxes(this).ShowError(e.Message());
        cbPerson->setFocus();
        return;
    }
    accept();
}

bool TAddEquipPerson::AllSessions() const {
    return rbAllSessions->isChecked();
}
