#include "equipping/ui/TAddEquipPerson.h"

#include "core/model/TDatabase.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TAddEquipPerson::TAddEquipPerson(TDatabase& db, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AddEquipPerson"));
    setWindowTitle(QStringLiteral("Add Person"));
    cbPerson = new QComboBox(this);
    cbPerson->setObjectName(QStringLiteral("cbPerson"));
    cbPerson->setEditable(true);
    cbPerson->setInsertPolicy(QComboBox::NoInsert);
    {
        auto q = db.OpenQuery(QStringLiteral("SELECT MEMBERID, FULLNAME FROM QVPeople ORDER BY FULLNAME"));
        while (q->next())
            cbPerson->addItem(q->value(1).toString(), q->value(0));
    }
    cbPerson->setCurrentIndex(-1);
    auto* group = new QGroupBox(QStringLiteral("Add this person to"), this);
    rbThisSession = new QRadioButton(QStringLiteral("This session only"), group);
    rbThisSession->setObjectName(QStringLiteral("rbThisSession"));
    rbAllSessions = new QRadioButton(QStringLiteral("All sessions"), group);
    rbAllSessions->setObjectName(QStringLiteral("rbAllSessions"));
    rbThisSession->setChecked(true);
    auto* groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(rbThisSession);
    groupLayout->addWidget(rbAllSessions);
    btnAdd = new QPushButton(QStringLiteral("Add"), this);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAdd->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnAdd, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Person"), cbPerson);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnAdd);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(group);
    layout->addLayout(buttons);
    setFixedSize(sizeHint().expandedTo(QSize(340, 0)));
}

int TAddEquipPerson::PersonId() const {
    // A name typed whole counts as chosen.
    int index = cbPerson->currentIndex();
    if (index < 0 || cbPerson->itemText(index) != cbPerson->currentText())
        index = cbPerson->findText(cbPerson->currentText(), Qt::MatchFixedString);
    return index < 0 ? -1 : cbPerson->itemData(index).toInt();
}

bool TAddEquipPerson::AllSessions() const {
    return rbAllSessions->isChecked();
}
