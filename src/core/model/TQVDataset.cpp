/*
 * Opens, creates, copies and closes datasets. A dataset is a folder whose settings record tells
 * whether its tables lie in a file there or on a server. OpenDataset drives openSteps: connect,
 * make the users module, log in, check the version, then create the other modules and run upgrade
 * scripts; when a step fails, all is put back to closed. The folder and the open flag are shared
 * with the rest of the program through the globals, so NewDataset, OpenDatasetFolder and both
 * copying methods set CurrentDataset only after CloseDataset, which clears it. Copies are written
 * completely before the program moves on to them.
 */
#include "core/model/TQVDataset.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TDatasetCopy.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TRestore.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <QFileInfo>
#include <cstdlib>
#include <cxxabi.h>
#include <optional>

namespace {

// After a copy was written: the open dataset closes and the program goes on in the copy.
TQVDataset::TSaveAsResult continueAt(TQVDataset& dataset, TQVGlobals& g, const QString& target) {
    // The managers may refuse to close. The copy then exists on disk, but the source dataset stays
    // open and the result is Failed.
    if (!dataset.CloseDataset())
        return TQVDataset::TSaveAsResult::Failed;
    // Set only now, because CloseDataset clears CurrentDataset and stores the old folder as
    // LastDataset.
    g.CurrentDataset = target;
    dataset.OpenDataset();
    return TQVDataset::TSaveAsResult::Saved;
}

} // namespace

TQVDataset::TQVDataset(TQVGlobals& globals, TUserMessages& messages, TdmDatabase& database)
    : m_g(globals), m_messages(messages), m_db(database) {}

// Frees the modules explicitly, so that the users module goes last here too; destroying the vector
// by itself would not promise that order.
TQVDataset::~TQVDataset() {
    freeModules();
}

bool TQVDataset::IsOpen() const {
    return m_g.DatasetOpen;
}

// The argument is a type name as the compiler encodes it, so "11TDataModule" gives "TDataModule".
// When demangling fails, the encoded name is shown as it stands. The demangled buffer comes from
// malloc, hence free and not delete; free accepts the null pointer of a failed call.
QString TQVDataset::MissingModuleMessage(const char* mangledClassName) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangledClassName, nullptr, nullptr, &status);
    const QString className = QString::fromLatin1(status == 0 && name ? name : mangledClassName);
    std::free(name);
    return QCoreApplication::translate("TQVDataset", "The tables of this dataset are not open (%1).")
        .arg(className);
}

// The dataset keeps ownership: the pointer is valid only until freeModules runs, on closing or
// after a failed opening. Null means that no module of that name is loaded, which is also the case
// while no dataset is open.
TDataModule* TQVDataset::Module(const QString& name) const {
    for (const auto& m : m_modules)
        if (m->ModuleName() == name)
            return m.get();
    return nullptr;
}

void TQVDataset::freeModules() {
    // Subsystem modules in their order, the users module last.
    if (!m_modules.empty()) {
        // openSteps puts the users module in first, so with a UsersFactory set it is the front
        // element. It is moved out, the others are freed from index 1 on, and it goes last: users,
        // A, B are freed as A, B, users. Without the factory the loop starts at 0.
        std::unique_ptr<TDataModule> users;
        if (UsersFactory && m_modules.front() && m_modules.size() >= 1)
            users = std::move(m_modules.front());
        for (size_t i = users ? 1 : 0; i < m_modules.size(); ++i)
            m_modules[i].reset();
        users.reset();
        m_modules.clear();
    }
}

// Takes the folder from CurrentDataset, which the caller must have set. Returns true only when
// every step of openSteps succeeded; otherwise CurrentDataset is empty again and the database is
// closed.
bool TQVDataset::OpenDataset() {
    // A copy, because CurrentDataset is cleared on failure while the DamagedData handler still
    // needs the folder.
    const QString folder = m_g.CurrentDataset;
    bool opened = false;
    std::optional<EQvDamagedData> damaged;
    try {
        opened = openSteps(folder);
    } catch (const EQvDamagedData& e) {
        // Only kept here and dealt with after the cleanup, so that the handler finds the dataset
        // closed and can replace its files.
        damaged = e;
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
    if (!opened) {
        // Half opened (an error, a refused login, a version this program cannot open): as closed.
        freeModules();
        // The modules were made on this database, so they are freed before it closes.
        m_db.Close();
        m_g.CurrentDataset.clear();
        m_g.DatasetOpen = false;
        if (DatasetChanged)
            DatasetChanged();
        // Nothing was changed in a damaged file; the user may rebuild it or restore a backup.
        if (damaged) {
            if (DamagedData)
                DamagedData(folder, *damaged);
            else
                m_messages.ShowError(damaged->Message());
        }
        return false;
    }
    // Set before the callbacks, so that the managers they reopen find IsOpen true.
    m_g.DatasetOpen = true;
    if (ReopenManagers)
        ReopenManagers();
    if (DatasetChanged)
        DatasetChanged();
    return true;
}

// The order matters. The users module must exist before Login and be the first in the list for
// freeModules; the login comes before the version check, so a refused user never sets off a backup
// or an upgrade. False means a refusal, for which OpenDataset shows no message of its own; errors
// are thrown.
bool TQVDataset::openSteps(const QString& folder) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw EQvError(QStringLiteral("Folder does not exist"));
    QString sealed;
    const TServerLocation server = TServerLocation::OfFolder(folder, m_g.AppDataFolder, &sealed);
    // A problem with the stored password is only logged. The opening goes on, and openServer can
    // ask for the password if the server then refuses the login.
    if (!sealed.isEmpty())
        TLog::Error(QStringLiteral("Reading the server password"), sealed);
    if (server.IsSet()) {
        if (!openServer(folder, server))
            return false;
    } else {
        // The working folder stays the program's (every path into the dataset is whole, and
        // nothing the process leaves behind lands among the data). A dataset whose data file
        // went (deleted, or a restore stopped while swapping files) is not opened as a new,
        // empty one.
        const QString file = TdmDatabase::DatabaseFileName(folder);
        if (!QFileInfo::exists(file) && WasDataset(folder))
            throw EQvDamagedData::Missing(file);
        m_db.OpenDataset(folder);
    }
    if (UsersFactory)
        m_modules.push_back(UsersFactory(m_db, m_g));
    if (Login && !Login())
        return false;
    // Done after Login, so that the session gets the LastUser as it stands once the login is over.
    if (TDatasetSession* session = m_db.Session())
        session->SetUser(m_g.LastUser);
    if (!CheckDatasetVersion())
        return false;
    CreateDataModules();
    return true;
}

// The location is taken by value: a password entered during the attempts changes this copy alone
// until rememberServer stores it.
bool TQVDataset::openServer(const QString& folder, TServerLocation server) {
    for (int attempt = 0;; ++attempt) {
        try {
            m_db.OpenServerDataset(folder, server);
            break;
        } catch (const EQvDbError& e) {
            // Only a refused login is worth another question; other failures go straight to the
            // caller. Attempts 0, 1 and 2 may each ask for a password, and attempt 3 throws, which
            // makes at most four connections and three questions.
            if (e.Kind() != TDbFailure::Login || !AskServerPassword || attempt == 3)
                throw;
            if (!AskServerPassword(server))
                return false;
        }
    }
    // The record is rewritten only when the password that worked differs from the stored one, so
    // an ordinary opening leaves the file alone.
    if (server.Password != TServerLocation::OfFolder(folder, m_g.AppDataFolder).Password)
        rememberServer(folder, server);
    return true;
}

// Loads the record before writing, so that its other entries survive. Write changes the record in
// memory and UpdateFile puts it on disk; a failure of either is thrown.
void TQVDataset::rememberServer(const QString& folder, const TServerLocation& server) {
    TIniFile record(JoinPath(folder, QLatin1String(TQVGlobals::DatasetSettingsFile)));
    QString error;
    if (!record.Load())
        throw EQvError(record.ErrorString());
    if (!server.Write(record, m_g.AppDataFolder, &error))
        throw EQvError(error);
    if (!record.UpdateFile())
        throw EQvError(record.ErrorString());
}

// Keeps a folder from having both a data file of its own and a record naming a server, since
// openSteps would follow the server and pass over the file. Throws, so callers run it inside their
// try blocks.
void TQVDataset::checkNoFileDataset(const QString& folder) {
    if (TdmDatabase::FolderHoldsData(folder))
        throw EQvError(QCoreApplication::translate(
                           "TQVDataset", "The folder %1 keeps a dataset of its own in a file. Choose another "
                                         "folder for the dataset on the server, or copy this one there "
                                         "with File > Copy Dataset to Server.")
                           .arg(folder));
}

// Returns an empty text when the server can be used, otherwise the reason it cannot. Incomplete
// details are reported without connecting. It works on a database object of its own, so an open
// dataset is not disturbed. holdsData may be null and is set only after a connection was made.
QString TQVDataset::TestServer(const TServerLocation& server, bool* holdsData) {
    const QString missing = server.Check();
    if (!missing.isEmpty())
        return missing;
    try {
        TDatabase db(QStringLiteral("qv_server_test"));
        db.OpenServer(server.ConnectionText());
        if (holdsData)
            *holdsData = db.TableExists(QLatin1String(TdmDatabase::PeopleTable));
        db.Close();
    } catch (const EQvError& e) {
        return e.Message();
    }
    return QString();
}

// Tells a folder that has held a dataset from a new one: either a program version is recorded, or
// staging folders of a restore are still there. openSteps relies on this to report a missing data
// file instead of creating an empty one.
bool TQVDataset::WasDataset(const QString& folder) {
    TIniFile record(JoinPath(folder, QLatin1String(TQVGlobals::DatasetSettingsFile)));
    return (record.Load() &&
            !record.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer")).isEmpty()) ||
           !TRestore::StagingFolders(folder).isEmpty();
}

bool TQVDataset::CheckDatasetVersion() {
    const QString folder = m_g.CurrentDataset;
    const bool hasData = m_db.TableExists(QLatin1String(TdmDatabase::PeopleTable));
    const QString recordFile = JoinPath(folder, QLatin1String(TQVGlobals::DatasetSettingsFile));
    const bool hasRecord = QFileInfo::exists(recordFile);
    TIniFile record(recordFile);
    record.Load();
    const TVersion d = ParseVersion(record.ReadString(QStringLiteral("Data"), QStringLiteral("ProgramVer")));
    const TVersion p = m_g.ProgramVersionParts;
    // Keeps the version found in the record, since CreateDataModules chooses its upgrade scripts
    // by it and raises it only once they have run.
    m_g.DatasetVersion = d;

    bool accepted = false;
    bool older = false;
    if (d[0] == 0) {
        // Data without the record of the version that last opened it (the record was lost or
        // not copied): the user may open it all the same, and the record is written anew.
        accepted =
            hasRecord || !hasData ||
            m_messages.Confirm(QStringLiteral("The dataset in %1 holds data, but its file QVDATA.INI, which "
                                              "records the program version that last opened it, is missing "
                                              "or invalid.\nOpen it anyway?")
                                   .arg(folder));
        if (!accepted)
            return false;
    } else if (d[0] < p[0]) {
        accepted = older = true;
    } else if (d[0] > p[0]) {
        accepted = false;
    } else if (d[1] > p[1]) {
        accepted = false;
    } else if (d[1] < p[1]) {
        accepted = older = true;
    } else {
        accepted = true;
        older = d[2] < p[2] || (d[2] == p[2] && d[3] < p[3]);
    }
    if (!accepted) {
        if (hasRecord && d[0] != 0)
            m_messages.ShowError(
                QStringLiteral("Unable to open dataset in ") + folder +
                QStringLiteral("\nIt appears this dataset was opened by a later version of the program"
                               "\nProgram version: ") +
                m_g.ProgramVersion + QStringLiteral(" Dataset version: ") + FormatVersion(d));
        else
            m_messages.ShowError(
                QStringLiteral("Unable to open dataset in ") + folder +
                QStringLiteral("\nThe file QVData.ini is missing or invalid\nProgram version: ") +
                m_g.ProgramVersion);
        return false;
    }
    // The backup is made before CreateDataModules changes any table, and only if there is data to
    // lose. A failed backup is logged and does not stop the opening.
    if (older && hasData && SilentBackup) {
        const QString backups = JoinPath(folder, QStringLiteral("Backups"));
        QDir().mkpath(backups);
        const QString archive = JoinPath(backups, BackupStamp(m_g.ProductPrefix) + QStringLiteral(".zip"));
        try {
            if (!SilentBackup(archive))
                TLog::Error(QStringLiteral("Silent backup failed"), archive);
        } catch (const EQvError& e) {
            TLog::Error(QStringLiteral("Silent backup failed"), e.Message());
        }
    }
    return true;
}

// A missing script throws, which ends the opening before the new version is recorded.
void TQVDataset::runScript(const QString& name) {
    const QString path = JoinPath(JoinPath(m_g.ProgramFolder, QStringLiteral("SQL")), name);
    if (!QFileInfo::exists(path))
        throw EQvError(QStringLiteral("The upgrade script %1 is missing.").arg(path));
    m_db.RunSqlScript(path);
}

// Brings the tables up to the program's version. The version goes into the dataset's record only
// after the scripts and the modules' tables succeeded, so an upgrade that stopped with an error is
// tried again at the next opening.
void TQVDataset::CreateDataModules() {
    const TVersion d = m_g.DatasetVersion;
    // Runs for versions 1.0 to 1.3, before the modules look at their tables.
    if (d[0] == 1 && d[1] < 4 && !m_db.IsReadOnly())
        runScript(QStringLiteral("UpgradeTables.sql"));
    for (const TModuleFactory& factory : ModuleFactories) {
        m_modules.push_back(factory(m_db, m_g));
        if (m_db.IsReadOnly()) {
            m_modules.back()->CreateTables(); // checks only
            continue;
        }
        // Two workstations opening a new dataset at once: the second waits and then finds the
        // tables made, instead of making them again.
        TTransaction tx(m_db);
        m_modules.back()->CreateTables();
        tx.Commit();
    }
    // A read-only dataset stops here: no update script is run and no version is recorded, but its
    // settings are still loaded.
    if (m_db.IsReadOnly()) {
        LoadDatasetSettings(m_g, m_messages);
        m_messages.ShowInformation(
            QStringLiteral("The dataset in %1 is read-only: its records can be looked at, "
                           "but nothing can be changed or added.")
                .arg(m_g.CurrentDataset));
        return;
    }
    // Compared as text, as the record has always been compared.
    if (FormatVersion3(d) < QStringLiteral("1.5.0")) {
        runScript(QStringLiteral("QV150Update.sql"));
        m_db.RefreshStatistics();
    }

    TIniFile settings(m_g.SettingsFileName());
    // Failing to load the program's own settings is passed over, whereas the dataset's record
    // below must be written or the opening fails.
    if (settings.Load()) {
        settings.WriteString(QStringLiteral("Data"), QStringLiteral("ProgramVer"), m_g.ProgramVersion);
        settings.UpdateFile();
    }
    TIniFile record(JoinPath(m_g.CurrentDataset, QLatin1String(TQVGlobals::DatasetSettingsFile)));
    if (!record.Load())
        throw EQvError(record.ErrorString());
    record.WriteString(QStringLiteral("Data"), QStringLiteral("ProgramVer"), m_g.ProgramVersion);
    if (!record.UpdateFile())
        throw EQvError(record.ErrorString());
    m_g.DatasetVersion = m_g.ProgramVersionParts;
    LoadDatasetSettings(m_g, m_messages);
    m_g.DatasetSettings.ProgramVer = m_g.ProgramVersion;
}

bool TQVDataset::CloseDataset() {
    // Nothing open: nothing to record, so the windows recorded at the last closing (and the
    // last dataset) are kept for the next opening.
    if (!m_g.DatasetOpen && !m_db.IsOpen())
        return true;
    // Asked first, while the modules and the database are still there. A refusal leaves the
    // dataset open.
    if (RememberAndCloseManagers && !RememberAndCloseManagers())
        return false;
    // Read before the database closes, because the answer is needed afterwards.
    const bool readOnly = m_db.IsReadOnly();
    if (m_db.IsOpen()) {
        freeModules();
        m_db.Close();
    }
    m_g.LastDataset = m_g.CurrentDataset;
    SaveSettings(m_g, m_messages);
    // Must come before CurrentDataset is cleared, as the settings belong to that folder. A
    // read-only dataset gets nothing written.
    if (!m_g.CurrentDataset.isEmpty() && !readOnly)
        SaveDatasetSettings(m_g, m_messages);
    m_g.DatasetOpen = false;
    m_g.CurrentDataset.clear();
    if (DatasetChanged)
        DatasetChanged();
    return true;
}

QString TQVDataset::TrimFolderText(const QString& text) {
    QString t = text.trimmed();
    // Removes one closing separator but leaves short roots whole: "C:\" has 3 characters and
    // stays, while "C:\Data\" becomes "C:\Data".
    if (t.size() > 3 && (t.endsWith(QLatin1Char('/')) || t.endsWith(QLatin1Char('\\'))))
        t.chop(1);
    return t;
}

QString TQVDataset::CheckNewDatasetRoot(const QString& root) {
    const QString r = TrimFolderText(root);
    if (r.isEmpty() || !QFileInfo(r).isDir())
        return QStringLiteral("Root folder does not exist");
    return QString();
}

bool TQVDataset::NewDataset(const QString& root, const QString& name, const TServerLocation& server) {
    const QString r = TrimFolderText(root);
    if (!CheckNewDatasetRoot(r).isEmpty()) {
        m_messages.ShowError(CheckNewDatasetRoot(r));
        return false;
    }
    const QString cleanName = name.trimmed();
    // Without a name the root itself becomes the dataset's folder.
    const QString folder = cleanName.isEmpty() ? r : JoinPath(r, cleanName);
    return openAt(folder, server, [&]() {
        // The result of mkdir is not needed: if there is no folder afterwards, openSteps reports
        // that it does not exist.
        if (!cleanName.isEmpty())
            QDir(r).mkdir(cleanName);
    });
}

// Shared by NewDataset and OpenDatasetFolder. A server that refuses leaves the present dataset
// open; a failure after CloseDataset leaves none open. Without a server given, the folder's own
// record decides where the tables are.
bool TQVDataset::openAt(const QString& folder, const TServerLocation& server,
                        const std::function<void()>& makeFolder) {
    if (server.IsSet()) {
        // Nothing is written before the server has let the program in.
        const QString refused = TestServer(server);
        if (!refused.isEmpty()) {
            m_messages.ShowError(refused);
            return false;
        }
    }
    if (!CloseDataset())
        return false;
    try {
        if (makeFolder)
            makeFolder();
        if (server.IsSet()) {
            checkNoFileDataset(folder);
            // Must precede OpenDataset, which learns of the server only by reading this record.
            rememberServer(folder, server);
        }
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return false;
    }
    m_g.CurrentDataset = folder;
    return OpenDataset();
}

QString TQVDataset::CheckOpenDatasetFolder(const QString& folder) {
    const QString f = TrimFolderText(folder);
    if (f.isEmpty() || !QFileInfo(f).isDir())
        return QStringLiteral("Folder does not exist");
    return QString();
}

bool TQVDataset::OpenDatasetFolder(const QString& folder, const TServerLocation& server) {
    const QString f = TrimFolderText(folder);
    if (!CheckOpenDatasetFolder(f).isEmpty()) {
        m_messages.ShowError(CheckOpenDatasetFolder(f));
        return false;
    }
    return openAt(f, server, {});
}

TQVDataset::TSaveAsResult TQVDataset::SaveDatasetAs(const QString& targetText) {
    const QString target = TrimFolderText(targetText);
    // Compared as absolute paths too, so that a relative spelling of the open folder is also
    // caught.
    if (target == m_g.CurrentDataset ||
        QFileInfo(target).absoluteFilePath() == QFileInfo(m_g.CurrentDataset).absoluteFilePath()) {
        m_messages.ShowError(
            QStringLiteral("You cannot save the dataset to the same folder as the current dataset"));
        return TSaveAsResult::Refused;
    }
    if (m_db.OnServer()) // a dataset on a server is saved as a copy into a file
        return CopyDataset(target, {});
    if (QFileInfo::exists(TdmDatabase::DatabaseFileName(target)) &&
        !m_messages.Confirm(QStringLiteral("There appears to be dataset files in the selected folder.\n"
                                           "Are you sure you want to save here?")))
        return TSaveAsResult::Refused;
    if (!QFileInfo(target).isDir())
        QDir().mkdir(target);
    const QString source = TdmDatabase::DatabaseFileName(m_g.CurrentDataset);
    const QString copy = TdmDatabase::DatabaseFileName(target);
    // The file being copied at the moment, named in the error message if a step fails.
    QString current = source;
    try {
        // A consistent copy of the live database, written beside the target and then moved
        // into place, so that a failed copy leaves the target folder as it was.
        const QString temp = copy + QStringLiteral(".part");
        QFile::remove(temp);
        m_db.CopyTo(temp);
        // QFile::rename does not overwrite, so the old file has to go first. Its -wal and -shm
        // files go with it, since SQLite would otherwise take them for the new database's log.
        QFile::remove(copy);
        QFile::remove(copy + QStringLiteral("-wal"));
        QFile::remove(copy + QStringLiteral("-shm"));
        if (!QFile::rename(temp, copy))
            throw EQvError(QStringLiteral("Unable to create %1").arg(copy));
        current = JoinPath(m_g.CurrentDataset, QLatin1String(TQVGlobals::DatasetSettingsFile));
        // Writes the present settings to disk first, so that the record copied next is up to date.
        SaveDatasetSettings(m_g, m_messages);
        if (QFileInfo::exists(current)) {
            const QString to = JoinPath(target, QLatin1String(TQVGlobals::DatasetSettingsFile));
            QFile::remove(to);
            QFile in(current);
            if (!in.copy(to))
                throw EQvError(in.errorString());
        }
    } catch (const EQvError& e) {
        m_messages.ShowError(QStringLiteral("Unable to save dataset to new location\nFilename: ") + current +
                             QStringLiteral("\nCopying to: ") + target + QStringLiteral("\nException: ") +
                             e.Message());
        return TSaveAsResult::Failed;
    }
    return continueAt(*this, m_g, target);
}

// Copies table by table through TDatasetCopy, so source and target may each be a file or a server.
// Refused means that a check or the user stopped it beforehand, Failed that an error or a
// cancellation ended it.
TQVDataset::TSaveAsResult TQVDataset::CopyDataset(const QString& targetText, const TServerLocation& server,
                                                  const TCopyProgress& progress) {
    auto tr = [](const char* text) { return QCoreApplication::translate("TQVDataset", text); };
    m_copied.clear();
    const QString target = TrimFolderText(targetText);
    if (!m_g.DatasetOpen)
        return TSaveAsResult::Refused;
    if (target.isEmpty() ||
        QFileInfo(target).absoluteFilePath() == QFileInfo(m_g.CurrentDataset).absoluteFilePath()) {
        m_messages.ShowError(tr("Choose a folder for the copy other than the open dataset's."));
        return TSaveAsResult::Refused;
    }
    if (server.IsSet()) {
        const QString refused = TestServer(server);
        if (!refused.isEmpty()) {
            m_messages.ShowError(refused);
            return TSaveAsResult::Refused;
        }
    }
    const QString file = TdmDatabase::DatabaseFileName(target);
    if (!server.IsSet() && QFileInfo::exists(file) &&
        !m_messages.Confirm(
            tr("The folder %1 holds a dataset already. Replace it with the copy?").arg(target)))
        return TSaveAsResult::Refused;
    const QString part = file + QStringLiteral(".part");
    try {
        if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
            throw EQvError(tr("Unable to create the folder %1").arg(target));
        if (server.IsSet())
            checkNoFileDataset(target);
        TDatabase to(QStringLiteral("qv_copy_target"));
        if (server.IsSet()) {
            to.OpenServer(server.ConnectionText());
            // Only the connected database can tell whether it holds tables, so this question comes
            // later than the one for a file, and before the copying starts.
            const QStringList held = TDatasetCopy::TablesInTarget(m_db, to);
            if (!held.isEmpty() &&
                !m_messages.Confirm(QCoreApplication::translate("TQVDataset",
                                                                "The database %1 holds a dataset already "
                                                                "(%n table(s)). Replace it with the copy?",
                                                                nullptr, static_cast<int>(held.size()))
                                        .arg(server.Describe())))
                return TSaveAsResult::Refused;
        } else {
            QFile::remove(part);
            to.OpenFile(part);
        }
        m_copied = TDatasetCopy::Copy(m_db, to, progress);
        // Closed before the renaming, so that the file is complete and no longer held open.
        to.Close();
        if (!server.IsSet()) {
            QFile::remove(file + QStringLiteral("-wal"));
            QFile::remove(file + QStringLiteral("-shm"));
            // An existing dataset is removed only now, when its replacement lies finished beside
            // it.
            if (QFileInfo::exists(file) && !QFile::remove(file))
                throw EQvError(tr("Unable to replace %1").arg(file));
            if (!QFile::rename(part, file))
                throw EQvError(tr("Unable to create %1").arg(file));
        }
        // The dataset's settings go with it; where its tables are now is the copy's own.
        SaveDatasetSettings(m_g, m_messages);
        TIniFile record(JoinPath(m_g.CurrentDataset, QLatin1String(TQVGlobals::DatasetSettingsFile)));
        record.Load();
        // The source may itself be on a server; without this, a copy into a file would still name
        // that server and be opened there.
        TServerLocation::Erase(record);
        QString error;
        if (server.IsSet() && !server.Write(record, m_g.AppDataFolder, &error))
            throw EQvError(error);
        // The record was loaded from the source folder. Changing its file name before UpdateFile
        // sends the changes to the target and leaves the source's record as it was.
        record.SetFileName(JoinPath(target, QLatin1String(TQVGlobals::DatasetSettingsFile)));
        if (!record.UpdateFile())
            throw EQvError(record.ErrorString());
    } catch (const EQvError& e) {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-wal"));
        QFile::remove(part + QStringLiteral("-shm"));
        m_copied.clear();
        // Stopping the copy arrives as an exception as well, but is told to the user as
        // information and not as an error.
        if (dynamic_cast<const EQvCancelled*>(&e))
            m_messages.ShowInformation(tr("The copy was stopped; nothing was copied."));
        else
            m_messages.ShowError(tr("Unable to copy the dataset to %1:\n%2")
                                     .arg(server.IsSet() ? server.Describe() : target, e.Message()));
        return TSaveAsResult::Failed;
    }
    return continueAt(*this, m_g, target);
}

// Moves a restored data file onto the server its folder belongs to. A failed copy is remembered as
// text and thrown only at the end, once the folder names the server again and the file has been
// set aside.
void TQVDataset::PutRestoredOnServer(const QString& folder, const TServerLocation& server) {
    const QString file = TdmDatabase::DatabaseFileName(folder);
    const QString aside = file + QStringLiteral(".restored");
    QString failure;
    try {
        // Both databases live inside the try block, so they are gone before the file is renamed
        // below.
        TDatabase restored(QStringLiteral("qv_restored"));
        restored.OpenFile(file);
        TDatabase target(QStringLiteral("qv_restore_target"));
        target.OpenServer(server.ConnectionText());
        TDatasetCopy::Copy(restored, target);
    } catch (const EQvError& e) {
        failure = e.Message();
    }
    // The folder goes on naming the server whatever came of the copy.
    rememberServer(folder, server);
    // An earlier .restored file would make the rename fail. Moving the data file away leaves the
    // folder without a file dataset beside its server record.
    QFile::remove(aside);
    QFile::rename(file, aside);
    QFile::remove(file + QStringLiteral("-wal"));
    QFile::remove(file + QStringLiteral("-shm"));
    if (!failure.isEmpty())
        throw EQvError(QCoreApplication::translate(
                           "TQVDataset", "The backup could not be copied onto the server %1:\n%2\nThe "
                                         "dataset on the server is as it was; the restored data is kept "
                                         "in %3.")
                           .arg(server.Describe(), failure, aside));
}
