#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QRadioButton;
class TDatabase;

// "Add Person": one person of the register, to enrol in this session only or in all.
class TAddEquipPerson : public QDialog {
    Q_OBJECT
public:
    explicit TAddEquipPerson(TDatabase& db, QWidget* parent = nullptr);

    QComboBox* cbPerson;
    QRadioButton* rbThisSession;
    QRadioButton* rbAllSessions;
    QPushButton* btnAdd;
    QPushButton* btnClose;

    // The chosen person's MEMBERID, or -1.
    int PersonId() const;
    bool AllSessions() const;
};
