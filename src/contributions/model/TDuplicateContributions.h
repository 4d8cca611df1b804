#pragma once

#include <functional>

class TDatabase;

// Removes posted gifts that repeat an earlier one: a batch posted twice, gifts keyed twice.
// Two gifts are the same when they have the same date, contributor, fund and amount (the
// envelope and the cash mark do not count); of each group the gift with the lowest COID stays.
// A gift whose contributor is not known (MEMBERID 0) is told apart by its envelope number,
// so that gifts of different people are never taken for one another.
class TDuplicateContributions {
public:
    explicit TDuplicateContributions(TDatabase& db) : m_db(db) {}

    struct TResult {
        int Removed = 0;
        int Read = 0;
    };
    // Called now and then with the number of gifts read so far and their total; lets a window
    // show its progress and stay alive.
    using TProgress = std::function<void(int read, int total)>;

    // Throws EQvError; nothing is removed then.
    TResult Remove(const TProgress& progress = {});

private:
    TDatabase& m_db;
};
