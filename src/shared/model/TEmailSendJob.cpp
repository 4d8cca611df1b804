/*
 * Builds and sends one message on a worker thread that works on the job's own copies of the server
 * and message. The result fields have no lock, so they are to be read after Finished; only the
 * cancel flag is atomic.
 */
#include "shared/model/TEmailSendJob.h"

#include "shared/model/TMimeMessage.h"

#include <QThread>

TEmailSendJob::TEmailSendJob(const TSmtpSender::TServer& server, const TEmailMessage& message,
                             QObject* parent)
    : QObject(parent), m_server(server), m_message(message) {}

TEmailSendJob::~TEmailSendJob() {
    if (m_thread) {
        // The flag is set before the wait so that the worker can stop early. The worker uses this
        // object's members, so it must end before they are destroyed.
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
}

bool TEmailSendJob::IsRunning() const {
    return m_thread && !m_thread->isFinished();
}

void TEmailSendJob::Start() {
    // The pointer is never reset, so a job runs only once.
    if (m_thread)
        return;
    TSmtpSender::GlobalInit();
    m_thread = QThread::create([this] { run(); });
    // The results were written by the worker before it finished; the signal reaches this
    // object's thread after that.
    connect(m_thread, &QThread::finished, this, &TEmailSendJob::Finished, Qt::QueuedConnection);
    m_thread->start();
}

void TEmailSendJob::run() {
    TMimeMessage mime;
    QByteArray bytes;
    if (!mime.Build(m_message, bytes)) {
        m_error = mime.ErrorString();
        return;
    }
    // Build does not receive the flag; a cancel made meanwhile is noticed here, before any
    // connection.
    if (m_cancel) {
        m_cancelled = true;
        return;
    }
    TSmtpSender sender;
    m_ok = sender.Send(m_server, m_message.From.Address, m_message.EnvelopeRecipients(), bytes, &m_cancel);
    m_cancelled = sender.Cancelled();
    m_error = sender.ErrorString();
}
