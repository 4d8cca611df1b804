#pragma once

#include "core/model/EQvError.h"
#include "core/model/TDataModule.h"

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
    bool NewDataset(const QString& root, const QString& name);
    static QString CheckOpenDatasetFolder(const QString& folder);
    bool OpenDatasetFolder(const QString& folder);
    // "Save Dataset As": copies the open dataset into the folder and continues there. The user
    // is asked to confirm when the folder already holds a dataset. Refused: the message was
    // shown and nothing changed (the same folder, or the user said no); Failed: the copy failed.
    enum class TSaveAsResult { Saved, Refused, Failed };
    TSaveAsResult SaveDatasetAs(const QString& target);

    // Drops a trailing separator from a folder text longer than three characters.
    static QString TrimFolderText(const QString& text);

private:
    void freeModules();
    // The steps of opening; false when the user stopped them (login, version).
    bool openSteps(const QString& folder);
    void runScript(const QString& name);

    TQVGlobals& m_g;
    TUserMessages& m_messages;
    TdmDatabase& m_db;
    std::vector<std::unique_ptr<TDataModule>> m_modules;
};
