#include "shared/ui/TDBTimeEdit.h"

#include "core/model/TUserValues.h"
#include "shared/ui/TFieldLink.h"

TDBTimeEdit::TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("te") + fieldName);
    setToolTip(tr("Type a time such as 14:30 or 2:30 PM"));
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            setText(t.isValid() ? t.toString(m_format) : QString());
        },
        [this]() -> QVariant {
            const QTime t = TUserValues().ParseTime(text());
            return t.isValid() ? QVariant(t) : QVariant();
        },
        [this](bool editable) { setReadOnly(!editable); });
    m_link->SetWriteMode(TFieldLink::wmOnCommit);
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TDBTimeEdit::SetDisplayFormat(const QString& format) {
    m_format = format;
    m_link->Refresh();
}
