#include "core/model/TPgEngine.h"

#include <QCoreApplication>
#include <QVector>

#include <libpq-fe.h>

namespace {

// Type numbers of the server's built-in types, as its catalogue has them.
enum : Oid {
    BoolOid = 16,
    ByteaOid = 17,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    NumericOid = 1700,
};

TDbFailure failureOf(const char* state) {
    const QByteArray s(state ? state : "");
    if (s == "25006") // read-only transaction
        return TDbFailure::ReadOnly;
    if (s == "53100") // disk full
        return TDbFailure::DiskFull;
    if (s == "55P03" || s == "40P01" || s == "40001") // lock not available, deadlock, serialization
        return TDbFailure::Locked;
    if (s == "XX001" || s == "XX002") // data or index damaged
        return TDbFailure::Damaged;
    return TDbFailure::Other;
}

QString messageOf(pg_conn* conn, const PGresult* result) {
    const char* text = result ? PQresultErrorMessage(result) : nullptr;
    if (!text || !*text)
        text = PQerrorMessage(conn);
    return QString::fromUtf8(text).trimmed();
}

EQvDbError failure(pg_conn* conn, const PGresult* result) {
    return EQvDbError(QStringLiteral("SQL error"), messageOf(conn, result),
                      failureOf(result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr));
}

// The refusal of a query a user wrote that would do more than read.
QString trDatabase(const char* text) {
    return QCoreApplication::translate("TDatabase", text);
}

struct TResultDeleter {
    void operator()(PGresult* r) const { PQclear(r); }
};
using TResult = std::unique_ptr<PGresult, TResultDeleter>;

class TPgStatement : public TDbStatement {
public:
    TPgStatement(TPgEngine& engine, pg_conn* conn, QByteArray sql, int marks, bool readOnly)
        : m_engine(engine), m_conn(conn), m_sql(std::move(sql)), m_values(marks), m_readOnly(readOnly) {}

    void Bind(int index, const QVariant& value) override {
        if (index < 1 || index > m_values.size())
            throw EQvDbError(QStringLiteral("SQL error"),
                             QStringLiteral("the statement has no value %1").arg(index), TDbFailure::Other);
        m_values[index - 1] = value;
    }
    void BindInt64(int index, qint64 value) override { Bind(index, QVariant(value)); }
    void Reset() override {
        m_result.reset();
        m_row = -1;
    }
    bool Step() override {
        if (!m_result)
            run();
        if (m_row + 1 < PQntuples(m_result.get())) {
            ++m_row;
            return true;
        }
        return false;
    }
    int ColumnCount() const override { return m_result ? PQnfields(m_result.get()) : 0; }
    QString ColumnName(int column) const override {
        return m_result ? QString::fromUtf8(PQfname(m_result.get(), column)) : QString();
    }
    QVariant Value(int column) const override {
        if (!m_result || m_row < 0 || PQgetisnull(m_result.get(), m_row, column))
            return QVariant();
        const char* text = PQgetvalue(m_result.get(), m_row, column);
        const int size = PQgetlength(m_result.get(), m_row, column);
        switch (PQftype(m_result.get(), column)) {
        case Int2Oid:
        case Int4Oid:
        case Int8Oid:
        case OidOid:
            return QVariant(QByteArray::fromRawData(text, size).toLongLong());
        case BoolOid:
            return QVariant(static_cast<qint64>(text[0] == 't' ? 1 : 0));
        case Float4Oid:
        case Float8Oid:
        case NumericOid:
            return QVariant(QByteArray::fromRawData(text, size).toDouble());
        case ByteaOid: {
            size_t length = 0;
            unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
            const QByteArray value(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(length));
            PQfreemem(bytes);
            return QVariant(value);
        }
        default:
            return QVariant(QString::fromUtf8(text, size));
        }
    }
    qint64 Int64(int column) const override {
        if (!m_result || m_row < 0 || PQgetisnull(m_result.get(), m_row, column))
            return 0;
        return QByteArray(PQgetvalue(m_result.get(), m_row, column)).toLongLong();
    }
    bool IsInteger(int column) const override {
        if (!m_result || m_row < 0 || PQgetisnull(m_result.get(), m_row, column))
            return false;
        const Oid type = PQftype(m_result.get(), column);
        return type == Int2Oid || type == Int4Oid || type == Int8Oid || type == BoolOid;
    }
    bool ReadsOnly() const override {
        if (m_readOnly)
            return true;
        // What the statement begins with tells; the server says no more before it runs.
        const QByteArray head = m_sql.trimmed().left(7).toUpper();
        return head.startsWith("SELECT") || head.startsWith("WITH") || head.startsWith("VALUES") ||
               head.startsWith("SHOW");
    }

private:
    void run(bool retried = false) {
        const int count = static_cast<int>(m_values.size());
        QVector<QByteArray> texts(count);
        QVector<const char*> values(count);
        QVector<int> lengths(count), formats(count);
        for (int i = 0; i < count; ++i) {
            const QVariant& v = m_values[i];
            if (!v.isValid() || v.isNull()) {
                values[i] = nullptr;
                continue;
            }
            switch (v.typeId()) {
            case QMetaType::Bool:
                texts[i] = v.toBool() ? "1" : "0";
                break;
            case QMetaType::LongLong:
            case QMetaType::Int:
            case QMetaType::UInt:
                texts[i] = QByteArray::number(v.toLongLong());
                break;
            case QMetaType::Double:
                texts[i] = QByteArray::number(v.toDouble(), 'g', 17);
                break;
            case QMetaType::QByteArray:
                texts[i] = v.toByteArray();
                formats[i] = 1; // bytes as they are
                break;
            default:
                texts[i] = v.toString().toUtf8();
                break;
            }
            values[i] = texts[i].constData();
            lengths[i] = static_cast<int>(texts[i].size());
        }
        const bool inTransaction =
            PQtransactionStatus(m_conn) != PQTRANS_IDLE || m_engine.LostInTransaction();
        if (m_engine.LostInTransaction() && m_sql.trimmed().toUpper() == "ROLLBACK") {
            m_engine.Reconnect(); // the server undid the transaction when the connection went
            m_result.reset(PQmakeEmptyPGresult(m_conn, PGRES_COMMAND_OK));
            m_row = -1;
            return;
        }
        if (!m_engine.ReadyToSend(inTransaction))
            throw EQvDbError(QStringLiteral("SQL error"),
                             trDatabase("the connection went during a transaction"), TDbFailure::Lost);
        // A query a user wrote runs in a transaction that may only read, whatever it asks for.
        const bool guard = m_readOnly && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
        if (guard)
            TResult(PQexec(m_conn, "BEGIN READ ONLY"));
        m_result.reset(PQexecParams(m_conn, m_sql.constData(), count, nullptr, values.constData(),
                                    lengths.constData(), formats.constData(), 0));
        if (guard)
            TResult(PQexec(m_conn, "ROLLBACK"));
        m_row = -1;
        const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_FATAL_ERROR;
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const EQvDbError e = failure(m_conn, m_result.get());
            m_result.reset();
            if (PQstatus(m_conn) == CONNECTION_BAD) {
                // Lost while the statement ran. A read outside a transaction is tried once more
                // on a new connection; a write may have been done before the connection went,
                // so it is reported, and the edit it came from stays to be saved again.
                m_engine.NoteLost(inTransaction);
                const bool harmless = ReadsOnly() || m_sql == "BEGIN";
                if (!inTransaction && harmless && !retried) {
                    m_engine.Reconnect();
                    run(true);
                    return;
                }
                throw EQvDbError(QStringLiteral("SQL error"), e.DriverText(), TDbFailure::Lost);
            }
            if (m_readOnly && e.Kind() == TDbFailure::ReadOnly)
                throw TDbEngine::ReadOnlyRefusal(trDatabase("it would change data"));
            throw e;
        }
        const QByteArray changed(PQcmdTuples(m_result.get()));
        m_engine.NoteResult(changed.toLongLong(), status == PGRES_COMMAND_OK || !changed.isEmpty(),
                            QByteArray(PQcmdStatus(m_result.get())));
    }

    TPgEngine& m_engine;
    pg_conn* m_conn;
    QByteArray m_sql;
    QVector<QVariant> m_values;
    bool m_readOnly;
    TResult m_result;
    int m_row = -1;
};

const char* const ChangesChannel = "qv_changes";

bool isNamePart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           (static_cast<unsigned char>(c) & 0x80);
}

} // namespace

TPgEngine::TPgEngine(const QString& connection) {
    m_conn = PQconnectdb(connection.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        const QString text = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        const bool login = PQconnectionNeedsPassword(m_conn) || PQconnectionUsedPassword(m_conn);
        PQfinish(m_conn);
        m_conn = nullptr;
        throw EQvDbError(QCoreApplication::translate("TDatabase", "Unable to reach the database server"),
                         text, login ? TDbFailure::Login : TDbFailure::Other);
    }
    setUpSession();
    // The program's comparison of texts: case never makes two texts differ, accents come second.
    exec("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_collation WHERE collname = 'qvnocase') THEN "
         "CREATE COLLATION qvnocase (provider = icu, locale = 'und-u-ks-level2', deterministic = false); "
         "END IF; "
         // Whether one of the texts holds the wanted one without regard to case, as the program's
         // Search compares them; an empty wanted text is in every record.
         "IF NOT EXISTS (SELECT 1 FROM pg_proc WHERE proname = 'qv_contains') THEN "
         "CREATE FUNCTION qv_contains(wanted text, VARIADIC texts text[]) RETURNS integer LANGUAGE sql "
         "IMMUTABLE AS $f$ SELECT CASE WHEN wanted = '' OR EXISTS (SELECT 1 FROM unnest(texts) t WHERE "
         "strpos(lower(t), lower(wanted)) > 0) THEN 1 ELSE 0 END $f$; "
         "END IF; END $$");
    exec(QByteArray("LISTEN ") + ChangesChannel);
}

void TPgEngine::setUpSession() {
    m_backend = PQbackendPID(m_conn);
    exec("SET client_encoding = 'UTF8'");
    exec("SET client_min_messages = warning");
    // A connection made again keeps what was set on the first.
    if (m_busyTimeout >= 0)
        exec("SET lock_timeout = " + QByteArray::number(m_busyTimeout));
    if (!m_flush)
        exec("SET synchronous_commit = off");
}

bool TPgEngine::ReadyToSend(bool inTransaction) {
    if (m_lostInTransaction)
        return false;
    // A connection the server closed while this workstation was idle (a restart, a network
    // that dropped it) shows as soon as its input is read: it is made again before anything is
    // sent, so nothing is lost and nothing runs twice.
    if (!inTransaction &&
        (PQstatus(m_conn) != CONNECTION_OK || !PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK))
        Reconnect();
    return true;
}

void TPgEngine::Reconnect() {
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK)
        throw EQvDbError(QCoreApplication::translate("TDatabase", "Unable to reach the database server"),
                         QString::fromUtf8(PQerrorMessage(m_conn)).trimmed(), TDbFailure::Lost);
    m_lostInTransaction = false;
    setUpSession();
    exec(QByteArray("LISTEN ") + ChangesChannel);
    ++m_external; // others may have saved while this one was away
}

void TPgEngine::NoteLost(bool inTransaction) {
    // A transaction the server dropped with the connection is gone: every statement of it is
    // refused until the program rolls it back, so that the rest never runs outside it.
    if (inTransaction)
        m_lostInTransaction = true;
}

TPgEngine::~TPgEngine() {
    PQfinish(m_conn);
}

void TPgEngine::exec(const QByteArray& sql) {
    TResult r(PQexec(m_conn, sql.constData()));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw failure(m_conn, r.get());
}

QByteArray TPgEngine::ServerText(const QString& sql, int* count) {
    const QByteArray in = sql.toUtf8();
    QByteArray out;
    out.reserve(in.size() + 16);
    int marks = 0;
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\'' || c == '"') { // a quoted text or name, quotes doubled inside
            const qsizetype start = i;
            for (++i; i < in.size(); ++i)
                if (in[i] == c) {
                    if (i + 1 < in.size() && in[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            const QByteArray quoted = in.mid(start, i - start + 1);
            out += c == '"' ? QString::fromUtf8(quoted).toLower().toUtf8() : quoted;
        } else if ((c == 'L' || c == 'l') && in.mid(i, 4).toUpper() == "LIKE" &&
                   (i == 0 || !isNamePart(in[i - 1])) && (i + 4 >= in.size() || !isNamePart(in[i + 4]))) {
            out += "ILIKE";
            i += 3;
        } else if (c == '-' && i + 1 < in.size() && in[i + 1] == '-') { // a comment to the line's end
            const qsizetype end = in.indexOf('\n', i);
            const qsizetype stop = end < 0 ? in.size() : end;
            out += in.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const qsizetype end = in.indexOf("*/", i + 2);
            const qsizetype stop = end < 0 ? in.size() : end + 2;
            out += in.mid(i, stop - i);
            i = stop - 1;
        } else if (c == '?') {
            out += '$' + QByteArray::number(++marks);
        } else {
            out += c;
        }
    }
    if (count)
        *count = marks;
    return out;
}

std::unique_ptr<TDbStatement> TPgEngine::Prepare(const QString& sql, bool) {
    int marks = 0;
    QByteArray text = ServerText(sql, &marks);
    return std::make_unique<TPgStatement>(*this, m_conn, std::move(text), marks, false);
}

std::unique_ptr<TDbStatement> TPgEngine::PrepareReadOnly(const QString& sql) {
    const auto refuse = [](const char* why) { throw TDbEngine::ReadOnlyRefusal(trDatabase(why)); };
    int marks = 0;
    QByteArray text = ServerText(sql, &marks);
    // The server reads the statement without running it: one statement only, or it refuses.
    TResult described(PQprepare(m_conn, "", text.constData(), 0, nullptr));
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK) {
        const QString why = messageOf(m_conn, described.get());
        if (why.contains(QLatin1String("multiple commands")))
            refuse("a second statement follows the first");
        throw failure(m_conn, described.get());
    }
    auto statement = std::make_unique<TPgStatement>(*this, m_conn, std::move(text), marks, true);
    if (PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        refuse("it would run inside a transaction that may write");
    return statement;
}

void TPgEngine::RunScript(const QByteArray& script) {
    exec(script);
    NoteResult(0, true, QByteArray());
}

void TPgEngine::NoteResult(qint64 rowsChanged, bool wrote, const QByteArray& command) {
    m_rowsChanged = rowsChanged;
    const bool idle = PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    if (command.startsWith("ROLLBACK") && idle) {
        m_wroteInTransaction = false;
        return;
    }
    if (wrote && !command.startsWith("SELECT") && !command.startsWith("BEGIN") &&
        !command.startsWith("SAVEPOINT") && !command.startsWith("RELEASE") && !command.startsWith("SET") &&
        !command.startsWith("LISTEN") && !command.startsWith("COMMIT") && !command.startsWith("SHOW"))
        m_wroteInTransaction = true;
    // Once what was written is committed, the other workstations hear of it.
    if (idle && m_wroteInTransaction) {
        m_wroteInTransaction = false;
        TResult(PQexec(m_conn, (QByteArray("NOTIFY ") + ChangesChannel).constData()));
    }
}

quint64 TPgEngine::ExternalChangeCount() {
    PQconsumeInput(m_conn);
    while (PGnotify* n = PQnotifies(m_conn)) {
        if (n->be_pid != m_backend)
            ++m_external;
        PQfreemem(n);
    }
    return m_external;
}

qint64 TPgEngine::LastInsertKey() {
    // The number the last insert of this session drew, whichever table's it was.
    TResult r(PQexec(m_conn, "SELECT lastval()"));
    if (!r || PQresultStatus(r.get()) != PGRES_TUPLES_OK || PQntuples(r.get()) == 0) {
        // No number drawn yet in this session: the server has marked the transaction failed.
        if (PQtransactionStatus(m_conn) == PQTRANS_INERROR)
            throw failure(m_conn, r.get());
        return 0;
    }
    return QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong();
}

void TPgEngine::SetBusyTimeout(int milliseconds) {
    m_busyTimeout = qMax(0, milliseconds);
    exec("SET lock_timeout = " + QByteArray::number(m_busyTimeout));
}

void TPgEngine::SetFlushAfterWrite(bool on) {
    m_flush = on;
    exec(on ? "SET synchronous_commit = on" : "SET synchronous_commit = off");
}

void TPgEngine::Begin(TBegin kind) {
    if (kind == TBegin::Snapshot) {
        Prepare(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"))->Step();
        return;
    }
    // The program's writes take one lock of the database, held to the end of the transaction,
    // as the embedded engine's write lock is: what the transaction reads after it, it may write
    // on without another workstation's doing the same meanwhile.
    Prepare(QStringLiteral("BEGIN"))->Step();
    try {
        auto lock = Prepare(QStringLiteral("SELECT pg_advisory_xact_lock(?)"));
        lock->Bind(1, WriteLockKey);
        lock->Step();
    } catch (const EQvDbError&) {
        // Not begun after all: the connection is left as it was.
        Prepare(QStringLiteral("ROLLBACK"))->Step();
        throw;
    }
}

namespace {

const TFieldDef* countingField(const TTableDef& def) {
    for (const TFieldDef& f : def.Fields)
        if (f.Type == TFieldType::AutoInc)
            return &f;
    return nullptr;
}

} // namespace

QString TPgEngine::RowKey(const TTableDef& def) const {
    // The counting field where the table has one, else a numbering column of its own.
    const TFieldDef* counting = countingField(def);
    return counting ? QuotedName(counting->Name.toLower()) : QStringLiteral("qv_rowid");
}

QString TPgEngine::RowKeyDecl(const TTableDef& def) const {
    return countingField(def)
               ? QString()
               : QStringLiteral("qv_rowid BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
}

QString TPgEngine::OffsetClause() const {
    return QStringLiteral(" OFFSET ?");
}

QString TPgEngine::NullsOrder(bool descending) const {
    // The server puts them the other way round unless told.
    return descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
}

bool TPgEngine::HasOutdatedIndexes() {
    // Indexes made before the order of empty values was stated in them cannot serve the
    // program's orders.
    auto st =
        Prepare(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                               "indexname LIKE '%$%' AND indexdef NOT LIKE '%NULLS%'"));
    return st->Step() && st->Int64(0) > 0;
}

QString TPgEngine::NoCaseClause() const {
    return QStringLiteral(" COLLATE qvnocase");
}

QString TPgEngine::ColumnDecl(const TFieldDef& f) const {
    // The server folds names written without quotes to lower case: so are the stored ones, and
    // a statement finds the field however it spells it.
    const QString name = QuotedName(f.Name.toLower());
    switch (f.Type) {
    case TFieldType::AutoInc:
        return name + QStringLiteral(" BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    case TFieldType::Integer:
    case TFieldType::Boolean:
    case TFieldType::Currency:
        return name + QStringLiteral(" BIGINT");
    case TFieldType::Float:
        return name + QStringLiteral(" DOUBLE PRECISION");
    case TFieldType::Blob:
        return name + QStringLiteral(" BYTEA");
    default:
        return name + QStringLiteral(" TEXT");
    }
}

bool TPgEngine::HasStoredTable(const QString& table) {
    auto st = Prepare(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = current_schema() AND "
                                     "lower(tablename) = lower(?)"));
    st->Bind(1, table);
    return st->Step() && st->Int64(0) > 0;
}

QString TPgEngine::sequenceOf(const QString& table) {
    auto st = Prepare(QStringLiteral(
        "SELECT pg_get_serial_sequence(quote_ident(c.relname), a.attname) FROM pg_class c JOIN pg_attribute "
        "a "
        "ON a.attrelid = c.oid WHERE lower(c.relname) = lower(?) AND c.relkind = 'r' AND a.attidentity <> '' "
        "LIMIT 1"));
    st->Bind(1, table);
    return st->Step() ? st->Value(0).toString() : QString();
}

QVariant TPgEngine::NumbersUsed(const QString& table) {
    const QString sequence = sequenceOf(table);
    if (sequence.isEmpty())
        return QVariant();
    auto st = Prepare(QStringLiteral("SELECT pg_sequence_last_value(?::regclass)"));
    st->Bind(1, sequence);
    return st->Step() ? st->Value(0) : QVariant();
}

void TPgEngine::KeepNumbersUsed(const QString& table, const QVariant& used) {
    const QString sequence = sequenceOf(table);
    if (!used.isValid() || used.toLongLong() < 1 || sequence.isEmpty())
        return;
    auto st = Prepare(QStringLiteral(
        "SELECT setval(?::regclass, greatest(?, coalesce(pg_sequence_last_value(?::regclass), 0)))"));
    st->Bind(1, sequence);
    st->Bind(2, used.toLongLong());
    st->Bind(3, sequence);
    st->Step();
}

QStringList TPgEngine::CheckTable(const QString&) {
    // The server keeps its tables sound itself and reports damage as it reads; there is no
    // check of a table to run from here.
    return {};
}

void TPgEngine::RebuildIndexes(const QString& table) {
    auto st = Prepare(QStringLiteral("REINDEX TABLE %1").arg(TDbEngine::QuotedName(table)));
    st->Step();
}

void TPgEngine::RefreshStatistics(const QString& table) {
    auto st = Prepare(table.isEmpty() ? QStringLiteral("ANALYZE")
                                      : QStringLiteral("ANALYZE %1").arg(TDbEngine::QuotedName(table)));
    st->Step();
}

void TPgEngine::Compact() {
    auto st = Prepare(QStringLiteral("VACUUM"));
    st->Step();
}

void TPgEngine::CopyTo(const QString&) {
    throw EQvError(QCoreApplication::translate(
        "TDatabase", "A dataset on a server is not copied into a file as a whole; copy it table by table."));
}
