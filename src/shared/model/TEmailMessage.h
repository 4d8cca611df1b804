#pragma once

#include "shared/model/TEmailAddress.h"

#include <QString>
#include <QStringList>

// One message to send: who it is from and to, who gets blind copies, the subject, the text,
// the files attached (full paths) and the program name sent with it.
class TEmailMessage {
public:
    TEmailAddress From;
    TEmailAddressList To;
    TEmailAddressList Bcc;
    QString Subject;
    QString Body;
    QStringList Attachments;
    QString MailAgent;

    // The recipients box's text cut at every ";". Blank pieces (a trailing ";", two in a row)
    // are dropped: they name nobody, and a server would refuse the whole message for them.
    static QStringList SplitRecipients(const QString& text);

    // Addresses the message from the recipient lines: one recipient is the To address; with
    // more, To is the sender and every recipient a blind copy, so that nobody sees the others'
    // addresses. copyToSender adds the sender as a blind copy. False, with the message, when
    // there is no recipient or a line or the sender holds no usable address; the message is
    // then unchanged.
    bool Address(const QStringList& recipients, const QString& fromAddress, bool copyToSender,
                 QString* error);

    // Every address the server is asked to deliver to (To, then the blind copies), each once.
    QStringList EnvelopeRecipients() const;
};
