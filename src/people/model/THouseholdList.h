#pragma once

#include <QString>
#include <QVector>

class TDatabase;

// The households for the Households window: each once, with the number of people who belong
// to it, by name; and the deletion of a household nobody belongs to.
class THouseholdList {
public:
    struct TRow {
        qint64 FamilyId = 0;
        int Members = 0;
        QString FullName, Address1, Address2, City, State, Zip, HomePhone;
    };

    static QVector<TRow> Read(TDatabase& db);
    // Deletes the household when nobody belongs to it, counted in the same transaction (another
    // program on the dataset may have put someone into it since the list was read). False, with
    // the number of its members, when it stays.
    static bool DeleteEmpty(TDatabase& db, qint64 familyId, int* members = nullptr);
};
