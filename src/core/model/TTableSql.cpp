/*
 * Builds the SQL texts that read, find, count and write the rows of one table, without running
 * them. The constructor fixes the quoted table name, the row key and the select list; the reading
 * methods join these with a WHERE made from the selection's range and filter and an ORDER BY made
 * from its index. Values are appended to the parameters in the order of their ? marks, so the
 * order in which the pieces are built matters as much as their text. CompareStored orders two
 * values in memory, and Where uses it to settle the two ends of a range.
 */
#include "core/model/TTableSql.h"

#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TDbEngine.h"

#include <utility>

namespace {

// Orders stored values as the engines do: nothing, numbers, text (by UTF-8 bytes, or by the
// program's case-insensitive collation), bytes.
int storageClass(const QVariant& v) {
    // The number returned is the rank of the kind of value: 0 empty, 1 number, 2 text, 3 bytes.
    if (!v.isValid() || v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool:
        return 1;
    case QMetaType::QByteArray:
        return 3;
    // Types not listed, dates among them, count as text and are compared through toString().
    default:
        return 2;
    }
}

bool isText(TFieldType type) {
    return type == TFieldType::String || type == TFieldType::Memo;
}

// A count of 3 gives ?,?,? and a count of 0 an empty text.
QString marks(int count) {
    return QStringList(count, QStringLiteral("?")).join(QLatin1Char(','));
}

} // namespace

int CompareStored(const QVariant& a, const QVariant& b, bool noCase) {
    const int ca = storageClass(a), cb = storageClass(b);
    // Between different kinds the rank alone decides: the number 99 comes before the text "1".
    if (ca != cb)
        return ca < cb ? -1 : 1;
    switch (ca) {
    case 0:
        return 0;
    case 1:
        // Two whole numbers are compared as qint64, because a double holds integers exactly only
        // up to 2^53; one Double among them makes both compare as doubles.
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        } else {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    case 2: {
        // UTF-8 bytes sort in code point order. QString's own comparison goes by UTF-16 units and
        // would put characters above U+FFFF before some below it.
        const QByteArray x = a.toString().toUtf8(), y = b.toString().toUtf8();
        if (noCase)
            return TCollation::CompareUtf8(x.constData(), x.size(), y.constData(), y.size());
        const int r = x.compare(y);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    default: {
        const int r = a.toByteArray().compare(b.toByteArray());
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    }
    }
}

// Engine and definition are kept by reference, so both must outlive this object.
TTableSql::TTableSql(const TDbEngine& engine, const TTableDef& def)
    : m_engine(engine), m_def(def), m_table(TDbEngine::QuotedName(def.TableName)),
      m_rowKey(engine.RowKey(def)) {
    QStringList cols;
    for (const TFieldDef& f : def.Fields)
        cols << TDbEngine::QuotedName(f.Name);
    // The row key comes first, so stored field i of the definition is result column i + 1.
    m_selectList = m_rowKey + QStringLiteral(", ") + cols.join(QStringLiteral(", "));
}

const TFieldDef& TTableSql::Field(const QString& name) const {
    const TFieldDef* f = m_def.Find(name.trimmed());
    if (!f)
        throw EQvError(QStringLiteral("%1: Field '%2' not found").arg(m_def.TableName, name));
    return *f;
}

// Quotes the name as the definition spells it, not as the caller wrote it.
QString TTableSql::Column(const QString& field) const {
    return TDbEngine::QuotedName(Field(field).Name);
}

bool TTableSql::noCase(const TFieldDef& field, const TIndexDef* index) const {
    // Case is ignored only for text fields, and only when the selection's index asks for it.
    return index && index->Options.testFlag(ixCaseInsensitive) && isText(field.Type);
}

QString TTableSql::Where(const TRowSelection& selection, QVariantList& params) const {
    QStringList conds;
    const TIndexDef* index = selection.Index;
    if (selection.HasRange && index) {
        const QStringList fields = index->FieldList();
        // The longer end sets how many leading fields are limited, up to the fields of the index:
        // ends of 1 and 2 values on a 3-field index give n = 2, and value(i) is an invalid
        // QVariant for the shorter one. Each field is limited on its own: from (1, 5) to (3, 7)
        // lets (2, 6) in and keeps (2, 9) out.
        const int n = static_cast<int>(
            qMin<qsizetype>(fields.size(), qMax(selection.RangeStart.size(), selection.RangeEnd.size())));
        for (int i = 0; i < n; ++i) {
            const TFieldDef& f = Field(fields[i]);
            const bool folded = noCase(f, index);
            const QString plain = TDbEngine::QuotedName(f.Name);
            const QString col = folded ? plain + TCollation::Clause() : plain;
            const QVariant lo = ToStorage(f.Type, selection.RangeStart.value(i), f.Size);
            const QVariant hi = ToStorage(f.Type, selection.RangeEnd.value(i), f.Size);
            // Empty at both ends means only rows without a value, provided both ends were given
            // this far; if just one reaches this field, it is left unlimited.
            if (lo.isNull() && hi.isNull()) {
                if (i < selection.RangeStart.size() && i < selection.RangeEnd.size())
                    conds << plain + QStringLiteral(" IS NULL");
                continue;
            }
            // Equality is judged by the same comparison the column uses, so ends that differ only
            // in case become one = with a single parameter.
            if (!lo.isNull() && !hi.isNull() && CompareStored(lo, hi, folded) == 0) {
                conds << col + QStringLiteral(" = ?");
                params << lo;
                continue;
            }
            // The lower and upper ends, whichever order they were given in.
            QVariant a = lo, b = hi;
            // Ends of 9 and 3 become >= 3 and <= 9; without the swap no row could meet both
            // conditions.
            if (!a.isNull() && !b.isNull() && CompareStored(a, b, folded) > 0)
                std::swap(a, b);
            // With one end empty that side stays open, though rows holding NULL still drop out,
            // since NULL meets neither comparison.
            if (!a.isNull()) {
                conds << col + QStringLiteral(" >= ?");
                params << a;
            }
            if (!b.isNull()) {
                conds << col + QStringLiteral(" <= ?");
                params << b;
            }
        }
    }
    if (!selection.Filter.IsEmpty()) {
        const auto resolve = [this](const QString& name, TFieldType& type, QString& column) {
            const TFieldDef* f = m_def.Find(name);
            if (!f)
                return false;
            type = f->Type;
            column = TDbEngine::QuotedName(f->Name);
            return true;
        };
        // The brackets keep an OR within the filter from reaching past the AND that joins it to
        // the range. ToSql appends its values after those of the range, as its marks come later in
        // the text.
        conds << QLatin1Char('(') + selection.Filter.ToSql(resolve, params) + QLatin1Char(')');
    }
    return conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
}

QString TTableSql::orderItem(const TFieldDef& field, const TIndexDef& index, bool reversed) const {
    QString p = TDbEngine::QuotedName(field.Name);
    if (index.Options.testFlag(ixCaseInsensitive))
        p += m_engine.NoCaseFor(field.Type);
    // Reversing a descending index gives an ascending order. NullsOrder is handed this final
    // direction, so the empty values change ends together with the rest.
    const bool down = index.Options.testFlag(ixDescending) != reversed;
    if (down)
        p += QStringLiteral(" DESC");
    return p + m_engine.NullsOrder(down);
}

QString TTableSql::OrderBy(const TRowSelection& selection, bool reversed) const {
    QStringList parts;
    if (selection.Index)
        for (const QString& name : selection.Index->FieldList())
            if (const TFieldDef* f = m_def.Find(name))
                parts << orderItem(*f, *selection.Index, reversed);
    // Settles ties between rows with equal index fields, so that the order is the same on each
    // read. It runs upwards even for a descending index unless reversed is set, and RowsAfter
    // relies on that with its > on the row key.
    parts << (reversed ? m_rowKey + QStringLiteral(" DESC") : m_rowKey);
    return parts.join(QStringLiteral(", "));
}

QString TTableSql::Ids(const TRowSelection& selection, QVariantList& params, int limit, bool reversed) const {
    // All four texts go in through one arg() call, which does not search inserted texts for place
    // marks, so a name containing %2 stays as it is.
    QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
                      .arg(m_rowKey, m_table, Where(selection, params), OrderBy(selection, reversed));
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

QString TTableSql::Rows(const TRowSelection& selection, QVariantList& params) const {
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(m_selectList, m_table, Where(selection, params), OrderBy(selection));
}

QString TTableSql::RowsAfter(const TRowSelection& selection, const QVector<QVariant>& row, qint64 id,
                             int limit, QVariantList& params) const {
    // Empty values come first in an ascending order and last in a descending one, on every
    // engine. A row comes after another when it is beyond it in the first field that differs;
    // the row number settles the rest.
    struct TItem {
        QString Column;
        QVariant Value;
        bool Down;
    };
    QVector<TItem> items;
    if (const TIndexDef* index = selection.Index)
        for (const QString& name : index->FieldList())
            if (const TFieldDef* f = m_def.Find(name)) {
                QString col = TDbEngine::QuotedName(f->Name);
                if (index->Options.testFlag(ixCaseInsensitive))
                    col += m_engine.NoCaseFor(f->Type);
                // The pointer difference is the field's position in the definition, which is also
                // where row holds its value, as row has no row number in front.
                items.append({col, row.value(static_cast<int>(f - m_def.Fields.constData())),
                              index->Options.testFlag(ixDescending)});
            }
    QString where = Where(selection, params);
    QStringList lead;
    QVariantList leadParams;
    // The condition built below already implies this one; it is added as a plain lower bound on
    // the first column. A descending order gets none, because <= would shut out the NULLs that
    // come last there, and an empty value gives no bound to start from.
    if (!items.isEmpty() && !items.first().Down && !items.first().Value.isNull()) {
        lead << items.first().Column + QStringLiteral(" >= ?");
        leadParams << items.first().Value;
    }
    // Built from the innermost tie outwards, last field first. For ascending fields A and B
    // holding 1 and 2 in row 7 the result is (A > ? OR (A = ? AND (B > ? OR (B = ? AND key > ?))))
    // with the values 1, 1, 2, 2, 7.
    QString after = m_rowKey + QStringLiteral(" > ?");
    QVariantList afterParams{id};
    for (qsizetype i = items.size() - 1; i >= 0; --i) {
        const TItem& item = items[i];
        QVariantList p;
        QString beyond;
        QString same;
        // After an empty value an ascending order still has every filled one to come, while a
        // descending order has nothing beyond it, so only the tie is left. The tie needs IS NULL,
        // as = never matches NULL.
        if (item.Value.isNull()) {
            if (!item.Down)
                beyond = item.Column + QStringLiteral(" IS NOT NULL");
            same = item.Column + QStringLiteral(" IS NULL");
        } else {
            // Going down, the rows beyond are the smaller values and then the empty ones, which <
            // alone would miss.
            beyond = item.Down ? QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(item.Column)
                               : item.Column + QStringLiteral(" > ?");
            p << item.Value;
            same = item.Column + QStringLiteral(" = ?");
        }
        QVariantList sameParams;
        if (!item.Value.isNull())
            sameParams << item.Value;
        after = beyond.isEmpty() ? QStringLiteral("(%1 AND %2)").arg(same, after)
                                 : QStringLiteral("(%1 OR (%2 AND %3))").arg(beyond, same, after);
        // Follows the marks in the text: the beyond part, the equal part, then what was nested
        // inside.
        afterParams = p + sameParams + afterParams;
    }
    lead << after;
    // Where has already put its values in params, and its text stands first in the statement.
    params << leadParams << afterParams;
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             lead.join(QStringLiteral(" AND "));
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT %5")
        .arg(m_selectList, m_table, where, OrderBy(selection))
        .arg(limit);
}

QString TTableSql::Count(const TRowSelection& selection, QVariantList& params) const {
    return QStringLiteral("SELECT count(*) FROM %1%2").arg(m_table, Where(selection, params));
}

// There is no ORDER BY, so rows may come in another order than the numbers bound; match them by
// the row number in the first column.
QString TTableSql::RowsByIds(int count) const {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
        .arg(m_selectList, m_table, m_rowKey, marks(count));
}

QString TTableSql::RowById() const {
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(m_selectList, m_table, m_rowKey);
}

QString TTableSql::Locate(const TRowSelection& selection, const QStringList& fields,
                          const QVariantList& values, bool caseInsensitive, bool partial,
                          QVariantList& params) const {
    QString where = Where(selection, params);
    QStringList conds;
    for (int i = 0; i < fields.size(); ++i) {
        const TFieldDef& f = Field(fields[i]);
        const QString col = TDbEngine::QuotedName(f.Name);
        const QVariant v = ToStorage(f.Type, values.value(i), 0);
        const bool text = isText(f.Type);
        if (v.isNull()) {
            conds << col + QStringLiteral(" IS NULL");
        } else if (text && partial) {
            if (caseInsensitive) {
                // A backslash before % or _ makes it stand for itself. The % added after
                // EscapeLike stays a wildcard and matches whatever follows the prefix.
                conds << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
                params << EscapeLike(v.toString()) + QLatin1Char('%');
            } else {
                // LIKE ignores case on some engines, so an exact prefix is cut out and compared
                // instead: "Ab" binds 2, then "Ab".
                conds << QStringLiteral("substr(%1, 1, ?) = ?").arg(col);
                params << v.toString().size() << v;
            }
        } else if (text && caseInsensitive) {
            conds << col + QStringLiteral(" = ?") + TCollation::Clause();
            params << v;
        } else {
            conds << col + QStringLiteral(" = ?");
            params << v;
        }
    }
    // Where may have appended its values by now, so after an empty result params should not be
    // used for another statement.
    if (conds.isEmpty())
        return QString();
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) +
             conds.join(QStringLiteral(" AND "));
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4 LIMIT 1")
        .arg(m_rowKey, m_table, where, OrderBy(selection));
}

QString TTableSql::Lookup(const QStringList& keyFields, const QVariantList& keyValues, const QString& result,
                          QVariantList& params) const {
    QStringList conds;
    for (int i = 0; i < keyFields.size(); ++i) {
        const TFieldDef& f = Field(keyFields[i]);
        const QVariant v = ToStorage(f.Type, keyValues.value(i), 0);
        // An = with NULL finds no row, so no statement is made. Values of earlier key fields may
        // already be in params.
        if (v.isNull())
            return QString();
        conds << TDbEngine::QuotedName(f.Name) + QStringLiteral(" = ?");
        params << v;
    }
    // With no ORDER BY, the engine decides which row answers when several hold the same key.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
        .arg(Column(result), m_table, conds.join(QStringLiteral(" AND ")));
}

// %1 stands in two places and both become the key column. A key held by several rows comes back
// once for each of them.
QString TTableSql::LookupMap(const QString& keyField, const QString& result) const {
    return QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IS NOT NULL")
        .arg(Column(keyField), Column(result), m_table);
}

QString TTableSql::Insert(const QStringList& fields) const {
    // An empty column list is not accepted everywhere, so a row without given fields is made from
    // the column defaults.
    if (fields.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_table);
    QStringList cols;
    for (const QString& f : fields)
        cols << Column(f);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(m_table, cols.join(QStringLiteral(", ")), marks(static_cast<int>(fields.size())));
}

QString TTableSql::Update(const QStringList& fields) const {
    QStringList cols;
    for (const QString& f : fields)
        cols << Column(f);
    // The separator carries the mark of each name but the last, whose mark is in the template: A
    // and B give SET A = ?, B = ?. Bind the values in field order and the row number last; the
    // list must name at least one field.
    return QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
        .arg(m_table, cols.join(QStringLiteral(" = ?, ")), m_rowKey);
}

QString TTableSql::Delete() const {
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_table, m_rowKey);
}
