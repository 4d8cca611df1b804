#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

class TEmailMessage;
struct TEmailAddress;

// Turns a message into the bytes sent to the server: the headers (no Bcc header, so blind
// copies stay blind), the text as UTF-8 in quoted-printable, and each attached file as a
// base64 part under its own file name. Every line ends with CR LF and stays within the
// lengths mail servers accept, whatever the subject, names or text hold.
class TMimeMessage {
public:
    // False with ErrorString() when an attached file cannot be read.
    bool Build(const TEmailMessage& message, QByteArray& out);
    QString ErrorString() const { return m_error; }

    // Fixed for tests; the current time and a random boundary otherwise.
    QDateTime Date;
    QByteArray Boundary;

    // The encodings, for the header fields and parts above.
    // A header's text: as it stands when it is short printable ASCII, else RFC 2047 encoded
    // words (UTF-8, base64) folded onto continuation lines. `used` is the length of the header
    // name and ": " already on the first line.
    static QByteArray EncodeHeaderText(const QString& text, int used);
    // "Name <address>" with the name quoted or encoded as needed.
    static QByteArray EncodeMailbox(const TEmailAddress& mailbox, int used);
    static QByteArray QuotedPrintable(const QByteArray& utf8Text);
    // Base64 in lines of 76 characters, each ending with CR LF.
    static QByteArray Base64Lines(const QByteArray& data);
    // The file-name parameters of an attachment's part headers.
    static QByteArray FileNameParameter(const QString& parameter, const QString& fileName);

private:
    QString m_error;
};
