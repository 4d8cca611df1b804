#pragma once

#include <QDate>
#include <QString>
#include <QVector>

class TTable;

// One member of a household as the household lists see them.
struct TFamilyMember {
    QString FirstName;
    QString LastName;
    int DirectOrder = 0; // the person's directory order; 0 when empty
    QDate BirthDate;     // null when not known
};

// The texts that describe a household in the address list and the photo directory.
struct TFamilyInfo {
    QString FirstAdult;  // first name of the member with directory order 1
    QString SecondAdult; // first name of the member with directory order 2
    QString ChildNames;  // the members with orders 3 to 255, oldest first, joined by ", "
    QString Adults;      // the two adults joined by " & ", or whichever of them there is
    QString Children;    // "(" + ChildNames + ")", or empty when there are no children
};

// Composes the texts from the members, given in the order the household is read in. Members
// with a directory order of 1 or 2 are the adults (the last one met counts when several share
// an order), those with 3 to 255 the children; others appear nowhere. A child's age is the
// number of days from the birth date to today divided by 365 (0 without a birth date, or with
// one after today); the oldest comes first, children of one age in reverse alphabetical order.
// A child whose last name is not exactly the household's has it after the first name.
TFamilyInfo ComposeFamilyInfo(const QVector<TFamilyMember>& members, const QString& householdLastName,
                              const QDate& today);

// The members of one household in a people table whose index is "FAMILYID", in that index's
// order; the table's filter stays on, so only members that pass it are read. The table is left
// restricted to the household: the caller cancels the range when it has read all it needs.
QVector<TFamilyMember> ReadFamilyMembers(TTable& people, qint64 familyId);

// Whether any member of the household passes the table's filter; leaves the table restricted
// to the household like ReadFamilyMembers.
bool HasFamilyMembers(TTable& people, qint64 familyId);

// ComposeFamilyInfo over the members ReadFamilyMembers reads.
TFamilyInfo ComposeFamilyInfo(TTable& people, qint64 familyId, const QString& householdLastName,
                              const QDate& today);
