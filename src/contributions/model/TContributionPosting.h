#pragma once

#include <functional>

class TDatabase;
class TTable;

// Posting a batch: every gift a window shows moves from the unposted gifts to the posted
// ones, with its contributor resolved from the envelope number where it has none. All or
// nothing: when anything fails on the way (a full disk, a database another workstation
// holds) every gift stays where it was.
class TContributionPosting {
public:
    explicit TContributionPosting(TDatabase& db) : m_db(db) {}

    // Told how many gifts are moved so far of how many; false stops the posting (EQvCancelled,
    // nothing posted).
    using TProgress = std::function<bool(int done, int total)>;
    // Moves the gifts the table object holds now (its range and filter decide which), in its
    // order; returns how many were moved. The table object must not be editing. Throws
    // EQvError saying that nothing was posted, with the reason.
    int Post(TTable& shown, const TProgress& progress = {});

private:
    TDatabase& m_db;
};
