#include "shared/ui/TTextBox.h"

#include "core/model/TField.h"
#include "core/model/TUserValues.h"

TTextBox::TTextBox(QWidget* parent) : QLineEdit(parent) {}

void TTextBox::SetKind(TFieldType type, int size) {
    m_type = type;
    setMaxLength(type == TFieldType::String && size > 0 ? size : 32767);
    const bool number = !IsText(type);
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

QString TTextBox::DisplayText(TFieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    const TUserValues values;
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(v.toLongLong());
    case TFieldType::Float:
        return values.FormatFloat(v.toDouble());
    case TFieldType::Currency:
        return values.FormatMoney(v.value<TCurrency>());
    case TFieldType::Date:
        return values.FormatDate(v.toDate());
    case TFieldType::Time:
        return values.FormatTime(v.toTime());
    default:
        return TField::DisplayTextOf(type, v);
    }
}

QVariant TTextBox::ReadText(TFieldType type, const QString& text) {
    if (text.trimmed().isEmpty())
        return QVariant();
    const TUserValues values;
    switch (type) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return values.ParseInteger(text);
    case TFieldType::Float:
        return values.ParseFloat(text);
    case TFieldType::Currency:
        return QVariant::fromValue(values.ParseMoney(text));
    case TFieldType::Date:
        return values.ParseDate(text);
    case TFieldType::Time:
        return values.ParseTime(text);
    default:
        return text;
    }
}

QVariant TTextBox::Value() const {
    return ReadText(m_type, text());
}

void TTextBox::SetValue(const QVariant& value) {
    setText(DisplayText(m_type, value));
    setCursorPosition(0);
}
