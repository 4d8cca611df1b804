/*
 * Turns a tree of filter conditions into the text of an SQL WHERE clause with "?" marks and a list
 * of the values to bind. ToSql starts at the root, nodeSql walks the groups recursively, and
 * conditionSql writes each leaf after the resolver has turned its field name into a type and a
 * column. They share one params list, and the values must enter it in the order their marks stand
 * in the text. Since SQL comparisons with NULL are neither true nor false, records without a value
 * are handled explicitly in many operators.
 */
#include "core/model/TTableFilter.h"

#include "core/model/TCollation.h"

#include "core/model/EQvError.h"

TFilterNode TFilterNode::MakeCondition(const QString& field, TFilterOperator op, const QVariantList& values) {
    TFilterNode n;
    n.NodeKind = Condition;
    n.Field = field;
    n.Operator = op;
    n.Values = values;
    return n;
}

TFilterNode TFilterNode::MakeGroup(Join join, const QVector<TFilterNode>& children) {
    TFilterNode n;
    n.NodeKind = Group;
    n.GroupJoin = join;
    n.Children = children;
    return n;
}

// A condition counts even when it has no values. A group is empty when no condition is found at
// any depth below it, so groups that hold only empty groups are empty too.
bool TFilterNode::IsEmpty() const {
    if (NodeKind == Condition)
        return false;
    for (const TFilterNode& c : Children)
        if (!c.IsEmpty())
            return false;
    return true;
}

// Works only together with ESCAPE '\' in the statement. The text 50%_a becomes 50\%\_a.
QString EscapeLike(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The pattern a*_? becomes a%\__ : the typed underscore is escaped, the question mark turns into a
// bare one. A backslash is escaped as well, so it cannot be used to make "*" or "?" literal.
QString SqlWildcards(const QString& pattern) {
    QString out;
    for (QChar c : pattern) {
        if (c == QLatin1Char('*'))
            out += QLatin1Char('%');
        else if (c == QLatin1Char('?'))
            out += QLatin1Char('_');
        else if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

namespace {

bool isText(TFieldType t) {
    return t == TFieldType::String || t == TFieldType::Memo;
}

QString conditionSql(const TFilterNode& n, const TTableFilter::FieldResolver& resolve, QVariantList& params) {
    TFieldType type;
    QString column;
    if (!resolve(n.Field, type, column))
        throw EQvError(
            QStringLiteral("The filter names the field \"%1\", which does not exist.").arg(n.Field));
    // Comparisons of text go through the collation clause; the NULL tests and LIKE use the bare
    // column.
    const QString col = isText(type) ? column + TCollation::Clause() : column;
    // Brings the value into the form the field's type is stored in, so that it compares with what
    // the column holds.
    auto value = [&](int i) -> QVariant {
        if (i >= n.Values.size())
            throw EQvError(QStringLiteral("The filter condition on \"%1\" lacks a value.").arg(n.Field));
        return ToStorage(type, n.Values[i], 0);
    };
    auto bind = [&](const QVariant& v) {
        params << v;
        return QStringLiteral("?");
    };
    // Wildcards in the value match themselves, and only those in before and after work as such:
    // Contains with 50% binds %50\%%.
    auto pattern = [&](const QString& before, const QString& after) {
        params << before + EscapeLike(n.Values.value(0).toString()) + after;
        return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
    };
    switch (n.Operator) {
    case TFilterOperator::Equal: {
        // "= NULL" would match no record, so a null value asks for IS NULL instead.
        const QVariant v = value(0);
        if (v.isNull())
            return column + QStringLiteral(" IS NULL");
        // An empty check box reads as unticked, so "false" takes in the records without a value.
        if (type == TFieldType::Boolean && v.toLongLong() == 0)
            return QStringLiteral("(%1 = %2 OR %1 IS NULL)").arg(column, bind(v));
        return col + QStringLiteral(" = ") + bind(v);
    }
    case TFilterOperator::NotEqual: {
        const QVariant v = value(0);
        if (v.isNull())
            return column + QStringLiteral(" IS NOT NULL");
        // The counterpart of Equal: "not true" takes in the records without a value, while "not
        // false" leaves them out, because an empty check box reads as unticked.
        if (type == TFieldType::Boolean && v.toLongLong() != 0)
            return QStringLiteral("(%1 <> %2 OR %1 IS NULL)").arg(column, bind(v));
        if (type == TFieldType::Boolean)
            return QStringLiteral("%1 <> %2").arg(column, bind(v));
        // Records without a value differ from any value.
        return QStringLiteral("(%1 <> %2 OR %3 IS NULL)").arg(col, bind(v), column);
    }
    case TFilterOperator::Less:
        return col + QStringLiteral(" < ") + bind(value(0));
    case TFilterOperator::LessOrEqual:
        return col + QStringLiteral(" <= ") + bind(value(0));
    case TFilterOperator::Greater:
        return col + QStringLiteral(" > ") + bind(value(0));
    case TFilterOperator::GreaterOrEqual:
        return col + QStringLiteral(" >= ") + bind(value(0));
    case TFilterOperator::Between:
    case TFilterOperator::NotBetween: {
        // Bound in two separate statements because C++ does not fix the order in which function
        // arguments are evaluated; the lower bound has to enter params first.
        const QString lo = bind(value(0));
        const QString hi = bind(value(1));
        const QString s = QStringLiteral("%1 BETWEEN %2 AND %3").arg(col, lo, hi);
        // For a record without a value BETWEEN yields NULL, and NOT of that is still NULL. The
        // added IS NULL test brings such records into the negated result; the other negated
        // operators do the same.
        return n.Operator == TFilterOperator::Between
                   ? s
                   : QStringLiteral("(NOT (%1) OR %2 IS NULL)").arg(s, column);
    }
    case TFilterOperator::InList:
    case TFilterOperator::NotInList: {
        // Refused here, since an empty list would leave "IN ()" in the statement. Three values
        // give "IN (?, ?, ?)".
        if (n.Values.isEmpty())
            throw EQvError(QStringLiteral("The filter condition on \"%1\" lacks a value.").arg(n.Field));
        QStringList marks;
        for (int i = 0; i < n.Values.size(); ++i)
            marks << bind(value(i));
        const QString s = QStringLiteral("%1 IN (%2)").arg(col, marks.join(QStringLiteral(", ")));
        return n.Operator == TFilterOperator::InList
                   ? s
                   : QStringLiteral("(NOT (%1) OR %2 IS NULL)").arg(s, column);
    }
    case TFilterOperator::IsNull:
        return column + QStringLiteral(" IS NULL");
    case TFilterOperator::IsNotNull:
        return column + QStringLiteral(" IS NOT NULL");
    case TFilterOperator::Like:
        // Here the user's own wildcards count, so the text goes through SqlWildcards and not
        // EscapeLike: ab* binds ab%.
        params << SqlWildcards(n.Values.value(0).toString());
        return QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(column);
    case TFilterOperator::NotLike:
        params << SqlWildcards(n.Values.value(0).toString());
        return QStringLiteral("(%1 NOT LIKE ? ESCAPE '\\' OR %1 IS NULL)").arg(column);
    case TFilterOperator::BeginsWith:
        return pattern(QString(), QStringLiteral("%"));
    case TFilterOperator::Contains:
        return pattern(QStringLiteral("%"), QStringLiteral("%"));
    case TFilterOperator::EndsWith:
        return pattern(QStringLiteral("%"), QString());
    case TFilterOperator::NotBeginsWith:
        return QStringLiteral("(NOT (%1) OR %2 IS NULL)")
            .arg(pattern(QString(), QStringLiteral("%")), column);
    case TFilterOperator::NotContains:
        return QStringLiteral("(NOT (%1) OR %2 IS NULL)")
            .arg(pattern(QStringLiteral("%"), QStringLiteral("%")), column);
    case TFilterOperator::NotEndsWith:
        return QStringLiteral("(NOT (%1) OR %2 IS NULL)")
            .arg(pattern(QStringLiteral("%"), QString()), column);
    }
    return QStringLiteral("1");
}

QString nodeSql(const TFilterNode& n, const TTableFilter::FieldResolver& resolve, QVariantList& params) {
    QString s;
    if (n.NodeKind == TFilterNode::Condition) {
        s = conditionSql(n, resolve, params);
    } else {
        QStringList parts;
        // The brackets keep AND and OR of nested groups from mixing. Empty children are left out,
        // because a "1" in their place would make an OR group match every record.
        for (const TFilterNode& c : n.Children)
            if (!c.IsEmpty())
                parts << QLatin1Char('(') + nodeSql(c, resolve, params) + QLatin1Char(')');
        if (parts.isEmpty())
            return n.Negate ? QStringLiteral("0") : QStringLiteral("1");
        s = parts.join(n.GroupJoin == TFilterNode::And ? QStringLiteral(" AND ") : QStringLiteral(" OR "));
    }
    // Negates the joined text as a whole, as in NOT ((a) OR (b)). Where that text yields NULL for
    // a record, the negation does too, and the record stays out.
    return n.Negate ? QStringLiteral("NOT (") + s + QLatin1Char(')') : s;
}

} // namespace

QString TTableFilter::ToSql(const FieldResolver& resolve, QVariantList& params) const {
    // A filter without conditions lets every record through and adds nothing to params.
    if (IsEmpty())
        return QStringLiteral("1");
    return nodeSql(Root, resolve, params);
}
