#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TDatabase;
class TDbStatement;

// Appends many rows to one table through one prepared statement. Each value is converted
// exactly as a table object stores it (strings cut to their length, dates as ISO text, money
// in ten-thousandths), so rows written here cannot be told from rows posted through a table
// object; rules are not run, the caller supplies what they would have set. Meant to run
// inside a transaction. With deferred indexes the table's secondary indexes are dropped first
// and made again by Finish(), which is much faster for large amounts of rows.
class TBulkInsert {
public:
    TBulkInsert(TDatabase& db, const QString& table, const QStringList& fields, bool deferIndexes = false);
    ~TBulkInsert();
    TBulkInsert(const TBulkInsert&) = delete;
    TBulkInsert& operator=(const TBulkInsert&) = delete;

    // Values in the order of the fields, in their natural types; returns the new row's id.
    // Throws EQvError with the database's message.
    qint64 Add(const QVariantList& values);
    // Makes the deferred indexes again and tells the table objects on the table of the change.
    void Finish();
    qint64 Count() const { return m_count; }

private:
    void release();

    TDatabase& m_db;
    QString m_table;
    QVector<TFieldDef> m_fields;
    std::unique_ptr<TTableDef> m_deferred; // the table whose indexes wait to be made again
    std::unique_ptr<TDbStatement> m_insert;
    // The last value given per field and its stored form: generated data repeats dates and
    // stamps row after row, and converting them is the costly part of a row.
    QVector<QVariant> m_lastValue, m_lastStored;
    qint64 m_count = 0;
    bool m_finished = false;
};
