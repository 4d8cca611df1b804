#pragma once

#include "meetings/model/TMeetingAttendance.h"

#include <QString>

class TTable;
class TUserMessages;

// A newcomer as typed into the Add Visitor dialog.
struct TNewVisitor {
    QString LastName, FirstName, Email;
    int StatusId = 0;
    // A new household from the address below, or the existing one given (0: none).
    bool CreateHousehold = false;
    int FamilyId = 0;
    QString Address1, Address2, City, State, Zip, Country, HomePhone;
    QString VisitNotes;  // kept with the person
    QString MeetingNote; // kept with this visit
};

// What saving a visitor did.
struct TVisitorSaved {
    int MemberId = 0;
    int FamilyId = 0; // the household used, 0 for none
    int AttId = 0;
    bool HouseholdExisted = false;
    bool PersonExisted = false;
};

// Saves a visitor who may not be in the register yet: the household (a new one, or one of
// the same name already there), the person (unless one of the same name is there), the
// visit and its note, all in one transaction, so that a refused save leaves nothing behind.
// Texts longer than their fields are cut as the tables cut them, before names are compared.
class TVisitorEntry {
public:
    // Open table objects: people and households from the people module (their rules run),
    // an attendance object and an attendance-notes object from the meetings module.
    TVisitorEntry(TTable& people, TTable& households, TTable& counting, TTable& notes);

    // Throws EQvError (nothing saved) when a rule refuses the person or the household. The
    // names already entered are told through messages after the save.
    TVisitorSaved Save(const TNewVisitor& visitor, const TMeetingKey& meeting, TUserMessages& messages);

private:
    int saveHousehold(const TNewVisitor& v, bool& existed);
    int savePerson(const TNewVisitor& v, int familyId, const QDate& firstVisit, bool& existed);

    TTable& m_people;
    TTable& m_households;
    TTable& m_counting;
    TTable& m_notes;
};
