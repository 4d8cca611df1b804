#pragma once

#include <QLineEdit>

class TDataSource;
class TFieldLink;

// A money box bound to a Currency field: two decimals shown, exact amounts kept.
class TDBCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
