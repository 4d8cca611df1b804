/*
 * Shows a rebuild of the data files while it runs. Run opens the dialog without waiting for it to
 * close, then hands TRebuildDataFiles a callback that fills the bar and the label.
 */
#include "core/ui/TRebuildForm.h"

#include "core/model/TRebuildDataFiles.h"
#include "core/ui/TMessageBoxes.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

TRebuildForm::TRebuildForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TRebuildForm"));
    setWindowTitle(QStringLiteral("Rebuild"));
    AdjustFormFont(this);
    auto* layout = new QVBoxLayout(this);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setMinimumWidth(360);
    m_text = new QLabel(this);
    m_text->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_bar);
    layout->addWidget(m_text);
}

void TRebuildForm::Run(TDatabase& dataset, TDatabase* filters) {
    show();
    auto progress = [this](const QString& text, int percent) {
        m_text->setText(text);
        m_bar->setValue(percent);
        // Run does not return to the event loop until the work is done, so the new values are
        // painted here. Clicks and keys stay queued, so the user can't close the dialog halfway
        // through.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (filters)
        TRebuildDataFiles(dataset, *filters).Run(progress);
    else
        TRebuildDataFiles(dataset).Run(progress);
}
