/*
 * Ties a money box to a field, leaving the wiring between them to BindBox.
 */
#include "shared/ui/TDBCurrencyEdit.h"

#include "shared/ui/TFieldLink.h"

TDBCurrencyEdit::TDBCurrencyEdit(TDataSource* source, const QString& fieldName, QWidget* parent)
    : TMoneyBox(parent) {
    setObjectName(QStringLiteral("ce") + fieldName);
    m_link = TFieldLink::BindBox(this, this, source, fieldName);
}
