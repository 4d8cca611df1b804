#pragma once

#include "core/model/TDbEngine.h"

#include <QString>
#include <memory>

struct pg_conn;

// The server engine: a database on a PostgreSQL server, shared by the workstations of one
// office. Statements are written as for every engine (? marks, the program's collation by
// name); this engine numbers the marks as the server wants them. Texts are compared with an
// ICU collation that ignores case as the program's own does, made in the database when it is
// missing. Saves by other workstations are announced on a notification channel, and counted
// by ExternalChangeCount.
class TPgEngine : public TDbEngine {
public:
    // connection: a libpq connection string or URI ("host=... port=... dbname=... user=...").
    // Throws EQvDbError when the server cannot be reached or refuses the login.
    explicit TPgEngine(const QString& connection);
    ~TPgEngine() override;
    TPgEngine(const TPgEngine&) = delete;
    TPgEngine& operator=(const TPgEngine&) = delete;

    std::unique_ptr<TDbStatement> Prepare(const QString& sql, bool kept = false) override;
    std::unique_ptr<TDbStatement> PrepareReadOnly(const QString& sql) override;
    void RunScript(const QByteArray& script) override;
    qint64 LastInsertKey() override;
    qint64 RowsChanged() override { return m_rowsChanged; }
    quint64 ExternalChangeCount() override;
    void SetBusyTimeout(int milliseconds) override;
    void SetFlushAfterWrite(bool on) override;
    bool IsReadOnly() const override { return false; }
    bool StreamsRows() const override { return false; }
    void Begin(TBegin kind) override;
    QString RowKey(const TTableDef& def) const override;
    QString RowKeyDecl(const TTableDef& def) const override;
    QString IndexTail(const TTableDef& def) const override { return RowKey(def); }
    QString OffsetClause() const override;
    QString NoCaseClause() const override;
    QString NullsOrder(bool descending) const override;
    QString ColumnDecl(const TFieldDef& field) const override;
    bool HasStoredTable(const QString& table) override;
    QVariant NumbersUsed(const QString& table) override;
    void KeepNumbersUsed(const QString& table, const QVariant& used) override;
    bool HasOutdatedIndexes() override;
    QStringList CheckTable(const QString& table) override;
    void RebuildIndexes(const QString& table) override;
    void RefreshStatistics(const QString& table) override;
    void Compact() override;
    void CopyTo(const QString& file) override;

    // The program's statement as the server reads it: its ? marks numbered ($1, $2, ...), quoted
    // names in lower case as the server folds names without quotes (names never differ by case
    // alone), and LIKE the program's LIKE, which ignores case. Quoted texts and comments stay as
    // they are.
    static QByteArray ServerText(const QString& sql, int* count = nullptr);

    // A lost connection: before a statement is sent, one found closed while idle is made again
    // (false: the connection went during a transaction, which must be rolled back first).
    bool ReadyToSend(bool inTransaction);
    void Reconnect();
    void NoteLost(bool inTransaction);
    bool LostInTransaction() const { return m_lostInTransaction; }

    // What the statements tell the engine as they run.
    void NoteResult(qint64 rowsChanged, bool wrote, const QByteArray& command);

    // The lock the program's writing transactions take, one per database.
    static constexpr qint64 WriteLockKey = 0x51564454; // "QVDT"

private:
    void exec(const QByteArray& sql);
    void setUpSession();
    // The sequence that numbers the table's counting field; empty when it has none.
    QString sequenceOf(const QString& table);

    pg_conn* m_conn = nullptr;
    qint64 m_rowsChanged = 0;
    quint64 m_external = 0;
    int m_transactionDepth = 0; // statements between BEGIN and COMMIT or ROLLBACK
    bool m_wroteInTransaction = false;
    int m_backend = 0;
    bool m_lostInTransaction = false;
    int m_busyTimeout = -1; // as set, for a connection made again
    bool m_flush = true;
};
