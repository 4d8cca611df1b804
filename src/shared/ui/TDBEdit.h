#pragma once

#include "shared/ui/TTextBox.h"

class TDataSource;
class TField;
class TFieldLink;

// A text box (TTextBox) bound to a field. Text is written as it is typed, and the box takes no
// more than the field holds; a number, amount or date is read when the user leaves the box or
// the record is saved, and refused with a message when it cannot be read. Optional:
// capitalising typed words (TCapitalizer), and a password mode that never shows the stored
// value and takes a new one.
class TDBEdit : public TTextBox {
    Q_OBJECT
public:
    explicit TDBEdit(QWidget* parent = nullptr);
    TDBEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);

    void SetDataSource(TDataSource* source);
    void SetFieldName(const QString& name);
    TFieldLink* Link() const { return m_link; }
    void SetCapitalize(bool on);
    void SetPasswordMode(bool on);

private:
    TFieldLink* m_link;
    bool m_password = false;
};
