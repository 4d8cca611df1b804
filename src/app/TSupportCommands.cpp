/*
 * Connects the Help menu to its services and runs the version check without blocking the window.
 * CheckVersion downloads on a worker thread and concludes in the main thread once the worker has
 * finished. The two sides share a result and a cancel flag through shared pointers, so neither
 * depends on the other's lifetime.
 */
#include "app/TSupportCommands.h"

#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TVersionCheck.h"
#include "core/ui/TDiagnosticsForm.h"
#include "core/ui/THelpWindow.h"
#include "core/ui/TMainForm.h"

#include <QApplication>
#include <QProgressDialog>
#include <QThread>

// The lambdas capture this object but are kept by the main form, so no command may run once this
// object is gone.
void TSupportCommands::Install() {
    m_main.SetCommand(QStringLiteral("acContents"), []() { THelpWindow::ShowContents(); });
    m_main.SetCommand(QStringLiteral("acTutorial"), []() { THelpWindow::ShowTopic(50); });
    m_main.SetCommand(QStringLiteral("acSupport"), []() { THelpWindow::ShowTopic(40); });
    m_main.SetCommand(QStringLiteral("acCheckVersion"), [this]() { CheckVersion(true); });
    m_main.SetCommand(QStringLiteral("acDiagnostics"), [this]() { Diagnostics(); });
    m_main.VersionCheck = [this]() { CheckVersion(false); };
}

TSupportCommands::~TSupportCommands() {
    if (m_checking) {
        m_cancelCheck->store(true);
        m_checking->wait();
    }
}

void TSupportCommands::CheckVersion(bool manual) {
    // m_checking clears itself when the finished thread object is deleted, which lets the next
    // check start.
    if (m_checking)
        return;
    auto check = std::make_shared<TVersionCheck>(m_main.Globals(), m_main.Messages());
    if (!check->Due(manual))
        return;
    struct TResult {
        QByteArray File;
        QString Error;
    };
    // Needs no lock: the worker writes it, and the main thread reads it only after the finished
    // signal.
    auto result = std::make_shared<TResult>();
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    const QString url = check->VersionFileUrl();
    QThread* worker = QThread::create([url, cancel, result]() {
        // An exception leaving the thread function would end the program, so the error travels
        // back as text.
        try {
            result->File = TVersionCheck::Download(url, cancel.get());
        } catch (const EQvError& e) {
            result->Error = e.Message();
        }
    });
    // A guarded pointer, because the window is a child of the main form and may be deleted before
    // the download ends.
    QPointer<QProgressDialog> wait;
    if (manual) {
        wait = new QProgressDialog(
            QCoreApplication::translate("TSupportCommands", "Checking for a new version..."),
            QCoreApplication::translate("TSupportCommands", "Cancel"), 0, 0, &m_main);
        wait->setWindowTitle(m_main.Globals().ProgramTitle);
        wait->setWindowModality(Qt::WindowModal);
        // Without this Qt would hold the window back for a few seconds.
        wait->setMinimumDuration(0);
        // Cancel merely raises the flag. The window and the thread are cleaned up when the worker
        // has really ended.
        QObject::connect(wait, &QProgressDialog::canceled, wait, [cancel]() { cancel->store(true); });
        wait->show();
    }
    // With the main form as context the lambda runs in the form's thread, where windows may be
    // touched.
    QObject::connect(worker, &QThread::finished, &m_main, [worker, wait, check, result, cancel, manual]() {
        worker->deleteLater();
        if (wait)
            wait->deleteLater();
        // Stopped by the user: nothing to say, nothing to remember.
        if (!cancel->load())
            check->Conclude(result->File, result->Error, manual);
    });
    m_cancelCheck = cancel;
    m_checking = worker;
    worker->start();
}

void TSupportCommands::Diagnostics() {
    TQVGlobals& g = m_main.Globals();
    // The dialog reads the files as they are; what is in memory goes there first.
    SaveSettings(g, m_main.Messages());
    TDiagnosticsForm form(g, m_main.Messages(), &m_main);
    form.exec();
    // The log-file switch reaches the settings file before it is read back.
    g.Settings.EnableLogFile = form.EnableLogFile();
    SaveSettings(g, m_main.Messages());
    LoadSettings(g, m_main.Messages());
    m_main.UpdateMainMenus();
}
