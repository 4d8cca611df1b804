#pragma once

#include <QString>
#include <memory>

class TQVDataset;
class TTable;

// The tables a people report window reads, all open: the status codes, the households (by
// name) and the people with the household and status lookups bound to those two.
struct TPeopleReportTables {
    std::unique_ptr<TTable> Codes;
    std::unique_ptr<TTable> Households;
    std::unique_ptr<TTable> People;

    // peopleIndex: the people's order ("" for the primary one). calcFields: the composed
    // fields (Full Address) are worked out for each person too. Throws EQvError when the
    // dataset's people or status codes are not open.
    static TPeopleReportTables Open(const TQVDataset& dataset, const QString& peopleIndex,
                                    bool calcFields = false);
};
