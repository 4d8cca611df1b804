/*
 * Holds a tree of filter conditions and turns it into three forms: readable text, stored JSON and
 * the filter of the bound table. SetDataSet comes first because it clears Items; the items must
 * then be filled before LoadFromStream, which drops conditions on fields it cannot find there.
 * Changes to the tree go through SetCriteria, which keeps the root a group and announces the
 * change. The table is left alone until ApplyFilter hands it the tree.
 */
#include "shared/model/TFilterControl.h"

#include "core/model/EQvError.h"
#include "core/model/TCurrency.h"
#include "core/model/TTable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// One row per operator, shared by the captions, the filter text, the stored form and the value
// counts. The key is what identifies an operator in saved filters, since the text is not unique:
// "is like", "begins with" and "contains" all read LIKE. Changing a key makes conditions saved
// under the old one unreadable.
struct OperatorInfo {
    TFilterOperator op;
    const char* key;     // the name in stored conditions
    const char* caption; // what the editor offers
    const char* text;    // the word in the filter text
    // The number of values the operator takes, or -1 for a list of one or more.
    int values;
};

const OperatorInfo operators[] = {
    {TFilterOperator::Equal, "equal", "equals", "=", 1},
    {TFilterOperator::NotEqual, "notequal", "does not equal", "<>", 1},
    {TFilterOperator::Less, "less", "is less than", "<", 1},
    {TFilterOperator::LessOrEqual, "lessorequal", "is less than or equal to", "<=", 1},
    {TFilterOperator::Greater, "greater", "is greater than", ">", 1},
    {TFilterOperator::GreaterOrEqual, "greaterorequal", "is greater than or equal to", ">=", 1},
    {TFilterOperator::Like, "like", "is like", "LIKE", 1},
    {TFilterOperator::NotLike, "notlike", "is not like", "NOT LIKE", 1},
    {TFilterOperator::Between, "between", "is between", "BETWEEN", 2},
    {TFilterOperator::NotBetween, "notbetween", "is not between", "NOT BETWEEN", 2},
    {TFilterOperator::InList, "inlist", "is in list", "IN", -1},
    {TFilterOperator::NotInList, "notinlist", "is not in list", "NOT IN", -1},
    {TFilterOperator::IsNull, "isnull", "is blank", "IS NULL", 0},
    {TFilterOperator::IsNotNull, "isnotnull", "is not blank", "IS NOT NULL", 0},
    {TFilterOperator::BeginsWith, "beginswith", "begins with", "LIKE", 1},
    {TFilterOperator::NotBeginsWith, "notbeginswith", "does not begin with", "NOT LIKE", 1},
    {TFilterOperator::Contains, "contains", "contains", "LIKE", 1},
    {TFilterOperator::NotContains, "notcontains", "does not contain", "NOT LIKE", 1},
    {TFilterOperator::EndsWith, "endswith", "ends with", "LIKE", 1},
    {TFilterOperator::NotEndsWith, "notendswith", "does not end with", "NOT LIKE", 1},
};

// An operator without a row falls back to the first one, "equals", so a new operator needs its row
// here to be written and stored under its own name.
const OperatorInfo& info(TFilterOperator op) {
    for (const OperatorInfo& i : operators)
        if (i.op == op)
            return i;
    return operators[0];
}

// The match is exact, case included. When no key fits, op keeps the value it had.
bool operatorByKey(const QString& key, TFilterOperator& op) {
    for (const OperatorInfo& i : operators)
        if (key == QLatin1String(i.key)) {
            op = i.op;
            return true;
        }
    return false;
}

const char* const formatName = "QuorvelFilter";
constexpr int formatVersion = 1;

// Chooses the JSON form by the field's type, not by what the variant holds; decodeValue expects
// the same forms, so the two must change together. A missing value becomes JSON null whatever the
// type.
QJsonValue encodeValue(TFieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (type) {
    case TFieldType::Boolean:
        return v.toBool();
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return v.toLongLong();
    case TFieldType::Float:
        return v.toDouble();
    case TFieldType::Currency:
        // Currency is stored as text, so the amount does not pass through a JSON floating point
        // number. A variant holding another numeric type is converted to TCurrency first.
        return v.userType() == qMetaTypeId<TCurrency>() ? v.value<TCurrency>().ToString(4)
                                                        : TCurrency::FromDouble(v.toDouble()).ToString(4);
    case TFieldType::Date:
        return v.toDate().toString(Qt::ISODate);
    case TFieldType::Time:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::DateTime:
        return v.toDateTime().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

// The stored value in the field's own type; false when it does not fit.
bool decodeValue(TFieldType type, const QJsonValue& j, QVariant& out) {
    // Null fits every type and comes back as an invalid variant, which encodeValue writes as null
    // again.
    if (j.isNull()) {
        out = QVariant();
        return true;
    }
    switch (type) {
    case TFieldType::Boolean:
        if (!j.isBool())
            return false;
        out = j.toBool();
        return true;
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        // Refuses fractions: 2.5 is cut to 2, which no longer equals 2.5, while 2.0 passes.
        if (!j.isDouble() || j.toDouble() != static_cast<double>(static_cast<qint64>(j.toDouble())))
            return false;
        out = static_cast<int>(j.toDouble());
        return true;
    case TFieldType::Float:
        if (!j.isDouble())
            return false;
        out = j.toDouble();
        return true;
    case TFieldType::Currency: {
        bool ok = false;
        const TCurrency c = TCurrency::FromString(j.toString(), &ok);
        // For JSON that is not a string, toString gives an empty text, so the type is tested along
        // with the result of the conversion.
        if (!j.isString() || !ok)
            return false;
        out = QVariant::fromValue(c);
        return true;
    }
    case TFieldType::Date: {
        const QDate d = QDate::fromString(j.toString(), Qt::ISODate);
        // For dates and times out is written even when the text cannot be read, so a caller must
        // look at the result before using it.
        out = d;
        return d.isValid();
    }
    case TFieldType::Time: {
        const QTime t = QTime::fromString(j.toString(), QStringLiteral("HH:mm:ss"));
        out = t;
        return t.isValid();
    }
    case TFieldType::DateTime: {
        const QDateTime t = QDateTime::fromString(j.toString(), Qt::ISODate);
        out = t;
        return t.isValid();
    }
    default:
        if (!j.isString())
            return false;
        out = j.toString();
        return true;
    }
}

QString joinWord(TFilterNode::Join join) {
    return join == TFilterNode::And ? QStringLiteral("and") : QStringLiteral("or");
}

} // namespace

TFilterControl::TFilterControl(QObject* parent)
    : QObject(parent), m_root(TFilterNode::MakeGroup(TFilterNode::And)) {}

void TFilterControl::SetDataSet(TTable* table) {
    // Only the editor's own state is reset. The filter already set on either table stays until
    // ApplyFilter or the table's owner changes it.
    m_table = table;
    Items.clear();
    Clear();
}

// The pointer leads into Items, so it must not be kept across a change to that list.
const TFilterItem* TFilterControl::ItemByField(const QString& fieldName) const {
    for (const TFilterItem& i : Items)
        if (i.FieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

void TFilterControl::SetCriteria(const TFilterNode& root) {
    // A single condition is wrapped in an AND group of one, which means the same and keeps the
    // root a group for the code that relies on it. The signal is sent even when the new tree
    // equals the old one.
    if (root.NodeKind == TFilterNode::Group)
        m_root = root;
    else
        m_root = TFilterNode::MakeGroup(TFilterNode::And, {root});
    Q_EMIT CriteriaChanged();
}

// These lists are also the test LoadFromStream applies to stored conditions. Taking an operator
// out of a kind's list therefore drops saved conditions that use it, besides no longer offering
// it.
QVector<TFilterOperator> TFilterControl::OperatorsFor(TFilterEditorKind kind) {
    using O = TFilterOperator;
    switch (kind) {
    case TFilterEditorKind::Text:
        return {O::Equal,    O::NotEqual,    O::Less,       O::LessOrEqual,   O::Greater,  O::GreaterOrEqual,
                O::Like,     O::NotLike,     O::BeginsWith, O::NotBeginsWith, O::Contains, O::NotContains,
                O::EndsWith, O::NotEndsWith, O::Between,    O::NotBetween,    O::IsNull,   O::IsNotNull};
    case TFilterEditorKind::CheckBox:
        return {O::Equal, O::NotEqual};
    case TFilterEditorKind::Lookup:
        return {O::Equal, O::NotEqual, O::IsNull, O::IsNotNull};
    default:
        return {O::Equal,          O::NotEqual, O::Less,       O::LessOrEqual, O::Greater,
                O::GreaterOrEqual, O::Between,  O::NotBetween, O::IsNull,      O::IsNotNull};
    }
}

QString TFilterControl::OperatorCaption(TFilterOperator op) {
    return QLatin1String(info(op).caption);
}

int TFilterControl::ValueCount(TFilterOperator op) {
    return info(op).values;
}

QString TFilterControl::FilterText() const {
    // Doubles the quotes inside the text before adding the outer ones: O'Neil becomes 'O''Neil'.
    const auto quote = [](QString s) {
        s.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + s + QLatin1Char('\'');
    };
    const auto valueText = [&](const QString& field, const QVariant& v) -> QString {
        const TFilterItem* item = ItemByField(field);
        // A field without an item is treated as text, so its value is quoted. SaveToStream makes
        // the same choice.
        const TFieldType type = item ? item->Type : TFieldType::String;
        if (!v.isValid() || v.isNull())
            return QStringLiteral("NULL");
        switch (type) {
        case TFieldType::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case TFieldType::Integer:
        case TFieldType::AutoInc:
        case TFieldType::Float:
            // Fifteen significant digits hide binary rounding noise, so 0.1 reads as 0.1.
            return QString::number(v.toDouble(), 'g', 15);
        case TFieldType::Currency:
            return encodeValue(type, v).toString();
        case TFieldType::Date:
            return quote(v.toDate().toString(DateFormat));
        case TFieldType::DateTime:
            return quote(v.toDateTime().toString(DateFormat + QStringLiteral(" HH:mm:ss")));
        case TFieldType::Time:
            return quote(v.toTime().toString(QStringLiteral("HH:mm:ss")));
        default:
            return quote(v.toString());
        }
    };
    // A std::function is used because the lambda calls itself for nested groups. The top flag is
    // true for the root alone, which needs no brackets around it.
    std::function<QString(const TFilterNode&, bool)> text = [&](const TFilterNode& n, bool top) -> QString {
        QString s;
        if (n.NodeKind == TFilterNode::Condition) {
            const OperatorInfo& o = info(n.Operator);
            // The raw text of the first value serves the operators that add a "*". The star has to
            // go inside the quotes, so they cannot use valueText, which returns its text already
            // quoted.
            const QString v0 = n.Values.value(0).toString();
            switch (n.Operator) {
            case TFilterOperator::IsNull:
            case TFilterOperator::IsNotNull:
                s = n.Field + QLatin1Char(' ') + QLatin1String(o.text);
                break;
            case TFilterOperator::Between:
            case TFilterOperator::NotBetween:
                // All parts go in with one arg call, so a "%1" within a value is not taken for a
                // place to fill.
                s = QStringLiteral("%1 %2 %3 AND %4")
                        .arg(n.Field, QLatin1String(o.text), valueText(n.Field, n.Values.value(0)),
                             valueText(n.Field, n.Values.value(1)));
                break;
            case TFilterOperator::InList:
            case TFilterOperator::NotInList: {
                QStringList list;
                for (const QVariant& v : n.Values)
                    list << valueText(n.Field, v);
                s = QStringLiteral("%1 %2 (%3)")
                        .arg(n.Field, QLatin1String(o.text), list.join(QStringLiteral(", ")));
                break;
            }
            case TFilterOperator::BeginsWith:
            case TFilterOperator::NotBeginsWith:
                // A first value of Sm gives LIKE 'Sm*'; the "contains" case below gives '*Sm*' and
                // the "ends with" case '*Sm'.
                s = QStringLiteral("%1 %2 %3")
                        .arg(n.Field, QLatin1String(o.text), quote(v0 + QLatin1Char('*')));
                break;
            case TFilterOperator::Contains:
            case TFilterOperator::NotContains:
                s = QStringLiteral("%1 %2 %3")
                        .arg(n.Field, QLatin1String(o.text), quote(QLatin1Char('*') + v0 + QLatin1Char('*')));
                break;
            case TFilterOperator::EndsWith:
            case TFilterOperator::NotEndsWith:
                s = QStringLiteral("%1 %2 %3")
                        .arg(n.Field, QLatin1String(o.text), quote(QLatin1Char('*') + v0));
                break;
            default:
                s = QStringLiteral("%1 %2 %3")
                        .arg(n.Field, QLatin1String(o.text), valueText(n.Field, n.Values.value(0)));
            }
        } else {
            QStringList parts;
            // Empty children are passed over, so that no AND or OR is left without a condition
            // beside it.
            for (const TFilterNode& c : n.Children)
                if (!c.IsEmpty())
                    parts << text(c, false);
            // Returning here also keeps a negated empty group from being written as "NOT ()".
            if (parts.isEmpty())
                return QString();
            s = parts.join(n.GroupJoin == TFilterNode::And ? QStringLiteral(" AND ")
                                                           : QStringLiteral(" OR "));
            // Brackets are needed only where a nested group joins several parts: A AND (B OR C).
            // With one part left, the group reads like a plain condition.
            if (!top && parts.size() > 1)
                s = QLatin1Char('(') + s + QLatin1Char(')');
        }
        return n.Negate ? QStringLiteral("NOT (") + s + QLatin1Char(')') : s;
    };
    return text(m_root, true);
}

TTableFilter TFilterControl::Filter() const {
    TTableFilter f;
    // With no conditions the result keeps the Root it was constructed with.
    if (!m_root.IsEmpty())
        f.Root = m_root;
    return f;
}

QByteArray TFilterControl::SaveToStream() const {
    // Writes a node and, through itself, its children. A condition such as Qty less than 5 becomes
    // {"field":"Qty","op":"less","values":[5]}; a group has "join" and "children" instead. Loading
    // tells the two apart by the "field" key, so a group must never get one.
    std::function<QJsonObject(const TFilterNode&)> save = [&](const TFilterNode& n) {
        QJsonObject o;
        // Written only when set; a missing "not" is read back as false.
        if (n.Negate)
            o[QStringLiteral("not")] = true;
        if (n.NodeKind == TFilterNode::Condition) {
            const TFilterItem* item = ItemByField(n.Field);
            const TFieldType type = item ? item->Type : TFieldType::String;
            o[QStringLiteral("field")] = n.Field;
            o[QStringLiteral("op")] = QLatin1String(info(n.Operator).key);
            QJsonArray values;
            for (const QVariant& v : n.Values)
                values << encodeValue(type, v);
            o[QStringLiteral("values")] = values;
        } else {
            o[QStringLiteral("join")] = joinWord(n.GroupJoin);
            QJsonArray children;
            for (const TFilterNode& c : n.Children)
                children << save(c);
            o[QStringLiteral("children")] = children;
        }
        return o;
    };
    QJsonObject doc;
    doc[QStringLiteral("format")] = QLatin1String(formatName);
    doc[QStringLiteral("version")] = formatVersion;
    doc[QStringLiteral("root")] = save(m_root);
    return QJsonDocument(doc).toJson(QJsonDocument::Compact);
}

void TFilterControl::LoadFromStream(const QByteArray& data, QStringList* skipped) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    // Both this check and the version check throw before anything is assigned, which is what keeps
    // the present conditions intact.
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QStringLiteral("format")).toString() != QLatin1String(formatName))
        throw EQvError(QStringLiteral("The saved filter is not in a form this program reads."));
    // Lower versions are accepted, and so is a missing one, which reads as 0. A change to the
    // stored form that older programs would misread needs a higher formatVersion.
    if (doc.object().value(QStringLiteral("version")).toInt() > formatVersion)
        throw EQvError(QStringLiteral("The saved filter was written by a newer version of the program."));
    QStringList dropped;
    // Fills n from o and returns false when the node has to be left out, after adding the reason
    // to dropped. A group itself always succeeds, even when none of its children could be kept.
    std::function<bool(const QJsonObject&, TFilterNode&)> load = [&](const QJsonObject& o, TFilterNode& n) {
        n.Negate = o.value(QStringLiteral("not")).toBool();
        if (o.contains(QStringLiteral("field"))) {
            n.NodeKind = TFilterNode::Condition;
            n.Field = o.value(QStringLiteral("field")).toString();
            const TFilterItem* item = ItemByField(n.Field);
            if (!item) {
                dropped << QStringLiteral("a condition on \"%1\", which is not offered").arg(n.Field);
                return false;
            }
            // Takes the item's spelling, since the lookup ignores case: a stored "qty" becomes
            // "Qty" if the item is named so.
            n.Field = item->FieldName;
            // The operator must be known and also be offered for this kind of editor: "contains"
            // passes for a text field but not for a check box.
            if (!operatorByKey(o.value(QStringLiteral("op")).toString(), n.Operator) ||
                !OperatorsFor(item->Kind).contains(n.Operator)) {
                dropped << QStringLiteral("a condition on \"%1\" with an unknown operator").arg(n.Field);
                return false;
            }
            const QJsonArray values = o.value(QStringLiteral("values")).toArray();
            const int count = ValueCount(n.Operator);
            // A fixed count has to match exactly, so "between" with one value is refused. A list
            // operator needs at least one value.
            if ((count >= 0 && values.size() != count) || (count < 0 && values.isEmpty())) {
                dropped << QStringLiteral("a condition on \"%1\" with a wrong number of values").arg(n.Field);
                return false;
            }
            for (const QJsonValue& j : values) {
                QVariant v;
                if (!decodeValue(item->Type, j, v)) {
                    dropped << QStringLiteral("a condition on \"%1\" with a value that does not fit it")
                                   .arg(n.Field);
                    return false;
                }
                n.Values << v;
            }
            return true;
        }
        n.NodeKind = TFilterNode::Group;
        // Any word other than "or", or none at all, is read as AND.
        n.GroupJoin = o.value(QStringLiteral("join")).toString() == QLatin1String("or") ? TFilterNode::Or
                                                                                        : TFilterNode::And;
        for (const QJsonValue& c : o.value(QStringLiteral("children")).toArray()) {
            TFilterNode child;
            // A child that fails is left out by itself; its neighbours and the group around it
            // stay.
            if (c.isObject() && load(c.toObject(), child))
                n.Children << child;
        }
        return true;
    };
    TFilterNode root;
    const QJsonObject r = doc.object().value(QStringLiteral("root")).toObject();
    // SaveToStream writes a group as the root. A condition found in its place, even a readable
    // one, is replaced by an empty group; a missing root already loads as one.
    if (!load(r, root) || root.NodeKind != TFilterNode::Group)
        root = TFilterNode::MakeGroup(TFilterNode::And);
    // CriteriaChanged is sent from here, before skipped is filled, so a slot connected directly
    // cannot rely on that list yet.
    SetCriteria(root);
    if (skipped)
        *skipped = dropped;
}

void TFilterControl::ApplyFilter() {
    // The table is held by a QPointer, which turns null when the table is destroyed. FilterApplied
    // is sent even then, so it does not prove that a table was filtered.
    if (m_table) {
        if (m_root.IsEmpty())
            m_table->ClearFilter();
        else
            m_table->SetFilter(Filter());
    }
    Q_EMIT FilterApplied();
}
