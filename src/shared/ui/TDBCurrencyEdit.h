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

private:
    TFieldLink* m_link;
};
