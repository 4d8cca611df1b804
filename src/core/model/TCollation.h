#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <QStringView>

// How the program compares text without regard to case, for every letter and not only A–Z:
// "Zoë" equals "ZOË", and "Élise" sorts among the names with E. Names are ordered first by
// their letters without accents and case, then, for names equal so, by their letters with
// accents ("Zoe" before "Zoë"); case never makes two names differ. "ß" is first read as "ss",
// then as an accented "ss" ("Strasse" before "Straße" before "Strasset"). The database uses the same
// comparison for the case-insensitive indexes, the table objects for finding their place in
// them, and LIKE for filters.
class TCollation {
public:
    // The collation's name in statements ("... COLLATE QVNOCASE").
    static constexpr const char* Name = "QVNOCASE";
    static QString Clause() { return QStringLiteral(" COLLATE QVNOCASE"); }
    // The clause for a field of that type: texts only (numbers have no case, and some engines
    // refuse a comparison of texts on them).
    static QString ClauseFor(TFieldType type) {
        return type == TFieldType::String || type == TFieldType::Memo ? Clause() : QString();
    }

    static int Compare(QStringView a, QStringView b);
    // The same on UTF-8 text, as the database hands it over.
    static int CompareUtf8(const char* a, qsizetype aSize, const char* b, qsizetype bSize);
    // LIKE without regard to case: "%" any text, "_" one character, escape before a literal.
    static bool Like(QStringView pattern, QStringView text, QChar escape = QChar());
    // The text as it is compared first: every letter without its accent and case ("Élise" →
    // "elise", "Straße" → "strasse"), accents typed apart dropped.
    static QString Fold(QStringView text);
    // Grows when the comparison changes: indexes made with an older one are made again.
    static constexpr int Version = 2;

    // Whether a text holds another without regard to case, as the program's Search compares
    // them (case folded letter by letter; "ß" is not "SS"). Made once per searched text and then
    // applied to UTF-8 texts as the database hands them over: plain ASCII is compared in place.
    class TContains {
    public:
        explicit TContains(const QString& wanted);
        bool In(const char* utf8, qsizetype size) const;

    private:
        QString m_wanted;
        QByteArray m_asciiLower; // the wanted text in lower case, when it is plain ASCII
        bool m_ascii = false;
    };

private:
    // The letter compared first (no accent, no case) and second (no case).
    static char32_t primary(char32_t c);
    static char32_t secondary(char32_t c);
};
