#pragma once

#include "meetings/model/TMeetingAttendance.h"
#include "meetings/model/TVisitorEntry.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class TListBox;
class TLookupBox;
class TQVGlobals;
class TTable;
class TUserMessages;

// The Add Visitor dialog: a newcomer typed in once becomes a person (with a new household or
// one already there) and a visitor of the meeting. "Save and New" starts afresh; "Save and
// Copy" keeps the household for the next member of the same family.
class TAddVisitorForm : public QDialog {
    Q_OBJECT
public:
    // people, households, counting, notes: open table objects of the window that opens the
    // dialog; codes: the status codes, positioned on the status to start with.
    TAddVisitorForm(TQVGlobals& globals, TUserMessages& messages, TTable& people, TTable& households,
                    TTable& counting, TTable& notes, TTable& codes, const TMeetingKey& meeting,
                    QWidget* parent = nullptr);
    ~TAddVisitorForm() override;

    // The visitor as typed; raises EQvError for a status or household name that fits no entry
    // or several.
    TNewVisitor Visitor() const;
    // How many visitors were saved while the dialog was open.
    int SavedCount() const { return m_saved; }

    bool Save();
    void SaveNewClick();
    void SaveCopyClick();
    void CloseClick();

protected:
    void reject() override;

private:
    void createHouseholdClick();
    void householdChosen();
    void fillHouseholds();
    void showHousehold(int familyId);
    void clearHouseholdEdits();
    void storeLists();
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    TTable& m_households;
    TVisitorEntry m_entry;
    TMeetingKey m_meeting;
    int m_lastHousehold = 0;
    int m_saved = 0;
    bool m_closing = false;

    QLineEdit* edLastName = nullptr;
    QLineEdit* edFirstName = nullptr;
    TLookupBox* cbStatus = nullptr;
    QCheckBox* cbCreateHousehold = nullptr;
    TLookupBox* cbHousehold = nullptr;
    QGroupBox* gbHousehold = nullptr;
    QLineEdit* edAddress1 = nullptr;
    QLineEdit* edAddress2 = nullptr;
    TListBox* cbCity = nullptr;
    TListBox* cbState = nullptr;
    TListBox* cbPostalCode = nullptr;
    TListBox* cbCountry = nullptr;
    QLineEdit* edPhone = nullptr;
    QLineEdit* edEmail = nullptr;
    QLineEdit* edPermanentNotes = nullptr;
    QLineEdit* edMeetingNotes = nullptr;
    QPushButton* btnSaveNew = nullptr;
    QPushButton* btnSaveCopy = nullptr;
    QPushButton* btnClose = nullptr;
};
