#include "shared/ui/TTwelveHourDelegate.h"

#include <QTime>

QString TTwelveHourDelegate::displayText(const QVariant& value, const QLocale& locale) const {
    // Stored times may reach the grid as times or as their stored text.
    const QTime time = value.typeId() == QMetaType::QTime ? value.toTime()
                       : value.typeId() == QMetaType::QString
                           ? QTime::fromString(value.toString(), Qt::ISODateWithMs)
                           : QTime();
    if (time.isValid())
        return time.toString(QStringLiteral("h:mm AP"));
    return QStyledItemDelegate::displayText(value, locale);
}
