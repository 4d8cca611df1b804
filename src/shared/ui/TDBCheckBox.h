#pragma once

#include <QCheckBox>

class TDataSource;
class TFieldLink;

// A check box bound to a Boolean field; an empty value shows unchecked.
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TDBCheckBox(const QString& caption, TDataSource* source, const QString& fieldName,
                QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
