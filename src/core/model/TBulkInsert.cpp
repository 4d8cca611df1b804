#include "core/model/TBulkInsert.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <sqlite3.h>

TBulkInsert::TBulkInsert(TDatabase& db, const QString& table, const QStringList& fields, bool deferIndexes)
    : m_db(db), m_table(table) {
    const TTableDef def = db.ReadTableDef(table);
    QStringList columns, marks;
    for (const QString& name : fields) {
        const TFieldDef* f = def.Find(name);
        if (!f)
            throw EQvError(QStringLiteral("%1 has no field %2").arg(table, name));
        m_fields.append(*f);
        columns << TDatabase::QuoteName(f->Name);
        marks << QStringLiteral("?");
    }
    m_lastValue.resize(m_fields.size());
    m_lastStored.resize(m_fields.size());

    if (deferIndexes) {
        // Only a transaction brings the indexes back when the rows cannot all be written.
        if (!db.InTransaction())
            throw EQvError(QStringLiteral("%1: indexes are only deferred inside a transaction").arg(table));
        auto q = db.OpenQuery(QStringLiteral("SELECT name, sql FROM sqlite_schema WHERE type = 'index' AND "
                                             "tbl_name = ? COLLATE NOCASE AND sql IS NOT NULL"),
                              {table});
        QStringList names;
        while (q->next()) {
            names << q->value(0).toString();
            m_deferredIndexes << q->value(1).toString();
        }
        q.reset();
        for (const QString& name : std::as_const(names))
            db.ExecQuery(QStringLiteral("DROP INDEX %1").arg(TDatabase::QuoteName(name)));
    }

    const QByteArray sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(TDatabase::QuoteName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
            .toUtf8();
    if (sqlite3_prepare_v2(db.Handle(), sql.constData(), -1, &m_insert, nullptr) != SQLITE_OK)
        throw EQvError(QStringLiteral("%1: %2").arg(table, QString::fromUtf8(sqlite3_errmsg(db.Handle()))));
}

TBulkInsert::~TBulkInsert() {
    release();
}

void TBulkInsert::release() {
    if (m_insert)
        sqlite3_finalize(m_insert);
    m_insert = nullptr;
}

qint64 TBulkInsert::Add(const QVariantList& values) {
    if (!m_insert)
        throw EQvError(QStringLiteral("%1: rows can no longer be added").arg(m_table));
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant value = values.value(i);
        if (value != m_lastValue[i] || value.typeId() != m_lastValue[i].typeId()) {
            m_lastValue[i] = value;
            m_lastStored[i] = ToStorage(m_fields[i].Type, value, m_fields[i].Size);
        }
        const QVariant& stored = m_lastStored[i];
        int rc = SQLITE_OK;
        switch (stored.typeId()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_insert, i + 1, stored.toLongLong());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(m_insert, i + 1, stored.toDouble());
            break;
        case QMetaType::QString: {
            const QByteArray utf8 = stored.toString().toUtf8();
            rc = sqlite3_bind_text(m_insert, i + 1, utf8.constData(), utf8.size(), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray bytes = stored.toByteArray();
            rc = sqlite3_bind_blob(m_insert, i + 1, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
            break;
        }
        default:
            rc = sqlite3_bind_null(m_insert, i + 1);
        }
        if (rc != SQLITE_OK)
            throw EQvError(
                QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(m_db.Handle()))));
    }
    const int rc = sqlite3_step(m_insert);
    sqlite3_reset(m_insert);
    if (rc != SQLITE_DONE)
        throw EQvError(TDatabase::ErrorText(QStringLiteral("Unable to add a row to %1").arg(m_table),
                                            QString::fromUtf8(sqlite3_errmsg(m_db.Handle())), rc));
    ++m_count;
    return sqlite3_last_insert_rowid(m_db.Handle());
}

void TBulkInsert::Finish() {
    if (m_finished)
        return;
    release();
    for (const QString& sql : std::as_const(m_deferredIndexes))
        m_db.ExecQuery(sql);
    m_deferredIndexes.clear();
    m_finished = true;
    m_db.NoteChange(m_table);
}
