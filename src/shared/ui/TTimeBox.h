#pragma once

#include "shared/ui/TValueEditor.h"

#include <QLineEdit>
#include <QTime>

// The box a time of day is typed into, in any common form ("7:00 PM", "19:00", "7 pm", "1900"),
// shown as the program shows times (see TUserValues::FormatTime). A text that is no time is
// refused with a message; an empty box is no time.
class TTimeBox : public QLineEdit, public TValueEditor {
    Q_OBJECT
public:
    explicit TTimeBox(QWidget* parent = nullptr);

    // The time typed; raises EQvError when the text is no time, an invalid time when empty.
    QTime ReadTime() const;
    void SetTime(const QTime& time);

    QVariant Value() const override;
    void SetValue(const QVariant& value) override;
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }
};
