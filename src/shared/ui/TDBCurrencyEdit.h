#pragma once

#include "shared/ui/TMoneyBox.h"

class TDataSource;
class TFieldLink;

// A money box (TMoneyBox) bound to a Currency field, read when the user leaves the box or the
// record is saved; an amount that cannot be read is refused with a message.
class TDBCurrencyEdit : public TMoneyBox {
    Q_OBJECT
public:
    TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
