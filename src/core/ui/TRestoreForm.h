#pragma once

#include "core/model/TRestore.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TFolderEdit;
class TUserMessages;

// "Restore": which archive, whether its data files and its program settings are restored and
// where to; a progress bar follows the checks and the unpacking, and Cancel stops them with
// nothing changed. The dialog closes with OK once a restore was tried, even when it failed.
class TRestoreForm : public QDialog {
    Q_OBJECT
public:
    struct TInitial {
        QString RestoreName;
        bool RestoreData = true;
        QString DataFolder;
        bool RestoreLocal = false;
        QString LocalFolder;
        QString BrowseFolder; // where the file browser starts when the name is empty
        TVersion ProgramVersion{0, 0, 0, 0};
    };
    TRestoreForm(const TInitial& initial, const QStringList& localNames, TUserMessages& messages,
                 QWidget* parent = nullptr);

    QString RestoreName() const;
    bool RestoreData() const;
    bool RestoreLocal() const;
    // Where the data files are restored to, as typed.
    QString DataFolder() const;
    // Whether the archive carried a table of contents and files were restored from it.
    bool HadContents() const { return m_hadContents; }
    bool Restored() const { return m_restored; }

protected:
    void reject() override;

private:
    void btnRestoreClick();
    void setWorking(bool working);

    QStringList m_localNames;
    TVersion m_programVersion;
    QString m_browseFolder;
    TUserMessages& m_messages;
    bool m_working = false;
    bool m_cancel = false;
    bool m_hadContents = false;
    bool m_restored = false;

    QLineEdit* edFileName = nullptr;
    QToolButton* btnBrowse = nullptr;
    QCheckBox* cbRestoreData = nullptr;
    TFolderEdit* edDataFolder = nullptr;
    QCheckBox* cbRestoreLocal = nullptr;
    QLineEdit* edLocalFolder = nullptr;
    QProgressBar* ProgressBar = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
