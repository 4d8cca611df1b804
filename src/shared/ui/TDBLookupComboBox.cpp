#include "shared/ui/TDBLookupComboBox.h"

#include "core/model/TField.h"
#include "shared/ui/TFieldLink.h"

TDBLookupComboBox::TDBLookupComboBox(TDataSource* source, const QString& fieldName, QWidget* parent)
    : TLookupBox(parent) {
    setObjectName(QStringLiteral("lcb") + fieldName);
    m_link = TFieldLink::BindBox(this, this, source, fieldName);
    // An entry taken from the list is written at once (nothing, when it is the one stored).
    connect(this, &TLookupBox::Chosen, m_link, [this]() {
        const TField* f = m_link->Field();
        if (f && !m_link->Pending() && f->Value().toString() == Value().toString()) {
            m_link->Refresh();
            return;
        }
        if (m_link->Modified())
            m_link->Commit();
    });
}
