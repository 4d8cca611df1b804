#pragma once

#include "shared/ui/TTimeBox.h"

class TDataSource;
class TFieldLink;

// A time box (TTimeBox) bound to a Time field, read when the user leaves the box or the record is
// saved. An empty box is an empty field.
class TDBTimeEdit : public TTimeBox {
    Q_OBJECT
public:
    TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
