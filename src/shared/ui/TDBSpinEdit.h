#pragma once

#include <QSpinBox>

class TDataSource;
class TFieldLink;

// A whole-number box with arrows, bound to an Integer field.
class TDBSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TDBSpinEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
    bool m_showing = false;
};
