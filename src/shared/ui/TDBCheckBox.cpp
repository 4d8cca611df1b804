/*
 * Binds a check box to a field through a link given three functions: show a value, read the box,
 * and allow or bar editing.
 */
#include "shared/ui/TDBCheckBox.h"

#include "shared/ui/TFieldCaption.h"
#include "shared/ui/TFieldLink.h"

TDBCheckBox::TDBCheckBox(const QString& caption, TDataSource* source, const QString& fieldName,
                         QWidget* parent)
    : QCheckBox(caption, parent) {
    setObjectName(QStringLiteral("cb") + fieldName);
    m_link = new TFieldLink(
        this, [this](const QVariant& v) { setChecked(v.toBool()); },
        [this]() -> QVariant { return isChecked(); },
        [this](bool editable) {
            // A barred box ignores the mouse and the focus but stays enabled, so it is not greyed.
            setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
            setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        });
    // setChecked does not emit clicked, so showing a value is not taken for a user's change.
    connect(this, &QCheckBox::clicked, this, [this]() { m_link->Modified(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

TDBCheckBox::TDBCheckBox(const TTable& table, TDataSource* source, const QString& fieldName, QWidget* parent)
    : TDBCheckBox(QString(), source, fieldName, parent) {
    setText(FieldCaption(table, m_link));
}
