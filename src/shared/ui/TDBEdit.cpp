#include "shared/ui/TDBEdit.h"

#include "core/model/TTable.h"
#include "core/model/TUserValues.h"
#include "shared/ui/TCapitalizer.h"
#include "shared/ui/TFieldLink.h"

TDBEdit::TDBEdit(QWidget* parent) : QLineEdit(parent) {
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            if (m_password) {
                clear();
                return;
            }
            TField* f = m_link ? m_link->Field() : nullptr;
            if (f)
                m_link->SetWriteMode(isText(f) ? TFieldLink::wmAtOnce : TFieldLink::wmOnCommit);
            setText(f ? displayText(f, v) : v.toString());
            if (f && f->DataType() == TFieldType::String && f->Size() > 0)
                setMaxLength(f->Size());
            setCursorPosition(0);
        },
        [this]() -> QVariant {
            TField* f = m_link ? m_link->Field() : nullptr;
            return f ? readValue(f, text()) : QVariant(text());
        },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
}

bool TDBEdit::isText(const TField* f) {
    return f->DataType() == TFieldType::String || f->DataType() == TFieldType::Memo;
}

QString TDBEdit::displayText(const TField* f, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    const TUserValues values;
    switch (f->DataType()) {
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QString::number(v.toLongLong());
    case TFieldType::Float:
        return values.FormatFloat(v.toDouble());
    case TFieldType::Currency:
        return values.FormatMoney(v.value<TCurrency>());
    case TFieldType::Date:
        return values.FormatDate(v.toDate());
    default:
        return TField::DisplayTextOf(f->DataType(), v);
    }
}

QVariant TDBEdit::readValue(const TField* f, const QString& text) {
    if (text.trimmed().isEmpty())
        return QVariant();
    const TUserValues values;
    switch (f->DataType()) {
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

TDBEdit::TDBEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : TDBEdit(parent) {
    SetFieldName(fieldName);
    SetDataSource(source);
}

void TDBEdit::SetDataSource(TDataSource* source) {
    m_link->SetDataSource(source);
}

void TDBEdit::SetFieldName(const QString& name) {
    m_link->SetFieldName(name);
    setObjectName(QStringLiteral("ed") + name);
}

void TDBEdit::SetPasswordMode(bool on) {
    m_password = on;
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    m_link->Refresh();
}

void TDBEdit::SetCapitalize(bool on) {
    TCapitalizer::Set(this, on);
}
