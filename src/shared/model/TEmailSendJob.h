#pragma once

#include "shared/model/TEmailMessage.h"
#include "shared/model/TSmtpSender.h"

#include <QObject>
#include <atomic>

class QThread;

// Sends one message on a worker thread of its own, so that a slow or silent server never
// holds up the window: the message is put together (attached files read) and handed to the
// server there. Finished is delivered on the thread that started the job. This is the one
// place the program starts a thread.
class TEmailSendJob : public QObject {
    Q_OBJECT
public:
    TEmailSendJob(const TSmtpSender::TServer& server, const TEmailMessage& message,
                  QObject* parent = nullptr);
    // Waits for a job still running, after asking it to stop.
    ~TEmailSendJob() override;

    void Start();
    // Asks the transfer to stop; Finished follows soon with Cancelled() true.
    void Cancel() { m_cancel = true; }
    bool IsRunning() const;

    bool Succeeded() const { return m_ok; }
    bool Cancelled() const { return m_cancelled; }
    QString ErrorString() const { return m_error; }

Q_SIGNALS:
    void Finished();

private:
    void run();

    TSmtpSender::TServer m_server;
    TEmailMessage m_message;
    std::atomic_bool m_cancel{false};
    QThread* m_thread = nullptr;
    bool m_ok = false;
    bool m_cancelled = false;
    QString m_error;
};
