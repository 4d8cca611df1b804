#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>

enum class TFilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    Like, // "*" and "?" are wildcards
    NotLike,
    Between,
    NotBetween,
    InList,
    NotInList,
    IsNull,
    IsNotNull,
    BeginsWith,
    NotBeginsWith,
    Contains,
    NotContains,
    EndsWith,
    NotEndsWith,
};

// A condition tree over a table's fields: leaves compare a field with values, groups join
// their children with AND or OR. It is data: turning it into SQL checks every field name
// and binds every value, so nothing in it can change the statement.
struct TFilterNode {
    enum Kind { Condition, Group };
    enum Join { And, Or };

    Kind NodeKind = Group;
    Join GroupJoin = And;
    bool Negate = false;
    QString Field;
    TFilterOperator Operator = TFilterOperator::Equal;
    QVariantList Values;
    QVector<TFilterNode> Children;

    static TFilterNode MakeCondition(const QString& field, TFilterOperator op,
                                     const QVariantList& values = {});
    static TFilterNode MakeGroup(Join join, const QVector<TFilterNode>& children = {});
    bool IsEmpty() const;
};

class TTableFilter {
public:
    TFilterNode Root;

    bool IsEmpty() const { return Root.IsEmpty(); }

    // Finds the stored type of a field by name; false for names that are not fields.
    using FieldResolver = std::function<bool(const QString& name, TFieldType& type, QString& column)>;
    // The WHERE text (without the word) with its parameters appended to params.
    // Throws EQvError when a field does not exist or a condition lacks its values.
    QString ToSql(const FieldResolver& resolve, QVariantList& params) const;
};

// "*" becomes "%" and "?" becomes "_" (the SQL wildcards); the SQL ones in the text are
// escaped with "\" so that they match themselves.
QString SqlWildcards(const QString& pattern);
QString EscapeLike(const QString& text);
