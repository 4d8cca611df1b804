#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class TDatabase;
class TUserMessages;

// Remove Duplicate Contributions: after a warning to make a backup first, Continue deletes
// every posted gift that repeats an earlier one and says how many went.
class TRemoveContributionsForm : public QDialog {
    Q_OBJECT
public:
    TRemoveContributionsForm(TDatabase& db, TUserMessages& messages, QWidget* parent = nullptr);

    void btnContinueClick();

private:
    TDatabase& m_db;
    TUserMessages& m_messages;

    QLabel* lbText = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnContinue = nullptr;
    QPushButton* btnCancel = nullptr;
};
