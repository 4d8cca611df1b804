/*
 * Serialises a message and its attachments into one byte array ready for an SMTP transfer. Build
 * reads the attached files first, then writes the headers, then the quoted-printable text and,
 * where there are attachments, a multipart body with one base64 part per file. The static encoders
 * keep no state and can be called alone; Build tells the header encoders how much of the line the
 * header name has used. The result is handed over only on success, so a failed Build leaves the
 * caller's array untouched.
 */
#include "shared/model/TMimeMessage.h"

#include "shared/model/TEmailMessage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QUuid>

namespace {

const QByteArray CRLF("\r\n");
// Servers must accept lines of 998 characters; the usual limit is 78.
constexpr int HardLineLimit = 998;
constexpr int SoftLineLimit = 78;
// "=?UTF-8?B?" + 60 base64 characters + "?=" stays within an encoded word's 75 characters.
constexpr int EncodedWordBytes = 45;

// True for an empty text. A tab or line break lies below 0x20 and makes the answer false.
bool isPrintableAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// A header holds one line: line breaks and other control characters become blanks.
QString oneLine(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return out;
}

// Each word is decoded by itself, so the text is cut between characters into pieces of at most 45
// UTF-8 bytes, which give 60 base64 characters. Fifty two-byte letters become words of 22, 22 and
// 6 letters, because a 23rd would make 46 bytes.
QByteArray encodedWords(const QString& text) {
    QList<QByteArray> words;
    QByteArray chunk;
    for (int i = 0; i < text.size();) {
        // One whole character at a time, so that no encoded word splits one.
        const int length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray bytes = text.mid(i, length).toUtf8();
        if (chunk.size() + bytes.size() > EncodedWordBytes) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
        i += length;
    }
    if (!chunk.isEmpty() || words.isEmpty())
        words << chunk;
    QByteArray out;
    for (const QByteArray& w : words) {
        // A line break and a blank fold the header. Readers drop white space between neighbouring
        // encoded words, so the text joins up without a gap.
        if (!out.isEmpty())
            out += CRLF + ' ';
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

QByteArray hexByte(uchar b) {
    static const char digits[] = "0123456789ABCDEF";
    QByteArray out("=");
    out += digits[b >> 4];
    out += digits[b & 15];
    return out;
}

QString tr(const char* text) {
    return QCoreApplication::translate("TMimeMessage", text);
}

} // namespace

// For "Subject: " `used` is 9, so 69 printable characters still go out plain and 70 are encoded.
QByteArray TMimeMessage::EncodeHeaderText(const QString& text, int used) {
    const QString line = oneLine(text);
    // "=?" in plain text would be read back as the start of an encoded word.
    if (isPrintableAscii(line) && used + line.size() <= SoftLineLimit && !line.contains(QStringLiteral("=?")))
        return line.toLatin1();
    return encodedWords(line);
}

QByteArray TMimeMessage::EncodeMailbox(const TEmailAddress& mailbox, int used) {
    const QByteArray address = mailbox.Address.toLatin1();
    const QString name = oneLine(mailbox.Name).trimmed();
    if (name.isEmpty())
        return address;
    QByteArray phrase;
    // A plain name is not folded, so it must fit the hard limit on one line; a longer one is
    // encoded, which can be folded.
    if (isPrintableAscii(name) && !name.contains(QStringLiteral("=?")) &&
        used + name.size() + address.size() + 6 <= HardLineLimit) {
        // A name such as Sales, North must be quoted, because a bare comma would end the mailbox
        // in a list of addresses.
        static const QString specials = QStringLiteral("()<>[]:;@\\,.\"");
        bool quote = false;
        for (const QChar c : name)
            quote = quote || specials.contains(c);
        if (quote) {
            // Backslashes are doubled first. In the other order the backslashes just put before
            // the quotes would be doubled too.
            QString escaped = name;
            escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('"'), QStringLiteral("\\\""));
            phrase = '"' + escaped.toLatin1() + '"';
        } else {
            phrase = name.toLatin1();
        }
    } else {
        phrase = encodedWords(name);
    }
    return phrase + " <" + address + '>';
}

// Line ends are first reduced to LF, so CR LF, CR and LF in the input all come out as CR LF. The
// break goes between lines, not after the last: the caller adds the final one.
QByteArray TMimeMessage::QuotedPrintable(const QByteArray& utf8Text) {
    QByteArray text = utf8Text;
    text.replace("\r\n", "\n").replace('\r', '\n');
    QByteArray out;
    const QList<QByteArray> lines = text.split('\n');
    for (int n = 0; n < lines.size(); ++n) {
        const QByteArray& line = lines.at(n);
        QByteArray encoded;
        int lineLength = 0;
        for (int i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line.at(i));
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A blank or tab at the end of a line could be stripped on the way, so it is encoded
            // there: "a " becomes "a=20". The equals sign starts an escape and itself becomes
            // "=3D".
            if ((b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last))
                piece = QByteArray(1, char(b));
            else
                piece = hexByte(b);
            // A soft line break ("=" at the end) keeps every line within 76 characters.
            if (lineLength + piece.size() > 75) {
                // Pieces are added whole, so no escape is split by the break. At a length of 74 a
                // plain character still fits, but "=C3" would make 77 and moves to the next line.
                encoded += '=' + CRLF;
                lineLength = 0;
            }
            encoded += piece;
            lineLength += piece.size();
        }
        out += encoded;
        if (n < lines.size() - 1)
            out += CRLF;
    }
    return out;
}

// A full line carries 57 bytes of data. 100 bytes give 136 characters, sent as lines of 76 and 60;
// empty data gives no line at all.
QByteArray TMimeMessage::Base64Lines(const QByteArray& data) {
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (int i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + CRLF;
    return out;
}

// The plain form does no escaping inside its quotes, so a name holding a quote or a backslash
// takes the percent form as well.
QByteArray TMimeMessage::FileNameParameter(const QString& parameter, const QString& fileName) {
    const QByteArray p = parameter.toLatin1();
    if (isPrintableAscii(fileName) && !fileName.contains(QLatin1Char('"')) &&
        !fileName.contains(QLatin1Char('\\')) && fileName.size() < 200)
        return p + "=\"" + fileName.toLatin1() + '"';
    // Names beyond plain ASCII: the parameter's UTF-8 form with percent escapes.
    QByteArray value;
    // Works on UTF-8 bytes, not characters: "ä 1.pdf" becomes "%C3%A4%201.pdf". The padding keeps
    // two digits for bytes below 16.
    for (const char ch : fileName.toUtf8()) {
        const uchar b = uchar(ch);
        const bool plain = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                           QByteArray("!#$&+-.^_`|~").contains(char(b));
        value +=
            plain ? QByteArray(1, char(b)) : '%' + QByteArray::number(b, 16).rightJustified(2, '0').toUpper();
    }
    return p + "*=UTF-8''" + value;
}

bool TMimeMessage::Build(const TEmailMessage& message, QByteArray& out) {
    m_error.clear();
    struct TPart {
        QString FileName;
        QByteArray MimeType;
        QByteArray Data;
    };
    QVector<TPart> parts;
    QMimeDatabase mimeTypes;
    // The files are read whole before anything is written, so an unreadable one ends the build
    // early. They are held in memory together until the message is complete.
    for (const QString& path : message.Attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            m_error = tr("The attached file %1 cannot be read:\n%2").arg(path, file.errorString());
            return false;
        }
        TPart part;
        part.Data = file.readAll();
        // readAll returns what it got even when reading breaks off, so the error state is asked
        // afterwards; otherwise a shortened file would be sent as if it were whole.
        if (file.error() != QFileDevice::NoError) {
            m_error = tr("The attached file %1 cannot be read:\n%2").arg(path, file.errorString());
            return false;
        }
        part.FileName = QFileInfo(path).fileName();
        part.MimeType = mimeTypes.mimeTypeForFile(path).name().toLatin1();
        if (part.MimeType.isEmpty())
            part.MimeType = "application/octet-stream";
        parts << part;
    }

    QByteArray boundary = Boundary;
    if (boundary.isEmpty()) {
        // "=_" never occurs in quoted-printable or base64 text, so no part can end early.
        boundary = "=_Quorvel_" + QByteArray::number(QRandomGenerator::global()->generate64(), 16) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    }
    const QDateTime date = Date.isValid() ? Date : QDateTime::currentDateTime();
    // The part after the last "@" of the sender's address, used as the right side of the
    // Message-ID.
    const QString domain = message.From.Address.section(QLatin1Char('@'), -1);

    QByteArray m;
    m += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + CRLF;
    m += "From: " + EncodeMailbox(message.From, 6) + CRLF;
    QByteArray to;
    for (const TEmailAddress& a : message.To) {
        // Each further recipient starts a continuation line of its own, so a long list does not
        // build one overlong line.
        if (!to.isEmpty())
            to += ',' + CRLF + ' ';
        to += EncodeMailbox(a, 4);
    }
    m += "To: " + to + CRLF;
    m += "Subject: " + EncodeHeaderText(message.Subject, 9) + CRLF;
    m += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
         domain.toLatin1() + '>' + CRLF;
    if (!message.MailAgent.isEmpty())
        m += "X-Mailer: " + EncodeHeaderText(message.MailAgent, 10) + CRLF;
    m += "MIME-Version: 1.0" + CRLF;

    const QByteArray textHeaders = "Content-Type: text/plain; charset=UTF-8" + CRLF +
                                   "Content-Transfer-Encoding: quoted-printable" + CRLF;
    const QByteArray text = QuotedPrintable(message.Body.toUtf8()) + CRLF;
    // Without attachments the text's headers join the message's own, and the empty line after them
    // starts the body.
    if (parts.isEmpty()) {
        m += textHeaders + CRLF + text;
        out = m;
        return true;
    }
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + '"' + CRLF + CRLF;
    m += "This is a multi-part message in MIME format." + CRLF;
    // The line break before a boundary belongs to the boundary: one more keeps the text's own
    // last line break, as in a message of one part.
    m += "--" + boundary + CRLF + textHeaders + CRLF + text + CRLF;
    for (const TPart& part : parts) {
        m += "--" + boundary + CRLF;
        m += "Content-Type: " + part.MimeType + ";" + CRLF + ' ' +
             FileNameParameter(QStringLiteral("name"), part.FileName) + CRLF;
        m += "Content-Disposition: attachment;" + CRLF + ' ' +
             FileNameParameter(QStringLiteral("filename"), part.FileName) + CRLF;
        // The second line break is the empty line that ends the part's headers.
        m += "Content-Transfer-Encoding: base64" + CRLF + CRLF;
        // The CR LF that closes the base64 lines serves as the line break before the next
        // boundary.
        m += Base64Lines(part.Data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    m += "--" + boundary + "--" + CRLF;
    out = m;
    return true;
}
