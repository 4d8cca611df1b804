#pragma once

#include <QString>
#include <QVector>

// One mailbox: a display name (may be empty) and the address itself. Recipient texts of the
// Send E-mail window are "First Last <address>" or a bare address; this is where they are
// made, read back and checked before anything reaches the mail server.
struct TEmailAddress {
    QString Name;
    QString Address;

    // "First Last <address>": the recipient line every window makes from a person.
    static QString RecipientText(const QString& firstName, const QString& lastName, const QString& address);
    // The text of this mailbox as a recipient line ("Name <address>" or the bare address).
    QString Text() const;

    // Reads a recipient line. False, with the reason in error, when the text holds no usable
    // address: nothing after a failed parse may be sent, because the address goes into the
    // server's commands as it stands.
    static bool Parse(const QString& text, TEmailAddress& out, QString* error = nullptr);
    // An address the program will hand to a server: one "@" between a local part and a domain,
    // printable ASCII only, without blanks, angle brackets, quotes or line breaks.
    static bool IsValidAddress(const QString& address);

    bool SameAddress(const TEmailAddress& other) const;
    bool operator==(const TEmailAddress& other) const = default;
};

using TEmailAddressList = QVector<TEmailAddress>;
