/*
 * Both directions go through TUserValues: SetValue turns a variant into a time and hands it to
 * SetTime, while Value wraps what ReadTime parses, an invalid time becoming an empty variant.
 */
#include "shared/ui/TTimeBox.h"

#include "core/model/TUserValues.h"

TTimeBox::TTimeBox(QWidget* parent) : QLineEdit(parent) {
    setToolTip(tr("Type a time such as %1 or %2")
                   .arg(TUserValues().FormatTime(QTime(19, 0)), QStringLiteral("19:00")));
}

QTime TTimeBox::ReadTime() const {
    return TUserValues().ParseTime(text());
}

void TTimeBox::SetTime(const QTime& time) {
    setText(TUserValues().FormatTime(time));
    setCursorPosition(0);
}

QVariant TTimeBox::Value() const {
    const QTime t = ReadTime();
    return t.isValid() ? QVariant(t) : QVariant();
}

void TTimeBox::SetValue(const QVariant& v) {
    // A date-time gives only its time part; a string is read as ISO text, not in the user's
    // notation.
    if (v.typeId() == QMetaType::QDateTime)
        SetTime(v.toDateTime().time());
    else if (v.typeId() == QMetaType::QString)
        SetTime(QTime::fromString(v.toString(), Qt::ISODateWithMs));
    else
        SetTime(v.toTime());
}
