/*
 * Binds an editable list box to a field through a link; typing and picking an entry are reported
 * by separate signals, so both are connected.
 */
#include "shared/ui/TDBComboBox.h"

#include "core/model/TField.h"
#include "core/model/TFieldDef.h"
#include "shared/ui/TFieldLink.h"

#include <QLineEdit>

TDBComboBox::TDBComboBox(TDataSource* source, const QString& fieldName, QWidget* parent) : TListBox(parent) {
    setObjectName(QStringLiteral("cmb") + fieldName);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            // The length limit is set before the value is shown. A String field of size 30 gives
            // 30, any other type gives 0. The null test covers a call made before m_link is
            // assigned.
            if (const TField* f = m_link ? m_link->Field() : nullptr)
                SetMaxLength(f->DataType() == TFieldType::String ? f->Size() : 0);
            SetValue(v);
        },
        [this]() -> QVariant { return Value(); },
        [this](bool editable) {
            lineEdit()->setReadOnly(!editable);
            setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
        });
    connect(lineEdit(), &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QComboBox::textActivated, this, [this]() {
        if (!m_showing)
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}
