#include "shared/ui/TDBTimeEdit.h"

#include "shared/ui/TFieldLink.h"

#include <QTime>

TDBTimeEdit::TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : QLineEdit(parent) {
    setObjectName(QStringLiteral("te") + fieldName);
    setInputMask(QStringLiteral("99:99;_"));
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            const QTime t = v.typeId() == QMetaType::QDateTime ? v.toDateTime().time() : v.toTime();
            setText(t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString());
        },
        [this]() -> QVariant {
            const QTime t = QTime::fromString(text(), QStringLiteral("hh:mm"));
            return t.isValid() ? QVariant(t) : QVariant();
        },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::editingFinished, this, [this]() {
        if (!isReadOnly())
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}
