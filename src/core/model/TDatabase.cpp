/*
 * Keeps one dataset open through a TDbEngine, for a file or a server, and manages the program's
 * tables in it. Each table's layout is a row of the catalog qv_tables, which must agree with the
 * real tables; making, altering and dropping a table therefore change both in one transaction. SQL
 * runs through TQuery objects, while counters, one per table and one for the whole dataset, tell
 * readers that data may have changed. Transactions nest by m_depth, and registered TTable objects
 * are closed with the dataset or have their reading stopped before certain writes.
 */
#include "core/model/TDatabase.h"

#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TPgEngine.h"
#include "core/model/TSqliteEngine.h"
#include "core/model/TTable.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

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
        // The flags are stored as their number, so renumbering the index options would change the
        // meaning of datasets already written.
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

bool TDatabase::IsOpen() const {
    return m_engine != nullptr;
}

TDbEngine& TDatabase::Engine() const {
    if (!m_engine)
        throw EQvError(QStringLiteral("No dataset is open."));
    return *m_engine;
}

void TDatabase::OpenFile(const QString& fileName, bool readOnly) {
    Close();
    m_engine = std::make_unique<TSqliteEngine>(
        fileName, readOnly,
        TSqliteEngine::THost{[this]() { return InTransaction(); }, [this]() { ReleaseReaders(); }});
    m_fileName = fileName;
    // Set before prepareOpened, which reads it to decide whether it may write.
    m_readOnly = readOnly;
    try {
        prepareOpened(fileName);
    } catch (const EQvDbError& e) {
        Close();
        if (e.Kind() == TDbFailure::Damaged || e.Kind() == TDbFailure::NotData)
            throw EQvDamagedData(fileName, e.Message(), e.Kind() == TDbFailure::Damaged);
        throw;
    } catch (const EQvError&) {
        Close();
        throw;
    }
}

void TDatabase::OpenServer(const QString& connection) {
    // Close also clears m_readOnly, so a server dataset takes the writing path of prepareOpened
    // even after a read-only file.
    Close();
    m_engine = std::make_unique<TPgEngine>(connection);
    try {
        prepareOpened(QString());
    } catch (const EQvError&) {
        Close();
        throw;
    }
}

void TDatabase::prepareOpened(const QString& fileName) {
    // The catalog cannot be made in a read-only dataset, so its absence is an error here, and
    // outdated indexes are left alone.
    if (m_readOnly) {
        if (!m_engine->HasStoredTable(metaTable))
            throw EQvError(QStringLiteral("The database %1 holds no tables of this program.").arg(fileName));
        return;
    }
    // Asked before the CREATE below, after which the catalog would exist in any case.
    const bool fresh = !m_engine->HasStoredTable(metaTable);
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY%2, major INTEGER, "
                        "minor INTEGER, fields TEXT, indexes TEXT)")
             .arg(metaTable, m_engine->NoCaseClause()));
    if (fresh)
        m_engine->MarkIndexesCurrent();
    else
        rebuildOutdatedIndexes();
}

void TDatabase::Close() {
    // Walks a copy, so that a table object that unregisters itself while closing does not change
    // the set being walked. The tables close first, while the engine still exists.
    for (TTable* t : QSet<TTable*>(m_tables))
        t->Close();
    m_engine.reset();
    m_depth = 0;
    m_readOnly = false;
    m_fileName.clear();
}

void TDatabase::exec(const QString& sql, const QVariantList& params) {
    ExecQuery(sql, params);
}

std::unique_ptr<TQuery> TDatabase::query(std::unique_ptr<TDbStatement> statement) {
    // The callback raises the dataset-wide counter whenever the query calls it, and answers 0 once
    // Close has destroyed the engine. It captures this object, so a query must not run after its
    // TDatabase is gone.
    return std::make_unique<TQuery>(std::move(statement), [this]() {
        ++m_sqlChanges;
        return m_engine ? m_engine->RowsChanged() : 0;
    });
}

int TDatabase::ExecQuery(const QString& sql, const QVariantList& params) {
    TDbEngine& engine = Engine();
    // A write waits for no reader of ours: a walk in progress holds an older view of the file,
    // from which the database will not let a write start.
    const QString head = sql.trimmed().left(6).toUpper();
    // head holds the first six characters in capitals, so "WITH" is tested as a prefix: " with a
    // as" gives "WITH A". Inside a transaction no readers are released.
    if (m_depth == 0 && head != QLatin1String("SELECT") && !head.startsWith(QLatin1String("WITH")))
        ReleaseReaders();
    auto q = query(engine.Prepare(sql));
    for (const QVariant& p : params)
        q->addBindValue(p);
    q->exec();
    return static_cast<int>(q->numRowsAffected());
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
    // A script of comments only asks nothing of the engine (some refuse an empty statement).
    bool statements = false;
    for (const QByteArray& line : script.split('\n'))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith("--"))
            statements = true;
    if (!statements)
        return;
    TDbEngine& engine = Engine();
    ReleaseReaders();
    // Flushing after each write is off for the length of the script; the old setting is put back
    // after success and after an EQvDbError alike.
    const bool flush = m_flush;
    SetFlushAfterWrite(false);
    // Counted before the script runs, so that one failing halfway still tells readers to look
    // again. Which tables a script changes is not known here, hence the counter for the whole
    // dataset.
    ++m_sqlChanges;
    try {
        engine.RunScript(script);
    } catch (const EQvDbError& e) {
        SetFlushAfterWrite(flush);
        throw e.Reworded(QStringLiteral("Error in the script %1").arg(QFileInfo(path).fileName()));
    }
    SetFlushAfterWrite(flush);
}

std::unique_ptr<TQuery> TDatabase::PrepareQuery(const QString& sql) {
    return query(Engine().Prepare(sql));
}

std::unique_ptr<TQuery> TDatabase::OpenQuery(const QString& sql, const QVariantList& params) {
    auto q = PrepareQuery(sql);
    for (const QVariant& p : params)
        q->addBindValue(p);
    q->exec();
    return q;
}

std::unique_ptr<TQuery> TDatabase::PrepareReadOnlyQuery(const QString& sql) {
    return query(Engine().PrepareReadOnly(sql));
}

std::unique_ptr<TQuery> TDatabase::OpenReadOnlyQuery(const QString& sql, const QVariantList& params) {
    auto q = PrepareReadOnlyQuery(sql);
    for (const QVariant& p : params)
        q->addBindValue(p);
    q->exec();
    return q;
}

void TDatabase::SetFlushAfterWrite(bool on) {
    m_flush = on;
    if (m_engine)
        m_engine->SetFlushAfterWrite(on);
}

bool TDatabase::TableExists(const QString& table) const {
    if (!IsOpen())
        return false;
    // Both must agree: a table the engine holds but the catalog does not list is not one of the
    // program's. The engine is asked first, which spares the count for a missing table.
    return m_engine->HasStoredTable(table) &&
           const_cast<TDatabase*>(this)
                   ->ScalarQuery(QStringLiteral("SELECT count(*) FROM %1 WHERE name = ?").arg(metaTable),
                                 {table})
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

void TDatabase::rebuildOutdatedIndexes() {
    // Indexes made by older versions with another comparison of texts are made again with the
    // program's own (their rows stay as they are).
    if (!m_engine->HasOutdatedIndexes())
        return;
    // Dropping, making and marking are committed together, so the dataset is not marked current
    // while some indexes are still old.
    TTransaction tx(*this);
    for (const QString& table : TableNames()) {
        const TTableDef def = ReadTableDef(table);
        DropIndexes(def);
        CreateIndexes(def);
    }
    m_engine->MarkIndexesCurrent();
    tx.Commit();
}

QString TDatabase::QuoteName(const QString& name) {
    return TDbEngine::QuotedName(name);
}

// A primary index is called "PrimaryKey" whatever its own Name: table Items gives
// "Items$PrimaryKey", and an index ByDate gives "Items$ByDate". CreateIndexes and DropIndexes both
// build names here, so changing the pattern would leave existing indexes undropped.
QString TDatabase::IndexSqlName(const QString& table, const TIndexDef& index) {
    return table + QLatin1Char('$') + (index.IsPrimary() ? QStringLiteral("PrimaryKey") : index.Name);
}

void TDatabase::CreateIndexes(const TTableDef& def) {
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
            const TFieldDef* field = def.Find(name);
            if (!field)
                throw EQvError(QStringLiteral("Index %1 of table %2 names the unknown field %3")
                                   .arg(index.Name, def.TableName, name));
            QString c = QuoteName(name);
            if (index.Options.testFlag(ixCaseInsensitive))
                c += Engine().NoCaseFor(field->Type);
            if (index.Options.testFlag(ixDescending))
                c += QStringLiteral(" DESC");
            cols << c + Engine().NullsOrder(index.Options.testFlag(ixDescending));
        }
        // The tail comes last, so it only orders rows that are equal in all the named fields. The
        // primary index goes without it, since an added column would weaken its uniqueness.
        if (!index.IsPrimary())
            if (const QString tail = Engine().IndexTail(def); !tail.isEmpty())
                cols << tail;
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(index.IsPrimary() ? QStringLiteral("UNIQUE ") : QString(),
                      QuoteName(IndexSqlName(def.TableName, index)), QuoteName(def.TableName),
                      cols.join(QStringLiteral(", "))));
    }
}

// IF EXISTS is needed because CreateIndexes makes no index for a primary key on a single AutoInc
// field.
void TDatabase::DropIndexes(const TTableDef& def) {
    for (const TIndexDef& index : def.Indexes)
        exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QuoteName(IndexSqlName(def.TableName, index))));
}

void TDatabase::writeMeta(const TTableDef& def) {
    // A second write for the same name updates the row in place, so CreateTable and AlterTable can
    // share this. The stored spelling of the name is kept on a conflict.
    exec(QStringLiteral("INSERT INTO %1 (name, major, minor, fields, indexes) VALUES (?, ?, ?, ?, ?) "
                        "ON CONFLICT (name) DO UPDATE SET major = excluded.major, minor = excluded.minor, "
                        "fields = excluded.fields, indexes = excluded.indexes")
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
        cols << Engine().ColumnDecl(f);
    if (const QString key = Engine().RowKeyDecl(def); !key.isEmpty())
        cols << key;
    // The table, its indexes and its catalog row are committed as one, so no table is left without
    // its layout. The change is noted only after that.
    TTransaction tx(*this);
    exec(QStringLiteral("CREATE TABLE %1 (%2)")
             .arg(QuoteName(def.TableName), cols.join(QStringLiteral(", "))));
    CreateIndexes(def);
    writeMeta(def);
    tx.Commit();
    NoteChange(def.TableName);
}

bool TDatabase::ReadVersion(const QString& table, int& major, int& minor) const {
    auto q = const_cast<TDatabase*>(this)->OpenQuery(
        QStringLiteral("SELECT major, minor FROM %1 WHERE name = ?").arg(metaTable), {table});
    // Without a row major and minor are left as they were. ReadTableDef throws in the same case.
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
    // The name is taken from the row, so callers get the stored spelling rather than the one they
    // asked with.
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

// Makes a second table in the new layout, copies the rows over, drops the old table and gives the
// new one its name. Fields are paired by FieldNo, so a renamed field keeps its data; a field
// missing from def loses its column, and an added one gets no value from the copy. All the writing
// happens in one transaction.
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
                // Cutting a String from 30 to 20 needs each value converted, as does a change of
                // type; widening it from 20 to 30 lets the database copy the rows itself.
                if (o.Type != f.Type || (f.Type == TFieldType::String && f.Size < o.Size))
                    convert = true;
            }

    TTransaction tx(*this);
    // Read now, because the table it belongs to is dropped before KeepNumbersUsed needs it.
    const QVariant oldSeq = Engine().NumbersUsed(table);
    QStringList cols;
    for (const TFieldDef& f : def.Fields)
        cols << Engine().ColumnDecl(f);
    if (const QString key = Engine().RowKeyDecl(def); !key.isEmpty())
        cols << key;
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QuoteName(temp)));
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QuoteName(temp), cols.join(QStringLiteral(", "))));

    QStringList from, to;
    for (const Pair& p : kept) {
        from << QuoteName(p.from->Name);
        to << QuoteName(p.to->Name);
    }
    // An AutoInc field is itself copied as a column, so a separate row key joins the copy only for
    // tables without one.
    const bool hasAutoInc = std::any_of(def.Fields.begin(), def.Fields.end(),
                                        [](const TFieldDef& f) { return f.Type == TFieldType::AutoInc; });
    // Rows keep their row numbers, so that bookmarks and numbering survive.
    const QString rowCol = hasAutoInc ? QString() : Engine().RowKey(def);
    QStringList toCols = to, fromCols = from;
    if (!rowCol.isEmpty()) {
        toCols.prepend(rowCol);
        fromCols.prepend(Engine().RowKey(old));
    }
    if (!toCols.isEmpty()) {
        if (!convert) {
            exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                     .arg(QuoteName(temp), toCols.join(QStringLiteral(", ")),
                          fromCols.join(QStringLiteral(", ")), QuoteName(table)));
        } else {
            // read and write live only in this block, so both are closed before the old table is
            // dropped; SQLite refuses to drop a table that a statement is still reading.
            auto read = OpenQuery(QStringLiteral("SELECT %1 FROM %2")
                                      .arg(fromCols.join(QStringLiteral(", ")), QuoteName(table)));
            QStringList marks;
            for (int i = 0; i < toCols.size(); ++i)
                marks << QStringLiteral("?");
            auto write = PrepareQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                          .arg(QuoteName(temp), toCols.join(QStringLiteral(", ")),
                                               marks.join(QStringLiteral(", "))));
            // With a row key, column 0 holds it and kept[0] is read from column 1; without one
            // kept[0] is column 0.
            const int offset = rowCol.isEmpty() ? 0 : 1;
            try {
                while (read->next()) {
                    if (offset)
                        write->addBindValue(read->value(0));
                    for (int i = 0; i < kept.size(); ++i)
                        write->addBindValue(ConvertStored(read->value(i + offset), kept[i].from->Type,
                                                          kept[i].to->Type, kept[i].to->Size));
                    write->exec();
                }
            } catch (const EQvDbError& e) {
                throw e.Reworded(QStringLiteral("Unable to alter table ") + table);
            }
        }
    }
    // Dropping the old table frees its name for the rename and its index names for CreateIndexes,
    // so the three must keep this order.
    exec(QStringLiteral("DROP TABLE %1").arg(QuoteName(table)));
    exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QuoteName(temp), QuoteName(def.TableName)));
    CreateIndexes(def);
    // Numbers handed out before stay used, even those of deleted rows.
    if (hasAutoInc || !Engine().RowKeyDecl(def).isEmpty())
        Engine().KeepNumbersUsed(def.TableName, oldSeq);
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
    auto check = [&]() { return Engine().CheckTable(table); };
    if (progress)
        progress(0);
    // The first result decides whether a second check is worth its time: the indexes are rebuilt
    // in any case, but a table without complaints is not checked again. At most ten remaining
    // complaints go into the message.
    const QStringList before = check();
    if (progress)
        progress(40);
    Engine().RebuildIndexes(table);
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
    Engine().RefreshStatistics(table);
    if (progress)
        progress(compact ? 30 : 100);
    if (compact) {
        if (InTransaction())
            throw EQvError(QStringLiteral("The dataset cannot be compacted inside a transaction."));
        ReleaseReaders();
        Engine().Compact();
        ++m_sqlChanges; // rows may have been renumbered
        if (progress)
            progress(100);
    }
}

void TDatabase::ReleaseReaders() {
    for (TTable* t : std::as_const(m_tables))
        t->ResetStream();
}

// Only the outermost level is a real transaction. The first call goes from depth 0 to 1, a second
// makes savepoint qv_1 and goes to 2; the Commit for it returns to 1 and releases qv_1. The depth
// rises only after the statement has succeeded.
void TDatabase::BeginTransaction() {
    if (m_depth == 0)
        Engine().Begin(TDbEngine::TBegin::Write);
    else
        exec(QStringLiteral("SAVEPOINT qv_%1").arg(m_depth));
    ++m_depth;
}

// The snapshot kind counts only at the outermost level; inside an open transaction this is one
// more savepoint.
void TDatabase::BeginSnapshot() {
    if (m_depth == 0)
        Engine().Begin(TDbEngine::TBegin::Snapshot);
    else
        exec(QStringLiteral("SAVEPOINT qv_%1").arg(m_depth));
    ++m_depth;
}

void TDatabase::Commit() {
    if (m_depth <= 0)
        return;
    // Lowered first, which gives the number the matching Begin used for its savepoint. At 0 it
    // also makes ExecQuery release the readers before COMMIT.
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
        // Rolling back to a savepoint undoes its changes but leaves it open, so it is released as
        // well.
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

// The counter sits behind a shared_ptr, so the returned address stays valid when m_changes grows.
// Names are folded to lower case: "Items" and "ITEMS" share one counter.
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
    const quint64 external = m_engine ? m_engine->ExternalChangeCount() : 0;
    // Changes from outside sit in the high bits, this object's own SQL in the low ones: 3 outside
    // and 5 own give 3 * 2^ExternalShift + 5, and ExternalChangeCount shifts that back to 3. This
    // holds while m_sqlChanges stays below 2^ExternalShift.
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
    Engine().SetBusyTimeout(milliseconds);
}

void TDatabase::SnapshotFile(const QString& source, const QString& target, const TCopyProgress& progress) {
    TSqliteEngine::SnapshotFile(source, target, progress);
}

QString TDatabase::CheckFileIntegrity(const QString& file) {
    return TSqliteEngine::CheckFileIntegrity(file);
}

bool TDatabase::IsDatabaseFile(const QString& file) {
    return TSqliteEngine::IsDatabaseFile(file);
}

QVector<TDatabase::TTableVersion> TDatabase::ReadFileTableVersions(const QString& file) {
    // The catalog is read straight from the file without opening it as a dataset, so prepareOpened
    // and its index rebuild do not run. Cells arrive as text; a missing or non-numeric version
    // becomes 0.
    QVector<TTableVersion> tables;
    for (const QStringList& row : TSqliteEngine::ReadFile(
             file, QStringLiteral("SELECT name, major, minor FROM %1 ORDER BY name").arg(metaTable)))
        tables.append({row.value(0), row.value(1).toInt(), row.value(2).toInt()});
    return tables;
}

QVector<QStringList> TDatabase::ReadFile(const QString& file, const QString& sql) {
    return TSqliteEngine::ReadFile(file, sql);
}

void TDatabase::RefreshStatistics() {
    Engine().RefreshStatistics(QString());
}

// Needs an open dataset, unlike the file functions around it: Engine() throws without one.
void TDatabase::CopyTo(const QString& file) {
    Engine().CopyTo(file);
}

QString TDatabase::RepairFile(const QString& file, QStringList* lost) {
    return TSqliteEngine::RepairFile(file, lost);
}
