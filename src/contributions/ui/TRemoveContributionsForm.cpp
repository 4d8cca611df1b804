/*
 * Shows a warning and a progress bar, then runs the removal of duplicates in the same thread as
 * the window. The removal reports its progress through a callback, which also keeps the window
 * painted. Success closes the dialog as accepted; a failure leaves it open, to try again or
 * cancel.
 */
#include "contributions/ui/TRemoveContributionsForm.h"

#include "contributions/model/TDuplicateContributions.h"
#include "core/model/EQvError.h"
#include "core/model/TUserMessages.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TRemoveContributionsForm::TRemoveContributionsForm(TDatabase& db, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_db(db), m_messages(messages) {
    setObjectName(QStringLiteral("RemoveContributionsForm"));
    setWindowTitle(tr("Remove Duplicate Contributions"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbText =
        new QLabel(tr("This feature will remove duplicate contribution entries in posted contributions. "
                      "Please make a backup of your data before using this feature! To backup your data, "
                      "select File->Backup from the main menu."),
                   this);
    lbText->setObjectName(QStringLiteral("lbText"));
    lbText->setWordWrap(true);
    lbText->setMinimumWidth(380);
    layout->addWidget(lbText);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    auto* buttons = new QDialogButtonBox(this);
    btnContinue = buttons->addButton(tr("Continue"), QDialogButtonBox::AcceptRole);
    btnContinue->setObjectName(QStringLiteral("btnContinue"));
    btnCancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    layout->addWidget(buttons);
    // The dialog takes the size its contents ask for and cannot be resized. The label wraps, so
    // its minimum width above is what keeps the text from becoming a narrow column.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(btnContinue, &QPushButton::clicked, this, [this]() { btnContinueClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TRemoveContributionsForm::btnContinueClick() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Disabling the dialog disables its buttons too, so Continue cannot start a second run from
    // within the first.
    setEnabled(false);
    TDuplicateContributions::TResult result;
    QString failure;
    try {
        result = TDuplicateContributions(m_db).Remove([this](int read, int total) {
            // A maximum of 0 would turn the bar into Qt's busy indicator, so an empty table gets
            // the range 0 to 1. The value is capped as well, because QProgressBar ignores one
            // above its maximum: with a total of 50, a count of 51 is shown as 50.
            ProgressBar->setMaximum(std::max(total, 1));
            ProgressBar->setValue(std::min(read, std::max(total, 1)));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    } catch (const EQvError& e) {
        // Only remembered here; the message is shown after the dialog and the cursor are back to
        // normal.
        failure = e.Message();
    }
    setEnabled(true);
    QApplication::restoreOverrideCursor();
    if (!failure.isEmpty()) {
        m_messages.ShowError(failure);
        return;
    }
    m_messages.ShowInformation(
        tr("%1 of %2 contributions were removed!").arg(result.Removed).arg(result.Read));
    accept();
}
