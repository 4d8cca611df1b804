#include "core/model/TSqliteEngine.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvDamagedData.h"
#include "core/model/TCollation.h"
#include "core/model/TFileModes.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

TDbFailure failureOf(int code) {
    switch (code & 0xFF) {
    case SQLITE_READONLY:
        return TDbFailure::ReadOnly;
    case SQLITE_CORRUPT:
        return TDbFailure::Damaged;
    case SQLITE_NOTADB:
        return TDbFailure::NotData;
    case SQLITE_FULL:
        return TDbFailure::DiskFull;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return TDbFailure::Locked;
    default:
        return TDbFailure::Other;
    }
}

EQvDbError failure(sqlite3* handle, const QString& what = QStringLiteral("SQL error")) {
    if (!handle)
        return EQvDbError(what, QStringLiteral("no database"), TDbFailure::Other);
    return EQvDbError(what, QString::fromUtf8(sqlite3_errmsg(handle)),
                      failureOf(sqlite3_extended_errcode(handle)));
}

class TSqliteStatement : public TDbStatement {
public:
    TSqliteStatement(sqlite3* handle, sqlite3_stmt* statement) : m_handle(handle), m_st(statement) {}
    ~TSqliteStatement() override { sqlite3_finalize(m_st); }
    TSqliteStatement(const TSqliteStatement&) = delete;
    TSqliteStatement& operator=(const TSqliteStatement&) = delete;

    void Bind(int index, const QVariant& v) override {
        int rc;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(m_st, index);
        } else {
            switch (v.typeId()) {
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(m_st, index, v.toLongLong());
                break;
            case QMetaType::Double:
                rc = sqlite3_bind_double(m_st, index, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob64(m_st, index, b.constData(), static_cast<sqlite3_uint64>(b.size()),
                                         SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text64(m_st, index, s.constData(), static_cast<sqlite3_uint64>(s.size()),
                                         SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            throw failure(m_handle);
    }
    void BindInt64(int index, qint64 value) override {
        if (sqlite3_bind_int64(m_st, index, value) != SQLITE_OK)
            throw failure(m_handle);
    }
    void Reset() override { sqlite3_reset(m_st); }
    bool Step() override {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        const EQvDbError e = failure(m_handle);
        sqlite3_reset(m_st);
        throw e;
    }
    int ColumnCount() const override { return sqlite3_column_count(m_st); }
    QString ColumnName(int column) const override {
        return QString::fromUtf8(sqlite3_column_name(m_st, column));
    }
    // The column's value is taken once and read from there: each sqlite3_column_* call checks the
    // statement and the connection again. Reading an unprotected value is safe here because a
    // connection is only used from the thread that opened it.
    QVariant Value(int column) const override {
        sqlite3_value* v = sqlite3_column_value(m_st, column);
        switch (sqlite3_value_type(v)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qint64>(sqlite3_value_int64(v)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(v));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            return QVariant(QString::fromUtf8(text, sqlite3_value_bytes(v)));
        }
        case SQLITE_BLOB: {
            const auto* blob = static_cast<const char*>(sqlite3_value_blob(v));
            return QVariant(QByteArray(blob, sqlite3_value_bytes(v)));
        }
        default:
            return QVariant();
        }
    }
    qint64 Int64(int column) const override { return sqlite3_column_int64(m_st, column); }
    bool IsInteger(int column) const override { return sqlite3_column_type(m_st, column) == SQLITE_INTEGER; }
    bool ReadsOnly() const override { return sqlite3_stmt_readonly(m_st) != 0; }

private:
    sqlite3* m_handle;
    sqlite3_stmt* m_st;
};

std::unique_ptr<TDbStatement> prepare(sqlite3* handle, const QByteArray& sql, unsigned flags) {
    if (!handle)
        throw EQvDbError(QStringLiteral("SQL error"), QStringLiteral("no database"), TDbFailure::Other);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v3(handle, sql.constData(), static_cast<int>(sql.size()), flags, &st, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(st);
        throw failure(handle);
    }
    if (!st) // only blanks or comments
        throw EQvDbError(QStringLiteral("SQL error"), QStringLiteral("there is no statement"),
                         TDbFailure::Other);
    return std::make_unique<TSqliteStatement>(handle, st);
}

// A new database file is made by the program itself, readable by its owner only, or also by the
// group when the dataset folder is shared by a group (its set-group-ID bit is on). The files the
// database keeps beside itself while open take the same permissions. A file that stays empty
// because the database could not be opened is taken away again.
class TNewDatabaseFile {
public:
    explicit TNewDatabaseFile(const QString& fileName) : m_fileName(fileName) {
        const QByteArray path = QFile::encodeName(fileName);
        const bool groupShared = TFileModes::GroupShared(QFileInfo(fileName).absolutePath());
        const int fd =
            ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, groupShared ? 0660 : 0600);
        if (fd >= 0) {
            if (groupShared)
                ::fchmod(fd, 0660); // the umask may have taken the group's write away
            ::close(fd);
            m_created = true;
        }
    }
    ~TNewDatabaseFile() {
        if (m_created && QFileInfo(m_fileName).size() == 0)
            QFile::remove(m_fileName);
    }
    void Keep() { m_created = false; }

private:
    QString m_fileName;
    bool m_created = false;
};

// What the statement being checked asked for that a read-only query may not do.
struct TReadOnlyCheck {
    QString Refusal;
};

QString readOnlyRefusal(int action, const char* detail) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("TDatabase", text); };
    switch (action) {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return tr("it would attach or detach a database file");
    case SQLITE_PRAGMA:
        return tr("it would run a PRAGMA (read or change the database's settings)");
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
        return tr("it would begin or end a transaction");
    case SQLITE_FUNCTION:
        return tr("it calls the function %1, which is not allowed here").arg(QString::fromUtf8(detail));
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
    case SQLITE_DELETE:
        // Making or dropping a table writes the database's own list of tables.
        if (!QByteArray(detail).startsWith("sqlite_"))
            return tr("it would change data (%1)").arg(QString::fromUtf8(detail));
        break;
    default:
        break;
    }
    return tr("it would change the database's tables or settings");
}

// Lets a statement read rows and call functions, and nothing else.
int readOnlyAuthorizer(void* data, int action, const char* arg3, const char* arg4, const char*, const char*) {
    auto* check = static_cast<TReadOnlyCheck*>(data);
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION: {
        // Loading a library into the program, or swapping a full-text tokenizer, is no reading.
        const QByteArray name = QByteArray(arg4 ? arg4 : "").toLower();
        if (name != "load_extension" && name != "fts3_tokenizer")
            return SQLITE_OK;
        if (check->Refusal.isEmpty())
            check->Refusal = readOnlyRefusal(action, arg4);
        return SQLITE_DENY;
    }
    default:
        if (check->Refusal.isEmpty())
            check->Refusal = readOnlyRefusal(action, action == SQLITE_INSERT || action == SQLITE_UPDATE ||
                                                             action == SQLITE_DELETE
                                                         ? arg3
                                                         : nullptr);
        return SQLITE_DENY;
    }
}

// The authorizer is on the connection only while a statement is being prepared.
class TAuthorizerScope {
public:
    TAuthorizerScope(sqlite3* handle, TReadOnlyCheck* check) : m_handle(handle) {
        sqlite3_set_authorizer(m_handle, readOnlyAuthorizer, check);
    }
    ~TAuthorizerScope() { sqlite3_set_authorizer(m_handle, nullptr, nullptr); }

private:
    sqlite3* m_handle;
};

int collate(void*, int aSize, const void* a, int bSize, const void* b) {
    return TCollation::CompareUtf8(static_cast<const char*>(a), aSize, static_cast<const char*>(b), bSize);
}

QString argText(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// LIKE with every letter's case folded, not only A–Z.
void like(sqlite3_context* context, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    QChar escape;
    if (argc == 3) {
        const QString e = argText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e.at(0);
    }
    sqlite3_result_int(context, TCollation::Like(argText(argv[0]), argText(argv[1]), escape) ? 1 : 0);
}

// qv_contains(wanted, text, ...): 1 when one of the texts holds the wanted one without regard to
// case, as the program's Search compares them; an empty wanted text is in every record.
void contains(sqlite3_context* context, int argc, sqlite3_value** argv) {
    if (argc < 1) {
        sqlite3_result_int(context, 0);
        return;
    }
    // The wanted text is the same for every row of a statement: prepared once and kept with it.
    const auto* wanted = static_cast<const TCollation::TContains*>(sqlite3_get_auxdata(context, 0));
    std::unique_ptr<TCollation::TContains> made;
    if (!wanted) {
        made = std::make_unique<TCollation::TContains>(argText(argv[0]));
        wanted = made.get();
    }
    bool found = false;
    for (int i = 1; i < argc && !found; ++i)
        if (sqlite3_value_type(argv[i]) != SQLITE_NULL)
            found = wanted->In(reinterpret_cast<const char*>(sqlite3_value_text(argv[i])),
                               sqlite3_value_bytes(argv[i]));
        else
            found = sqlite3_value_bytes(argv[0]) == 0;
    sqlite3_result_int(context, found ? 1 : 0);
    if (made)
        sqlite3_set_auxdata(context, 0, made.release(),
                            [](void* p) { delete static_cast<TCollation::TContains*>(p); });
}

// A connection of its own on a file, for the whole-file operations; never creates the file.
class TFileConnection {
public:
    TFileConnection(const QString& file, int flags) {
        if (!QFileInfo(file).isFile())
            throw EQvError(QStringLiteral("The database file %1 does not exist.").arg(file));
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &m_handle, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle))
                                          : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(m_handle);
            throw EQvError(QStringLiteral("Unable to open the database %1:\n%2").arg(file, text));
        }
        sqlite3_busy_timeout(m_handle, 5000);
        TSqliteEngine::RegisterTextFunctions(m_handle);
    }
    ~TFileConnection() { sqlite3_close(m_handle); }
    TFileConnection(const TFileConnection&) = delete;
    TFileConnection& operator=(const TFileConnection&) = delete;
    sqlite3* Handle() const { return m_handle; }
    QString Error() const { return QString::fromUtf8(sqlite3_errmsg(m_handle)); }

    // The rows of a statement, each as its columns' texts.
    QVector<QStringList> Rows(const QString& sql) const {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_handle, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw EQvError(Error());
        QVector<QStringList> rows;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QStringList row;
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            rows << row;
        }
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE)
            throw EQvError(Error());
        return rows;
    }

private:
    sqlite3* m_handle = nullptr;
};

// Copies the rows of one table, in the order they are stored, until the end or the first that
// cannot be read; the count copied.
qint64 copyRows(sqlite3* from, sqlite3* to, const QString& table, bool* complete) {
    QStringList columns;
    sqlite3_stmt* info = nullptr;
    const QByteArray infoSql =
        QStringLiteral("PRAGMA table_info(%1)").arg(TDbEngine::QuotedName(table)).toUtf8();
    if (sqlite3_prepare_v2(from, infoSql.constData(), -1, &info, nullptr) == SQLITE_OK)
        while (sqlite3_step(info) == SQLITE_ROW)
            columns << TDbEngine::QuotedName(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(info, 1))));
    sqlite3_finalize(info);
    *complete = false;
    if (columns.isEmpty())
        return 0;
    QStringList marks;
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    // Read through the table itself, never through one of its indexes, which may be what is damaged.
    const QByteArray readSql = QStringLiteral("SELECT rowid, %1 FROM %2 NOT INDEXED")
                                   .arg(columns.join(QLatin1Char(',')), TDbEngine::QuotedName(table))
                                   .toUtf8();
    const QByteArray writeSql =
        QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
            .arg(TDbEngine::QuotedName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
            .toUtf8();
    sqlite3_stmt* read = nullptr;
    sqlite3_stmt* write = nullptr;
    qint64 count = 0;
    if (sqlite3_prepare_v2(from, readSql.constData(), -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(to, writeSql.constData(), -1, &write, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
            for (int c = 0; c <= columns.size(); ++c)
                sqlite3_bind_value(write, c + 1, sqlite3_column_value(read, c));
            if (sqlite3_step(write) != SQLITE_DONE)
                break;
            sqlite3_reset(write);
            ++count;
        }
        *complete = rc == SQLITE_DONE;
    }
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    return count;
}

} // namespace

TSqliteEngine::TSqliteEngine(const QString& fileName, bool readOnly, THost host)
    : m_readOnly(readOnly), m_host(std::move(host)) {
    const QFileInfo info(fileName);
    const bool existed = info.exists();
    std::optional<TNewDatabaseFile> newFile;
    if (!existed && !readOnly)
        newFile.emplace(fileName);
    if (existed) {
        // An empty file or one of another kind would otherwise quietly become a new database.
        if (info.size() == 0)
            throw EQvDamagedData(fileName, QCoreApplication::translate("TDatabase", "the file is empty"),
                                 false);
        if (!IsDatabaseFile(fileName))
            throw EQvDamagedData(fileName, QCoreApplication::translate("TDatabase", "it is not a data file"),
                                 false);
    }
    // A folder nobody may write to cannot hold the files a database keeps beside itself while
    // it is read; the file is then read as it stands.
    const bool frozen = readOnly && !QFileInfo(info.absolutePath()).isWritable();
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    flags |= SQLITE_OPEN_NOMUTEX; // a connection is used by the thread that opened it only
    QByteArray name = QFile::encodeName(fileName);
    if (frozen) {
        flags |= SQLITE_OPEN_URI;
        name = (QUrl::fromLocalFile(fileName).toString() + QStringLiteral("?immutable=1")).toUtf8();
    }
    if (sqlite3_open_v2(name.constData(), &m_handle, flags, nullptr) != SQLITE_OK) {
        const QString text = m_handle ? QString::fromUtf8(sqlite3_errmsg(m_handle)) : QString();
        sqlite3_close(m_handle);
        m_handle = nullptr;
        throw EQvError(QStringLiteral("Unable to open the database %1:\n%2").arg(fileName, text));
    }
    try {
        sqlite3_extended_result_codes(m_handle, 1);
        sqlite3_busy_timeout(m_handle, 5000);
        RegisterTextFunctions(m_handle);
        // The first read of the file's own table list finds a damaged beginning of the file.
        auto first = Prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        first->Step();
        first.reset();
        if (!readOnly) {
            // Other program instances read while one writes; a crash never leaves half a write.
            exec("PRAGMA journal_mode = WAL");
            exec("PRAGMA synchronous = FULL");
        }
        // Walks in an index's order read the rows from all over the file: a register of tens of
        // thousands of people stays in memory (32 MB at most) instead of being read again.
        exec("PRAGMA cache_size = -32768");
        if (!readOnly)
            sqlite3_wal_hook(m_handle, &TSqliteEngine::walCommitted, this);
        if (newFile)
            newFile->Keep();
    } catch (const EQvDbError& e) {
        sqlite3_close(m_handle);
        m_handle = nullptr;
        if (e.Kind() == TDbFailure::Damaged || e.Kind() == TDbFailure::NotData)
            throw EQvDamagedData(fileName, e.Message(), e.Kind() == TDbFailure::Damaged);
        throw;
    }
}

TSqliteEngine::~TSqliteEngine() {
    if (m_checkpoint)
        m_checkpoint->stop();
    if (m_dataVersion)
        sqlite3_finalize(m_dataVersion);
    // Statements still open would keep the connection: close_v2 lets it go when they are done.
    sqlite3_close_v2(m_handle);
}

bool TSqliteEngine::Repairable(const EQvDbError& e) {
    return e.Kind() == TDbFailure::Damaged;
}

void TSqliteEngine::exec(const char* sql) {
    auto st = Prepare(QString::fromUtf8(sql));
    while (st->Step()) {
    }
}

std::unique_ptr<TDbStatement> TSqliteEngine::Prepare(const QString& sql, bool kept) {
    return prepare(m_handle, sql.toUtf8(), kept ? SQLITE_PREPARE_PERSISTENT : 0);
}

std::unique_ptr<TDbStatement> TSqliteEngine::PrepareReadOnly(const QString& sql) {
    const auto tr = [](const char* text) { return QCoreApplication::translate("TDatabase", text); };
    const auto refuse = [](const QString& why) { throw ReadOnlyRefusal(why); };
    TReadOnlyCheck check;
    const TAuthorizerScope scope(m_handle, &check);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const EQvDbError error = failure(m_handle);
        sqlite3_finalize(stmt);
        if (!check.Refusal.isEmpty())
            refuse(check.Refusal);
        throw error;
    }
    if (!stmt)
        refuse(tr("there is no statement"));
    auto statement = std::make_unique<TSqliteStatement>(m_handle, stmt);
    if (!statement->ReadsOnly())
        refuse(check.Refusal.isEmpty() ? tr("it would change data") : check.Refusal);
    // Whatever follows must be blanks, comments and semicolons: the database's own reading of
    // the rest finds any statement there.
    const char* end = text.constData() + text.size();
    while (tail && tail < end) {
        sqlite3_stmt* next = nullptr;
        const char* after = nullptr;
        const int nextRc = sqlite3_prepare_v2(m_handle, tail, int(end - tail), &next, &after);
        sqlite3_finalize(next);
        if (nextRc != SQLITE_OK || next)
            refuse(tr("a second statement follows the first"));
        if (!after || after <= tail)
            break;
        tail = after;
    }
    return statement;
}

void TSqliteEngine::RunScript(const QByteArray& script) {
    char* error = nullptr;
    const int rc = sqlite3_exec(m_handle, script.constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    if (rc != SQLITE_OK)
        throw EQvDbError(QStringLiteral("SQL error"), message, failureOf(rc));
}

qint64 TSqliteEngine::LastInsertKey() {
    return sqlite3_last_insert_rowid(m_handle);
}

qint64 TSqliteEngine::RowsChanged() {
    return sqlite3_changes64(m_handle);
}

quint64 TSqliteEngine::ExternalChangeCount() {
    // Asked for on every look at a table (lookups ask once per row): the statement is kept.
    if (m_handle && !m_dataVersion &&
        sqlite3_prepare_v3(m_handle, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &m_dataVersion,
                           nullptr) != SQLITE_OK)
        m_dataVersion = nullptr;
    quint64 version = 0;
    if (m_dataVersion) {
        if (sqlite3_step(m_dataVersion) == SQLITE_ROW)
            version = static_cast<quint64>(sqlite3_column_int64(m_dataVersion, 0));
        sqlite3_reset(m_dataVersion);
    }
    return version;
}

void TSqliteEngine::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(m_handle, milliseconds);
}

void TSqliteEngine::SetFlushAfterWrite(bool on) {
    exec(on ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = OFF");
}

QString TSqliteEngine::NoCaseFor(TFieldType) const {
    return TCollation::Clause();
}

void TSqliteEngine::Begin(TBegin kind) {
    // A write takes the file's write lock at the start; a snapshot reads from its first read on
    // as the file stood then (the log keeps the pages others write meanwhile).
    Prepare(kind == TBegin::Write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"))->Step();
}

QString TSqliteEngine::RowKey(const TTableDef&) const {
    // Every table has its row number, the same as its counting field when it has one.
    return QStringLiteral("rowid");
}

QString TSqliteEngine::RowKeyDecl(const TTableDef&) const {
    return QString();
}

QString TSqliteEngine::OffsetClause() const {
    return QStringLiteral(" LIMIT -1 OFFSET ?");
}

QString TSqliteEngine::NoCaseClause() const {
    return QStringLiteral(" COLLATE NOCASE");
}

QString TSqliteEngine::ColumnDecl(const TFieldDef& f) const {
    QString type;
    switch (f.Type) {
    case TFieldType::AutoInc:
        return TDbEngine::QuotedName(f.Name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    case TFieldType::Integer:
    case TFieldType::Boolean:
    case TFieldType::Currency:
        type = QStringLiteral("INTEGER");
        break;
    case TFieldType::Float:
        type = QStringLiteral("REAL");
        break;
    case TFieldType::Blob:
        type = QStringLiteral("BLOB");
        break;
    default:
        type = QStringLiteral("TEXT");
        break;
    }
    return TDbEngine::QuotedName(f.Name) + QLatin1Char(' ') + type;
}

bool TSqliteEngine::HasStoredTable(const QString& table) {
    auto st = Prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? "
                                     "COLLATE NOCASE"));
    st->Bind(1, table);
    return st->Step() && st->Int64(0) > 0;
}

QVariant TSqliteEngine::NumbersUsed(const QString& table) {
    if (!HasStoredTable(QStringLiteral("sqlite_sequence")))
        return QVariant();
    auto st = Prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"));
    st->Bind(1, table);
    return st->Step() ? st->Value(0) : QVariant();
}

void TSqliteEngine::KeepNumbersUsed(const QString& table, const QVariant& used) {
    if (!used.isValid())
        return;
    auto update = Prepare(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"));
    update->Bind(1, used);
    update->Bind(2, table);
    update->Step();
    if (RowsChanged() == 0) {
        auto insert = Prepare(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"));
        insert->Bind(1, table);
        insert->Bind(2, used);
        insert->Step();
    }
}

bool TSqliteEngine::HasOutdatedIndexes() {
    // Indexes made by versions that compared only A–Z without case, or with an older version of
    // the program's comparison (the file's user version tells which it was made with).
    auto st = Prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                                     "sql LIKE '%COLLATE NOCASE%' AND tbl_name <> 'qv_tables'"));
    if (st->Step() && st->Int64(0) > 0)
        return true;
    st = Prepare(QStringLiteral("PRAGMA user_version"));
    if (st->Step() && st->Int64(0) >= TCollation::Version)
        return false;
    st = Prepare(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                                "sql LIKE '%COLLATE QVNOCASE%'"));
    return st->Step() && st->Int64(0) > 0;
}

void TSqliteEngine::MarkIndexesCurrent() {
    Prepare(QStringLiteral("PRAGMA user_version = %1").arg(TCollation::Version))->Step();
}

QStringList TSqliteEngine::CheckTable(const QString& table) {
    QStringList problems;
    auto st = Prepare(QStringLiteral("PRAGMA integrity_check(%1)").arg(TDbEngine::QuotedName(table)));
    while (st->Step()) {
        const QString line = st->Value(0).toString();
        if (line != QLatin1String("ok"))
            problems << line;
    }
    return problems;
}

void TSqliteEngine::RebuildIndexes(const QString& table) {
    auto st = Prepare(QStringLiteral("REINDEX %1").arg(TDbEngine::QuotedName(table)));
    st->Step();
}

void TSqliteEngine::RefreshStatistics(const QString& table) {
    // The whole database: only what the engine finds out of date.
    auto st = Prepare(table.isEmpty() ? QStringLiteral("PRAGMA optimize")
                                      : QStringLiteral("ANALYZE %1").arg(TDbEngine::QuotedName(table)));
    while (st->Step()) {
    }
}

void TSqliteEngine::Compact() {
    exec("VACUUM");
}

void TSqliteEngine::CopyTo(const QString& file) {
    auto st = Prepare(QStringLiteral("VACUUM INTO ?"));
    st->Bind(1, file);
    st->Step();
}

int TSqliteEngine::walCommitted(void* self, sqlite3* handle, const char* database, int pages) {
    // The usual step of the log's own housekeeping (taken over by this hook) ...
    if (pages >= 1000)
        sqlite3_wal_checkpoint_v2(handle, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // ... and the rest once the program has nothing else to do.
    else
        static_cast<TSqliteEngine*>(self)->checkpointWhenIdle();
    return SQLITE_OK;
}

void TSqliteEngine::checkpointWhenIdle() {
    if (!m_checkpoint) {
        m_checkpoint = std::make_unique<QTimer>();
        m_checkpoint->setSingleShot(true);
        m_checkpoint->setInterval(500);
        QObject::connect(m_checkpoint.get(), &QTimer::timeout, [this] {
            if (!m_handle || (m_host.InTransaction && m_host.InTransaction()))
                return;
            // Walks still reading an older state of the file would hold the copy back.
            if (m_host.ReleaseReaders)
                m_host.ReleaseReaders();
            sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        });
    }
    m_checkpoint->start();
}

void TSqliteEngine::RegisterTextFunctions(sqlite3* handle) {
    sqlite3_create_collation_v2(handle, TCollation::Name, SQLITE_UTF8, nullptr, collate, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like,
                                   nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "qv_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               contains, nullptr, nullptr, nullptr);
}

void TSqliteEngine::SnapshotFile(const QString& source, const QString& target,
                                 const TCopyProgress& progress) {
    // The source is opened for writing only because a database in WAL mode needs its shared
    // memory file; the backup reads it. Pages are copied in steps so that the work can show
    // progress and be stopped; a write by another connection between steps starts it over,
    // so the copy is always of one moment.
    TFileConnection from(source, SQLITE_OPEN_READWRITE);
    QFile::remove(target);
    bool done = false;
    sqlite3* to = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(target).constData(), &to,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const QString text = to ? QString::fromUtf8(sqlite3_errmsg(to)) : QString();
        sqlite3_close(to);
        QFile::remove(target);
        throw EQvError(QStringLiteral("Unable to create %1:\n%2").arg(target, text));
    }
    QString error;
    bool cancelled = false;
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from.Handle(), "main");
    if (!backup) {
        error = QString::fromUtf8(sqlite3_errmsg(to));
    } else {
        int rc = SQLITE_OK;
        while (true) {
            // About a hundredth of the file per step, at least 4 MB worth of pages.
            const int total = sqlite3_backup_pagecount(backup);
            rc = sqlite3_backup_step(backup, qMax(1024, total / 100));
            if (rc == SQLITE_DONE)
                break;
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
                sqlite3_sleep(50);
                continue;
            }
            if (rc != SQLITE_OK)
                break;
            const int pages = sqlite3_backup_pagecount(backup);
            const int percent =
                pages > 0 ? static_cast<int>((pages - sqlite3_backup_remaining(backup)) * 100LL / pages) : 0;
            if (progress && !progress(percent)) {
                cancelled = true;
                break;
            }
        }
        if (sqlite3_backup_finish(backup) != SQLITE_OK && rc != SQLITE_DONE && !cancelled)
            error = QString::fromUtf8(sqlite3_errmsg(to));
        else if (rc != SQLITE_DONE && !cancelled)
            error = QString::fromUtf8(sqlite3_errstr(rc));
        done = rc == SQLITE_DONE;
    }
    if (sqlite3_close(to) != SQLITE_OK && done)
        error = QStringLiteral("Unable to close %1").arg(target);
    if (!done || !error.isEmpty()) {
        QFile::remove(target);
        if (cancelled)
            throw EQvCancelled();
        throw EQvError(QStringLiteral("Unable to copy the database %1:\n%2").arg(source, error));
    }
    if (progress)
        progress(100);
}

QString TSqliteEngine::CheckFileIntegrity(const QString& file) {
    try {
        TFileConnection db(file, SQLITE_OPEN_READONLY);
        // A larger cache makes the check of a large file several times faster.
        sqlite3_exec(db.Handle(), "PRAGMA cache_size = -131072", nullptr, nullptr, nullptr);
        QStringList problems;
        for (const QStringList& row : db.Rows(QStringLiteral("PRAGMA integrity_check(20)")))
            problems << row.value(0);
        if (problems == QStringList{QStringLiteral("ok")})
            return QString();
        return problems.join(QLatin1Char('\n'));
    } catch (const EQvError& e) {
        return e.Message();
    }
}

bool TSqliteEngine::IsDatabaseFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(header.size()) == header;
}

QVector<QStringList> TSqliteEngine::ReadFile(const QString& file, const QString& sql) {
    TFileConnection db(file, SQLITE_OPEN_READONLY);
    return db.Rows(sql);
}

QString TSqliteEngine::RepairFile(const QString& file, QStringList* lost) {
    const QString fresh = file + QStringLiteral(".rebuilt");
    QFile::remove(fresh);
    try {
        {
            // The damaged file is opened for writing only because a database in WAL mode needs
            // its shared memory file; nothing is written to it.
            TFileConnection from(file, SQLITE_OPEN_READWRITE);
            const QVector<QStringList> schema = from.Rows(QStringLiteral(
                "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid"));
            const QVector<QStringList> versions = from.Rows(QStringLiteral("PRAGMA user_version"));
            TNewDatabaseFile made(fresh);
            TFileConnection to(fresh, SQLITE_OPEN_READWRITE);
            auto run = [&](const QString& sql) {
                char* error = nullptr;
                if (sqlite3_exec(to.Handle(), sql.toUtf8().constData(), nullptr, nullptr, &error) !=
                    SQLITE_OK) {
                    const QString text = QString::fromUtf8(error);
                    sqlite3_free(error);
                    throw EQvError(text);
                }
            };
            run(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; BEGIN"));
            for (const QStringList& row : schema)
                if (row[0] == QLatin1String("table") && !row[1].startsWith(QLatin1String("sqlite_")))
                    run(row[2]);
            for (const QStringList& row : schema) {
                if (row[0] != QLatin1String("table") || row[1].startsWith(QLatin1String("sqlite_")))
                    continue;
                bool complete = false;
                const qint64 copied = copyRows(from.Handle(), to.Handle(), row[1], &complete);
                if (!complete && lost)
                    *lost << QCoreApplication::translate("TDatabase", "%1: only %2 rows could be read")
                                 .arg(row[1])
                                 .arg(copied);
            }
            // The next numbers of the tables that count up.
            if (std::any_of(schema.cbegin(), schema.cend(),
                            [](const QStringList& r) { return r[1] == QLatin1String("sqlite_sequence"); })) {
                for (const QStringList& seq :
                     from.Rows(QStringLiteral("SELECT name, seq FROM sqlite_sequence")))
                    run(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES ('%1', %2)")
                            .arg(QString(seq[0]).replace(QLatin1Char('\''), QStringLiteral("''")))
                            .arg(seq[1].toLongLong()));
            }
            for (const QStringList& row : schema)
                if (row[0] != QLatin1String("table"))
                    run(row[2]);
            run(QStringLiteral("PRAGMA user_version = %1").arg(versions.value(0).value(0).toInt()));
            run(QStringLiteral("COMMIT"));
            run(QStringLiteral("PRAGMA journal_mode = WAL"));
            made.Keep();
        }
        const QString problems = CheckFileIntegrity(fresh);
        if (!problems.isEmpty())
            throw EQvError(problems);
        // The damaged file goes aside with the files it kept beside itself; the new one takes its place.
        const QString aside = file + QStringLiteral(".damaged-") +
                              QDateTime::currentDateTime().toString(QStringLiteral("yyMMddhhmmss"));
        for (const char* companion : {"-wal", "-shm"})
            QFile::rename(file + QLatin1String(companion), aside + QLatin1String(companion));
        if (!QFile::rename(file, aside))
            throw EQvError(QCoreApplication::translate("TDatabase", "Unable to move %1 aside").arg(file));
        if (!QFile::rename(fresh, file)) {
            QFile::rename(aside, file);
            throw EQvError(
                QCoreApplication::translate("TDatabase", "Unable to put the rebuilt file in place of %1")
                    .arg(file));
        }
        TFileModes::MakePrivate(file);
    } catch (const EQvError& e) {
        QFile::remove(fresh);
        return e.Message();
    }
    return QString();
}
