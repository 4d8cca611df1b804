#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class TQVGlobals;
class TUserMessages;

// "Diagnostics": the program's folders, versions and table versions as text to copy for
// support, the log-file switch, and a way into the settings folder.
class TDiagnosticsForm : public QDialog {
    Q_OBJECT
public:
    TDiagnosticsForm(const TQVGlobals& globals, TUserMessages& messages, QWidget* parent = nullptr);

    // The state of "Enable log file" (written to the settings when the dialog closes).
    bool EnableLogFile() const;

    // Opens a folder in the desktop's file browser; false when it could not.
    std::function<bool(const QString& folder)> OpenFolder;

private:
    QString m_appData;
    TUserMessages& m_messages;

    QPlainTextEdit* memDiagnostics = nullptr;
    QCheckBox* cbEnableLogFile = nullptr;
    QPushButton* btnClipboard = nullptr;
    QPushButton* btnOpenAppData = nullptr;
    QPushButton* btnClose = nullptr;
};
