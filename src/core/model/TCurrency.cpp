/*
 * Turns doubles and text into whole ten-thousandths and back into text, working on digits and
 * integers so that only FromDouble here touches binary fractions.
 */
#include "core/model/TCurrency.h"

#include <cmath>

TCurrency TCurrency::FromDouble(double amount) {
    return FromUnits(static_cast<qint64>(std::llround(amount * 10000.0)));
}

TCurrency TCurrency::FromString(const QString& input, bool* ok) {
    QString text = input.trimmed();
    text.remove(QLatin1Char(','));
    text.remove(QLatin1Char(' '));
    bool negative = false;
    if (text.startsWith(QLatin1Char('-'))) {
        negative = true;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1Char('+'))) {
        text.remove(0, 1);
    }
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QString whole = dot < 0 ? text : text.left(dot);
    QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
    bool good = !text.isEmpty() && (!whole.isEmpty() || !fraction.isEmpty());
    for (QChar c : whole + fraction)
        if (!c.isDigit())
            good = false;
    // Fourteen digits times 10000 stay below 10^18, which a qint64 holds; longer numbers are
    // refused rather than overflowing.
    if (whole.size() > 14)
        good = false;
    if (!good) {
        if (ok)
            *ok = false;
        return TCurrency();
    }
    qint64 units = whole.isEmpty() ? 0 : whole.toLongLong() * 10000;
    // Four decimals are kept; a fifth rounds half up.
    const QString digits = (fraction + QStringLiteral("00000")).left(5);
    units += digits.left(4).toLongLong();
    if (digits.at(4).digitValue() >= 5)
        units += 1;
    if (ok)
        *ok = true;
    return FromUnits(negative ? -units : units);
}

QString TCurrency::ToString(int decimals) const {
    decimals = qBound(0, decimals, 4);
    qint64 units = m_units;
    const bool negative = units < 0;
    if (negative)
        units = -units;
    // 12350 units at two decimals: divisor 100, scaled (12350 + 50) / 100 = 124, pow 100, text
    // "1.24".
    qint64 divisor = 1;
    for (int i = decimals; i < 4; ++i)
        divisor *= 10;
    qint64 scaled = (units + divisor / 2) / divisor; // half away from zero
    qint64 pow = 1;
    for (int i = 0; i < decimals; ++i)
        pow *= 10;
    QString text = QString::number(scaled / pow);
    if (decimals > 0)
        text += QLatin1Char('.') + QStringLiteral("%1").arg(scaled % pow, decimals, 10, QLatin1Char('0'));
    // -49 units at two decimals scale to 0 and show "0.00", without a minus sign.
    return negative && scaled != 0 ? QLatin1Char('-') + text : text;
}
