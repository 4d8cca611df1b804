/*
 * Copies a whole table from one database into another, and sums a table up so that two copies can
 * be compared. CopyTable reads the layout and the rows from the source and feeds them to a batch
 * of multi-row INSERT statements, all within one transaction on the target; the indexes and the
 * numbering follow once the rows are in. SumTable turns each row into bytes that do not depend on
 * the engine and adds up their hashes. Both select the columns in the order of the table's
 * definition, so value i of a row belongs to field i.
 */
#include "core/model/TTableCopy.h"

#include "core/model/EQvCancelled.h"
#include "core/model/TDatabase.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <algorithm>

namespace {

QStringList quotedColumns(const TTableDef& def) {
    QStringList cols;
    for (const TFieldDef& f : def.Fields)
        cols << TDatabase::QuoteName(f.Name);
    return cols;
}

// Rows go into the target many to a statement: one round trip to a server for each.
class TBatchInsert {
public:
    // The division keeps a statement to about 30000 parameters, and 200 rows is the upper limit:
    // 20 fields would allow 1500 rows and get 200, 300 fields get 100. The inner max avoids
    // dividing by zero for a definition without fields.
    TBatchInsert(TDatabase& db, const TTableDef& def)
        : m_db(db), m_table(def.TableName), m_cols(quotedColumns(def)),
          m_perStatement(std::clamp(30000 / std::max(1, static_cast<int>(def.Fields.size())), 1, 200)) {}

    // The row is appended value by value to one flat list, so it must hold exactly one value for
    // each column, in the order of m_cols.
    void Add(const QVariantList& row) {
        m_values.append(row);
        if (++m_rows == m_perStatement)
            Flush();
    }
    // Writes the waiting rows. The destructor does not do it, so the caller must flush after the
    // last Add. The statement is prepared again only when the number of rows differs: 450 rows at
    // 200 each run one statement twice and a second one, for 50 rows, once.
    void Flush() {
        if (m_rows == 0)
            return;
        if (!m_statement || m_preparedFor != m_rows) {
            const QString one = QLatin1Char('(') +
                                QStringList(m_cols.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                                QLatin1Char(')');
            m_statement =
                m_db.PrepareQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                      .arg(TDatabase::QuoteName(m_table), m_cols.join(QLatin1Char(',')),
                                           QStringList(m_rows, one).join(QLatin1Char(','))));
            m_preparedFor = m_rows;
        }
        for (int i = 0; i < m_values.size(); ++i)
            m_statement->bindValue(i, m_values[i]);
        m_statement->exec();
        m_values.clear();
        m_rows = 0;
    }

private:
    TDatabase& m_db;
    QString m_table;
    QStringList m_cols;
    int m_perStatement;
    std::unique_ptr<TQuery> m_statement;
    int m_preparedFor = 0;
    QVariantList m_values;
    int m_rows = 0;
};

// A value as the same text whichever engine kept it, by the type its field declares.
void addCanonical(QByteArray& out, const TFieldDef& f, const QVariant& v) {
    // The leading byte keeps NULL apart from an empty text: NULL adds 01 and "N", an empty text
    // just 02.
    if (!v.isValid() || v.isNull()) {
        out.append("\x01N", 2);
        return;
    }
    out.append('\x02');
    switch (f.Type) {
    // A boolean sums up alike whether the driver returns true or 1: both give "1".
    case TFieldType::Integer:
    case TFieldType::AutoInc:
    case TFieldType::Boolean:
    case TFieldType::Currency:
        out.append(QByteArray::number(v.toLongLong()));
        break;
    case TFieldType::Float:
        // 17 significant digits are enough to tell any two different doubles apart.
        out.append(QByteArray::number(v.toDouble(), 'g', 17));
        break;
    case TFieldType::Blob:
        out.append(v.toByteArray());
        break;
    default:
        out.append(v.toString().toUtf8());
        break;
    }
}

} // namespace

void CopyTable(TDatabase& from, TDatabase& to, const QString& table, const std::function<bool()>& rowCopied) {
    const TTableDef def = from.ReadTableDef(table);
    const QStringList cols = quotedColumns(def);
    const QVariant numbersUsed = from.Engine().NumbersUsed(table);
    // An exception from here on, EQvCancelled included, skips the Commit at the end.
    TTransaction tx(to);
    if (to.TableExists(table))
        to.DropTable(table);
    to.CreateTable(def);
    // The indexes are made once, after the rows: quicker than keeping them up row by row.
    to.DropIndexes(def);
    {
        TBatchInsert insert(to, def);
        auto rows = from.OpenQuery(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                .arg(cols.join(QLatin1Char(',')), TDatabase::QuoteName(table), from.Engine().RowKey(def)));
        while (rows->next()) {
            QVariantList values;
            values.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i)
                values << rows->value(i);
            insert.Add(values);
            // Counts rows handed to the batch, not rows written: the latest ones may still be
            // waiting there.
            if (rowCopied && !rowCopied())
                throw EQvCancelled();
        }
        insert.Flush();
    }
    to.CreateIndexes(def);
    // The target's numbering goes on after the last number the source handed out, also when
    // the rows that had the last numbers were deleted.
    for (const TFieldDef& f : def.Fields) {
        if (f.Type != TFieldType::AutoInc)
            continue;
        // MAX over an empty table is NULL and reads as 0. If the source had used numbers up to 120
        // and the highest row copied has 97, 120 is kept.
        const qint64 used =
            std::max(numbersUsed.toLongLong(),
                     to.ScalarQuery(QStringLiteral("SELECT MAX(%1) FROM %2")
                                        .arg(TDatabase::QuoteName(f.Name), TDatabase::QuoteName(table)))
                         .toLongLong());
        if (used > 0)
            to.Engine().KeepNumbersUsed(table, used);
    }
    tx.Commit();
    // Comes after the commit, so a copy that fails announces no change.
    to.NoteChange(table);
}

TTableSum SumTable(TDatabase& db, const QString& table) {
    const TTableDef def = db.ReadTableDef(table);
    TTableSum sum;
    sum.Table = table;
    quint64 total = 0;
    auto rows =
        db.OpenQuery(QStringLiteral("SELECT %1 FROM %2")
                         .arg(quotedColumns(def).join(QLatin1Char(',')), TDatabase::QuoteName(table)));
    QByteArray row;
    while (rows->next()) {
        row.clear();
        for (int i = 0; i < def.Fields.size(); ++i)
            addCanonical(row, def.Fields[i], rows->value(i));
        const QByteArray hash = QCryptographicHash::hash(row, QCryptographicHash::Sha256);
        // Adding, unlike XOR, keeps two equal rows from cancelling each other out. The fixed byte
        // order gives the same sum on any processor.
        total += qFromBigEndian<quint64>(hash.constData()); // wraps: the order of rows does not count
        ++sum.Rows;
    }
    // Padding keeps the length at 16 digits: a total of 255 becomes 00000000000000ff.
    sum.Checksum = QByteArray::number(total, 16).rightJustified(16, '0');
    return sum;
}
