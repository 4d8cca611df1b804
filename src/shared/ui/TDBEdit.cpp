/*
 * Binds a text box to a field of varying type: each time a value is shown, the box takes its kind
 * and size from the field, and the link its way of writing. Edits are reported as they are typed
 * and committed when editing finishes.
 */
#include "shared/ui/TDBEdit.h"

#include "core/model/TTable.h"
#include "shared/ui/TCapitalizer.h"
#include "shared/ui/TFieldLink.h"

TDBEdit::TDBEdit(QWidget* parent) : TTextBox(parent) {
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            // In password mode the stored value is not put in the box, which is emptied instead.
            if (m_password) {
                clear();
                return;
            }
            if (TField* f = m_link ? m_link->Field() : nullptr) {
                SetKind(f->DataType(), f->Size());
                // Text can be written at each key, while a half-typed number or date may not be
                // readable yet and waits for the commit.
                m_link->SetWriteMode(IsText(f->DataType()) ? TFieldLink::wmAtOnce : TFieldLink::wmOnCommit);
            }
            SetValue(v);
        },
        [this]() -> QVariant { return Value(); }, [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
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
    // Set before the refresh, because the show function reads this flag.
    m_password = on;
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
    m_link->Refresh();
}

void TDBEdit::SetCapitalize(bool on) {
    TCapitalizer::Set(this, on);
}
