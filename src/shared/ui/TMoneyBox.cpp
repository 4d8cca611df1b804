/*
 * Turns the typed text into an exact TCurrency and back, through TUserValues in both directions,
 * so what SetValue shows is in the locale Value reads.
 */
#include "shared/ui/TMoneyBox.h"

#include "core/model/EQvError.h"
#include "core/model/TUserValues.h"

TMoneyBox::TMoneyBox(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TMoneyBox::SetMaxDecimals(int decimals) {
    m_maxDecimals = qBound(0, decimals, 4);
}

QVariant TMoneyBox::Value() const {
    if (IsEmpty())
        return QVariant();
    const TCurrency amount = TUserValues().ParseMoney(text());
    // Units count ten-thousandths: with a limit of 2 the loop makes unit 100, so 12.345 (123450
    // units) leaves 50 and is refused.
    qint64 unit = 1;
    for (int i = m_maxDecimals; i < 4; ++i)
        unit *= 10;
    if (amount.Units() % unit != 0)
        throw EQvError(tr("'%1' has more than %2 decimals.").arg(text().trimmed()).arg(m_maxDecimals));
    return QVariant::fromValue(amount);
}

void TMoneyBox::SetValue(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        setText(QString());
    else
        setText(TUserValues().FormatMoney(v.userType() == qMetaTypeId<TCurrency>()
                                              ? v.value<TCurrency>()
                                              : TCurrency::FromDouble(v.toDouble())));
}
