#pragma once

#include <memory>

#include <QString>

class TDatabase;
class TDbStatement;

// Walks the rows of a query whose columns are all whole numbers (NULL reads as 0) straight from
// the database engine, without a QVariant per value: for a pass over every row of a large
// table. The query must not change anything; it sees the data as the connection does, so a
// transaction begun before it covers it.
class TIntegerScan {
public:
    TIntegerScan(TDatabase& db, const QString& sql);
    ~TIntegerScan();
    TIntegerScan(const TIntegerScan&) = delete;
    TIntegerScan& operator=(const TIntegerScan&) = delete;

    // The next row; false at the end. Throws EQvError with the database's message.
    bool Next();
    qint64 Value(int column) const;

private:
    std::unique_ptr<TDbStatement> m_st;
};
