/*
 * Turns the bytes of a delimited text file into records of strings. Loading only reads the file
 * and hands its bytes to the parser, which decodes them, picks the delimiter from the first line
 * and then splits the text in one pass, character by character. Each parse replaces the records,
 * delimiter, encoding flag and skip count of the one before.
 */
#include "people/model/TImportFile.h"

#include "core/model/EQvError.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>

namespace {

// The code points of bytes 0x80-0x9F in Windows-1252; the five it leaves undefined keep
// their own value, as Windows itself reads them.
const char16_t cp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

void TImportFile::Load(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EQvError(QCoreApplication::translate("TImportFile", "Unable to read %1: %2")
                           .arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    // readAll returns what it got before a failure, so without this check a partly read file would
    // pass for a complete one. Throwing here leaves the records of an earlier load in place.
    if (file.error() != QFileDevice::NoError)
        throw EQvError(QCoreApplication::translate("TImportFile", "Unable to read %1: %2")
                           .arg(fileName, file.errorString()));
    Parse(bytes);
}

QString TImportFile::Decode(const QByteArray& bytes, bool* windows1252) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of holding it
    // back for a further call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError()) {
        if (windows1252)
            *windows1252 = false;
        return text;
    }
    // One invalid sequence is enough to read all the bytes again as Windows-1252, one character
    // per byte. Only 0x80 to 0x9F need the table: 0x80 takes entry 0 and becomes U+20AC, while
    // 0xE9 keeps its value as U+00E9.
    text.clear();
    text.reserve(view.size());
    for (const char c : view) {
        const auto b = static_cast<unsigned char>(c);
        text.append(b >= 0x80 && b < 0xA0 ? QChar(cp1252High[b - 0x80]) : QChar(char16_t(b)));
    }
    if (windows1252)
        *windows1252 = true;
    return text;
}

QChar TImportFile::DetectDelimiter(const QString& text) {
    // Counted in the first line, outside quotes; a tie goes to the comma.
    int comma = 0, semicolon = 0, tab = 0;
    bool quoted = false;
    for (const QChar c : text) {
        // A doubled quote flips the flag twice and so leaves it as it was.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++comma;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolon;
        else if (!quoted && c == QLatin1Char('\t'))
            ++tab;
    }
    // When semicolons and tabs tie ahead of the comma, the semicolon wins: 1 comma, 3 semicolons
    // and 3 tabs give the semicolon.
    if (semicolon > comma && semicolon >= tab)
        return QLatin1Char(';');
    if (tab > comma && tab > semicolon)
        return QLatin1Char('\t');
    return QLatin1Char(',');
}

void TImportFile::Parse(const QByteArray& bytes) {
    m_records.clear();
    m_skippedEmpty = 0;
    const QString text = Decode(bytes, &m_windows1252);
    m_delimiter = DetectDelimiter(text);

    const QChar quote = QLatin1Char('"');
    TRecord record;
    record.Line = 1;
    QString value;
    bool quotedValue = false; // the value began with a quote
    bool inQuotes = false;
    bool valueStarted = false;
    int line = 1;
    const auto endValue = [&] {
        // An unquoted value still holds the CR of a CR LF line end. In a quoted value a final CR
        // can only come from inside the quotes, so it is kept.
        if (!quotedValue && value.endsWith(QLatin1Char('\r')))
            value.chop(1);
        record.Values << value;
        value.clear();
        quotedValue = inQuotes = valueStarted = false;
    };
    const auto endRecord = [&] {
        endValue();
        bool empty = true;
        for (const QString& v : std::as_const(record.Values))
            if (!v.isEmpty()) {
                empty = false;
                break;
            }
        // A line of two delimiters gives three empty values and is counted as skipped; a blank
        // line gives one empty value and is not.
        if (!empty)
            m_records << record;
        else if (!(record.Values.size() == 1))
            ++m_skippedEmpty; // a row of separators only; blank lines are no rows at all
        record.Values.clear();
        record.Line = line;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == quote) {
                // Two quotes inside a quoted value stand for one, so "a""b" becomes a"b; the extra
                // step passes over the second.
                if (i + 1 < n && text.at(i + 1) == quote) {
                    value.append(quote);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                value.append(c);
            }
            continue;
        }
        // A quote opens a quoted value only as its first character; later ones are ordinary text,
        // as in 5" pipe.
        if (c == quote && !valueStarted) {
            quotedValue = inQuotes = valueStarted = true;
        } else if (c == m_delimiter) {
            endValue();
        } else if (c == QLatin1Char('\n')) {
            // Counted before the record ends, because endRecord gives the current line number to
            // the next record.
            ++line;
            endRecord();
        } else if (c == QLatin1Char('\r') && quotedValue) {
            // the line end after a closing quote
        } else {
            value.append(c);
            valueStarted = true;
        }
    }
    // Keeps a last record that has no line break after it, even one whose quote was never closed.
    // After a final line break both conditions are false, so no extra record appears.
    if (valueStarted || !record.Values.isEmpty())
        endRecord();
}
