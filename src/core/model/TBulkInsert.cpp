/*
 * Prepares one INSERT in the constructor and runs it once per Add, with the stored table
 * definition deciding how the value at each position is converted. Finish closes the statement,
 * makes deferred indexes again and notes the change; from then on Add throws. The destructor only
 * closes the statement, so deferred indexes come back through Finish or through a rollback of the
 * surrounding transaction.
 */
#include "core/model/TBulkInsert.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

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
        db.DropIndexes(def);
        m_deferred = std::make_unique<TTableDef>(def);
    }

    const QString sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(TDatabase::QuoteName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    try {
        m_insert = db.Engine().Prepare(sql, true);
    } catch (const EQvDbError& e) {
        throw EQvError(QStringLiteral("%1: %2").arg(table, e.DriverText()));
    }
}

TBulkInsert::~TBulkInsert() {
    release();
}

void TBulkInsert::release() {
    m_insert.reset();
}

qint64 TBulkInsert::Add(const QVariantList& values) {
    if (!m_insert)
        throw EQvError(QStringLiteral("%1: rows can no longer be added").arg(m_table));
    for (int i = 0; i < m_fields.size(); ++i) {
        // A list shorter than the fields yields an invalid variant for each field left over;
        // surplus values are ignored.
        const QVariant value = values.value(i);
        // The type is compared too, because QVariant finds an int 1 equal to a double 1.0, and
        // reusing the stored form would then skip the conversion.
        if (value != m_lastValue[i] || value.typeId() != m_lastValue[i].typeId()) {
            m_lastValue[i] = value;
            m_lastStored[i] = ToStorage(m_fields[i].Type, value, m_fields[i].Size);
        }
        m_insert->Bind(i + 1, m_lastStored[i]);
    }
    try {
        m_insert->Step();
        m_insert->Reset();
    } catch (const EQvDbError& e) {
        throw e.Reworded(QStringLiteral("Unable to add a row to %1").arg(m_table));
    }
    ++m_count;
    return m_db.Engine().LastInsertKey();
}

void TBulkInsert::Finish() {
    if (m_finished)
        return;
    // Add tests m_insert, so releasing it here also closes the object to further rows.
    release();
    if (m_deferred)
        m_db.CreateIndexes(*m_deferred);
    m_deferred.reset();
    m_finished = true;
    m_db.NoteChange(m_table);
}
