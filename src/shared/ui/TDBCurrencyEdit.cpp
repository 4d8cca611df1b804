#include "shared/ui/TDBCurrencyEdit.h"

#include "core/model/EQvError.h"
#include "core/model/TCurrency.h"
#include "core/model/TUserValues.h"
#include "shared/ui/TFieldLink.h"

TDBCurrencyEdit::TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent)
    : QLineEdit(parent) {
    setObjectName(QStringLiteral("ce") + fieldName);
    setAlignment(Qt::AlignRight);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            setText(v.isValid() ? TUserValues().FormatMoney(v.userType() == qMetaTypeId<TCurrency>()
                                                                ? v.value<TCurrency>()
                                                                : TCurrency::FromDouble(v.toDouble()))
                                : QString());
        },
        [this]() -> QVariant {
            if (text().trimmed().isEmpty())
                return QVariant();
            const TCurrency amount = TUserValues().ParseMoney(text());
            qint64 unit = 1;
            for (int i = m_maxDecimals; i < 4; ++i)
                unit *= 10;
            if (amount.Units() % unit != 0)
                throw EQvError(
                    tr("'%1' has more than %2 decimals.").arg(text().trimmed()).arg(m_maxDecimals));
            return QVariant::fromValue(amount);
        },
        [this](bool editable) { setReadOnly(!editable); });
    m_link->SetWriteMode(TFieldLink::wmOnCommit);
    connect(this, &QLineEdit::textEdited, this, [this]() { m_link->Modified(); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { m_link->Commit(); });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TDBCurrencyEdit::SetMaxDecimals(int decimals) {
    m_maxDecimals = qBound(0, decimals, 4);
}
