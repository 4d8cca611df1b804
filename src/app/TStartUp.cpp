/*
 * Builds the program's objects in order of dependence, runs the message loop and takes everything
 * down again in reverse. Folders and settings come first, then the database, the dataset on top of
 * it, the main form on top of both, and last the command objects that hang on the main form. The
 * form and the dataset call back through lambdas that capture this object, so it must outlive
 * them.
 */
#include "app/TStartUp.h"

#include "app/QVDataModules.h"
#include "app/QVManagers.h"
#include "app/QVSampleDataset.h"
#include "app/TBackupCommands.h"
#include "app/TSupportCommands.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TFileModes.h"
#include "core/model/TQVDataset.h"
#include "core/model/TSLog.h"
#include "core/model/TdmDatabase.h"
#include "core/model/TdmUsers.h"
#include "core/ui/TLoginForm.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TSplashForm.h"
#include "people/ui/TSelectListForm.h"
#include "shared/model/TdmFilters.h"

#include <QApplication>
#include <QDir>

// Defaulted here and not in the header, because the unique_ptr members point to classes that are
// only declared there, and destroying them needs the full types.
TStartUp::TStartUp() = default;
TStartUp::~TStartUp() = default;

int TStartUp::Run() {
    TFileModes::ProtectProcess();
    // Program-wide values; the program works from its own folder.
    InitProgramValues(m_globals, QCoreApplication::applicationDirPath(), QDir::tempPath());
    QDir::setCurrent(m_globals.ProgramFolder);

    // The settings are loaded before the log is opened, so the log-file switch among them is
    // already known to OpenLog.
    InitFolders(m_globals, m_messages);
    LoadSettings(m_globals, m_messages);
    OpenLog(m_globals);

    QApplication::setApplicationName(m_globals.ProgramTitle);
    // No display name: the desktop would add it to every title, and the frame's title already
    // names the program ("Quorvel - [Equipping Manager]").
    QApplication::setOrganizationName(QLatin1String(TQVGlobals::MakerName));
    QApplication::setApplicationVersion(m_globals.ProgramVersion);

    TSplashScreen splash;
    splash.ShowSplash(m_globals.ProgramTitle, m_globals.ProgramVersion);

    m_database = std::make_unique<TdmDatabase>();
    try {
        // If the constructor throws, m_filters stays null, and the code below has to allow for
        // that.
        m_filters = std::make_unique<TdmFilters>(m_globals);
        if (!m_filters->MovedAside.isEmpty())
            m_messages.ShowWarning(m_filters->MovedAside);
    } catch (const EQvError& e) {
        // The program works without saved filters; windows then simply do not remember theirs.
        TLog::Error(QStringLiteral("Saved filters are not available"), e.Message());
        m_messages.ShowError(e.Message());
    }
    m_dataset = std::make_unique<TQVDataset>(m_globals, m_messages, *m_database);
    InstallDataModules(*m_dataset);
    m_mainForm = std::make_unique<TMainForm>(m_globals, m_messages, *m_dataset, *m_database);
    InstallCommands(*m_mainForm);
    // Takes the owning pointer itself, which is empty when the filters could not be opened.
    m_backupCommands = std::make_unique<TBackupCommands>(*m_mainForm, m_filters);
    m_backupCommands->Install();
    m_supportCommands = std::make_unique<TSupportCommands>(*m_mainForm);
    m_supportCommands->Install();
    m_mainForm->PrepareSampleDataset = [this]() { return EnsureSampleDataset(m_globals, m_messages); };
    // The users module is looked up at each login, not captured. Without it the login counts as
    // refused.
    m_dataset->Login = [this]() {
        auto* users = m_dataset->Find<TdmUsers>();
        if (!users)
            return false;
        TLoginForm login(*users, m_globals, m_messages, m_mainForm.get());
        return login.exec() == QDialog::Accepted;
    };
    // Null tells the form that there are no saved filters in this run.
    m_mainForm->FiltersDatabase = [this]() { return m_filters ? &m_filters->Database() : nullptr; };
    m_mainForm->SelectionListsDialog = [this](QWidget* parent) {
        TSelectListForm dialog(m_globals.Settings.Lists, m_messages, parent);
        dialog.exec();
    };
    m_messages.SetParent(m_mainForm.get());

    splash.HideSplash();
    m_mainForm->show();
    const int rc = QApplication::exec();
    // Each object goes before the ones it refers to: commands, main form, dataset, database. The
    // support commands go first, since their destructor waits for a running version check. The
    // explicit resets also make the destructors run while the log is still open.
    m_supportCommands.reset();
    m_backupCommands.reset();
    m_mainForm.reset();
    m_dataset.reset();
    m_database.reset();
    m_filters.reset();
    CloseLog(m_globals);
    return rc;
}
