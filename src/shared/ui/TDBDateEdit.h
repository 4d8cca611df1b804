#pragma once

#include <QDateEdit>

class TDataSource;
class TFieldLink;

// A date box bound to a Date or DateTime field, with an empty state: an empty field shows
// nothing, and Delete or Backspace over the whole text empties it.
class TDBDateEdit : public QDateEdit {
    Q_OBJECT
public:
    TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }
    bool IsEmpty() const { return date() == minimumDate(); }
    void Clear();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFieldLink* m_link;
};
