#pragma once

// The raw library doing what a table object's Last() does on a list it has not read to the end:
// count the records, read the last window of record numbers in the reverse order, and read the
// block of rows before the last one.

#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <sqlite3.h>

namespace bench {

inline double RawLastMs(sqlite3* h, const QByteArray& table, const QByteArray& reversedOrder) {
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    const QByteArray counting = "SELECT count(*) FROM " + table;
    sqlite3_prepare_v2(h, counting.constData(), -1, &st, nullptr);
    volatile qint64 count = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
    (void)count;
    sqlite3_finalize(st);
    const QByteArray tail = "SELECT rowid FROM " + table + " ORDER BY " + reversedOrder + " LIMIT " +
                            QByteArray::number(TTable::IdWindow());
    sqlite3_prepare_v2(h, tail.constData(), -1, &st, nullptr);
    QStringList block;
    while (sqlite3_step(st) == SQLITE_ROW)
        if (block.size() < 64)
            block << QString::number(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    const QByteArray rows =
        "SELECT rowid, * FROM " + table + " WHERE rowid IN (" + block.join(QLatin1Char(',')).toLatin1() + ")";
    sqlite3_prepare_v2(h, rows.constData(), -1, &st, nullptr);
    qint64 sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            sum += sqlite3_column_bytes(st, c);
    sqlite3_finalize(st);
    volatile qint64 keep = sum;
    (void)keep;
    return ms(t);
}

// The first Last() of a table object just opened on index (the open's goal, < 100 ms), beside the
// raw library reading the same; reversedOrder is the index's order turned round.
inline void AddColdLast(BenchTable& out, TDatabase& db, const QString& what, const QString& table,
                        const QString& index, const QByteArray& reversedOrder) {
    TTable cold(db, table);
    cold.SetIndexName(index);
    cold.Open();
    QElapsedTimer t;
    t.start();
    cold.Last();
    const double coldMs = ms(t);
    out.AtMost(
        what, coldMs, QStringLiteral("ms"), 100,
        QStringLiteral("%1 ms").arg(RawLastMs(db.Handle(), table.toLatin1(), reversedOrder), 0, 'f', 1));
}

} // namespace bench
