#pragma once

#include <QLineEdit>

class TDataSource;
class TField;
class TFieldLink;

// A text box bound to a field. Text is written as it is typed; a number, amount or date is
// read when the user leaves the box or the record is saved, and refused with a message when
// it cannot be read. Optional: capitalising typed words (TCapitalizer), and a password mode
// that never shows the stored value and takes a new one.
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
    static bool isText(const TField* f);
    static QString displayText(const TField* f, const QVariant& v);
    // The typed text as a value of the field's kind; raises EQvError when it is none.
    static QVariant readValue(const TField* f, const QString& text);

    TFieldLink* m_link;
    bool m_password = false;
};
