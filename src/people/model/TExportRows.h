#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TQVDataset;
class TTable;

// The rows the mail-merge and contacts exports write: people, or households. Holds the table
// objects both exports read (status codes, households, and people with the household
// lookups and the full address); the windows bind their filter editors to them. In households
// mode a people filter can narrow the households to those with at least one member passing it.
class TExportRows {
public:
    enum TMode { mPeople, mHouseholds };

    // Throws EQvError when the people of the dataset are not open.
    TExportRows(const TQVDataset& dataset, TMode mode);
    ~TExportRows();

    TMode Mode() const { return m_mode; }
    TTable& Codes() const { return *m_codes; }
    TTable& Households() const { return *m_households; }
    TTable& People() const { return *m_people; }
    // The table of the mode: people or households.
    TTable& Rows() const { return m_mode == mPeople ? *m_people : *m_households; }

    // Households mode: only households with a member who passes the people table's filter.
    bool PeopleFilterEnabled = false;

    // Walks the exported rows in the order of the index (empty: the primary order), with the
    // table of the mode positioned on each; each returns false to stop early. The index is
    // selected again as it was afterwards. progress(done, total) follows every row.
    // Returns the number of rows visited.
    int ForEach(const QString& indexName, const std::function<bool(TTable&)>& each,
                const std::function<void(int, int)>& progress = {});

    // The households that have a member passing the people table's filter.
    QSet<qint64> FamiliesWithPeople();

private:
    TMode m_mode;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
};
