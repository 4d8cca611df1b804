/*
 * Counts the rows in other tables that refer to a record, and adds that count to a table as a
 * delete check, which returns the refusal text, or an empty one when nothing refers to the record.
 */
#include "core/model/TReferenceCheck.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

qint64 TReferenceCheck::Count(TTable& table, const QVector<TReference>& references, const QVariant& key) {
    qint64 count = 0;
    // A row that matches through two listed fields counts twice.
    for (const TReference& r : references) {
        // A table the database lacks adds nothing, where querying it would fail.
        if (!table.Database().TableExists(r.Table))
            continue;
        count += table.Database()
                     .ScalarQuery(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?")
                                      .arg(TDatabase::QuoteName(r.Table), TDatabase::QuoteName(r.Field)),
                                  {key})
                     .toLongLong();
    }
    return count;
}

void TReferenceCheck::Attach(TTable& table, const QString& keyField, const QVector<TReference>& references,
                             std::function<QString(qint64)> refusal) {
    // Captured by copy, since the check runs after Attach() has returned.
    table.DeleteChecks.append([keyField, references, refusal](TTable& t) {
        const QVariant key = t[keyField].Value();
        if (!key.isValid())
            return QString();
        const qint64 n = Count(t, references, key);
        return n > 0 ? refusal(n) : QString();
    });
}
