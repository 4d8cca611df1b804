/*
 * Binds a spin box to a field through a TFieldLink, giving it callbacks that show the value, read
 * the box and set read-only.
 */
#include "shared/ui/TDBSpinEdit.h"

#include "shared/ui/TFieldLink.h"

TDBSpinEdit::TDBSpinEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : QSpinBox(parent) {
    setObjectName(QStringLiteral("se") + fieldName);
    setRange(0, 999999);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            // setValue emits valueChanged as well; the flag keeps a value being shown from
            // counting as the user's change.
            m_showing = true;
            setValue(v.toInt());
            m_showing = false;
        },
        [this]() -> QVariant { return value(); }, [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QSpinBox::valueChanged, this, [this]() {
        if (!m_showing)
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}
