#pragma once

#include "shared/ui/TDateBox.h"

class TDataSource;
class TFieldLink;

// A date box (TDateBox) bound to a Date or DateTime field: the date is read when the user leaves
// the box, picks a date from the calendar, or the record is saved; a text that is no date is
// refused with a message. An empty box is an empty field.
class TDBDateEdit : public TDateBox {
    Q_OBJECT
public:
    TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
