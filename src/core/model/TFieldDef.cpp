/*
 * Converts field values between the types the program works with and the forms the database
 * stores, and holds the helpers that build and search table definitions. Dates and times are
 * stored as fixed-width text, currency as whole ten-thousandths, booleans as 0 or 1, and an empty
 * value as null. ToStorage is lenient and makes the best of what it gets, ToStorageChecked refuses
 * a misfit with a reason, and FromStorage goes the other way. ConvertStored chains FromStorage and
 * ToStorage when a stored value has to take another field type.
 */
#include "core/model/TFieldDef.h"

#include "core/model/TCurrency.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Read in both directions, by FieldTypeName and FieldTypeFromName. A type without an entry here
// has an empty name and cannot be found by name.
const struct {
    TFieldType type;
    const char* name;
} typeNames[] = {
    {TFieldType::String, "String"},   {TFieldType::Integer, "Integer"}, {TFieldType::AutoInc, "AutoInc"},
    {TFieldType::Boolean, "Boolean"}, {TFieldType::Float, "Float"},     {TFieldType::Currency, "Currency"},
    {TFieldType::Date, "Date"},       {TFieldType::Time, "Time"},       {TFieldType::DateTime, "DateTime"},
    {TFieldType::Memo, "Memo"},       {TFieldType::Blob, "Blob"},
};

// Fixed widths with the largest unit first make stored texts sort in time order. fastDate and
// fastTime read by character position, so a change to these formats must be made there too.
const QString dateFormat = QStringLiteral("yyyy-MM-dd");
const QString timeFormat = QStringLiteral("hh:mm:ss.zzz");
const QString dateTimeFormat = QStringLiteral("yyyy-MM-ddThh:mm:ss.zzz");

// Stored dates and times are always in one fixed form; reading them by hand is many times
// faster than a general parser, which matters when reports walk large tables.
int digits(const QChar* p, int n) {
    // Gives -1 at the first character that is not an ASCII digit: "07" gives 7, "7-" gives -1. The
    // length is not checked here, so callers first make sure that n characters are there.
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const int d = p[i].unicode() - '0';
        if (d < 0 || d > 9)
            return -1;
        v = v * 10 + d;
    }
    return v;
}

// Looks at the first ten characters only, so it also reads the front of "2024-03-05T14:30:00.000".
// A month 13 passes the digit checks, but QDate makes it an invalid date.
QDate fastDate(const QString& s) {
    if (s.size() < 10 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-'))
        return QDate();
    const QChar* p = s.constData();
    const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
    if (y < 0 || m < 0 || d < 0)
        return QDate();
    return QDate(y, m, d);
}

// The time starts at position from: 0 in a plain time, 11 after the T of a date and time.
// Milliseconds are read when a point and room for three digits follow the seconds: "14:30:05.250"
// gives 250.
QTime fastTime(const QString& s, int from) {
    if (s.size() < from + 8 || s[from + 2] != QLatin1Char(':') || s[from + 5] != QLatin1Char(':'))
        return QTime();
    const QChar* p = s.constData() + from;
    const int h = digits(p, 2), m = digits(p + 3, 2), sec = digits(p + 6, 2);
    int ms = 0;
    if (s.size() >= from + 12 && s[from + 8] == QLatin1Char('.'))
        ms = digits(p + 9, 3);
    if (h < 0 || m < 0 || sec < 0 || ms < 0)
        return QTime();
    return QTime(h, m, sec, ms);
}

QDate toDate(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate();
    case QMetaType::QDateTime:
        return v.toDateTime().date();
    default: {
        const QString s =
            v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : v.toString();
        const QDate d = fastDate(s);
        // The fast reader wants the year at the very start; a text with blanks before the date
        // gets its second chance here, trimmed.
        return d.isValid() ? d : QDate::fromString(s.trimmed().left(10), dateFormat);
    }
    }
}

QTime toTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QTime:
        return v.toTime();
    case QMetaType::QDateTime:
        return v.toDateTime().time();
    default: {
        const QString s = v.toString().trimmed();
        QTime t = fastTime(s, 0);
        // fastTime ignores what follows the milliseconds, so a text longer than the 12 characters
        // of "14:30:05.250" is left to the full parsers, which refuse trailing characters. A short
        // "14:30" fails the fast reader and is taken by the last format.
        if (t.isValid() && s.size() <= 12)
            return t;
        t = QTime::fromString(s, timeFormat);
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(s, QStringLiteral("hh:mm"));
        return t;
    }
    }
}

QDateTime toDateTime(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    default: {
        const QString s = v.toString().trimmed();
        // 19 characters are the least that "2024-03-05T14:30:05" needs, with the T at position 10
        // and the time from position 11.
        if (s.size() >= 19 && s[10] == QLatin1Char('T')) {
            const QDate d = fastDate(s);
            const QTime t = fastTime(s, 11);
            if (d.isValid() && t.isValid())
                return QDateTime(d, t);
        }
        QDateTime dt = QDateTime::fromString(s, dateTimeFormat);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        if (!dt.isValid()) {
            // Last resort: a text that begins with a good date but goes on with something
            // unreadable becomes midnight of that day.
            const QDate d = QDate::fromString(s.left(10), dateFormat);
            if (d.isValid())
                dt = QDateTime(d, QTime(0, 0));
        }
        return dt;
    }
    }
}

} // namespace

QString FieldTypeName(TFieldType type) {
    for (const auto& t : typeNames)
        if (t.type == type)
            return QLatin1String(t.name);
    return QString();
}

bool FieldTypeFromName(const QString& name, TFieldType& type) {
    for (const auto& t : typeNames)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
            type = t.type;
            return true;
        }
    return false;
}

// "CustNo; Date" gives "CustNo" and "Date"; a semicolon at the end adds no empty name.
QStringList TIndexDef::FieldList() const {
    QStringList list;
    for (const QString& f : Fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        list << f.trimmed();
    return list;
}

QString TranslateFieldLabel(const char* label) {
    return label && *label ? QCoreApplication::translate("TFieldDef", label) : QString();
}

// The label is kept in its source wording and translated at each call, so it follows the language
// installed at that moment. The temporary UTF-8 bytes live until the whole expression is done,
// which keeps the pointer good during the call.
QString TFieldDef::TranslatedLabel() const {
    return Label.isEmpty() ? QString() : TranslateFieldLabel(Label.toUtf8().constData());
}

// Returns the definition itself so that calls can be chained. The length is kept for String only;
// every other type gets 0.
TTableDef& TTableDef::Add(const QString& name, TFieldType type, int size, const char* label) {
    TFieldDef f;
    f.FieldNo = NextFieldNo();
    f.Name = name;
    f.Type = type;
    f.Size = type == TFieldType::String ? size : 0;
    f.Label = QString::fromUtf8(label);
    Fields.append(f);
    return *this;
}

TTableDef& TTableDef::AddHidden(const QString& name, TFieldType type, int size, const char* label) {
    Add(name, type, size, label);
    // Add has to run first, since the last field is the one it has just appended.
    Fields.last().Visible = false;
    return *this;
}

TTableDef& TTableDef::AddIndex(const QString& name, const QString& fields, TIndexOptions options) {
    TIndexDef index;
    index.Name = name;
    index.Fields = fields;
    index.Options = options;
    Indexes.append(index);
    return *this;
}

// Names match without regard to case. The pointer leads into the Fields list, so it must not be
// kept across an Add, which may move the fields in memory.
const TFieldDef* TTableDef::Find(const QString& name) const {
    for (const TFieldDef& f : Fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TFieldDef* TTableDef::Find(const QString& name) {
    return const_cast<TFieldDef*>(std::as_const(*this).Find(name));
}

// One above the highest number in use, not the count plus one: fields numbered 1, 2 and 5 give 6,
// where the count would give 4 and in time repeat a 5. An empty table starts at 1.
int TTableDef::NextFieldNo() const {
    int n = 0;
    for (const TFieldDef& f : Fields)
        n = qMax(n, f.FieldNo);
    return n + 1;
}

// Null goes in and comes out as an invalid QVariant for every type. The size matters for String
// alone.
QVariant ToStorage(TFieldType type, const QVariant& value, int size) {
    if (!value.isValid() || value.isNull())
        return QVariant();
    switch (type) {
    case TFieldType::String: {
        // A NUL (pasted from another program) would end the text for most readers of the file.
        QString s = value.toString().remove(QChar(0));
        // A size of 0 means no limit. The cut comes after the NULs are gone, so they do not use up
        // any of the length.
        if (size > 0 && s.size() > size)
            s.truncate(size);
        // An empty text is stored as null, so that emptiness has one form in the database.
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TFieldType::Memo: {
        const QString s = value.toString().remove(QChar(0));
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
        // A double is rounded, 2.6 to 3; anything else is read as the text of a whole number, so
        // "12.5" gives null.
        bool ok = false;
        const qlonglong n = value.typeId() == QMetaType::Double ? qRound64(value.toDouble())
                                                                : value.toString().trimmed().toLongLong(&ok);
        // A bool ends up here because its text is "true" or "false", which is no number.
        if (value.typeId() != QMetaType::Double && !ok)
            return value.typeId() == QMetaType::Bool ? QVariant(value.toBool() ? 1 : 0) : QVariant();
        return QVariant(static_cast<qint64>(static_cast<qint32>(n)));
    }
    case TFieldType::Boolean:
        // Only these three words, in any case, mean true; every other text is stored as false.
        if (value.typeId() == QMetaType::QString) {
            const QString s = value.toString().trimmed().toLower();
            return QVariant(
                qint64(s == QLatin1String("true") || s == QLatin1String("1") || s == QLatin1String("yes")));
        }
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case TFieldType::Float: {
        bool ok = false;
        const double d = value.canConvert<TCurrency>() && value.userType() == qMetaTypeId<TCurrency>()
                             ? value.value<TCurrency>().ToDouble()
                             : value.toDouble(&ok);
        return QVariant(d);
    }
    case TFieldType::Currency: {
        // The units are taken over as they are, with no detour through a double: 12.5 is stored as
        // 125000.
        if (value.userType() == qMetaTypeId<TCurrency>())
            return QVariant(value.value<TCurrency>().Units());
        if (value.typeId() == QMetaType::QString) {
            bool ok = false;
            const TCurrency c = TCurrency::FromString(value.toString(), &ok);
            return ok ? QVariant(c.Units()) : QVariant();
        }
        return QVariant(TCurrency::FromDouble(value.toDouble()).Units());
    }
    case TFieldType::Date: {
        const QDate d = toDate(value);
        return d.isValid() ? QVariant(d.toString(dateFormat)) : QVariant();
    }
    case TFieldType::Time: {
        const QTime t = toTime(value);
        return t.isValid() ? QVariant(t.toString(timeFormat)) : QVariant();
    }
    case TFieldType::DateTime: {
        const QDateTime dt = toDateTime(value);
        return dt.isValid() ? QVariant(dt.toString(dateTimeFormat)) : QVariant();
    }
    case TFieldType::Blob:
        return value.toByteArray();
    }
    return QVariant();
}

namespace {

// Years 1 to 9999 fit the four digits of the stored form. QDate itself also allows years outside
// that range, which would shift the positions fastDate reads and spoil the sorting of the text.
bool storableYear(const QDate& d) {
    return d.isValid() && d.year() >= 1 && d.year() <= 9999;
}

bool isNumberType(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A whole number within the given range, from a number or from plain digits.
bool wholeNumber(const QVariant& value, qint64 low, qint64 high, qint64* n) {
    // The range is not looked at for a bool: 0 and 1 lie within the 32-bit range the caller
    // passes. Use n only after a true answer, as the currency branch below sets it before it
    // decides.
    if (value.typeId() == QMetaType::Bool) {
        *n = value.toBool() ? 1 : 0;
        return true;
    }
    if (value.userType() == qMetaTypeId<TCurrency>()) {
        // 120000 units leave no remainder and give 12; 125000 leave 5000, half a unit of currency,
        // and are refused.
        const qint64 units = value.value<TCurrency>().Units();
        *n = units / 10000;
        return units % 10000 == 0 && *n >= low && *n <= high;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double d = value.toDouble();
        // The range is tested before the cast, because casting a double that does not fit an
        // integer is undefined in C++. 2.0 passes, 2.5 and infinity do not.
        if (!std::isfinite(d) || d != std::trunc(d) || d < double(low) || d > double(high))
            return false;
        *n = static_cast<qint64>(d);
        return true;
    }
    bool ok = false;
    const qint64 v = isNumberType(value) ? value.toLongLong(&ok) : value.toString().trimmed().toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    *n = v;
    return true;
}

} // namespace

// The strict counterpart of ToStorage: it either fills stored and returns true, or leaves stored
// alone, gives the reason and returns false. The pointer stored must not be null, problem may be.
// The reasons have no subject ("is not an amount"), so the caller puts one before them.
bool ToStorageChecked(TFieldType type, const QVariant& value, int size, QVariant* stored, QString* problem) {
    auto refuse = [&](const char* why) {
        if (problem)
            *problem = QString::fromLatin1(why);
        return false;
    };
    // Nothing, an empty text for a field that is not text, or a date or time that is none.
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty();
    // A QVariant can hold a null date without being null itself, so the three types are asked one
    // by one. An impossible day such as 30 February also makes a null QDate and so counts as empty
    // here.
    const bool noDate = (value.typeId() == QMetaType::QDate && value.toDate().isNull()) ||
                        (value.typeId() == QMetaType::QTime && value.toTime().isNull()) ||
                        (value.typeId() == QMetaType::QDateTime && value.toDateTime().isNull());
    if (!value.isValid() || value.isNull() || noDate ||
        (emptyText && type != TFieldType::String && type != TFieldType::Memo)) {
        *stored = QVariant();
        return true;
    }
    switch (type) {
    // These types are not refused: a String longer than the field is cut by ToStorage without a
    // word.
    case TFieldType::String:
    case TFieldType::Memo:
    case TFieldType::Blob:
        *stored = ToStorage(type, value, size);
        return true;
    case TFieldType::Integer:
    case TFieldType::AutoInc: {
        qint64 n = 0;
        // 2147483647 is taken and 2147483648 refused; "12.5" is refused too, not rounded.
        if (!wholeNumber(value, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), &n))
            return refuse("is not a whole number that this field holds");
        *stored = QVariant(n);
        return true;
    }
    case TFieldType::Boolean: {
        if (value.typeId() == QMetaType::Bool || isNumberType(value)) {
            *stored = QVariant(qint64(value.toDouble() != 0));
            return true;
        }
        // Unlike ToStorage, which takes an unknown word for false, this refuses it, so the words
        // for false have to be listed as well.
        const QString t = value.toString().trimmed().toLower();
        if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes"))
            *stored = QVariant(qint64(1));
        else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"))
            *stored = QVariant(qint64(0));
        else
            return refuse("is not Yes or No");
        return true;
    }
    case TFieldType::Float: {
        bool ok = true;
        const double d = value.userType() == qMetaTypeId<TCurrency>() ? value.value<TCurrency>().ToDouble()
                         : isNumberType(value)                        ? value.toDouble(&ok)
                                               : value.toString().trimmed().toDouble(&ok);
        // QString reads "nan" and "inf" as numbers, so a successful conversion alone is not
        // enough.
        if (!ok || !std::isfinite(d))
            return refuse("is not a number");
        *stored = QVariant(d);
        return true;
    }
    case TFieldType::Currency: {
        // Whole ten-thousandths, as far as 14 digits before the point.
        constexpr qint64 limit = 99999999999999;
        if (value.userType() == qMetaTypeId<TCurrency>()) {
            const qint64 units = value.value<TCurrency>().Units();
            // The division drops the decimals, so 99999999999999.9999 still passes; its
            // 999999999999999999 units fit a 64-bit integer.
            if (units / 10000 > limit || units / 10000 < -limit)
                return refuse("is beyond the largest amount");
            *stored = QVariant(units);
            return true;
        }
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            // The decimals are counted in the text itself: "1.2345" has four and passes, "1.23456"
            // has five and is refused before it is converted. A text without a point skips the
            // test.
            const qsizetype point = t.indexOf(QLatin1Char('.'));
            if (point >= 0 && t.size() - point - 1 > 4)
                return refuse("has more than four decimals");
            bool ok = false;
            const TCurrency c = TCurrency::FromString(t, &ok);
            if (!ok)
                return refuse("is not an amount");
            *stored = QVariant(c.Units());
            return true;
        }
        const double d = value.toDouble();
        if (!std::isfinite(d) || std::fabs(d) > double(limit))
            return refuse("is beyond the largest amount");
        const double units = d * 10000.0;
        if (std::fabs(units - std::round(units)) > 1e-6 * std::max(1.0, std::fabs(units)))
            return refuse("has more than four decimals");
        *stored = QVariant(static_cast<qint64>(std::llround(units)));
        return true;
    }
    case TFieldType::Date: {
        if (value.typeId() == QMetaType::QString) {
            const QString t = value.toString().trimmed();
            // fastDate ignores what follows the tenth character, so the length is checked first:
            // "2024-03-05" and a text going on with T pass, "2024-03-05xyz" does not. The looser
            // parser behind toDate is not used for text.
            const QDate d =
                t.size() == 10 || (t.size() > 10 && t[10] == QLatin1Char('T')) ? fastDate(t) : QDate();
            if (!storableYear(d))
                return refuse("is not a valid date");
            *stored = QVariant(d.toString(dateFormat));
            return true;
        }
        // Reached by values that are not text; a date and time loses its time here.
        const QDate d = toDate(value);
        if (!storableYear(d))
            return refuse("is not a valid date");
        *stored = QVariant(d.toString(dateFormat));
        return true;
    }
    case TFieldType::Time: {
        // Takes every form toTime knows, so "14:30" is stored as "14:30:00.000".
        const QTime t = toTime(value);
        if (!t.isValid())
            return refuse("is not a valid time");
        *stored = QVariant(t.toString(timeFormat));
        return true;
    }
    case TFieldType::DateTime: {
        const QDateTime dt = toDateTime(value);
        if (!dt.isValid() || !storableYear(dt.date()))
            return refuse("is not a valid date and time");
        *stored = QVariant(dt.toString(dateTimeFormat));
        return true;
    }
    }
    // Reached only by a type value that has no case above.
    return refuse("cannot be stored here");
}

// An empty value comes back as an invalid QVariant, which is what TField takes for null.
QVariant FromStorage(TFieldType type, const QVariant& stored) {
    if (!stored.isValid() || stored.isNull())
        return QVariant();
    switch (type) {
    case TFieldType::String:
    case TFieldType::Memo:
        return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
    case TFieldType::Integer:
    case TFieldType::AutoInc:
        return QVariant(stored.toInt());
    case TFieldType::Boolean:
        return QVariant(stored.toLongLong() != 0);
    case TFieldType::Float:
        return QVariant(stored.toDouble());
    case TFieldType::Currency:
        // Undoes the scaling of ToStorage: 125000 becomes 12.5 again.
        return QVariant::fromValue(TCurrency::FromUnits(stored.toLongLong()));
    case TFieldType::Date:
        return toDate(stored);
    case TFieldType::Time:
        return toTime(stored);
    case TFieldType::DateTime:
        return toDateTime(stored);
    case TFieldType::Blob:
        return stored.toByteArray();
    }
    return QVariant();
}

QVariant ConvertStored(const QVariant& stored, TFieldType from, TFieldType to, int toSize) {
    // A String goes through the conversion even when the type stays the same, because the new
    // length may be shorter and ToStorage does the cutting.
    if (from == to && to != TFieldType::String)
        return stored;
    QVariant value = FromStorage(from, stored);
    // A currency is first turned into what the target can read: text with all four decimals, so
    // that none are lost, or a double. 12.5 becomes "12.5000" in a String field, and 13 in an
    // Integer field, where ToStorage rounds the double.
    if (from == TFieldType::Currency && to != TFieldType::Currency)
        value = to == TFieldType::String || to == TFieldType::Memo
                    ? QVariant(value.value<TCurrency>().ToString(4))
                    : QVariant(value.value<TCurrency>().ToDouble());
    return ToStorage(to, value, toSize);
}
