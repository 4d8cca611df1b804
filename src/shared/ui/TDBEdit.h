#pragma once

#include <QLineEdit>

class TDataSource;
class TFieldLink;

// A text box bound to a field. Optional: capitalising typed words (TCapitalizer), and a
// password mode that never shows the stored value and takes a new one.
class TDBEdit : public QLineEdit {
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
