/*
 * Prepares one statement on the database's engine, refuses it before its first step unless it only
 * reads, then steps it and returns its integers.
 */
#include "core/model/TIntegerScan.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

TIntegerScan::TIntegerScan(TDatabase& db, const QString& sql) : m_st(db.Engine().Prepare(sql)) {
    if (!m_st->ReadsOnly()) {
        m_st.reset();
        throw EQvError(QStringLiteral("SQL error: a scan only reads (%1)").arg(sql));
    }
}

TIntegerScan::~TIntegerScan() = default;

bool TIntegerScan::Next() {
    return m_st->Step();
}

qint64 TIntegerScan::Value(int column) const {
    return m_st->Int64(column);
}
