/*
 * Sums unposted gifts in QVCON by date or by contributor, and turns an amount into currency text.
 * Both totals go through one helper that binds a single value; the formatting works on its own and
 * needs no database.
 */
#include "contributions/model/TContributionTotals.h"

#include "core/model/TDatabase.h"

TCurrency TContributionTotals::sum(const QString& sql, const QVariant& value) const {
    // A missing date or contributor gives zero without asking the database. When no gift matches,
    // SUM yields NULL, which also reads as 0.
    if (!value.isValid() || value.isNull())
        return TCurrency();
    return TCurrency::FromUnits(m_db.ScalarQuery(sql, {value}).toLongLong());
}

TCurrency TContributionTotals::DateTotal(const QDate& date) const {
    return sum(QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM QVCON WHERE (CONDATE = ?)"),
               date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant());
}

TCurrency TContributionTotals::ContributorTotal(const QVariant& contributor, bool byName) const {
    return sum(byName ? QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM QVCON WHERE (MEMBERID = ?)")
                      : QStringLiteral("SELECT SUM(AMOUNT) AS TOTAL FROM QVCON WHERE (ENVELOPE = ?)"),
               contributor.isValid() && !contributor.isNull() ? QVariant(contributor.toLongLong())
                                                              : QVariant());
}

QString TContributionTotals::CurrencyText(TCurrency amount, const QLocale& locale) {
    // The locale's pattern is taken from a whole unit ("$1", "1 €", "($1)"); the digits of
    // the amount, grouped, with the decimal separator and the cents, take the place of the 1.
    const QString cents = amount.ToString(2); // "-1234.50"
    // The sign is taken from the text because the whole part can lose it: "-0.40" has a whole part
    // of 0.
    const bool negative = cents.startsWith(QLatin1Char('-'));
    const QString plain = negative ? cents.mid(1) : cents;
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    // The cents pass through a number, so "05" becomes 5 and needs the padding back to two digits.
    const QString digits =
        locale.toString(plain.left(point).toLongLong()) + locale.decimalPoint() +
        locale.toString(plain.mid(point + 1).toInt()).rightJustified(2, locale.zeroDigit().at(0));
    const QString pattern = locale.toCurrencyString(qlonglong(negative ? -1 : 1));
    const QString one = locale.toString(1);
    const qsizetype at = pattern.lastIndexOf(one);
    // A pattern without the locale's 1 has no place for the digits; sign and number are then
    // returned without a currency symbol.
    if (at < 0)
        return (negative ? locale.negativeSign() : QString()) + digits;
    // For -1234.50 and the pattern "($1)", the digits "1,234.50" replace the 1 and give
    // "($1,234.50)".
    return pattern.left(at) + digits + pattern.mid(at + one.size());
}
