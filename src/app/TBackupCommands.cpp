#include "app/TBackupCommands.h"

#include "app/QVBackupFiles.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TBackupForm.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TRestoreForm.h"
#include "shared/model/TdmFilters.h"

#include <QApplication>
#include <QFileInfo>

TBackupCommands::TBackupCommands(TMainForm& main, std::unique_ptr<TdmFilters>& filters)
    : m_main(main), m_filters(filters) {}

void TBackupCommands::Install() {
    m_main.SetCommand(QStringLiteral("acBackup"), [this]() { Backup(); });
    m_main.SetCommand(QStringLiteral("acRestore"), [this]() { Restore(); });
    m_main.RestoreDataset = [this](const QString& folder) { RestoreInto(folder); };
    InstallSilentBackup(m_main.Dataset(), m_main.Globals(), &m_main.Database());
}

void TBackupCommands::Backup() {
    TQVGlobals& g = m_main.Globals();
    if (!g.DatasetOpen || !g.CurrentUserIsAdmin || !m_main.RememberManagers())
        return;
    TBackupForm form(BackupSources(g, g.CurrentDataset, &m_main.Database()), g.ProductPrefix,
                     g.Settings.BackupDest, m_main.Messages(), &m_main);
    if (form.exec() == QDialog::Accepted)
        g.Settings.BackupDest = form.Destination();
    // The manager windows stay closed: they are reopened with the dataset's next opening.
    SaveSettings(g, m_main.Messages());
    m_main.UpdateMainMenus();
}

void TBackupCommands::openFilters() {
    try {
        m_filters = std::make_unique<TdmFilters>(m_main.Globals());
        if (!m_filters->MovedAside.isEmpty())
            m_main.Messages().ShowWarning(m_filters->MovedAside);
    } catch (const EQvError& e) {
        TLog::Error(QStringLiteral("Saved filters are not available"), e.Message());
        m_main.Messages().ShowError(e.Message());
    }
}

void TBackupCommands::Restore() {
    TQVGlobals& g = m_main.Globals();
    if (!g.DatasetOpen || !g.CurrentUserIsAdmin || !m_main.Dataset().CloseDataset())
        return;
    RestoreInto(g.LastDataset);
}

void TBackupCommands::RestoreInto(const QString& folder) {
    TQVGlobals& g = m_main.Globals();
    TSettings& s = g.Settings;
    TUserMessages& messages = m_main.Messages();
    g.CurrentDataset = folder;
    // A dataset kept on a server is restored onto it (the archive holds its tables as a file).
    const TServerLocation server = TServerLocation::OfFolder(folder, g.AppDataFolder);
    // The saved filters' database may be replaced: no connection of ours may hold it then.
    m_filters.reset();

    TRestoreForm::TInitial initial;
    initial.RestoreName = s.RestoreName;
    initial.RestoreData = s.RestoreData;
    initial.DataFolder = g.CurrentDataset;
    initial.RestoreLocal = s.RestoreLocal;
    initial.LocalFolder = g.AppDataFolder;
    initial.BrowseFolder = s.BackupDest;
    initial.ProgramVersion = g.ProgramVersionParts;
    TRestoreForm form(initial, LocalSettingsFiles(), messages, &m_main);
    if (form.exec() == QDialog::Accepted) {
        s.RestoreName = form.RestoreName();
        s.RestoreData = form.RestoreData();
        s.RestoreLocal = form.RestoreLocal();
        if (server.IsSet() && form.RestoreData() && form.DataFolder() == folder) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            try {
                m_main.Dataset().PutRestoredOnServer(folder, server);
            } catch (const EQvError& e) {
                QApplication::restoreOverrideCursor();
                messages.ShowError(e.Message());
                QApplication::setOverrideCursor(Qt::WaitCursor);
            }
            QApplication::restoreOverrideCursor();
        }
        if (form.HadContents() && form.RestoreLocal()) {
            // The restored settings file rules now, but the dataset to reopen is the one just
            // restored (or, without data, the one open before). The dataset folder the file
            // names may be another computer's: it is not looked for, nor warned about.
            const QString restoreName = s.RestoreName;
            TRecordedMessages aside;
            LoadSettings(g, aside);
            for (const QString& text : std::as_const(aside.Errors))
                messages.ShowError(text);
            for (const QString& text : std::as_const(aside.Warnings))
                if (!text.startsWith(QLatin1String("The dataset location ")))
                    messages.ShowWarning(text);
            const QString restored = form.RestoreData() ? form.DataFolder() : QString();
            g.CurrentDataset = !restored.isEmpty() && QFileInfo(restored).isDir() ? restored : g.LastDataset;
            s.RestoreName = restoreName;
        }
    }
    openFilters();
    SaveSettings(g, messages);
    m_main.Dataset().OpenDataset();
    m_main.UpdateMainMenus();
}
