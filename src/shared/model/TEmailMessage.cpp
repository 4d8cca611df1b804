/*
 * Turns recipient lines into the sender, To and Bcc of a message, and those lists into the
 * addresses for delivery. SplitRecipients cuts the typed text, Address parses the pieces and fills
 * the lists, and EnvelopeRecipients reads them afterwards.
 */
#include "shared/model/TEmailMessage.h"

#include <QCoreApplication>

QStringList TEmailMessage::SplitRecipients(const QString& text) {
    QStringList out;
    for (const QString& piece : text.split(QLatin1Char(';')))
        if (!piece.trimmed().isEmpty())
            out << piece.trimmed();
    return out;
}

bool TEmailMessage::Address(const QStringList& recipients, const QString& fromAddress, bool copyToSender,
                            QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Everything is parsed into locals first; the members are assigned only after the last check
    // that can fail.
    TEmailAddressList parsed;
    for (const QString& line : recipients) {
        if (line.trimmed().isEmpty())
            continue;
        TEmailAddress a;
        QString why;
        if (!TEmailAddress::Parse(line, a, &why))
            return fail(why);
        parsed << a;
    }
    if (parsed.isEmpty())
        return fail(QCoreApplication::translate("TEmailMessage", "You must specify at least one recipient"));
    TEmailAddress from;
    if (fromAddress.trimmed().isEmpty())
        return fail(QCoreApplication::translate("TEmailMessage",
                                                "There is no From Address to send the message from.\n"
                                                "Please enter one in General Setup."));
    QString why;
    if (!TEmailAddress::Parse(fromAddress, from, &why))
        return fail(
            QCoreApplication::translate("TEmailMessage", "The From Address is not usable: %1").arg(why));

    From = from;
    To.clear();
    Bcc.clear();
    if (parsed.size() == 1) {
        To << parsed.first();
    } else {
        // With recipients A and B and sender S, To becomes S and Bcc becomes A, B, so the envelope
        // is S, A, B.
        To << TEmailAddress{QString(), from.Address};
        Bcc = parsed;
    }
    if (copyToSender)
        Bcc << TEmailAddress{QString(), from.Address};
    return true;
}

QStringList TEmailMessage::EnvelopeRecipients() const {
    QStringList out;
    for (const TEmailAddressList* list : {&To, &Bcc})
        for (const TEmailAddress& a : *list) {
            // The sender can stand in both To and Bcc, as when copyToSender is set with several
            // recipients. Case is ignored and the first spelling is kept.
            bool seen = false;
            for (const QString& s : out)
                seen = seen || s.compare(a.Address, Qt::CaseInsensitive) == 0;
            if (!seen)
                out << a.Address;
        }
    return out;
}
