#pragma once

#include "core/model/EQvError.h"
#include "core/model/TDataModule.h"
#include "core/model/TServerLocation.h"
#include "core/model/TTableCopy.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <typeinfo>

class TQVGlobals;
class TUserMessages;
class EQvDamagedData;
class TdmDatabase;

// The life of a dataset: opening (users, login, database, version check, modules), closing,
// and the File menu's New, Open and Save As as operations the windows call.
class TQVDataset {
public:
    using TModuleFactory = std::function<std::unique_ptr<TDataModule>(TdmDatabase&, TQVGlobals&)>;

    TQVDataset(TQVGlobals& globals, TUserMessages& messages, TdmDatabase& database);
    ~TQVDataset();

    // The users module, made before the login; then the subsystem modules in their order.
    TModuleFactory UsersFactory;
    QVector<TModuleFactory> ModuleFactories;

    // Hooks the windows and later services supply.
    std::function<bool()> Login;                              // true when the user logged in
    std::function<bool(const QString& archive)> SilentBackup; // true when the archive was written
    std::function<bool()> RememberAndCloseManagers; // false: a window kept a record it could not save
    std::function<void()> ReopenManagers;
    std::function<void()> DatasetChanged; // the main window updates itself
    // The server refused the login of a dataset kept there: the window asks for the password
    // (false: the user gave up). A password that worked is sealed into the dataset's settings.
    std::function<bool(TServerLocation& server)> AskServerPassword;
    // The dataset's data file is damaged: the window offers to rebuild it or to restore a backup.
    std::function<void(const QString& folder, const EQvDamagedData& damage)> DamagedData;

    bool OpenDataset();
    // False when a manager window could not be closed; the dataset then stays open.
    bool CloseDataset();
    // Whether the folder held a dataset: its record of the version names one, or a restore
    // left its work there.
    static bool WasDataset(const QString& folder);
    bool CheckDatasetVersion();
    void CreateDataModules();
    bool IsOpen() const;

    // The modules of the open dataset, users first.
    const std::vector<std::unique_ptr<TDataModule>>& Modules() const { return m_modules; }
    TDataModule* Module(const QString& name) const;
    // The open module of that class, or null.
    template <class T> T* Find() const {
        for (const auto& m : m_modules)
            if (auto* module = dynamic_cast<T*>(m.get()))
                return module;
        return nullptr;
    }
    // The open module of that class; throws EQvError naming it (or with the caller's message)
    // when the dataset does not have it open.
    template <class T> T& Require(const QString& missing = QString()) const {
        if (auto* module = Find<T>())
            return *module;
        throw EQvError(missing.isEmpty() ? MissingModuleMessage(typeid(T).name()) : missing);
    }
    static QString MissingModuleMessage(const char* mangledClassName);

    // "New Dataset": an empty message when the root can be used, else the refusal.
    static QString CheckNewDatasetRoot(const QString& root);
    // Closes the open dataset and opens (creating its tables) root/name.
    // With a server: the dataset's tables are kept in that database, the folder keeps its
    // settings; the connection is tried before anything is written.
    bool NewDataset(const QString& root, const QString& name, const TServerLocation& server = {});
    static QString CheckOpenDatasetFolder(const QString& folder);
    bool OpenDatasetFolder(const QString& folder, const TServerLocation& server = {});
    // Tries a server: empty when the program can log in there, else why not. holdsData tells
    // whether the database holds a dataset already.
    static QString TestServer(const TServerLocation& server, bool* holdsData = nullptr);
    // "Save Dataset As": copies the open dataset into the folder and continues there. The user
    // is asked to confirm when the folder already holds a dataset. Refused: the message was
    // shown and nothing changed (the same folder, or the user said no); Failed: the copy failed.
    enum class TSaveAsResult { Saved, Refused, Failed };
    TSaveAsResult SaveDatasetAs(const QString& target);
    // "Copy Dataset to Server..." (a server given) and "Copy Dataset from Server..." (none): the
    // open dataset copied table by table into the server's database, or into a file in the
    // target folder, compared table by table, and continued there; the dataset copied from
    // stays as it was. A database on the server that holds a dataset already is replaced only
    // when the user agrees. progress: false stops the copy (the target is then as it was).
    using TCopyProgress = std::function<bool(int percent)>;
    TSaveAsResult CopyDataset(const QString& target, const TServerLocation& server,
                              const TCopyProgress& progress = {});
    // What the last CopyDataset found in each table.
    const QVector<TTableSum>& CopiedTables() const { return m_copied; }

    // A backup restored into the folder of a dataset kept on a server: the restored data file is
    // copied onto the server (compared table by table, replacing what was there), and the folder
    // names the server again; the restored file is kept beside it as "QVData.db.restored".
    // Throws EQvError when the copy fails: the server then holds what it held before, and the
    // folder still names it.
    void PutRestoredOnServer(const QString& folder, const TServerLocation& server);

    // Drops a trailing separator from a folder text longer than three characters.
    static QString TrimFolderText(const QString& text);

private:
    void freeModules();
    // The steps of opening; false when the user stopped them (login, version).
    bool openSteps(const QString& folder);
    bool openServer(const QString& folder, TServerLocation server);
    // Closes the open dataset and opens the one in folder, on the server when one is given
    // (named in the folder's settings once it let the program in).
    bool openAt(const QString& folder, const TServerLocation& server,
                const std::function<void()>& makeFolder);
    // Names the server in the folder's settings (the password sealed). Throws EQvError.
    void rememberServer(const QString& folder, const TServerLocation& server);
    // Refuses a folder that keeps a dataset of its own in a file (EQvError).
    static void checkNoFileDataset(const QString& folder);
    void runScript(const QString& name);

    TQVGlobals& m_g;
    TUserMessages& m_messages;
    TdmDatabase& m_db;
    std::vector<std::unique_ptr<TDataModule>> m_modules;
    QVector<TTableSum> m_copied;
};
