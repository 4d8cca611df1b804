/*
 * Turns typed text into dates, times, numbers and money for one locale, and such values back into
 * text. The parsers trim their input, take it apart, and hand whatever they cannot read to refuse,
 * which throws. Whole numbers, decimals and money share plainNumber, which reduces the locale's
 * notation to plain digits with an optional minus and point, so that its callers only check limits
 * and convert. The locale is the object's only state, and no call changes it.
 */
#include "core/model/TUserValues.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TUserValues", text);
}

// Runs of digits and runs of letters, in the order typed; everything else separates them.
struct TTokens {
    QStringList Numbers;
    QStringList Words;
    int FirstWordAt = -1; // how many numbers came before the first word
};

// A run ends where the kind of character changes, so no space is needed between digits and
// letters: "22Mar1982" gives the numbers 22 and 1982 and the word Mar. Separators are dropped, so
// ParseDate cannot tell "6/14" from "6-14".
TTokens tokens(const QString& text) {
    TTokens t;
    QString current;
    int kind = 0; // 1 digits, 2 letters
    auto flush = [&]() {
        if (kind == 1)
            t.Numbers << current;
        else if (kind == 2) {
            if (t.Words.isEmpty())
                t.FirstWordAt = static_cast<int>(t.Numbers.size());
            t.Words << current;
        }
        current.clear();
        kind = 0;
    };
    for (QChar c : text) {
        const int k = c.isDigit() ? 1 : (c.isLetter() ? 2 : 0);
        if (k != kind)
            flush();
        if (k != 0) {
            current += c;
            kind = k;
        }
    }
    // The last run ends with the text, not with a change of kind, and would be lost without this.
    flush();
    return t;
}

// Where day, month and year stand in a date format (0, 1, 2).
struct TDateOrder {
    int Day = 0, Month = 1, Year = 2;
};

// Ranks each letter by how many of the others stand before it: "M/d/yy" has M at 0, d at 2 and y
// at 5 or less, giving month 0, day 1, year 2. A format lacking one of the three counts as day,
// month, year.
TDateOrder orderOf(const QString& format) {
    const qsizetype d = format.indexOf(QLatin1Char('d'));
    const qsizetype m = format.indexOf(QLatin1Char('M'));
    const qsizetype y = format.indexOf(QLatin1Char('y'));
    if (d < 0 || m < 0 || y < 0)
        return {};
    auto rank = [&](qsizetype p) { return (p > d) + (p > m) + (p > y); };
    return {rank(d), rank(m), rank(y)};
}

// Three or more digits stand as typed. Two digits get the century of the limit year, less a
// hundred years if that passes the limit: with a limit of 2035, 35 becomes 2035 and 36 becomes
// 1936.
int fullYear(const QString& digits) {
    const int n = digits.toInt();
    if (digits.size() > 2)
        return n;
    const int limit = QDate::currentDate().year() + 10;
    int year = (limit / 100) * 100 + n;
    if (year > limit)
        year -= 100;
    return year;
}

} // namespace

// The parsers rely on this not returning: code after a failed check runs only with input that
// passed it.
[[noreturn]] void TUserValues::refuse(const QString& message) const {
    throw EQvError(message);
}

QString TUserValues::DateFormat() const {
    QString format = m_locale.dateFormat(QLocale::ShortFormat);
    // Widens "M/d/yy" to "M/d/yyyy". A format that already has four is skipped, since each of its
    // pairs would be doubled.
    if (!format.contains(QLatin1String("yyyy")))
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

QString TUserValues::FormatDate(const QDate& date) const {
    return date.isValid() ? m_locale.toString(date, DateFormat()) : QString();
}

QString TUserValues::FormatTime(const QTime& time) const {
    if (!time.isValid())
        return QString();
    // Hours and minutes on the clock the user's country reads: a 12-hour one without a country.
    const bool twelveHour =
        m_locale.language() == QLocale::C ||
        m_locale.timeFormat(QLocale::ShortFormat).contains(QLatin1Char('a'), Qt::CaseInsensitive);
    return m_locale.toString(time, twelveHour ? QStringLiteral("h:mm AP") : QStringLiteral("HH:mm"));
}

// Empty text gives an invalid QDate, while a bad date throws, so the caller can tell the two
// apart. With a month's name the numbers are day and year; without one, a long first number or the
// locale decides their order. A single number alone is refused.
QDate TUserValues::ParseDate(const QString& input) const {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QDate();
    const QString invalid = tr("'%1' is not a valid date.").arg(text);
    const TTokens t = tokens(text);
    int day = 0, month = 0, year = QDate::currentDate().year();
    if (t.Words.size() > 1 || t.Numbers.isEmpty() || t.Numbers.size() > 3)
        refuse(invalid);
    if (t.Words.size() == 1) {
        const QString word = t.Words.first();
        // The locale's month names are tried before the English ones, and the first match ends the
        // search. Short names lose their dot because tokens has dropped it from the typed word.
        // The beginning of a full name needs three letters, as "Ma" could be March or May.
        for (const QLocale& l : {m_locale, QLocale::c()}) {
            for (int m = 1; m <= 12 && month == 0; ++m) {
                const QString full = l.monthName(m, QLocale::LongFormat);
                const QString shortName = l.monthName(m, QLocale::ShortFormat).remove(QLatin1Char('.'));
                if (word.compare(shortName, Qt::CaseInsensitive) == 0 ||
                    (word.size() >= 3 && full.startsWith(word, Qt::CaseInsensitive)))
                    month = m;
            }
        }
        if (month == 0 || t.Numbers.size() > 2)
            refuse(invalid);
        // "1982 Mar 22" has its year first; otherwise the day comes before the year.
        QStringList n = t.Numbers;
        if (n.size() == 2 && n.first().size() > 2)
            n.swapItemsAt(0, 1);
        day = n.first().toInt();
        if (n.size() == 2)
            year = fullYear(n.last());
    } else if (t.Numbers.size() >= 2) {
        QStringList n = t.Numbers;
        // A first number of three or more digits is taken as the year, as in "1980-06-14", with
        // month and day after it in any locale.
        if (n.size() == 3 && n.first().size() > 2) {
            year = fullYear(n[0]);
            month = n[1].toInt();
            day = n[2].toInt();
        } else {
            // Without a country the numbers are read month first, as the program's own
            // defaults write them.
            const TDateOrder o = m_locale.language() == QLocale::C
                                     ? TDateOrder{1, 0, 2}
                                     : orderOf(m_locale.dateFormat(QLocale::ShortFormat));
            if (n.size() == 3) {
                year = fullYear(n[o.Year]);
                month = n[o.Month].toInt();
                day = n[o.Day].toInt();
            } else {
                // Day and month of this year, in the order the locale writes them.
                const bool dayFirst = o.Day < o.Month;
                // Only their order counts here: in a year-first format the ranks are 1 and 2,
                // which would not fit a list of two numbers.
                day = n[dayFirst ? 0 : 1].toInt();
                month = n[dayFirst ? 1 : 0].toInt();
            }
        }
    } else {
        refuse(invalid);
    }
    // Checked on the typed digits because toInt ignores leading zeros: "6/00014/1980" would
    // otherwise pass as the 14th.
    for (const QString& n : t.Numbers)
        if (n.size() > 4)
            refuse(invalid);
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1 || year > 9999)
        refuse(invalid);
    return date;
}

QTime TUserValues::ParseTime(const QString& input) const {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return QTime();
    const QString invalid = tr("'%1' is not a valid time.").arg(text);
    // Hours, then minutes and seconds after ":" or "." ("19:30", "7.30 pm"), or the digits
    // together ("1930", "730pm"); then, apart or not, AM or PM.
    static const QRegularExpression form(
        QStringLiteral("^(\\d{1,2})(?:[:.](\\d{2})(?:[:.](\\d{2}))?)?\\s*([^\\d\\s:.][^\\d]*)?$"));
    // The last two digits are the minutes, so "930" is 9:30. The two forms never match the same
    // text, as the other takes at most two digits for the hour. In both, the suffix cannot begin
    // with ":" or ".", so an unfinished "19:3" is refused.
    static const QRegularExpression joined(QStringLiteral("^(\\d{3,4})\\s*([^\\d\\s:.][^\\d]*)?$"));
    int hour = 0, minute = 0, second = 0;
    QString suffix;
    if (const QRegularExpressionMatch m = joined.match(text); m.hasMatch()) {
        const QString n = m.captured(1); // "1430", "930"
        hour = n.left(n.size() - 2).toInt();
        minute = n.right(2).toInt();
        suffix = m.captured(2);
    } else if (const QRegularExpressionMatch f = form.match(text); f.hasMatch()) {
        hour = f.captured(1).toInt();
        minute = f.captured(2).isEmpty() ? 0 : f.captured(2).toInt();
        second = f.captured(3).isEmpty() ? 0 : f.captured(3).toInt();
        suffix = f.captured(4);
    } else {
        refuse(invalid);
    }
    suffix = suffix.trimmed().toLower().remove(QLatin1Char('.'));
    if (!suffix.isEmpty()) {
        const bool am = suffix == QLatin1String("am") || suffix == QLatin1String("a") ||
                        suffix == m_locale.amText().toLower().remove(QLatin1Char('.'));
        const bool pm = suffix == QLatin1String("pm") || suffix == QLatin1String("p") ||
                        suffix == m_locale.pmText().toLower().remove(QLatin1Char('.'));
        if ((!am && !pm) || hour < 1 || hour > 12)
            refuse(invalid);
        // Twelve counts as zero: 12 AM becomes 0, 12 PM stays 12 and 7 PM becomes 19. The check
        // above has limited the hour to 1 to 12, so "14:30 pm" does not get here.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    if (!time.isValid())
        refuse(invalid);
    return time;
}

// Takes off the sign, splits at the decimal point, then checks the thousands. In a German locale
// "-1.234,56" splits into "1.234" and "56" and comes back as "-1234.56". Empty text throws, so a
// caller that accepts it must test first, as ParseMoney does.
QString TUserValues::plainNumber(const QString& input, const QString& what, bool allowDecimals) const {
    QString text = input.trimmed();
    const QString decimal = m_locale.decimalPoint();
    QString group = m_locale.groupSeparator();
    const QString example =
        allowDecimals ? QStringLiteral("1234") + decimal + QStringLiteral("56") : QStringLiteral("1234");
    const QString notValid = tr("'%1' is not a valid %2.").arg(text, what);
    QString sign;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(m_locale.negativeSign())) {
        sign = QStringLiteral("-");
        text = text.mid(1).trimmed();
    } else if (text.startsWith(QLatin1Char('+'))) {
        text = text.mid(1).trimmed();
    }
    // A space typed where the locale groups thousands with another kind of space.
    if (group.size() == 1 && group.at(0).isSpace())
        for (QChar& c : text)
            if (c.isSpace())
                c = group.at(0);
    if (text.isEmpty())
        refuse(notValid);
    // Found before the group separators are looked at, so that a separator after it lands in the
    // fraction and is refused, as in "1.234,5" typed in the US.
    const qsizetype point = text.indexOf(decimal);
    if (point >= 0 && text.indexOf(decimal, point + 1) >= 0)
        refuse(notValid);
    QString whole = point < 0 ? text : text.left(point);
    const QString fraction = point < 0 ? QString() : text.mid(point + decimal.size());
    if (point >= 0 && !allowDecimals)
        refuse(notValid);
    // True for empty text, which lets ".5" through. Only 0 to 9 count, not the digits of other
    // scripts.
    auto digitsOnly = [](const QString& s) {
        for (QChar c : s)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        return true;
    };
    if (!digitsOnly(fraction))
        refuse(notValid);
    if (!group.isEmpty() && whole.contains(group)) {
        // Separators between thousands must stand where thousands are, or the text may have
        // been meant with another decimal separator ("12,34" typed in the US).
        const QStringList parts = whole.split(group);
        // One to three digits first, then exactly three in each later part: "1,234,567" passes,
        // "1234,567" does not.
        bool grouped = !parts.first().isEmpty() && parts.first().size() <= 3;
        for (qsizetype i = 1; i < parts.size(); ++i)
            grouped = grouped && parts[i].size() == 3;
        for (const QString& p : parts)
            grouped = grouped && digitsOnly(p);
        if (!grouped)
            refuse(tr("'%1' is not a valid %2: write it with \"%3\" before the decimals, as in %4.")
                       .arg(text, what, decimal, example));
        whole = parts.join(QString());
    }
    if (!digitsOnly(whole)) {
        // "." or "," that this locale uses for nothing: the text could mean two amounts.
        if (whole.contains(QLatin1Char('.')) || whole.contains(QLatin1Char(',')))
            refuse(tr("'%1' is not a valid %2: write it with \"%3\" before the decimals, as in %4.")
                       .arg(text, what, decimal, example));
        refuse(notValid);
    }
    if (whole.isEmpty() && fraction.isEmpty())
        refuse(notValid);
    return sign + (whole.isEmpty() ? QStringLiteral("0") : whole) +
           (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

TCurrency TUserValues::ParseMoney(const QString& input) const {
    const QString text = input.trimmed();
    if (text.isEmpty())
        return TCurrency();
    QString plain = plainNumber(text, tr("amount"), true);
    const qsizetype point = plain.indexOf(QLatin1Char('.'));
    // Trailing zeros count too, so "1.50000" is refused.
    if (point >= 0 && plain.size() - point - 1 > 4)
        refuse(tr("'%1' has more than four decimals.").arg(text));
    // A copy for counting digits only: without sign and leading zeros "-00012" counts as two,
    // while plain goes on unchanged to FromString.
    QString whole = point < 0 ? plain : plain.left(point);
    whole.remove(QLatin1Char('-'));
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    if (whole.size() > 14)
        refuse(tr("'%1' is too large for an amount.").arg(text));
    bool ok = false;
    const TCurrency c = TCurrency::FromString(plain, &ok);
    if (!ok)
        refuse(tr("'%1' is not a valid amount.").arg(text));
    return c;
}

qint32 TUserValues::ParseInteger(const QString& input) const {
    const QString text = input.trimmed();
    const QString plain = plainNumber(text, tr("whole number"), false);
    bool ok = false;
    // Read in 64 bits so that 2147483648 is seen to exceed 32 bits; a number too long even for 64
    // bits clears ok.
    const qlonglong n = plain.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        refuse(tr("'%1' is too large for a whole number.").arg(text));
    return static_cast<qint32>(n);
}

double TUserValues::ParseFloat(const QString& input) const {
    const QString text = input.trimmed();
    const QString plain = plainNumber(text, tr("number"), true);
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        refuse(tr("'%1' is not a valid number.").arg(text));
    return d;
}

QString TUserValues::FormatMoney(TCurrency amount) const {
    QString text = amount.ToString(4);
    // Drops zeros while more than two decimals are left: "12.5000" becomes "12.50" and "12.3450"
    // becomes "12.345".
    while (text.endsWith(QLatin1Char('0')) && text.size() - text.indexOf(QLatin1Char('.')) > 3)
        text.chop(1);
    return text.replace(QLatin1Char('.'), m_locale.decimalPoint());
}

QString TUserValues::FormatFloat(double value) const {
    // Fifteen significant digits hide the rounding of binary fractions, so 0.1 + 0.2 shows as 0.3.
    QString text = QString::number(value, 'g', 15);
    return text.replace(QLatin1Char('.'), m_locale.decimalPoint());
}
