#pragma once

#include <QComboBox>
#include <QHash>
#include <QPointer>

class TDataSource;
class TFieldLink;
#include "core/model/TTable.h"

// A drop-down that stores a key and shows a text from another table (a status code shown
// by its description, a person by name).
class TDBLookupComboBox : public QComboBox {
    Q_OBJECT
public:
    TDBLookupComboBox(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

    // Fills the list from the lookup table in its current order.
    void SetLookup(TTable* lookup, const QString& keyField, const QString& listField);
    void Reload();

private:
    TFieldLink* m_link;
    QPointer<TTable> m_lookup;
    QString m_keyField, m_listField;
    bool m_showing = false;
    QVariant m_value;
    QHash<QString, int> m_index; // the list's row of each key
};
