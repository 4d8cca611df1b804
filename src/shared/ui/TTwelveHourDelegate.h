#pragma once

#include <QStyledItemDelegate>

// Times in a grid column in hours and minutes on a 12-hour clock ("2:30 PM").
class TTwelveHourDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override;
};
