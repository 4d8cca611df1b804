/*
 * Shows a report about the program as read-only text, with a check box for the log file and
 * buttons to copy the text or open the settings folder. The text and the check box are filled
 * once, from the globals passed to the constructor. The box changes no setting here: the caller
 * reads its state through EnableLogFile().
 */
#include "core/ui/TDiagnosticsForm.h"

#include "core/model/TWebBrowser.h"

#include "core/model/TDiagnostics.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TMessageBoxes.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

// The folder name is copied, but messages is kept by reference and must outlive the form.
TDiagnosticsForm::TDiagnosticsForm(const TQVGlobals& globals, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_appData(globals.AppDataFolder), m_messages(messages) {
    setObjectName(QStringLiteral("TDiagnosticsForm"));
    setWindowTitle(tr("Diagnostics"));
    AdjustFormFont(this);
    // This default can be replaced by the caller. The directory test comes first, so a missing
    // folder gives false without starting anything.
    OpenFolder = [](const QString& folder) {
        return QFileInfo(folder).isDir() && TWebBrowser::OpenFile(folder);
    };
    auto* layout = new QVBoxLayout(this);
    memDiagnostics = new QPlainTextEdit(this);
    memDiagnostics->setObjectName(QStringLiteral("memDiagnostics"));
    memDiagnostics->setReadOnly(true);
    // Each line stays whole, however long a path is; the view scrolls sideways instead.
    memDiagnostics->setLineWrapMode(QPlainTextEdit::NoWrap);
    memDiagnostics->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memDiagnostics->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memDiagnostics->setPlainText(TDiagnostics::Lines(globals).join(QLatin1Char('\n')));
    layout->addWidget(memDiagnostics, 1);
    cbEnableLogFile = new QCheckBox(tr("Enable log file"), this);
    cbEnableLogFile->setObjectName(QStringLiteral("cbEnableLogFile"));
    cbEnableLogFile->setChecked(globals.Settings.EnableLogFile);
    layout->addWidget(cbEnableLogFile);
    auto* buttons = new QDialogButtonBox(this);
    btnClipboard = buttons->addButton(tr("Clipboard"), QDialogButtonBox::ActionRole);
    btnClipboard->setObjectName(QStringLiteral("btnClipboard"));
    btnOpenAppData = buttons->addButton(tr("Open App Data"), QDialogButtonBox::ActionRole);
    btnOpenAppData->setObjectName(QStringLiteral("btnOpenAppData"));
    btnClose = buttons->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    layout->addWidget(buttons);
    connect(btnClipboard, &QPushButton::clicked, this, [this]() {
        // copy() takes just the selected text, so everything is selected first. The selection
        // stays visible afterwards.
        memDiagnostics->selectAll();
        memDiagnostics->copy();
    });
    connect(btnOpenAppData, &QPushButton::clicked, this, [this]() {
        // An empty OpenFolder is treated like a failed one, as calling it would throw.
        if (!OpenFolder || !OpenFolder(m_appData))
            m_messages.ShowError(tr("Unable to open App Data folder!"));
    });
    // Close ends the form as rejected, so the dialog result says nothing about whether the check
    // box was changed.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(720, 520);
}

bool TDiagnosticsForm::EnableLogFile() const {
    return cbEnableLogFile->isChecked();
}
