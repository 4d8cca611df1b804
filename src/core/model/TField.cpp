/*
 * Gives typed and textual access to one column of a table object's current record. The field keeps
 * no current value of its own: reads go through Value and writes through SetValue to the table, so
 * the answer follows the record the table stands on. The conversions branch on the field's
 * declared type, since a currency field's value is a TCurrency and not a plain number.
 */
#include "core/model/TField.h"

#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

QVariant TField::Value() const {
    return m_table->fieldValue(this);
}

void TField::SetValue(const QVariant& value) {
    m_table->setFieldValue(this, value);
}

// Only stored fields can count as changed; a lookup or calculated field answers false.
bool TField::Changed() const {
    return m_kind == fkData && m_table->m_changed.value(m_index);
}

bool TField::IsNull() const {
    const QVariant v = Value();
    return !v.isValid() || v.isNull();
}

// Uses fixed formats, whatever the user's settings; DisplayText is the one that follows them for
// dates and times.
QString TField::AsString() const {
    const QVariant v = Value();
    if (!v.isValid())
        return QString();
    switch (m_type) {
    case TFieldType::Currency:
        return v.value<TCurrency>().ToString(2);
    case TFieldType::Date:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case TFieldType::Time:
        return v.toTime().toString(QStringLiteral("hh:mm:ss"));
    case TFieldType::DateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

int TField::AsInteger() const {
    const QVariant v = Value();
    // Units are ten-thousandths, and the division drops the decimals toward zero: 12.75 is 127500
    // units and gives 12, -12.75 gives -12.
    if (m_type == TFieldType::Currency)
        return static_cast<int>(v.value<TCurrency>().Units() / 10000);
    return v.toInt();
}

double TField::AsFloat() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Currency)
        return v.value<TCurrency>().ToDouble();
    return v.toDouble();
}

bool TField::AsBoolean() const {
    return Value().toBool();
}

TCurrency TField::AsCurrency() const {
    const QVariant v = Value();
    if (m_type == TFieldType::Currency)
        return v.value<TCurrency>();
    return TCurrency::FromDouble(v.toDouble());
}

QDate TField::AsDate() const {
    const QVariant v = Value();
    return m_type == TFieldType::DateTime ? v.toDateTime().date() : v.toDate();
}

QTime TField::AsTime() const {
    const QVariant v = Value();
    return m_type == TFieldType::DateTime ? v.toDateTime().time() : v.toTime();
}

QDateTime TField::AsDateTime() const {
    const QVariant v = Value();
    // A date alone counts as midnight of its day; an empty field falls through to an invalid date
    // and time.
    if (m_type == TFieldType::Date && v.isValid())
        return QDateTime(v.toDate(), QTime(0, 0));
    return v.toDateTime();
}

QByteArray TField::AsBytes() const {
    return Value().toByteArray();
}

// Needs no field or record, so a value from elsewhere can be shown the same way, provided it is in
// the natural type that belongs to the given field type.
QString TField::DisplayTextOf(TFieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        return v.toString();
    case TFieldType::Currency:
        return v.value<TCurrency>().ToString(2);
    // Dates and times as every box shows them and reads them back.
    case TFieldType::Date:
        return TUserValues().FormatDate(v.toDate());
    case TFieldType::Time:
        return TUserValues().FormatTime(v.toTime());
    case TFieldType::DateTime: {
        const QDateTime at = v.toDateTime();
        return TUserValues().FormatDate(at.date()) + QLatin1Char(' ') + TUserValues().FormatTime(at.time());
    }
    case TFieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TFieldType::Blob:
        // The bytes are not shown, only that there is a value.
        return QStringLiteral("(Blob)");
    default:
        return v.toString();
    }
}

QString TField::DisplayText() const {
    return DisplayTextOf(m_type, Value());
}
