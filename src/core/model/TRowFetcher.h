#pragma once

#include "core/model/TTableSql.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QVector>
#include <memory>

class QObject;
class TDbEngine;
class TDbStatement;
class TRowIdList;

// Reads a table object's rows by their row numbers and keeps what it read. Moves and grids go
// on in one direction, so a row is read with a block of its neighbours; a walk forward reads
// the ordered rows as they come (on an engine that hands rows over as it reads them) or block
// after block in order (on one that hands over whole results).
class TRowFetcher {
public:
    using TRow = QVector<QVariant>; // the stored fields

    // context: the table object; what is held for a walk is let go when the program returns
    // to its event loop, so that it never holds on to an old view of the data.
    TRowFetcher(TDbEngine& engine, const TTableSql& sql, int dataCount, QObject* context);
    ~TRowFetcher();

    // The statements read again and again; what (a failure) names the table.
    void Prepare(const QString& what);
    void Release();
    // The ordered read a walk goes by: the selection's rows in its order.
    void SetOrderedRead(const QString& sql, const QVariantList& params);
    // Lets go of the walk in progress.
    void ResetStream();

    // The row at a position of the list; current is the cursor's position (a read of the one
    // after it is a step of a walk). Null when the row is no longer stored.
    const TRow* Fetch(const TRowIdList& ids, int position, int current);
    const TRow* Cached(qint64 id) const;
    // Reads a row, from the cache when it is there.
    const TRow* FetchOne(qint64 id);
    // Reads a row afresh; null when it is no longer stored.
    const TRow* Reread(qint64 id);
    void Forget(qint64 id) { m_cache.remove(id); }
    void Clear() { m_cache.clear(); }

    // The loaded part of the list goes on with the next rows of the order: of the walk in
    // progress, or (on an engine that hands over whole results) a block of rows read after the
    // last one loaded. False when neither can be done; the list is then complete when the
    // order ended.
    bool ReadOn(TRowIdList& ids, const TRowSelection& selection);

    // The row a walk read in order is used once: the table takes it rather than copy it.
    bool IsWalkRow(const TRow* row) const { return row == &m_streamRow; }
    TRow& WalkRow() { return m_streamRow; }

    // How many rows a read by number asks for at once; a walk forward on an engine that hands
    // over whole results asks for WalkBlock.
    static constexpr int FetchBlock = 64;
    static constexpr int WalkBlock = 2048;

private:
    void readRows(const QVector<qint64>& ids, bool walking);
    void keep(qint64 id, TDbStatement& st);
    bool streamStep(bool* failed = nullptr);
    bool extendFromStream(TRowIdList& ids);
    bool readAfter(TRowIdList& ids, const TRowSelection& selection);
    std::unique_ptr<TDbStatement> prepareBound(const QString& sql, const QVariantList& params,
                                               bool kept = false) const;

    TDbEngine& m_engine;
    const TTableSql& m_sql;
    int m_dataCount;
    QPointer<QObject> m_context;
    QString m_what;
    bool m_streams;

    QHash<qint64, TRow> m_cache;
    std::unique_ptr<TDbStatement> m_fetch, m_fetchOne, m_fetchWalk;
    std::unique_ptr<TDbStatement> m_stream;
    int m_streamPos = -1;
    QString m_streamSql;
    QVariantList m_streamParams;
    bool m_streamResetQueued = false;
    TRow m_streamRow;
    bool m_streamRowAhead = false; // m_streamRow holds the row at m_streamPos, not yet used
    // Blocks read one after the other while walking forward before the walk reads in order.
    static constexpr int ForwardBlocksBeforeStream = 2;
    int m_forwardBlocks = 0;
    static constexpr int CacheLimit = 16384;
};
