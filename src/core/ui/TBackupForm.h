#pragma once

#include "core/model/TBackup.h"

#include <QDialog>

class QProgressBar;
class QPushButton;
class TFolderEdit;
class TUserMessages;

// "Backup": the folder the archive goes to, a progress bar that follows the work, and a
// Cancel that stops it (no archive is left then).
class TBackupForm : public QDialog {
    Q_OBJECT
public:
    TBackupForm(const TBackup::TSources& sources, const QString& productPrefix, const QString& destination,
                TUserMessages& messages, QWidget* parent = nullptr);

    // The folder as typed: the next backup offers it again, whatever became of this one.
    QString Destination() const;
    // The archive written; empty until one was.
    QString Archive() const { return m_archive; }

protected:
    void reject() override;

private:
    void btnBackupClick();

    TBackup::TSources m_sources;
    QString m_prefix;
    TUserMessages& m_messages;
    QString m_archive;
    bool m_working = false;
    bool m_cancel = false;

    TFolderEdit* edDestination = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnBackup = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
