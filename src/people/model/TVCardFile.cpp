/*
 * Turns table rows into vCards and saves them as one file. Write checks the name and the folder,
 * lets TExportRows hand it each row, gathers the result of Card in memory and passes the whole to
 * TAtomicFile. Card escapes each value first and then folds the finished line; folding first would
 * let the added backslashes make a line too long. Errors come back as -1 and a text, including an
 * EQvError thrown while the rows are read.
 */
#include "people/model/TVCardFile.h"

#include "core/model/EQvError.h"
#include "core/model/TAtomicFile.h"
#include "core/model/TTable.h"
#include "people/model/TExportRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The trimmed text of a field. A field the table does not have reads as empty, so Card works on
// people and on household rows alike.
QString text(TTable& row, const char* field) {
    const TField* f = row.FindField(QLatin1String(field));
    return f ? f->AsString().trimmed() : QString();
}

} // namespace

QString TVCardFile::Escape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case '\r':
            // A CRLF pair is one line break.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        default:
            // Other control characters have no place in a content line.
            out += c.unicode() < 0x20 || c.unicode() == 0x7f ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out;
}

QByteArray TVCardFile::Fold(const QString& line) {
    const QByteArray utf8 = line.toUtf8();
    QByteArray out;
    // Each fold adds three bytes and follows at least 71 octets of text, since backing up gives
    // away at most three, so a division by 70 reserves enough.
    out.reserve(utf8.size() + utf8.size() / 70 * 3 + 2);
    int start = 0;
    int room = 75; // the first line holds 75 octets, each further one a blank and 74
    while (utf8.size() - start > room) {
        // With 74 plain letters and then a two-byte "é", end is first 75, in the middle of the
        // "é"; it moves back to 74 and the "é" starts the next line.
        int end = start + room;
        // Back up to the start of a character: continuation bytes are 10xxxxxx.
        while (end > start && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80)
            --end;
        out += utf8.mid(start, end - start);
        out += "\r\n ";
        start = end;
        room = 74;
    }
    out += utf8.mid(start);
    out += "\r\n";
    return out;
}

QString TVCardFile::SafeFileName(const QString& name) {
    QString out;
    for (const QChar c : name)
        out += (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
                   ? QChar(QLatin1Char('_'))
                   : c;
    // No hidden file, no "." or "..", no name that ends in a dot or a blank.
    while (!out.isEmpty() && (out.front() == QLatin1Char('.') || out.front().isSpace()))
        out.remove(0, 1);
    // The end is cleared before the extension is looked for and again after it is cut: "List
    // .vcf." becomes "List .vcf", then "List " and at last "List".
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    if (out.endsWith(QLatin1String(".vcf"), Qt::CaseInsensitive))
        out.chop(4);
    while (!out.isEmpty() && (out.back() == QLatin1Char('.') || out.back().isSpace()))
        out.chop(1);
    if (out.isEmpty())
        return QString();
    // File names are at most 255 bytes long.
    while (out.toUtf8().size() > 240)
        out.chop(1);
    // The name has at most 240 bytes here, so it stays within the limit with the four of the
    // extension and leaves some to spare.
    return out + QLatin1String(".vcf");
}

QByteArray TVCardFile::Card(TTable& row, bool withEmail, const QString& category) {
    const QString last = text(row, "LASTNAME"), first = text(row, "FIRSTNAME");
    // The formatted name falls back step by step: first and last name, then the stored full name,
    // then for people the e-mail address.
    QString formatted = (first + QLatin1Char(' ') + last).trimmed();
    if (formatted.isEmpty())
        formatted = text(row, "FULLNAME");
    if (formatted.isEmpty() && withEmail)
        formatted = text(row, "EMAIL");
    QByteArray card = "BEGIN:VCARD\r\nVERSION:4.0\r\n";
    card += Fold(QStringLiteral("FN:") + Escape(formatted));
    // The five parts are family name, given name, additional names, prefixes and suffixes; the
    // last three stay empty. Both names go into a single arg call, so a "%2" typed in a name is
    // not taken for a place marker.
    card += Fold(QStringLiteral("N:%1;%2;;;").arg(Escape(last), Escape(first)));
    const QString street = text(row, "ADDRESS1"), box = text(row, "ADDRESS2"), city = text(row, "CITY"),
                  state = text(row, "STATE"), zip = text(row, "ZIP");
    if (!(street + box + city + state + zip).isEmpty())
        // Post office box; extended address; street; locality; region; postal code; country.
        card += Fold(QStringLiteral("ADR;TYPE=home:%1;;%2;%3;%4;%5;")
                         .arg(Escape(box), Escape(street), Escape(city), Escape(state), Escape(zip)));
    if (const QString phone = text(row, "HOMEPHONE"); !phone.isEmpty())
        card += Fold(QStringLiteral("TEL;TYPE=home;VALUE=text:") + Escape(phone));
    if (withEmail)
        if (const QString email = text(row, "EMAIL"); !email.isEmpty())
            card += Fold(QStringLiteral("EMAIL;TYPE=home:") + Escape(email));
    if (!category.isEmpty())
        card += Fold(QStringLiteral("CATEGORIES:") + Escape(category));
    card += "END:VCARD\r\n";
    return card;
}

int TVCardFile::Write(TExportRows& rows, const QString& folder, const QString& name, QString* fileName,
                      QString* error, const std::function<void(int, int)>& progress) {
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    const QString file = SafeFileName(name);
    if (file.isEmpty())
        return fail(QCoreApplication::translate("TVCardFile", "Enter a name for the contacts."));
    const QFileInfo dir(folder);
    if (folder.trimmed().isEmpty() || !dir.isDir())
        return fail(
            QCoreApplication::translate("TVCardFile", "The folder \"%1\" does not exist.").arg(folder));
    const QString path = QDir(dir.absoluteFilePath()).filePath(file);
    // Set once the name and the folder have passed, so the caller has the path even when reading
    // or writing fails later.
    if (fileName)
        *fileName = path;
    // The category is the name as typed, without its outer blanks, not the cleaned file name.
    const QString category = name.trimmed();
    const bool withEmail = rows.Mode() == TExportRows::mPeople;
    QByteArray data;
    int written = 0;
    try {
        written = rows.ForEach(
            QString(),
            [&](TTable& row) {
                data += Card(row, withEmail, category);
                return true;
            },
            progress);
    } catch (const EQvError& e) {
        return fail(e.Message());
    }
    QString why;
    // All cards are complete by now; an error while reading the rows has returned before the file
    // is touched.
    if (!TAtomicFile::Write(path, data, &why))
        return fail(
            QCoreApplication::translate("TVCardFile", "The contacts could not be written to \"%1\":\n%2")
                .arg(QDir::toNativeSeparators(path), why));
    return written;
}
