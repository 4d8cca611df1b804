#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class TLookupBox;
class TTable;

// "Add Person": one person of the register (typed by name or picked from the list), to enrol in
// this session only or in all. Add with a name that fits nobody or several says so and stays.
class TAddEquipPerson : public QDialog {
    Q_OBJECT
public:
    // people: the register, open, in the order of names.
    explicit TAddEquipPerson(TTable& people, QWidget* parent = nullptr);

    TLookupBox* cbPerson;
    QRadioButton* rbThisSession;
    QRadioButton* rbAllSessions;
    QPushButton* btnAdd;
    QPushButton* btnClose;

    // The chosen person's MEMBERID, or -1.
    int PersonId() const { return m_person; }
    bool AllSessions() const;

private:
    void addClick();

    int m_person = -1;
};
