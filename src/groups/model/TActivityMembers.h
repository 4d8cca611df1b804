#pragma once

#include <QtGlobal>

class TTable;

// Adding many people to an activity at once ("Add Many"): everyone a filter chose who is not
// a member yet.
class TActivityMembers {
public:
    // Adds to the activity every person of people (an open people table, filtered as the user
    // chose) who is not a member of it yet, in the table's order, as the Activities Manager makes
    // a membership: active, beginning today, stamped with the user. One transaction: all of them
    // or, when anything fails, none. Returns how many were added.
    static int AddMany(TTable& people, qint64 actId, int userId);
};
