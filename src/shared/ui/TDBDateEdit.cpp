/*
 * Ties a date box to a field through BindBox, and commits as soon as a date is picked.
 */
#include "shared/ui/TDBDateEdit.h"

#include "shared/ui/TFieldLink.h"

TDBDateEdit::TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : TDateBox(parent) {
    setObjectName(QStringLiteral("de") + fieldName);
    m_link = TFieldLink::BindBox(this, this, source, fieldName);
    connect(this, &TDateBox::Picked, m_link, [this]() { m_link->Commit(); });
}
