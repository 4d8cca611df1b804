#pragma once

#include <QString>
#include <QStringList>

// How data-side code speaks to the person at the keyboard: the windows supply message
// boxes, tests and command-line tools supply a recorder. Texts are the program's own.
class TUserMessages {
public:
    virtual ~TUserMessages() = default;
    virtual void ShowError(const QString& text) = 0;
    virtual void ShowWarning(const QString& text) = 0;
    virtual void ShowInformation(const QString& text) = 0;
    // Yes/No question; true for Yes.
    virtual bool Confirm(const QString& text) = 0;
};

// Keeps every message and answers questions with a fixed reply.
class TRecordedMessages : public TUserMessages {
public:
    explicit TRecordedMessages(bool confirmReply = true) : m_reply(confirmReply) {}
    void ShowError(const QString& text) override { Errors << text; }
    void ShowWarning(const QString& text) override { Warnings << text; }
    void ShowInformation(const QString& text) override { Informations << text; }
    bool Confirm(const QString& text) override {
        Questions << text;
        return m_reply;
    }
    void SetConfirmReply(bool reply) { m_reply = reply; }

    QStringList Errors, Warnings, Informations, Questions;

private:
    bool m_reply;
};
