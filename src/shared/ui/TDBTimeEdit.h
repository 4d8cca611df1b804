#pragma once

#include <QLineEdit>

class TDataSource;
class TFieldLink;

// A time box ("hh:mm") bound to a Time field; an empty box is an empty field.
class TDBTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBTimeEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
