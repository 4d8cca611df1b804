#include "core/model/TCollation.h"

#include <QChar>
#include <QVector>

#include <algorithm>
#include <array>

namespace {

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
}

// The letters of the first 64K code points, worked out once: decomposing and folding case on
// every comparison would make sorting a large register slow.
struct TKeys {
    std::array<char16_t, 0x10000> Primary{};
    std::array<char16_t, 0x10000> Secondary{};
    TKeys() {
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            const char16_t folded = ch.toCaseFolded().unicode();
            Secondary[c] = folded;
            char16_t base = folded;
            // A precomposed letter ("É") compares first as its base letter ("e").
            const QString d = ch.decomposition();
            if (!d.isEmpty() &&
                (ch.decompositionTag() == QChar::Canonical || ch.decompositionTag() == QChar::Compat) &&
                d.at(0).isLetter())
                base = d.at(0).toCaseFolded().unicode();
            Primary[c] = base;
        }
        // Letters that do not decompose but are read as a plain letter with a stroke or so.
        const struct {
            char16_t from, to;
        } extra[] = {{u'ø', u'o'}, {u'Ø', u'o'}, {u'ł', u'l'},      {u'Ł', u'l'}, {u'đ', u'd'},
                     {u'Đ', u'd'}, {u'ß', u's'}, {u'\u1E9E', u's'}, {u'æ', u'a'}, {u'Æ', u'a'},
                     {u'œ', u'o'}, {u'Œ', u'o'}, {u'ı', u'i'}};
        for (const auto& e : extra)
            Primary[e.from] = e.to;
    }
};

const TKeys& keys() {
    static const TKeys k;
    return k;
}

bool combining(char32_t c) {
    return QChar::category(c) == QChar::Mark_NonSpacing;
}

// The code points of a text, combining marks kept apart. Compared, "ß" counts as two letters:
// "ss" first, and as a kind of accent on them second ("Strasse" before "Straße" before
// "Strasset"), as the server's collation reads it.
enum class TSharpS { AsItIs, AsSs };
QVector<char32_t> codePoints(QStringView s, TSharpS sharpS = TSharpS::AsSs) {
    QVector<char32_t> out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(s[i].unicode(), s[i + 1].unicode());
            ++i;
        }
        if (sharpS == TSharpS::AsSs && (c == U'\u00DF' || c == U'\u1E9E')) {
            out << c << c;
            continue;
        }
        out << c;
    }
    return out;
}

int sign(qint64 v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

char32_t TCollation::primary(char32_t c) {
    return c < 0x10000 ? keys().Primary[c] : QChar::toCaseFolded(c);
}

char32_t TCollation::secondary(char32_t c) {
    return c < 0x10000 ? keys().Secondary[c] : QChar::toCaseFolded(c);
}

int TCollation::Compare(QStringView a, QStringView b) {
    const QVector<char32_t> x = codePoints(a), y = codePoints(b);
    // First the letters alone: accents (combining marks) do not count here.
    qsizetype i = 0, j = 0;
    while (true) {
        while (i < x.size() && combining(x[i]))
            ++i;
        while (j < y.size() && combining(y[j]))
            ++j;
        if (i >= x.size() || j >= y.size())
            break;
        const char32_t p = primary(x[i]), q = primary(y[j]);
        if (p != q)
            return p < q ? -1 : 1;
        ++i;
        ++j;
    }
    const bool restX = i < x.size(), restY = j < y.size();
    if (restX != restY)
        return restX ? 1 : -1;
    // Equal so far: the accents decide, case never does.
    const qsizetype n = qMin(x.size(), y.size());
    for (qsizetype k = 0; k < n; ++k) {
        const char32_t p = secondary(x[k]), q = secondary(y[k]);
        if (p != q)
            return p < q ? -1 : 1;
    }
    return sign(qint64(x.size()) - qint64(y.size()));
}

int TCollation::CompareUtf8(const char* a, qsizetype aSize, const char* b, qsizetype bSize) {
    // Plain ASCII, by far the most common, is compared byte by byte with its case folded.
    qsizetype i = 0;
    const qsizetype n = qMin(aSize, bSize);
    for (; i < n; ++i) {
        const unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            break;
        const unsigned char fx = (x >= 'A' && x <= 'Z') ? x + 32 : x;
        const unsigned char fy = (y >= 'A' && y <= 'Z') ? y + 32 : y;
        if (fx != fy)
            return fx < fy ? -1 : 1;
    }
    if (i == n)
        return sign(qint64(aSize) - qint64(bSize));
    // The same so far: the rest decides, with every letter folded.
    while (i > 0 && (static_cast<unsigned char>(a[i]) & 0xC0) == 0x80)
        --i;
    return Compare(QString::fromUtf8(a + i, aSize - i), QString::fromUtf8(b + i, bSize - i));
}

QString TCollation::Fold(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const char32_t c : codePoints(text)) {
        if (combining(c))
            continue;
        const char32_t p = primary(c);
        if (QChar::requiresSurrogates(p)) {
            out += QChar(QChar::highSurrogate(p));
            out += QChar(QChar::lowSurrogate(p));
        } else {
            out += QChar(static_cast<char16_t>(p));
        }
    }
    return out;
}

bool TCollation::Like(QStringView pattern, QStringView text, QChar escape) {
    // Letter by letter: "_" stands for one letter as written.
    const QVector<char32_t> p = codePoints(pattern, TSharpS::AsItIs), t = codePoints(text, TSharpS::AsItIs);
    // Matching from left to right, going back to the last "%" when a character does not fit.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size() && !escape.isNull() && p[pi] == escape.unicode() && pi + 1 < p.size()) {
            if (secondary(p[pi + 1]) == secondary(t[ti])) {
                pi += 2;
                ++ti;
                continue;
            }
        } else if (pi < p.size() && p[pi] == U'%') {
            starP = pi++;
            starT = ti;
            continue;
        } else if (pi < p.size() && (p[pi] == U'_' || secondary(p[pi]) == secondary(t[ti]))) {
            ++pi;
            ++ti;
            continue;
        }
        if (starP < 0)
            return false;
        pi = starP + 1;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == U'%')
        ++pi;
    return pi == p.size();
}

TCollation::TContains::TContains(const QString& wanted) : m_wanted(wanted) {
    m_ascii = std::all_of(wanted.cbegin(), wanted.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (m_ascii)
        m_asciiLower = wanted.toLatin1().toLower();
}

bool TCollation::TContains::In(const char* utf8, qsizetype size) const {
    if (m_wanted.isEmpty())
        return true;
    if (m_ascii) {
        const auto* text = reinterpret_cast<const unsigned char*>(utf8);
        bool plain = true;
        for (qsizetype i = 0; i < size && plain; ++i)
            plain = text[i] < 0x80;
        // Only plain ASCII compares byte by byte: a letter such as the Kelvin sign folds to "k".
        if (plain) {
            const qsizetype n = m_asciiLower.size();
            const char* w = m_asciiLower.constData();
            for (qsizetype i = 0; i + n <= size; ++i) {
                qsizetype k = 0;
                while (k < n && asciiLower(utf8[i + k]) == w[k])
                    ++k;
                if (k == n)
                    return true;
            }
            return false;
        }
    }
    return QString::fromUtf8(utf8, size).contains(m_wanted, Qt::CaseInsensitive);
}
