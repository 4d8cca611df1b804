#pragma once

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;
class TDataSource;
class TFieldLink;

// A date box bound to a Date or DateTime field. The date is typed in any common form
// ("6/14/1980", "22 Mar 1982", "1982-03-22") or picked from a calendar (the button at the
// right, or Alt+Down); it is read when the user leaves the box or the record is saved, and a
// text that is no date is refused with a message. An empty box is an empty field.
class TDBDateEdit : public QLineEdit {
    Q_OBJECT
public:
    TDBDateEdit(TDataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    TFieldLink* Link() const { return m_link; }
    bool IsEmpty() const { return text().trimmed().isEmpty(); }
    // The date the box holds now; invalid when it is empty or holds no date.
    QDate Date() const;
    void Clear();
    // Opens the calendar at the box's date, or at today when it has none.
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return m_calendar; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& date);

    TFieldLink* m_link;
    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};
