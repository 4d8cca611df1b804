/*
 * Writes, reads and checks recipient lines made of an optional name and an address. Parse trims
 * the line, refuses control characters, splits off the name and passes the rest to IsValidAddress.
 * The caller's object is filled only when all of these steps succeed, so a failed parse leaves it
 * as it was.
 */
#include "shared/model/TEmailAddress.h"

#include <QCoreApplication>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TEmailAddress", text);
}

// The line and paragraph separators have Unicode categories of their own, so the control category
// does not cover them.
bool hasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            return true;
    return false;
}

} // namespace

QString TEmailAddress::RecipientText(const QString& firstName, const QString& lastName,
                                     const QString& address) {
    // One arg call fills all three places in a single pass, so a "%3" typed inside a name stays as
    // it is.
    return QStringLiteral("%1 %2 <%3>").arg(firstName, lastName, address);
}

QString TEmailAddress::Text() const {
    return Name.isEmpty() ? Address : QStringLiteral("%1 <%2>").arg(Name, Address);
}

bool TEmailAddress::IsValidAddress(const QString& address) {
    const int at = address.lastIndexOf(QLatin1Char('@'));
    // Refuses a text without "@" (-1), an empty local part (0), an empty domain and more than 254
    // characters.
    if (at <= 0 || at == address.size() - 1 || address.size() > 254)
        return false;
    for (const QChar c : address) {
        const ushort u = c.unicode();
        // Printable ASCII without the characters that would end or split an SMTP path.
        if (u <= 0x20 || u >= 0x7f)
            return false;
        if (QStringLiteral("<>\"(),;:\\[]").contains(c))
            return false;
    }
    const QString domain = address.mid(at + 1);
    return !domain.contains(QLatin1Char('@')) && !domain.startsWith(QLatin1Char('.')) &&
           !domain.endsWith(QLatin1Char('.')) && !domain.contains(QStringLiteral(".."));
}

bool TEmailAddress::Parse(const QString& text, TEmailAddress& out, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Trimming comes before the control character test: a line break at either end is dropped, one
    // in the middle is refused.
    const QString line = text.trimmed();
    if (line.isEmpty())
        return fail(tr("A recipient is empty."));
    // A line break inside a recipient would let the text add commands or headers of its own.
    if (hasControlCharacter(line))
        return fail(tr("The recipient \"%1\" contains a line break or another control character.")
                        .arg(line.simplified()));
    TEmailAddress parsed;
    const int open = line.lastIndexOf(QLatin1Char('<'));
    if (open >= 0) {
        if (!line.endsWith(QLatin1Char('>')))
            return fail(
                tr("The recipient \"%1\" does not end with its address in angle brackets.").arg(line));
        // In "Jo <abc>" the size is 8 and open is 3, so this takes 3 characters from position 4:
        // "abc".
        parsed.Address = line.mid(open + 1, line.size() - open - 2).trimmed();
        parsed.Name = line.left(open).trimmed();
        // The size test keeps a lone quote mark from counting as both the opening and the closing
        // one.
        if (parsed.Name.size() >= 2 && parsed.Name.startsWith(QLatin1Char('"')) &&
            parsed.Name.endsWith(QLatin1Char('"')))
            parsed.Name = parsed.Name.mid(1, parsed.Name.size() - 2).trimmed();
    } else {
        parsed.Address = line;
    }
    if (!IsValidAddress(parsed.Address))
        return fail(tr("\"%1\" is not a valid e-mail address.").arg(parsed.Address));
    out = parsed;
    return true;
}

bool TEmailAddress::SameAddress(const TEmailAddress& other) const {
    // The names play no part here, while operator== compares them and minds case.
    return Address.compare(other.Address, Qt::CaseInsensitive) == 0;
}
