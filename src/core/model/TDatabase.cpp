#include "core/model/TDatabase.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TFileModes.h"
#include "core/model/TTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

namespace {

const QString metaTable = QStringLiteral("qv_tables");

// The stored layout of the fields. A field's label and visibility are how it is shown, not part
// of the layout: they are never written, so a changed label alters no dataset.
QJsonArray fieldsToJson(const QVector<TFieldDef>& fields) {
    QJsonArray a;
    for (const TFieldDef& f : fields) {
        QJsonObject o;
        o[QStringLiteral("no")] = f.FieldNo;
        o[QStringLiteral("name")] = f.Name;
        o[QStringLiteral("type")] = FieldTypeName(f.Type);
        o[QStringLiteral("size")] = f.Size;
        if (f.Required)
            o[QStringLiteral("required")] = true;
        if (!f.Description.isEmpty())
            o[QStringLiteral("description")] = f.Description;
        a.append(o);
    }
    return a;
}

QJsonArray indexesToJson(const QVector<TIndexDef>& indexes) {
    QJsonArray a;
    for (const TIndexDef& i : indexes) {
        QJsonObject o;
        o[QStringLiteral("name")] = i.Name;
        o[QStringLiteral("fields")] = i.Fields;
        o[QStringLiteral("options")] = static_cast<int>(i.Options.toInt());
        a.append(o);
    }
    return a;
}

} // namespace

TDatabase::TDatabase(const QString& connectionName) : m_connectionName(connectionName) {}

TDatabase::~TDatabase() {
    Close();
}

QSqlDatabase TDatabase::Connection() const {
    return QSqlDatabase::database(m_connectionName, false);
}

bool TDatabase::IsOpen() const {
    return m_handle != nullptr;
}

namespace {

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

} // namespace

void TDatabase::OpenFile(const QString& fileName, bool readOnly) {
    Close();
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
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");
        if (readOnly)
            options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        if (frozen) {
            options += QStringLiteral(";QSQLITE_OPEN_URI");
            db.setDatabaseName(QUrl::fromLocalFile(fileName).toString() + QStringLiteral("?immutable=1"));
        } else {
            db.setDatabaseName(fileName);
        }
        db.setConnectOptions(options);
        if (!db.open()) {
            const QString text = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw EQvError(QStringLiteral("Unable to open the database %1:\n%2").arg(fileName, text));
        }
        const QVariant h = db.driver()->handle();
        if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(h.data());
    }
    m_fileName = fileName;
    m_readOnly = readOnly;
    try {
        RegisterTextFunctions(m_handle);
        exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
        // The first read of the file's own table list finds a damaged beginning of the file.
        ScalarQuery(QStringLiteral("SELECT count(*) FROM sqlite_schema"));
        if (readOnly) {
            if (ScalarQuery(
                    QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ?"),
                    {metaTable})
                    .toInt() == 0)
                throw EQvError(
                    QStringLiteral("The database %1 holds no tables of this program.").arg(fileName));
        } else {
            // Other program instances read while one writes; a crash never leaves half a write.
            ScalarQuery(QStringLiteral("PRAGMA journal_mode = WAL"));
            exec(QStringLiteral("PRAGMA synchronous = FULL"));
        }
        // Walks in an index's order read the rows from all over the file: a register of tens of
        // thousands of people stays in memory (32 MB at most) instead of being read again.
        exec(QStringLiteral("PRAGMA cache_size = -32768"));
        if (!readOnly) {
            sqlite3_wal_hook(m_handle, &TDatabase::walCommitted, this);
            exec(QStringLiteral(
                     "CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY COLLATE NOCASE, major INTEGER, "
                     "minor INTEGER, fields TEXT, indexes TEXT)")
                     .arg(metaTable));
            rebuildAsciiIndexes();
        }
        if (newFile)
            newFile->Keep();
    } catch (const EQvError& e) {
        const int code = m_handle ? sqlite3_errcode(m_handle) & 0xFF : 0;
        Close();
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            throw EQvDamagedData(fileName, e.Message(), code == SQLITE_CORRUPT);
        throw;
    }
}

int TDatabase::walCommitted(void* self, sqlite3* handle, const char* database, int pages) {
    // The usual step of the log's own housekeeping (taken over by this hook) ...
    if (pages >= 1000)
        sqlite3_wal_checkpoint_v2(handle, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // ... and the rest once the program has nothing else to do.
    else
        static_cast<TDatabase*>(self)->checkpointWhenIdle();
    return SQLITE_OK;
}

void TDatabase::checkpointWhenIdle() {
    if (!m_checkpoint) {
        m_checkpoint = std::make_unique<QTimer>();
        m_checkpoint->setSingleShot(true);
        m_checkpoint->setInterval(500);
        QObject::connect(m_checkpoint.get(), &QTimer::timeout, [this] {
            if (!m_handle || m_depth > 0)
                return;
            // Walks still reading an older state of the file would hold the copy back.
            ReleaseReaders();
            sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        });
    }
    m_checkpoint->start();
}

void TDatabase::Close() {
    if (m_checkpoint)
        m_checkpoint->stop();
    for (TTable* t : QSet<TTable*>(m_tables))
        t->Close();
    if (m_dataVersion)
        sqlite3_finalize(m_dataVersion);
    m_dataVersion = nullptr;
    if (m_handle || QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_handle = nullptr;
    m_depth = 0;
    m_readOnly = false;
    m_fileName.clear();
}

QString TDatabase::ErrorText(const QString& what, const QString& driverText, int nativeCode) {
    const int primary = nativeCode & 0xFF;
    if (primary == SQLITE_READONLY)
        return QStringLiteral("%1: the dataset is read-only; nothing can be changed in it.").arg(what);
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return QStringLiteral(
                   "%1: the data file is damaged (%2). Nothing was changed; rebuild the data files "
                   "(File > Rebuild Data Files) or restore a backup.")
            .arg(what, driverText);
    if (primary == SQLITE_FULL)
        return QStringLiteral("%1: the disk is full. Nothing was changed.").arg(what);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return QStringLiteral("%1: the data is in use by another program or user and stayed locked. "
                              "Nothing was changed; please try again in a moment.")
            .arg(what);
    return what + QStringLiteral(": ") + driverText;
}

void TDatabase::exec(const QString& sql, const QVariantList& params) {
    ExecQuery(sql, params);
}

int TDatabase::ExecQuery(const QString& sql, const QVariantList& params) {
    if (!IsOpen())
        throw EQvError(QStringLiteral("No dataset is open."));
    // A write waits for no reader of ours: a walk in progress holds an older view of the file,
    // from which the database will not let a write start.
    const QString head = sql.trimmed().left(6).toUpper();
    if (m_depth == 0 && head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH")))
        ReleaseReaders();
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q.lastError().text(),
                                 q.lastError().nativeErrorCode().toInt()));
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q.lastError().text(),
                                 q.lastError().nativeErrorCode().toInt()));
    if (!q.isSelect())
        ++m_sqlChanges;
    return q.numRowsAffected();
}

QVariant TDatabase::ScalarQuery(const QString& sql, const QVariantList& params) {
    auto q = OpenQuery(sql, params);
    return q->next() ? q->value(0) : QVariant();
}

void TDatabase::RunSqlScript(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EQvError(QStringLiteral("Unable to read the script %1: %2").arg(path, file.errorString()));
    const QByteArray script = file.readAll();
    ReleaseReaders();
    const bool flush = m_flush;
    SetFlushAfterWrite(false);
    char* error = nullptr;
    const int rc = sqlite3_exec(m_handle, script.constData(), nullptr, nullptr, &error);
    const QString message = error ? QString::fromUtf8(error) : QString();
    sqlite3_free(error);
    SetFlushAfterWrite(flush);
    ++m_sqlChanges;
    if (rc != SQLITE_OK)
        throw EQvError(
            ErrorText(QStringLiteral("Error in the script %1").arg(QFileInfo(path).fileName()), message, rc));
}

std::unique_ptr<QSqlQuery> TDatabase::PrepareQuery(const QString& sql) {
    if (!IsOpen())
        throw EQvError(QStringLiteral("No dataset is open."));
    auto q = std::make_unique<QSqlQuery>(Connection());
    q->setForwardOnly(true);
    if (!q->prepare(sql))
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q->lastError().text(),
                                 q->lastError().nativeErrorCode().toInt()));
    return q;
}

std::unique_ptr<QSqlQuery> TDatabase::OpenQuery(const QString& sql, const QVariantList& params) {
    auto q = PrepareQuery(sql);
    for (const QVariant& p : params)
        q->addBindValue(p);
    if (!q->exec())
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q->lastError().text(),
                                 q->lastError().nativeErrorCode().toInt()));
    if (!q->isSelect())
        ++m_sqlChanges;
    return q;
}

namespace {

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

} // namespace

std::unique_ptr<QSqlQuery> TDatabase::PrepareReadOnlyQuery(const QString& sql) {
    if (!IsOpen())
        throw EQvError(QStringLiteral("No dataset is open."));
    const auto tr = [](const char* text) { return QCoreApplication::translate("TDatabase", text); };
    const auto refuse = [&](const QString& why) {
        throw EQvError(tr("The SQL statement was not run: %1. Only a single query that reads data is "
                          "allowed here; nothing was changed.")
                           .arg(why));
    };
    TReadOnlyCheck check;
    const TAuthorizerScope scope(m_handle, &check);
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &stmt, &tail);
    if (rc != SQLITE_OK) {
        const QString error = QString::fromUtf8(sqlite3_errmsg(m_handle));
        const int code = sqlite3_extended_errcode(m_handle);
        sqlite3_finalize(stmt);
        if (!check.Refusal.isEmpty())
            refuse(check.Refusal);
        throw EQvError(ErrorText(QStringLiteral("SQL error"), error, code));
    }
    if (!stmt)
        refuse(tr("there is no statement"));
    const bool readOnly = sqlite3_stmt_readonly(stmt) != 0;
    const QString first = QString::fromUtf8(sqlite3_sql(stmt));
    sqlite3_finalize(stmt);
    if (!readOnly)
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
    auto q = std::make_unique<QSqlQuery>(Connection());
    q->setForwardOnly(true);
    if (!q->prepare(first)) {
        if (!check.Refusal.isEmpty())
            refuse(check.Refusal);
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q->lastError().text(),
                                 q->lastError().nativeErrorCode().toInt()));
    }
    return q;
}

std::unique_ptr<QSqlQuery> TDatabase::OpenReadOnlyQuery(const QString& sql, const QVariantList& params) {
    auto q = PrepareReadOnlyQuery(sql);
    for (const QVariant& p : params)
        q->addBindValue(p);
    if (!q->exec())
        throw EQvError(ErrorText(QStringLiteral("SQL error"), q->lastError().text(),
                                 q->lastError().nativeErrorCode().toInt()));
    return q;
}

void TDatabase::SetFlushAfterWrite(bool on) {
    m_flush = on;
    if (IsOpen())
        exec(on ? QStringLiteral("PRAGMA synchronous = FULL") : QStringLiteral("PRAGMA synchronous = OFF"));
}

bool TDatabase::TableExists(const QString& table) const {
    if (!IsOpen())
        return false;
    auto* self = const_cast<TDatabase*>(this);
    return self->ScalarQuery(
                   QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = ? "
                                  "COLLATE NOCASE"),
                   {table})
                   .toInt() > 0 &&
           self->ScalarQuery(QStringLiteral("SELECT count(*) FROM %1 WHERE name = ?").arg(metaTable), {table})
                   .toInt() > 0;
}

QStringList TDatabase::TableNames() const {
    QStringList names;
    auto q = const_cast<TDatabase*>(this)->OpenQuery(
        QStringLiteral("SELECT name FROM %1 ORDER BY name").arg(metaTable));
    while (q->next())
        names << q->value(0).toString();
    return names;
}

QString TDatabase::columnDecl(const TFieldDef& f) const {
    QString type;
    switch (f.Type) {
    case TFieldType::AutoInc:
        return QuoteName(f.Name) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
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
    return QuoteName(f.Name) + QLatin1Char(' ') + type;
}

namespace {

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

} // namespace

void TDatabase::RegisterTextFunctions(sqlite3* handle) {
    sqlite3_create_collation_v2(handle, TCollation::Name, SQLITE_UTF8, nullptr, collate, nullptr);
    for (int args : {2, 3})
        sqlite3_create_function_v2(handle, "like", args, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like,
                                   nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(handle, "qv_contains", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               contains, nullptr, nullptr, nullptr);
}

void TDatabase::rebuildAsciiIndexes() {
    // Indexes made by versions that compared only A–Z without case are made again with the
    // program's own comparison (their rows stay as they are).
    const int older =
        ScalarQuery(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND "
                                   "sql LIKE '%COLLATE NOCASE%' AND tbl_name <> ?"),
                    {metaTable})
            .toInt();
    if (older == 0)
        return;
    TTransaction tx(*this);
    for (const QString& table : TableNames()) {
        const TTableDef def = ReadTableDef(table);
        for (const TIndexDef& index : def.Indexes)
            exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteName(IndexSqlName(table, index))));
        createIndexes(def);
    }
    tx.Commit();
}

QString TDatabase::QuoteName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

QString TDatabase::IndexSqlName(const QString& table, const TIndexDef& index) {
    return table + QLatin1Char('$') + (index.IsPrimary() ? QStringLiteral("PrimaryKey") : index.Name);
}

void TDatabase::createIndexes(const TTableDef& def) {
    for (const TIndexDef& index : def.Indexes) {
        const QStringList fields = index.FieldList();
        // The primary index of a table numbered by the engine is the row number itself.
        if (index.IsPrimary() && fields.size() == 1) {
            const TFieldDef* f = def.Find(fields.first());
            if (f && f->Type == TFieldType::AutoInc)
                continue;
        }
        QStringList cols;
        for (const QString& name : fields) {
            if (!def.Find(name))
                throw EQvError(QStringLiteral("Index %1 of table %2 names the unknown field %3")
                                   .arg(index.Name, def.TableName, name));
            QString c = QuoteName(name);
            if (index.Options.testFlag(ixCaseInsensitive))
                c += TCollation::Clause();
            if (index.Options.testFlag(ixDescending))
                c += QStringLiteral(" DESC");
            cols << c;
        }
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(index.IsPrimary() ? QStringLiteral("UNIQUE ") : QString(),
                      QuoteName(IndexSqlName(def.TableName, index)), QuoteName(def.TableName),
                      cols.join(QStringLiteral(", "))));
    }
}

void TDatabase::writeMeta(const TTableDef& def) {
    exec(QStringLiteral(
             "INSERT OR REPLACE INTO %1 (name, major, minor, fields, indexes) VALUES (?, ?, ?, ?, ?)")
             .arg(metaTable),
         {def.TableName, def.Major, def.Minor,
          QString::fromUtf8(QJsonDocument(fieldsToJson(def.Fields)).toJson(QJsonDocument::Compact)),
          QString::fromUtf8(QJsonDocument(indexesToJson(def.Indexes)).toJson(QJsonDocument::Compact))});
}

void TDatabase::CreateTable(const TTableDef& def) {
    if (def.Fields.isEmpty())
        throw EQvError(QStringLiteral("Table %1 has no fields").arg(def.TableName));
    QStringList cols;
    for (const TFieldDef& f : def.Fields)
        cols << columnDecl(f);
    TTransaction tx(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)")
             .arg(QuoteName(def.TableName), cols.join(QStringLiteral(", "))));
    createIndexes(def);
    writeMeta(def);
    tx.Commit();
    NoteChange(def.TableName);
}

bool TDatabase::ReadVersion(const QString& table, int& major, int& minor) const {
    auto q = const_cast<TDatabase*>(this)->OpenQuery(
        QStringLiteral("SELECT major, minor FROM %1 WHERE name = ?").arg(metaTable), {table});
    if (!q->next())
        return false;
    major = q->value(0).toInt();
    minor = q->value(1).toInt();
    return true;
}

TTableDef TDatabase::ReadTableDef(const QString& table) const {
    auto q = const_cast<TDatabase*>(this)->OpenQuery(
        QStringLiteral("SELECT name, major, minor, fields, indexes FROM %1 WHERE name = ?").arg(metaTable),
        {table});
    if (!q->next())
        throw EQvError(QStringLiteral("Table %1 does not exist").arg(table));
    TTableDef def;
    def.TableName = q->value(0).toString();
    def.Major = q->value(1).toInt();
    def.Minor = q->value(2).toInt();
    for (const QJsonValue& v : QJsonDocument::fromJson(q->value(3).toString().toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        TFieldDef f;
        f.FieldNo = o.value(QStringLiteral("no")).toInt();
        f.Name = o.value(QStringLiteral("name")).toString();
        FieldTypeFromName(o.value(QStringLiteral("type")).toString(), f.Type);
        f.Size = o.value(QStringLiteral("size")).toInt();
        f.Required = o.value(QStringLiteral("required")).toBool();
        f.Description = o.value(QStringLiteral("description")).toString();
        def.Fields.append(f);
    }
    for (const QJsonValue& v : QJsonDocument::fromJson(q->value(4).toString().toUtf8()).array()) {
        const QJsonObject o = v.toObject();
        TIndexDef index;
        index.Name = o.value(QStringLiteral("name")).toString();
        index.Fields = o.value(QStringLiteral("fields")).toString();
        index.Options = TIndexOptions::fromInt(o.value(QStringLiteral("options")).toInt());
        def.Indexes.append(index);
    }
    return def;
}

void TDatabase::AlterTable(const TTableDef& def) {
    const TTableDef old = ReadTableDef(def.TableName);
    const QString table = old.TableName;
    const QString temp = table + QStringLiteral("$alter");

    // Pairs of (old field, new field) matched by field number.
    struct Pair {
        const TFieldDef* from;
        const TFieldDef* to;
    };
    QVector<Pair> kept;
    bool convert = false;
    for (const TFieldDef& f : def.Fields)
        for (const TFieldDef& o : old.Fields)
            if (o.FieldNo == f.FieldNo) {
                kept.append(Pair{&o, &f});
                if (o.Type != f.Type || (f.Type == TFieldType::String && f.Size < o.Size))
                    convert = true;
            }

    TTransaction tx(*this);
    const QVariant oldSeq =
        ScalarQuery(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
    QStringList cols;
    for (const TFieldDef& f : def.Fields)
        cols << columnDecl(f);
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteName(temp)));
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(temp), cols.join(QStringLiteral(", "))));

    QStringList from, to;
    for (const Pair& p : kept) {
        from << QuoteName(p.from->Name);
        to << QuoteName(p.to->Name);
    }
    const bool hasAutoInc = std::any_of(def.Fields.begin(), def.Fields.end(),
                                        [](const TFieldDef& f) { return f.Type == TFieldType::AutoInc; });
    // Rows keep their row numbers, so that bookmarks and numbering survive.
    const QString rowCol = hasAutoInc ? QString() : QStringLiteral("rowid");
    QStringList toCols = to, fromCols = from;
    if (!rowCol.isEmpty()) {
        toCols.prepend(rowCol);
        fromCols.prepend(QStringLiteral("rowid"));
    }
    if (!toCols.isEmpty()) {
        if (!convert) {
            exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                     .arg(QuoteName(temp), toCols.join(QStringLiteral(", ")),
                          fromCols.join(QStringLiteral(", ")), QuoteName(table)));
        } else {
            auto read = OpenQuery(QStringLiteral("SELECT %1 FROM %2")
                                      .arg(fromCols.join(QStringLiteral(", ")), QuoteName(table)));
            QStringList marks;
            for (int i = 0; i < toCols.size(); ++i)
                marks << QStringLiteral("?");
            QSqlQuery write(Connection());
            if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(QuoteName(temp), toCols.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")))))
                throw EQvError(ErrorText(QStringLiteral("Unable to alter table ") + table,
                                         write.lastError().text(),
                                         write.lastError().nativeErrorCode().toInt()));
            const int offset = rowCol.isEmpty() ? 0 : 1;
            while (read->next()) {
                if (offset)
                    write.addBindValue(read->value(0));
                for (int i = 0; i < kept.size(); ++i)
                    write.addBindValue(ConvertStored(read->value(i + offset), kept[i].from->Type,
                                                     kept[i].to->Type, kept[i].to->Size));
                if (!write.exec())
                    throw EQvError(ErrorText(QStringLiteral("Unable to alter table ") + table,
                                             write.lastError().text(),
                                             write.lastError().nativeErrorCode().toInt()));
            }
        }
    }
    exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(table)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(temp), QuoteName(def.TableName)));
    createIndexes(def);
    if (hasAutoInc && oldSeq.isValid()) {
        // Numbers handed out before stay used, even those of deleted rows.
        exec(QStringLiteral("UPDATE sqlite_sequence SET seq = max(seq, ?) WHERE name = ?"),
             {oldSeq, def.TableName});
        if (ScalarQuery(QStringLiteral("SELECT count(*) FROM sqlite_sequence WHERE name = ?"),
                        {def.TableName})
                .toInt() == 0)
            exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                 {def.TableName, oldSeq});
    }
    writeMeta(def);
    tx.Commit();
    NoteChange(def.TableName);
}

void TDatabase::DropTable(const QString& table) {
    TTransaction tx(*this);
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteName(table)));
    exec(QStringLiteral("DELETE FROM %1 WHERE name = ?").arg(metaTable), {table});
    tx.Commit();
    NoteChange(table);
}

void TDatabase::RepairTable(const QString& table, const TProgress& progress) {
    if (!TableExists(table))
        throw EQvError(QStringLiteral("Table %1 does not exist").arg(table));
    auto check = [&]() {
        QStringList problems;
        auto q = OpenQuery(QStringLiteral("PRAGMA integrity_check(%1)").arg(QuoteName(table)));
        while (q->next()) {
            const QString line = q->value(0).toString();
            if (line != QLatin1String("ok"))
                problems << line;
        }
        return problems;
    };
    if (progress)
        progress(0);
    const QStringList before = check();
    if (progress)
        progress(40);
    exec(QStringLiteral("REINDEX %1").arg(QuoteName(table)));
    if (progress)
        progress(70);
    if (!before.isEmpty()) {
        const QStringList after = check();
        if (!after.isEmpty())
            throw EQvError(QStringLiteral("Table %1 is damaged and could not be repaired:\n%2")
                               .arg(table, after.mid(0, 10).join(QLatin1Char('\n'))));
    }
    NoteChange(table);
    if (progress)
        progress(100);
}

void TDatabase::OptimizeTable(const QString& table, bool compact, const TProgress& progress) {
    if (progress)
        progress(0);
    exec(QStringLiteral("ANALYZE %1").arg(QuoteName(table)));
    if (progress)
        progress(compact ? 30 : 100);
    if (compact) {
        if (InTransaction())
            throw EQvError(QStringLiteral("The dataset cannot be compacted inside a transaction."));
        exec(QStringLiteral("VACUUM"));
        if (progress)
            progress(100);
    }
}

void TDatabase::ReleaseReaders() {
    for (TTable* t : std::as_const(m_tables))
        t->ResetStream();
}

void TDatabase::BeginTransaction() {
    if (m_depth == 0)
        exec(QStringLiteral("BEGIN IMMEDIATE"));
    else
        exec(QStringLiteral("SAVEPOINT qv_%1").arg(m_depth));
    ++m_depth;
}

void TDatabase::Commit() {
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0)
        exec(QStringLiteral("COMMIT"));
    else
        exec(QStringLiteral("RELEASE SAVEPOINT qv_%1").arg(m_depth));
}

void TDatabase::Rollback() {
    if (m_depth <= 0)
        return;
    --m_depth;
    if (m_depth == 0)
        exec(QStringLiteral("ROLLBACK"));
    else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT qv_%1").arg(m_depth));
        exec(QStringLiteral("RELEASE SAVEPOINT qv_%1").arg(m_depth));
    }
    // Whatever the table objects read inside the transaction may be gone.
    ++m_sqlChanges;
}

quint64 TDatabase::ChangeCount(const QString& table) const {
    const auto p = m_changes.value(table.toLower());
    return p ? *p : 0;
}

const quint64* TDatabase::ChangeCounter(const QString& table) {
    auto& p = m_changes[table.toLower()];
    if (!p)
        p = std::make_shared<quint64>(0);
    return p.get();
}

void TDatabase::NoteChange(const QString& table) {
    auto& p = m_changes[table.toLower()];
    if (!p)
        p = std::make_shared<quint64>(0);
    ++*p;
}

quint64 TDatabase::GlobalChangeCount() {
    quint64 external = 0;
    // Asked for on every look at a table (lookups ask once per row): the statement is kept.
    if (m_handle && !m_dataVersion &&
        sqlite3_prepare_v2(m_handle, "PRAGMA data_version", -1, &m_dataVersion, nullptr) != SQLITE_OK)
        m_dataVersion = nullptr;
    if (m_dataVersion) {
        if (sqlite3_step(m_dataVersion) == SQLITE_ROW)
            external = static_cast<quint64>(sqlite3_column_int64(m_dataVersion, 0));
        sqlite3_reset(m_dataVersion);
    }
    return m_sqlChanges + (external << ExternalShift);
}

quint64 TDatabase::ExternalChangeCount() {
    return GlobalChangeCount() >> ExternalShift;
}

void TDatabase::RegisterTable(TTable* table) {
    m_tables.insert(table);
}

void TDatabase::UnregisterTable(TTable* table) {
    m_tables.remove(table);
}

void TDatabase::SetBusyTimeout(int milliseconds) {
    if (m_handle)
        sqlite3_busy_timeout(m_handle, milliseconds);
}

namespace {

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
        TDatabase::RegisterTextFunctions(m_handle);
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

} // namespace

void TDatabase::SnapshotFile(const QString& source, const QString& target, const TCopyProgress& progress) {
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

QString TDatabase::CheckFileIntegrity(const QString& file) {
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

bool TDatabase::IsDatabaseFile(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray header("SQLite format 3\0", 16);
    return f.read(header.size()) == header;
}

QVector<TDatabase::TTableVersion> TDatabase::ReadFileTableVersions(const QString& file) {
    TFileConnection db(file, SQLITE_OPEN_READONLY);
    QVector<TTableVersion> tables;
    for (const QStringList& row :
         db.Rows(QStringLiteral("SELECT name, major, minor FROM %1 ORDER BY name").arg(metaTable)))
        tables.append({row.value(0), row.value(1).toInt(), row.value(2).toInt()});
    return tables;
}

namespace {

// Copies the rows of one table, in the order they are stored, until the end or the first that
// cannot be read; the count copied.
qint64 copyRows(sqlite3* from, sqlite3* to, const QString& table, bool* complete) {
    QStringList columns;
    sqlite3_stmt* info = nullptr;
    const QByteArray infoSql =
        QStringLiteral("PRAGMA table_info(%1)").arg(TDatabase::QuoteName(table)).toUtf8();
    if (sqlite3_prepare_v2(from, infoSql.constData(), -1, &info, nullptr) == SQLITE_OK)
        while (sqlite3_step(info) == SQLITE_ROW)
            columns << TDatabase::QuoteName(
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
                                   .arg(columns.join(QLatin1Char(',')), TDatabase::QuoteName(table))
                                   .toUtf8();
    const QByteArray writeSql =
        QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
            .arg(TDatabase::QuoteName(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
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

QString TDatabase::RepairFile(const QString& file, QStringList* lost) {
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
