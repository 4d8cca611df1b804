#pragma once

#include "shared/ui/TValueEditor.h"

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

// The box a date is typed into, whole, in any common form ("6/14/1980", "14 Jun 1980",
// "1980-06-14"), or picked from a calendar (the button at the right, Alt+Down or F4). The text
// is read as one date when it is used; a text that is no date ("31 Feb 2026", "8:30 PM") is
// refused with a message, never turned into another date. An empty box is no date.
class TDateBox : public QLineEdit, public TValueEditor {
    Q_OBJECT
public:
    explicit TDateBox(QWidget* parent = nullptr);

    // The date typed; raises EQvError when the text is no date, an invalid date when empty.
    QDate ReadDate() const;
    // The date typed, which a dialog needs: raises EQvError when the box is empty or holds no
    // date, with the focus put in the box to mend it.
    QDate RequiredDate();
    // The date the box holds now; invalid when it is empty or holds no date.
    QDate Date() const;
    void SetDate(const QDate& date);
    void Clear();

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }

    // Opens the calendar at the box's date, or at today when it has none.
    void ShowCalendar();
    QCalendarWidget* Calendar() const { return m_calendar; }

Q_SIGNALS:
    // A date was picked from the calendar and is in the box.
    void Picked();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void pick(const QDate& date);

    QFrame* m_popup = nullptr;
    QCalendarWidget* m_calendar = nullptr;
};
