#pragma once

#include "core/model/TDbEngine.h"
#include "core/model/TFieldDef.h"
#include "core/model/TQuery.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class TTable;

// One database and everything the program does with it: the shared SQL routines, the table
// definitions with their two user version numbers, create / alter / repair / optimise, and the
// change counters that keep several table objects on one table in step. The engine underneath
// (TDbEngine) does the storing; nothing here knows which engine it is. Values from users or
// files always travel as bound parameters.
class TDatabase {
public:
    explicit TDatabase(const QString& connectionName);
    virtual ~TDatabase();
    TDatabase(const TDatabase&) = delete;
    TDatabase& operator=(const TDatabase&) = delete;

    // Opens (creating when missing) the database file. Throws EQvError, and EQvDamagedData when
    // the file is not a usable database. Read-only: for looking only (a file or folder this
    // user may not write); nothing is created or changed in it.
    void OpenFile(const QString& fileName, bool readOnly = false);
    // Opens a database on a server; connection: how to reach it (host, port, database, user).
    // Throws EQvError.
    void OpenServer(const QString& connection);
    bool IsReadOnly() const { return m_readOnly; }
    // Rebuilds a damaged file from the rows that can still be read: a new file is made beside
    // it with the same tables, every readable row, the indexes made anew, and takes the damaged
    // file's place; the damaged file is kept beside it (".damaged-<time>"). Empty when the file
    // is sound now, else why it could not be rebuilt (the file then stays as it was). lost: the
    // tables whose rows could be read only in part, with the count read.
    static QString RepairFile(const QString& file, QStringList* lost = nullptr);
    void Close();
    bool IsOpen() const;
    QString FileName() const { return m_fileName; }
    QString ConnectionName() const { return m_connectionName; }
    // The engine of the open database. Throws EQvError when none is open.
    TDbEngine& Engine() const;

    // Shared SQL. Each throws EQvError with the database's message on failure.
    int ExecQuery(const QString& sql, const QVariantList& params = {});
    void RunSqlScript(const QString& path);
    std::unique_ptr<TQuery> PrepareQuery(const QString& sql);
    std::unique_ptr<TQuery> OpenQuery(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid value.
    QVariant ScalarQuery(const QString& sql, const QVariantList& params = {});
    // A query that may only read, for statement text a user wrote. Before anything runs, it is
    // refused with an EQvError that says why when it would change data or tables, attach or
    // detach a database file, run a PRAGMA, begin or end a transaction, load an extension, or
    // when a second statement follows the first (blanks and comments after it are fine). A
    // statement the database cannot read is refused with the database's message. The data is
    // never changed by it.
    std::unique_ptr<TQuery> PrepareReadOnlyQuery(const QString& sql);
    std::unique_ptr<TQuery> OpenReadOnlyQuery(const QString& sql, const QVariantList& params = {});

    // Whether every write is flushed to disk before it returns (on by default).
    bool FlushAfterWrite() const { return m_flush; }
    void SetFlushAfterWrite(bool on);

    // Tables and their definitions.
    bool TableExists(const QString& table) const;
    QStringList TableNames() const;
    void CreateTable(const TTableDef& def);
    bool ReadVersion(const QString& table, int& major, int& minor) const;
    // The stored layout, with the field numbers of the stored fields. Throws when missing.
    TTableDef ReadTableDef(const QString& table) const;
    // Brings the table to the given layout: fields are matched by number (renamed and
    // retyped ones keep their data), fields not mentioned are dropped, new ones are empty,
    // the indexes are replaced. All or nothing.
    void AlterTable(const TTableDef& def);
    void DropTable(const QString& table);

    using TProgress = std::function<void(int percent)>;
    // Checks the table's data and indexes and rebuilds its indexes. Throws with the problems
    // found when they cannot be mended.
    void RepairTable(const QString& table, const TProgress& progress = {});
    // Refreshes the table's statistics; with compact, also rewrites the file without free space.
    void OptimizeTable(const QString& table, bool compact, const TProgress& progress = {});
    // Refreshes the statistics the engine plans its reads by, after much was written.
    void RefreshStatistics();
    // Writes a copy of the whole database, as it stands now, to a new file.
    void CopyTo(const QString& file);

    // Transactions nest: the outermost begins and commits, inner ones use save points.
    void BeginTransaction();
    // A transaction that only reads, every read as of one moment while others go on writing;
    // ended by Commit or Rollback. Inside another transaction it is that one's part.
    void BeginSnapshot();
    void Commit();
    void Rollback();
    bool InTransaction() const { return m_depth > 0; }

    // Counts writes so that table objects know when to re-read their rows.
    quint64 ChangeCount(const QString& table) const;
    // The counter of one table, to be read cheaply as often as wanted.
    const quint64* ChangeCounter(const QString& table);
    void NoteChange(const QString& table);
    // Changes made through SQL statements or by other connections (other program instances).
    quint64 GlobalChangeCount();
    // Saves by other connections only: the bits of GlobalChangeCount from ExternalShift up.
    static constexpr int ExternalShift = 40;
    quint64 ExternalChangeCount();

    void RegisterTable(TTable* table);
    // Lets go of the walks in progress of the table objects on this connection, so that the
    // next read sees what other connections saved meanwhile.
    void ReleaseReaders();
    void UnregisterTable(TTable* table);

    static QString IndexSqlName(const QString& table, const TIndexDef& index);
    // The table's indexes as its definition has them, made or dropped (not its primary key
    // when that is the row number itself).
    void CreateIndexes(const TTableDef& def);
    void DropIndexes(const TTableDef& def);
    // A table or field name as it stands in a statement: in double quotes, quotes doubled.
    static QString QuoteName(const QString& name);
    void SetBusyTimeout(int milliseconds);

    // Work on a database file as a whole, beside whatever connections have it open; none of
    // these creates the file or changes what it holds.
    using TCopyProgress = std::function<bool(int percent)>; // false stops the work
    // Writes a consistent copy of the file, as it stood at one moment, to target (replaced),
    // while other connections may go on using it. Throws EQvError; a copy stopped by progress
    // throws EQvCancelled. A failed copy leaves no target behind.
    static void SnapshotFile(const QString& source, const QString& target,
                             const TCopyProgress& progress = {});
    // Empty when the file passes the database's full integrity check, else what is wrong.
    static QString CheckFileIntegrity(const QString& file);
    // Whether the file begins as every database file of ours does.
    static bool IsDatabaseFile(const QString& file);
    struct TTableVersion {
        QString Name;
        int Major = 0;
        int Minor = 0;
    };
    // The tables of the file with their two user version numbers, by name. Throws EQvError
    // when the file cannot be read or is no database of this program.
    static QVector<TTableVersion> ReadFileTableVersions(const QString& file);
    // The rows of a statement that only reads, run on a database file without opening it as a
    // dataset, each row as its columns' texts. Throws EQvError.
    static QVector<QStringList> ReadFile(const QString& file, const QString& sql);

protected:
    void exec(const QString& sql, const QVariantList& params = {});
    void prepareOpened(const QString& fileName);
    void rebuildOutdatedIndexes();
    void writeMeta(const TTableDef& def);
    std::unique_ptr<TQuery> query(std::unique_ptr<TDbStatement> statement);

private:
    QString m_connectionName;
    QString m_fileName;
    std::unique_ptr<TDbEngine> m_engine;
    bool m_flush = true;
    bool m_readOnly = false;
    int m_depth = 0;
    QHash<QString, std::shared_ptr<quint64>> m_changes;
    quint64 m_sqlChanges = 0;
    QSet<TTable*> m_tables;
};

// Begins a transaction and rolls it back unless Commit() is reached.
class TTransaction {
public:
    explicit TTransaction(TDatabase& db) : m_db(db) { m_db.BeginTransaction(); }
    ~TTransaction() {
        if (!m_done)
            try {
                m_db.Rollback();
            } catch (...) {
            }
    }
    void Commit() {
        m_db.Commit();
        m_done = true;
    }

private:
    TDatabase& m_db;
    bool m_done = false;
};
