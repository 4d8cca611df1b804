#include "shared/ui/TDBLookupComboBox.h"

#include "core/model/TTable.h"
#include "shared/ui/TFieldLink.h"

TDBLookupComboBox::TDBLookupComboBox(TDataSource* source, const QString& fieldName, QWidget* parent)
    : QComboBox(parent) {
    setObjectName(QStringLiteral("lcb") + fieldName);
    // Sized by a length, not by measuring every row of a long list.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(20);
    m_link = new TFieldLink(
        this,
        [this](const QVariant& v) {
            m_showing = true;
            m_value = v;
            setCurrentIndex(v.isValid() ? m_index.value(v.toString(), -1) : -1);
            m_showing = false;
        },
        [this]() -> QVariant { return currentIndex() < 0 ? QVariant() : itemData(currentIndex()); },
        [this](bool editable) {
            setAttribute(Qt::WA_TransparentForMouseEvents, !editable);
            setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
        });
    connect(this, &QComboBox::activated, this, [this]() {
        if (!m_showing)
            m_link->Modified();
    });
    m_link->SetFieldName(fieldName);
    m_link->SetDataSource(source);
}

void TDBLookupComboBox::SetLookup(TTable* lookup, const QString& keyField, const QString& listField) {
    m_lookup = lookup;
    m_keyField = keyField;
    m_listField = listField;
    Reload();
}

void TDBLookupComboBox::Reload() {
    m_showing = true;
    clear();
    m_index.clear();
    if (m_lookup && m_lookup->Active()) {
        const int key = m_lookup->FieldByName(m_keyField)->Index();
        const int list = m_lookup->FieldByName(m_listField)->Index();
        const int n = m_lookup->RecordCount();
        for (int i = 0; i < n; ++i) {
            const QVariant k = m_lookup->ValueAt(i, key);
            addItem(m_lookup->ValueAt(i, list).toString(), k);
            m_index.insert(k.toString(), i); // the last row of a key wins, as the list shows it
        }
    }
    m_showing = false;
    m_link->Refresh();
}
