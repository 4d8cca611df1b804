/*
 * Binds a time box to a field by passing itself twice to TFieldLink::BindBox.
 */
#include "shared/ui/TDBTimeEdit.h"

#include "shared/ui/TFieldLink.h"

TDBTimeEdit::TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent) : TTimeBox(parent) {
    setObjectName(QStringLiteral("te") + fieldName);
    m_link = TFieldLink::BindBox(this, this, source, fieldName);
}
