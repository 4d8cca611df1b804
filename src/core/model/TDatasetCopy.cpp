/*
 * Copies the tables of one database into another inside two nested scopes: a snapshot on the
 * source, begun first and ended last, and a transaction on the target. The rows go over first,
 * then each table is summed on both sides before the commit. An exception, cancelling included,
 * undoes the target and then ends the snapshot.
 */
#include "core/model/TDatasetCopy.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <QCoreApplication>

QStringList TDatasetCopy::TablesInTarget(TDatabase& from, TDatabase& to) {
    QStringList held;
    for (const QString& table : from.TableNames())
        if (to.TableExists(table))
            held << table;
    return held;
}

QVector<TTableSum> TDatasetCopy::Copy(TDatabase& from, TDatabase& to, const TProgress& progress) {
    QVector<TTableSum> sums;
    from.BeginSnapshot();
    try {
        const QStringList tables = from.TableNames();
        qint64 total = 0;
        for (const QString& table : tables)
            total +=
                from.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(TDatabase::QuoteName(table)))
                    .toLongLong();
        // Copying is most of the work; the sums at the end read both sides once more.
        qint64 done = 0;
        int shown = -1;
        // Maps the rows done to 0..80: 500 of 2000 give 20, and a source without rows gives 80 at
        // once. Progress is asked only when the percent changes, so a stop takes effect only then.
        auto step = [&](qint64 more) {
            done += more;
            const int percent = total > 0 ? static_cast<int>(done * 80 / total) : 80;
            if (percent == shown)
                return true;
            shown = percent;
            return !progress || progress(percent);
        };
        if (!step(0))
            throw EQvCancelled();
        // Declared inside the try block, so its destructor rolls the target back before the catch
        // block runs.
        TTransaction tx(to);
        for (const QString& table : tables)
            CopyTable(from, to, table, [&step]() { return step(1); });
        for (int i = 0; i < tables.size(); ++i) {
            const TTableSum source = SumTable(from, tables[i]);
            const TTableSum target = SumTable(to, tables[i]);
            if (!(source == target))
                throw EQvError(QCoreApplication::translate(
                                   "TDatasetCopy",
                                   "The copy of the table %1 does not match the original (%2 rows "
                                   "there, %3 in the copy); nothing was copied.")
                                   .arg(tables[i])
                                   .arg(source.Rows)
                                   .arg(target.Rows));
            sums << source;
            // Four tables give 85, 90, 95 and 100; a stop at 100 still undoes the copy, since the
            // commit comes later.
            if (progress && !progress(80 + 20 * (i + 1) / static_cast<int>(tables.size())))
                throw EQvCancelled();
        }
        tx.Commit();
    } catch (...) {
        from.Rollback();
        throw;
    }
    from.Rollback();
    return sums;
}
