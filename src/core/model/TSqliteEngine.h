#pragma once

#include "core/model/TDbEngine.h"

#include <QTimer>
#include <functional>
#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// The embedded engine: one database file, opened by the program itself. Texts are compared
// and ordered with the program's own case-insensitive collation and LIKE, registered on every
// connection; other program instances on the same file read while one writes (write-ahead
// log), and their saves show in ExternalChangeCount.
class TSqliteEngine : public TDbEngine {
public:
    // What the engine asks of the database above it: whether a transaction is open, and to let
    // go of the walks in progress (they hold an older state of the file).
    struct THost {
        std::function<bool()> InTransaction;
        std::function<void()> ReleaseReaders;
    };

    // Opens (creating when missing, unless read-only) the file. Throws EQvDbError; a file that
    // is not a database or is damaged fails with TDbFailure::Damaged.
    TSqliteEngine(const QString& file, bool readOnly, THost host);
    ~TSqliteEngine() override;
    TSqliteEngine(const TSqliteEngine&) = delete;
    TSqliteEngine& operator=(const TSqliteEngine&) = delete;

    std::unique_ptr<TDbStatement> Prepare(const QString& sql, bool kept = false) override;
    std::unique_ptr<TDbStatement> PrepareReadOnly(const QString& sql) override;
    void RunScript(const QByteArray& script) override;
    qint64 LastInsertKey() override;
    qint64 RowsChanged() override;
    quint64 ExternalChangeCount() override;
    void SetBusyTimeout(int milliseconds) override;
    void SetFlushAfterWrite(bool on) override;
    bool IsReadOnly() const override { return m_readOnly; }
    bool StreamsRows() const override { return true; }
    void Begin(TBegin kind) override;
    // Any column: the indexes of existing files were made so, and an order must match its index.
    QString NoCaseFor(TFieldType) const override;
    QString RowKey(const TTableDef& def) const override;
    QString RowKeyDecl(const TTableDef& def) const override;
    QString OffsetClause() const override;
    QString NoCaseClause() const override;
    QString ColumnDecl(const TFieldDef& field) const override;
    bool HasStoredTable(const QString& table) override;
    QVariant NumbersUsed(const QString& table) override;
    void KeepNumbersUsed(const QString& table, const QVariant& used) override;
    bool HasOutdatedIndexes() override;
    void MarkIndexesCurrent() override;
    QStringList CheckTable(const QString& table) override;
    void RebuildIndexes(const QString& table) override;
    void RefreshStatistics(const QString& table) override;
    void Compact() override;
    void CopyTo(const QString& file) override;

    // The connection itself, for a benchmark that compares the program with the raw library.
    sqlite3* Handle() const { return m_handle; }
    // Whether the file was damaged (not merely unreadable) when it failed to open.
    static bool Repairable(const EQvDbError& e);

    // The program's collation and LIKE, which every connection to a database of ours needs:
    // its indexes are ordered by them.
    static void RegisterTextFunctions(sqlite3* handle);

    // Work on a database file as a whole, beside whatever connections have it open; none of
    // these creates the file or changes what it holds.
    using TCopyProgress = std::function<bool(int percent)>; // false stops the work
    static void SnapshotFile(const QString& source, const QString& target, const TCopyProgress& progress);
    static QString CheckFileIntegrity(const QString& file);
    static bool IsDatabaseFile(const QString& file);
    // The rows of a read-only statement on the file, each as its columns' texts.
    static QVector<QStringList> ReadFile(const QString& file, const QString& sql);
    static QString RepairFile(const QString& file, QStringList* lost);

private:
    void exec(const char* sql);
    static int walCommitted(void* self, sqlite3* handle, const char* database, int pages);
    void checkpointWhenIdle();

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_dataVersion = nullptr;
    bool m_readOnly = false;
    THost m_host;
    // After a save the main file is brought up to date when the program is idle, so that a copy
    // of the file alone holds everything saved.
    std::unique_ptr<QTimer> m_checkpoint;
};
