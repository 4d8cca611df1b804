#pragma once

// The raw library doing exactly the work of a table object: the statements the table object
// ran (recorded from its connection, with their parameters written in) are run again with the
// raw library, each stepped through as many rows as the table object stepped and every column
// read. Each side works on a connection of its own, made afresh for every run, and the two
// take turns, so that neither reads pages the other has just brought in.

#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "core/model/TSqliteEngine.h"
#include "core/model/TTable.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sqlite3.h>

// The raw connection under a database the program opened, for the raw library's columns.
inline sqlite3* RawHandle(const TDatabase& db) {
    return static_cast<TSqliteEngine&>(db.Engine()).Handle();
}

namespace bench {

// One statement as the program ran it, and the rows it stepped through.
struct TStatementRun {
    QByteArray Sql;
    qint64 Rows = 0;
};
using TStatements = QVector<TStatementRun>;

// A connection of its own on the database file, as the program opens one (its collation and text
// functions, its page cache, empty). The memory a closed connection gives back stays with the
// process, as the program's one long-lived connection keeps its own: else the next connection
// would pay for the system handing the pages out again (tens of milliseconds for a count of
// 200,000 rows), and whichever side ran second would pay it.
inline std::unique_ptr<TDatabase> freshConnection(const QString& file, bool readOnly = true) {
#ifdef __GLIBC__
    static const bool keepFreedMemory = mallopt(M_TRIM_THRESHOLD, 1 << 30) != 0;
    (void)keepFreedMemory;
#endif
    static int made = 0;
    auto db = std::make_unique<TDatabase>(QStringLiteral("bench-fresh-%1").arg(++made));
    db->OpenFile(file, readOnly);
    return db;
}

namespace detail {

struct TRecorder {
    TStatements Runs;
    QHash<sqlite3_stmt*, qsizetype> Current; // each statement's run in progress
};

inline int traced(unsigned type, void* context, void* p, void* x) {
    auto* recorder = static_cast<TRecorder*>(context);
    auto* st = static_cast<sqlite3_stmt*>(p);
    if (type == SQLITE_TRACE_STMT) {
        // A trigger's statements are part of the statement that fired them.
        const char* text = static_cast<const char*>(x);
        if (text && text[0] == '-' && text[1] == '-')
            return 0;
        char* sql = sqlite3_expanded_sql(st);
        recorder->Current.insert(st, recorder->Runs.size());
        recorder->Runs.append({QByteArray(sql ? sql : sqlite3_sql(st)), 0});
        sqlite3_free(sql);
    } else if (type == SQLITE_TRACE_ROW) {
        const auto it = recorder->Current.constFind(st);
        if (it != recorder->Current.constEnd())
            ++recorder->Runs[*it].Rows;
    }
    return 0;
}

} // namespace detail

// The statements work runs on the connection h, each with the rows stepped through.
inline TStatements recordStatements(sqlite3* h, const std::function<void()>& work) {
    detail::TRecorder recorder;
    sqlite3_trace_v2(h, SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, &detail::traced, &recorder);
    try {
        work();
    } catch (...) {
        sqlite3_trace_v2(h, 0, nullptr, nullptr);
        throw;
    }
    sqlite3_trace_v2(h, 0, nullptr, nullptr);
    return recorder.Runs;
}

// The raw library running the recorded statements on h: each prepared, stepped through the same
// number of rows, every column of every row read. Only statements that read are run again.
inline void replay(sqlite3* h, const TStatements& runs) {
    qint64 sum = 0;
    for (const TStatementRun& run : runs) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, run.Sql.constData(), int(run.Sql.size()), &st, nullptr) != SQLITE_OK ||
            !st || !sqlite3_stmt_readonly(st)) {
            sqlite3_finalize(st);
            continue;
        }
        const int columns = sqlite3_column_count(st);
        if (run.Rows == 0)
            sqlite3_step(st);
        for (qint64 row = 0; row < run.Rows && sqlite3_step(st) == SQLITE_ROW; ++row)
            for (int c = 0; c < columns; ++c) {
                const int type = sqlite3_column_type(st, c);
                sum += type == SQLITE_TEXT || type == SQLITE_BLOB ? sqlite3_column_bytes(st, c)
                                                                  : sqlite3_column_int64(st, c);
            }
        sqlite3_finalize(st);
    }
    volatile qint64 keep = sum;
    (void)keep;
}

// A table object's work on a table of the database file, timed beside the raw library running
// the same statements (the medians of rounds runs each, the two in turn, every run on a fresh
// connection). before: what is done to the table object first, not timed (the raw library runs
// those statements first, untimed, too); timed: the work measured.
inline TCompared compareTableWork(const QString& file, const QString& table,
                                  const std::function<void(TTable&)>& before,
                                  const std::function<void(TTable&)>& timed, int rounds = 5) {
    TStatements setup, work;
    {
        const auto db = freshConnection(file);
        std::unique_ptr<TTable> t;
        setup = recordStatements(RawHandle(*db), [&] {
            t = std::make_unique<TTable>(*db, table);
            if (before)
                before(*t);
        });
        work = recordStatements(RawHandle(*db), [&] { timed(*t); });
    }
    const auto program = [&] {
        const auto db = freshConnection(file);
        TTable t(*db, table);
        if (before)
            before(t);
        QElapsedTimer clock;
        clock.start();
        timed(t);
        return ms(clock);
    };
    const auto raw = [&] {
        const auto db = freshConnection(file);
        replay(RawHandle(*db), setup);
        QElapsedTimer clock;
        clock.start();
        replay(RawHandle(*db), work);
        return ms(clock);
    };
    return alternate(rounds, program, raw);
}

inline QString rawMsText(double ms) {
    return QStringLiteral("%1 ms").arg(ms, 0, 'f', 1);
}

// The first Last() of a table object just opened on index (the open's goal, < 100 ms): the
// count, the end of the order and the block of rows there, beside the raw library reading the
// same.
inline void AddColdLast(BenchTable& out, const QString& file, const QString& what, const QString& table,
                        const QString& index) {
    const TCompared last = compareTableWork(
        file, table,
        [&](TTable& t) {
            t.SetIndexName(index);
            t.Open();
        },
        [](TTable& t) { t.Last(); });
    out.AtMost(what, last.Program, QStringLiteral("ms"), 100, rawMsText(last.Raw));
}

} // namespace bench
