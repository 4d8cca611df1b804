#include "core/model/TRowFetcher.h"

#include "core/model/TDbEngine.h"
#include "core/model/TRowIdList.h"

#include <QObject>

TRowFetcher::TRowFetcher(TDbEngine& engine, const TTableSql& sql, int dataCount, QObject* context)
    : m_engine(engine), m_sql(sql), m_dataCount(dataCount), m_context(context),
      m_streams(engine.StreamsRows()) {}

TRowFetcher::~TRowFetcher() = default;

std::unique_ptr<TDbStatement> TRowFetcher::prepareBound(const QString& sql, const QVariantList& params,
                                                        bool kept) const {
    try {
        auto st = m_engine.Prepare(sql, kept);
        for (int i = 0; i < params.size(); ++i)
            st->Bind(i + 1, params[i]);
        return st;
    } catch (const EQvDbError& e) {
        throw e.Reworded(m_what);
    }
}

void TRowFetcher::Prepare(const QString& what) {
    m_what = what;
    m_fetch = prepareBound(m_sql.RowsByIds(FetchBlock), {}, true);
    m_fetchOne = prepareBound(m_sql.RowById(), {}, true);
}

void TRowFetcher::Release() {
    ResetStream();
    m_fetch.reset();
    m_fetchOne.reset();
    m_fetchWalk.reset();
}

void TRowFetcher::SetOrderedRead(const QString& sql, const QVariantList& params) {
    ResetStream();
    m_streamSql = sql;
    m_streamParams = params;
}

void TRowFetcher::ResetStream() {
    m_stream.reset();
    m_streamPos = -1;
    m_streamRowAhead = false;
}

namespace {

// Runs a statement to its next row, telling a failure as part of what the table was doing.
bool step(TDbStatement& st, const QString& what) {
    try {
        return st.Step();
    } catch (const EQvDbError& e) {
        throw e.Reworded(what);
    }
}

} // namespace

void TRowFetcher::keep(qint64 id, TDbStatement& st) {
    TRow row(m_dataCount);
    for (int c = 0; c < m_dataCount; ++c)
        row[c] = st.Value(c + 1);
    m_cache.insert(id, std::move(row));
}

bool TRowFetcher::streamStep(bool* failed) {
    // A walk that cannot go on is given up; the rows are then read by their numbers.
    try {
        return m_stream->Step();
    } catch (const EQvDbError&) {
        if (failed)
            *failed = true;
        return false;
    }
}

void TRowFetcher::readRows(const QVector<qint64>& ids, bool walking) {
    if (walking && !m_fetchWalk)
        m_fetchWalk = prepareBound(m_sql.RowsByIds(WalkBlock), {}, true);
    TDbStatement& fetch = walking ? *m_fetchWalk : *m_fetch;
    const int size = walking ? WalkBlock : FetchBlock;
    fetch.Reset();
    for (int i = 0; i < size; ++i) {
        if (i < ids.size())
            fetch.BindInt64(i + 1, ids[i]);
        else
            fetch.Bind(i + 1, QVariant());
    }
    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    while (step(fetch, m_what))
        keep(fetch.Int64(0), fetch);
    fetch.Reset();
}

const TRowFetcher::TRow* TRowFetcher::Cached(qint64 id) const {
    auto it = m_cache.constFind(id);
    return it != m_cache.constEnd() ? &it.value() : nullptr;
}

const TRowFetcher::TRow* TRowFetcher::FetchOne(qint64 id) {
    if (const TRow* row = Cached(id))
        return row;
    m_fetchOne->Reset();
    m_fetchOne->BindInt64(1, id);
    if (step(*m_fetchOne, m_what)) {
        if (m_cache.size() > CacheLimit)
            m_cache.clear();
        keep(id, *m_fetchOne);
    }
    m_fetchOne->Reset();
    return Cached(id);
}

const TRowFetcher::TRow* TRowFetcher::Reread(qint64 id) {
    m_cache.remove(id);
    readRows({id}, false);
    return Cached(id);
}

const TRowFetcher::TRow* TRowFetcher::Fetch(const TRowIdList& ids, int position, int current) {
    if (position < 0 || position >= ids.Size())
        return nullptr;
    const qint64 id = ids.At(position);
    if (m_streamRowAhead) {
        m_streamRowAhead = false;
        if (position == m_streamPos)
            return &m_streamRow;
    }
    // A walk that starts again from the first record reads the ordered rows anew.
    if (position == 0 && m_stream && m_streamPos != -1)
        ResetStream();
    // A walk forward from anywhere (a search from the current record) reads the ordered rows
    // too, once it has gone on past a few blocks of single reads.
    const bool forward = position > 0 && position == current + 1;
    const bool fromHere =
        forward && !m_stream && m_forwardBlocks >= ForwardBlocksBeforeStream && !m_cache.contains(id);
    if (m_streams && (fromHere || (position == m_streamPos + 1 && (m_stream || position == 0)))) {
        if (!m_stream) {
            const QString sql = fromHere ? m_streamSql + m_engine.OffsetClause() : m_streamSql;
            m_stream = prepareBound(sql, m_streamParams);
            if (fromHere) {
                m_stream->BindInt64(static_cast<int>(m_streamParams.size()) + 1, position);
                m_streamPos = position - 1;
            }
            if (!m_streamResetQueued && m_context) {
                m_streamResetQueued = true;
                QMetaObject::invokeMethod(
                    m_context,
                    [this]() {
                        m_streamResetQueued = false;
                        ResetStream();
                    },
                    Qt::QueuedConnection);
            }
        }
        if (streamStep() && m_stream->Int64(0) == id) {
            // Rows read in order are used once; they bypass the cache.
            m_streamRow.resize(m_dataCount);
            for (int c = 0; c < m_dataCount; ++c)
                m_streamRow[c] = m_stream->Value(c + 1);
            m_streamPos = position;
            return &m_streamRow;
        }
        ResetStream();
    }
    if (const TRow* row = Cached(id))
        return row;
    if (!forward)
        m_forwardBlocks = 0;
    else if (m_forwardBlocks++ == 0 && m_context)
        // Only a walk done in one go counts: moves a user makes one by one do not.
        QMetaObject::invokeMethod(
            m_context, [this]() { m_forwardBlocks = 0; }, Qt::QueuedConnection);
    // Read a block around the position: moves and grids go on in one direction.
    const bool walking = !m_streams && forward && m_forwardBlocks > ForwardBlocksBeforeStream;
    const int size = walking ? WalkBlock : FetchBlock;
    QVector<qint64> block;
    block.reserve(size);
    const int dir = (position > 0 && position == current - 1) ? -1 : 1;
    // Only the neighbours are looked at: rows already read further on are not searched past.
    for (int p = position, seen = 0;
         block.size() < size && seen < 2 * size && p >= 0 && p < ids.Size() && !ids.InGap(p);
         p += dir, ++seen)
        if (!m_cache.contains(ids.At(p)))
            block.append(ids.At(p));
    readRows(block, walking);
    return Cached(id);
}

bool TRowFetcher::ReadOn(TRowIdList& ids, const TRowSelection& selection) {
    if (ids.LengthKnown())
        return false;
    return m_streams ? extendFromStream(ids) : readAfter(ids, selection);
}

bool TRowFetcher::extendFromStream(TRowIdList& ids) {
    if (!m_stream || m_streamPos != ids.Size() - 1)
        return false;
    // The walk has matched every record number loaded so far, so its rows go on in the same order.
    bool failed = false;
    if (streamStep(&failed)) {
        ids.Append(m_stream->Int64(0));
        m_streamRow.resize(m_dataCount);
        for (int c = 0; c < m_dataCount; ++c)
            m_streamRow[c] = m_stream->Value(c + 1);
        m_streamPos = ids.Size() - 1;
        m_streamRowAhead = true;
        return true;
    }
    ResetStream();
    if (failed)
        return false; // a full read reports the error
    ids.MarkComplete();
    return true;
}

bool TRowFetcher::readAfter(TRowIdList& ids, const TRowSelection& selection) {
    if (ids.IsEmpty())
        return false;
    const qint64 last = ids.At(ids.Size() - 1);
    const TRow* lastRow = FetchOne(last);
    if (!lastRow)
        return false; // gone meanwhile: the whole list is read instead
    QVariantList params;
    auto st = prepareBound(m_sql.RowsAfter(selection, *lastRow, last, WalkBlock, params), params);
    if (m_cache.size() > CacheLimit)
        m_cache.clear();
    int count = 0;
    while (step(*st, m_what)) {
        const qint64 id = st->Int64(0);
        keep(id, *st);
        ids.Append(id);
        ++count;
    }
    if (count < WalkBlock)
        ids.MarkComplete();
    return count > 0 || ids.Complete();
}
