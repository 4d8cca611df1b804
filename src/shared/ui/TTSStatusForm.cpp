/*
 * Shows a run's progress with a single button that has two jobs: it cancels while pages are made,
 * and after WaitForOk() it confirms the end.
 */
#include "shared/ui/TTSStatusForm.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TTSStatusForm::TTSStatusForm(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption.isEmpty() ? tr("Report Status") : caption);
    auto* layout = new QVBoxLayout(this);
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setMinimumWidth(260);
    bbCancel = new QPushButton(tr("Cancel"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    layout->addWidget(lblStatus);
    layout->addWidget(bbCancel, 0, Qt::AlignHCenter);
    // A cancel counts once: the flag is set before OnCancel runs, so further clicks do nothing.
    // The window stays open.
    connect(bbCancel, &QPushButton::clicked, this, [this] {
        if (m_waiting) {
            m_waiting = false;
            accept();
        } else if (!m_cancelled) {
            m_cancelled = true;
            if (OnCancel)
                OnCancel();
        }
    });
}

void TTSStatusForm::SetStatusText(const QString& text) {
    lblStatus->setText(text);
}

void TTSStatusForm::WaitForOk() {
    bbCancel->setText(tr("Ok"));
    m_waiting = true;
    // Closing the window also ends the wait, and a window not on screen returns at once.
    while (m_waiting && isVisible())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
}
