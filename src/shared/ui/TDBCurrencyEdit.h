#pragma once

#include <QLineEdit>

class TDataSource;
class TFieldLink;

// A money box bound to a Currency field: amounts typed and shown in the user's locale, at
// least two decimals shown and exact amounts kept. Read when the user leaves the box or the
// record is saved; an amount that cannot be read is refused with a message.
class TDBCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }
    // At most this many decimals are taken (four, the field's own precision, unless set):
    // money counted in cents refuses fractions of a cent as it refuses letters.
    void SetMaxDecimals(int decimals);
    int MaxDecimals() const { return m_maxDecimals; }

private:
    TFieldLink* m_link;
    int m_maxDecimals = 4;
};
