#include "shared/ui/TDBEdit.h"

#include "core/model/TTable.h"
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
            setText(f ? TField::DisplayTextOf(f->DataType(), v) : v.toString());
            if (f && f->DataType() == TFieldType::String && f->Size() > 0)
                setMaxLength(f->Size());
            setCursorPosition(0);
        },
        [this]() -> QVariant { return text().isEmpty() ? QVariant() : QVariant(text()); },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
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
