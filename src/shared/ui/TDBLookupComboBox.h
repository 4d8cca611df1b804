#pragma once

#include "shared/ui/TLookupBox.h"

class TDataSource;
class TFieldLink;

// A box (TLookupBox) bound to a key field that shows a text from another table: a status code by
// its description, a person by name. The entry is written when it is taken from the list, when
// the box is left, or when the record is saved; a text that fits no entry or several is refused
// with a message.
class TDBLookupComboBox : public TLookupBox {
    Q_OBJECT
public:
    TDBLookupComboBox(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
