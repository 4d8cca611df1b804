/*
 * Makes captions from field labels, finding the field by the bound box's field name where a box is
 * given.
 */
#include "shared/ui/TFieldCaption.h"

#include "core/model/TTable.h"
#include "shared/ui/TFieldLink.h"

#include <QLabel>

QString FieldCaption(const TField& field, QChar accelerator) {
    QString caption = field.DisplayLabel();
    // Doubled before the accelerator goes in, or the accelerator's own "&" would be doubled too.
    caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
    if (accelerator.isNull())
        return caption;
    qsizetype at = caption.indexOf(accelerator, 0, Qt::CaseSensitive);
    if (at < 0)
        at = caption.indexOf(accelerator, 0, Qt::CaseInsensitive);
    // "Name on card" with 'n' gives "Name o&n card": the exact case wins over the earlier "N".
    if (at >= 0)
        caption.insert(at, QLatin1Char('&'));
    return caption;
}

QString FieldCaption(const TTable& table, const TFieldLink* box, QChar accelerator) {
    return FieldCaption(table[box->FieldName()], accelerator);
}

QLabel* NewFieldCaption(const TTable& table, const TFieldLink* box, QWidget* parent, QChar accelerator) {
    auto* label = new QLabel(FieldCaption(table, box, accelerator), parent);
    label->setBuddy(box->Control());
    return label;
}
