#pragma once

#include "shared/ui/TListBox.h"

class TDataSource;
class TFieldLink;

// A text box with a list of entries (TListBox) bound to a text field: the text is written as it
// is typed, and the box takes no more than the field holds.
class TDBComboBox : public TListBox {
    Q_OBJECT
public:
    TDBComboBox(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
