#pragma once

#include <QCheckBox>

class TDataSource;
class TFieldLink;
class TTable;

// A check box bound to a Boolean field; an empty value shows unchecked.
class TDBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TDBCheckBox(const QString& caption, TDataSource* source, const QString& fieldName,
                QWidget* parent = nullptr);
    // Captioned with the field's label in the table the source shows or will show (FieldCaption).
    TDBCheckBox(const TTable& table, TDataSource* source, const QString& fieldName,
                QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }

private:
    TFieldLink* m_link;
};
