#include "core/model/TIntegerScan.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <sqlite3.h>

TIntegerScan::TIntegerScan(TDatabase& db, const QString& sql) : m_db(db) {
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), text.constData(), -1, &m_st, nullptr) != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(db.Handle()));
        sqlite3_finalize(m_st);
        m_st = nullptr;
        throw EQvError(
            TDatabase::ErrorText(QStringLiteral("SQL error"), error, sqlite3_errcode(db.Handle())));
    }
    if (!sqlite3_stmt_readonly(m_st)) {
        sqlite3_finalize(m_st);
        m_st = nullptr;
        throw EQvError(QStringLiteral("SQL error: a scan only reads (%1)").arg(sql));
    }
}

TIntegerScan::~TIntegerScan() {
    sqlite3_finalize(m_st);
}

bool TIntegerScan::Next() {
    const int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw EQvError(TDatabase::ErrorText(QStringLiteral("SQL error"),
                                        QString::fromUtf8(sqlite3_errmsg(m_db.Handle())),
                                        sqlite3_extended_errcode(m_db.Handle())));
}

qint64 TIntegerScan::Value(int column) const {
    return sqlite3_column_int64(m_st, column);
}
