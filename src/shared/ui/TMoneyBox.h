#pragma once

#include "core/model/TCurrency.h"
#include "shared/ui/TValueEditor.h"

#include <QLineEdit>

// The box an amount of money is typed into, in the user's locale ("1,234.56" in the US,
// "1.234,56" in Germany), kept exact. A text that could mean two amounts ("12,34" in the US),
// that is no amount, or that has more decimals than allowed is refused with a message; an
// empty box is no amount.
class TMoneyBox : public QLineEdit, public TValueEditor {
    Q_OBJECT
public:
    explicit TMoneyBox(QWidget* parent = nullptr);

    // At most this many decimals are taken (four, the field's own precision, unless set):
    // money counted in cents refuses fractions of a cent as it refuses letters.
    void SetMaxDecimals(int decimals);
    int MaxDecimals() const { return m_maxDecimals; }

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }

private:
    int m_maxDecimals = 4;
};
