#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDatabase;

// Merges a person entered twice into the record that stays: every row of every subsystem that
// names the source person is made to name the destination, the destination's empty fields are
// filled from the source, and the source is deleted, all in one transaction. It works on the
// dataset's database by table and column names, so the people subsystem needs none of the
// others; which columns name a person is declared once, in References().
class TPeopleMerge {
public:
    enum class TRule {
        // Each row naming the source names the destination afterwards.
        Move,
        // A membership: one row per group and person. Where both people have a row in the same
        // group the destination's stays and the source's goes; the rest are moved.
        OnePerGroup,
        // A column that looks like a person reference but holds none (kept, so that the check
        // of the schema knows it was looked at).
        NotAPerson,
    };
    struct TReference {
        const char* Table;
        const char* Column;
        TRule Rule;
        // OnePerGroup: the column that names the group.
        const char* GroupColumn;
        // A column of the row that carries a copy of the person's column of the same name (the
        // envelope number of a gift): where it holds the source's value it gets the destination's.
        const char* FollowColumn;
        const char* What; // what the rows are, for people reading this table
    };
    // Every column of the dataset that names a person, and the look-alikes that do not.
    static const QVector<TReference>& References();

    struct TResult {
        int MovedRows = 0;         // rows that name the destination now instead of the source
        int DroppedDuplicates = 0; // memberships the destination already had
        QStringList FilledFields;  // destination fields filled from the source
    };

    explicit TPeopleMerge(TDatabase& db);

    // Merges source into destination; userId is the program user doing it (the destination's
    // change stamp). Throws EQvError, with nothing changed, when the two are the same person,
    // when either is not in the register, or when any step fails.
    TResult Merge(int sourceId, int destinationId, int userId);

    // The first line of the question asked before merging, and the warning under it.
    static QString ConfirmationText();
    static QString SamePersonMessage();

private:
    TDatabase& m_db;
};
