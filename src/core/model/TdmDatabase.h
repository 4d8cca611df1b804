#pragma once

#include "core/model/TDatabase.h"
#include "core/model/TDatasetSession.h"
#include "core/model/TServerLocation.h"

#include <memory>

// The database of the open dataset: one SQLite file in the dataset folder, or a database on a
// server that the folder's settings name. It lives from the start of the program to its end and
// is opened on whichever folder is the current dataset.
class TdmDatabase : public TDatabase {
public:
    TdmDatabase();
    // A second connection of its own, for work on another dataset beside the open one.
    explicit TdmDatabase(const QString& connectionName);

    // Opens (creating when missing) the database file of the folder.
    // Also marks the dataset as open in this program (TDatasetSession) until Close.
    void OpenDataset(const QString& folder);
    // Opens the tables of a dataset kept on a server; the folder keeps its settings.
    void OpenServerDataset(const QString& folder, const TServerLocation& server);
    // Whether the open dataset's tables are on a server (else in the folder's file).
    bool OnServer() const { return m_onServer; }
    void Close();
    QString Folder() const { return m_folder; }
    // The mark of this program's having the dataset open; none when closed.
    TDatasetSession* Session() const { return m_session.get(); }

    static QString DatabaseFileName(const QString& folder);
    // A folder holds data when its database holds the people table.
    static bool FolderHoldsData(const QString& folder);

    static constexpr const char* DatabaseFile = "QVData.db";
    static constexpr const char* PeopleTable = "QVPeople";

private:
    QString m_folder;
    bool m_onServer = false;
    std::unique_ptr<TDatasetSession> m_session;
};
