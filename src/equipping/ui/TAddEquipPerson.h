#pragma once

#include <QDialog>

class QPushButton;
class QRadioButton;
class TDatabase;
class TLookupBox;

// "Add Person": one person of the register (typed by name or picked from the list), to enrol in
// this session only or in all. Add with a name that fits nobody or several says so and stays.
// The people a typed name fits are found in the register as it is typed; nobody is read before.
class TAddEquipPerson : public QDialog {
    Q_OBJECT
public:
    // db: the dataset's database, whose register the person is found in.
    explicit TAddEquipPerson(TDatabase& db, QWidget* parent = nullptr);

    // The chosen person's MEMBERID, or -1.
    int PersonId() const { return m_person; }
    bool AllSessions() const;

private:
    void addClick();

    int m_person = -1;

    TLookupBox* cbPerson = nullptr;
    QRadioButton* rbThisSession = nullptr;
    QRadioButton* rbAllSessions = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnClose = nullptr;
};
