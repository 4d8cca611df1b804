#include "shared/ui/TDBCurrencyEdit.h"

#include "core/model/TCurrency.h"
#include "shared/ui/TFieldLink.h"

#include <QRegularExpressionValidator>

TDBCurrencyEdit::TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("ce") + fieldName);
    setAlignment(Qt::AlignRight);
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9,]*(\\.[0-9]{0,4})?")), this));
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            setText(v.isValid()
                        ? (v.userType() == qMetaTypeId<TCurrency>() ? v.value<TCurrency>()
                                                                    : TCurrency::FromDouble(v.toDouble()))
                              .ToString(2)
                        : QString());
        },
        [this]() -> QVariant {
            bool ok = false;
            const TCurrency c = TCurrency::FromString(text(), &ok);
            return ok ? QVariant::fromValue(c) : QVariant();
        },
        [this](bool editable) { setReadOnly(!editable); });
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}
