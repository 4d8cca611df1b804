#pragma once

#include "shared/model/TEmailAddress.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TDatabase;

// The people and activities the Edit Recipients dialog offers, and the recipient lines
// ("First Last <address>") of a whole activity. Only people with an e-mail address count.
class TEmailRecipients {
public:
    struct TPerson {
        qint64 MemberId = 0;
        QString FullName, Email, FirstName, LastName;
        QString RecipientText() const { return TEmailAddress::RecipientText(FirstName, LastName, Email); }
    };
    struct TActivity {
        qint64 ActId = 0;
        QString Description;
    };

    // People with an address, by full name.
    static QVector<TPerson> PeopleWithEmail(TDatabase& db);
    // Every activity, by description.
    static QVector<TActivity> Activities(TDatabase& db);
    // The members of an activity (active or not) who have an address, by last and first name.
    static TEmailAddressList ActivityMembers(TDatabase& db, qint64 actId);
    // The same as recipient lines.
    static QStringList ActivityRecipientLines(TDatabase& db, qint64 actId);
};
