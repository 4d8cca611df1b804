#pragma once

#include "core/model/TCurrency.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>

// Values as people type and read them: dates, times, whole numbers, decimals and money in the
// user's locale (a decimal comma where the locale has one). Typed text is checked, never
// guessed: a text that cannot be read, or that could mean two different amounts, is refused
// with a message naming it (an EQvError), so nothing else is ever stored in its place.
// Empty text is an empty value.
class TUserValues {
public:
    explicit TUserValues(const QLocale& locale = QLocale()) : m_locale(locale) {}

    // Dates in the locale's order ("6/14/1980" in the US, "14.06.1980" in Germany), ISO
    // ("1980-06-14"), or with the month's name ("22 Mar 1982", "March 22, 1982"). Two-digit
    // years are taken in the hundred years that end ten years from now; a missing year is
    // this year.
    QDate ParseDate(const QString& text) const;
    // "14:30", "2:30 PM", "2 pm", "1430".
    QTime ParseTime(const QString& text) const;
    // At most four decimals, within the range a money field holds.
    TCurrency ParseMoney(const QString& text) const;
    qint32 ParseInteger(const QString& text) const;
    double ParseFloat(const QString& text) const;

    // The date with a four-digit year, in the locale's short order.
    QString FormatDate(const QDate& date) const;
    QString DateFormat() const;
    // Hours and minutes: "7:00 PM" where the clock has twelve hours (and without a country),
    // "19:00" where it has 24.
    QString FormatTime(const QTime& time) const;
    // Two decimals, or more when the amount has them; no group separators, so that the text
    // reads back as the same amount.
    QString FormatMoney(TCurrency amount) const;
    QString FormatFloat(double value) const;

private:
    // The digits of a number with its sign, the locale's group separators checked and taken
    // out and its decimal point made "."; raises for anything else.
    QString plainNumber(const QString& text, const QString& what, bool allowDecimals) const;
    [[noreturn]] void refuse(const QString& message) const;

    QLocale m_locale;
};
