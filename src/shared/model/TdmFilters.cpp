/*
 * Keeps named filter criteria as blobs in a small database of their own. The constructor does the
 * preparation in a fixed order: open the file, or replace a damaged one, bring in a table found in
 * the program folder, then create or upgrade the table. Loading and saving then open the table for
 * each call and find the record by its storage key, ignoring case. The stream methods are wrappers
 * around the byte array ones.
 */
#include "shared/model/TdmFilters.h"

#include "core/model/EQvDamagedData.h"
#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"
#include "core/model/TSLog.h"
#include "core/model/TTable.h"
#include "core/model/TTableCopy.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {
const QString FILTERID = QStringLiteral("FILTERID");
const QString DESC = QStringLiteral("DESC");
const QString FILTER = QStringLiteral("FILTER");
const QString DATA = QStringLiteral("DATA");
} // namespace

TTableDef TdmFilters::FiltersTableDef() {
    TTableDef def;
    def.TableName = QLatin1String(TableName);
    def.Add(FILTERID, TFieldType::AutoInc)
        .Add(DESC, TFieldType::String, 40)
        .Add(FILTER, TFieldType::String, 250)
        .Add(DATA, TFieldType::Blob);
    def.Find(FILTER)->Description = QStringLiteral("Filter");
    def.AddIndex(QString(), FILTERID, ixPrimary).AddIndex(DESC, DESC, ixCaseInsensitive);
    def.Major = 1;
    def.Minor = 2;
    return def;
}

QVector<TTableSpec> TdmFilters::TableSpecs() {
    // Tables before 1.2 had no FILTER field; it goes in third place, before DATA.
    TUpgradeStep filter;
    filter.Applies = TUpgradeStep::BelowVersion(1, 2);
    filter.Changes = {TFieldChange::InsertField(2, FILTER, TFieldType::String, 250)};
    filter.NewMajor = 1;
    filter.NewMinor = 2;
    return {TTableSpec{FiltersTableDef(), {filter}}};
}

QString TdmFilters::FiltersFile(const QString& folder) {
    return JoinPath(folder, QStringLiteral("QVFilters.db"));
}

TdmFilters::TdmFilters(TQVGlobals& g) : m_db(QStringLiteral("QVFilters")) {
    const QString programFile = FiltersFile(g.ProgramFolder);
    const QString appFile = FiltersFile(g.AppDataFolder);
    if (g.AppDataFolder.isEmpty())
        throw EQvError(QStringLiteral("The application data folder is not set"));
    try {
        m_db.OpenFile(appFile);
    } catch (const EQvDamagedData& damage) {
        // Saved filters are worth less than the data, but a damaged file is kept for whoever can
        // mend it; the program goes on with a new, empty one.
        const QString kept = appFile + QStringLiteral(".damaged-") +
                             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        // If the damaged file cannot be moved out of the way, a new one cannot take its place, and
        // the damage is reported to the caller as it came.
        if (!QFile::rename(appFile, kept))
            throw;
        // SQLite's companion files go along with their database; left here, they would lie beside
        // the new file of the same name. They may not exist, so the results are not checked.
        for (const QString& suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::rename(appFile + suffix, kept + suffix);
        m_db.OpenFile(appFile);
        MovedAside =
            QStringLiteral("The saved filters file %1 was damaged (%2). It was kept as %3, and a new, "
                           "empty one was made.")
                .arg(appFile, damage.Reason(), kept);
        TLog::Error(QStringLiteral("Saved filters damaged"), MovedAside);
    }
    // When both folders are the same, the file found here is the one just opened, and it must be
    // neither copied nor deleted.
    if (!g.ProgramFolder.isEmpty() && QFileInfo::exists(programFile) &&
        !SameFolder(g.ProgramFolder, g.AppDataFolder)) {
        {
            // The inner block closes this database before its files are removed below.
            TDatabase from(QStringLiteral("QVFiltersProgram"));
            from.OpenFile(programFile);
            if (from.TableExists(QLatin1String(TableName)))
                CopyTable(from, m_db, QLatin1String(TableName));
        }
        // With the file gone, the next start finds nothing to copy and does not bring the old
        // filters in again.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(programFile + suffix);
    }
    // Comes after the copy, so a table brought in with an older layout is upgraded as well.
    for (const TTableSpec& spec : TableSpecs())
        CreateOrUpgradeTable(m_db, spec);
}

TdmFilters::~TdmFilters() = default;

std::unique_ptr<TTable> TdmFilters::openTable(TDatabase& db) {
    auto t = std::make_unique<TTable>(db, QLatin1String(TableName));
    // DESC names both the field and the index on it.
    t->SetIndexName(DESC);
    t->Open();
    return t;
}

QByteArray TdmFilters::LoadFilter(TDatabase& db, const QString& name) {
    try {
        auto t = openTable(db);
        // The name "Easter" is looked up as "EasterDB". An empty result means no such filter, an
        // empty one, or a failed read; the caller cannot tell these apart.
        if (t->Locate(DESC, {StorageKey(name)}, TTable::loCaseInsensitive))
            return (*t)[DATA].AsBytes();
    } catch (const EQvError&) {
    }
    return QByteArray();
}

void TdmFilters::SaveFilter(TDatabase& db, const QString& name, const QByteArray& data) {
    auto t = openTable(db);
    // A name that differs only in case finds the existing record and replaces its data; the key
    // keeps the spelling it was first saved with.
    if (t->Locate(DESC, {StorageKey(name)}, TTable::loCaseInsensitive)) {
        t->Edit();
    } else {
        t->Append();
        (*t)[DESC].SetValue(StorageKey(name));
    }
    (*t)[DATA].SetValue(data);
    t->Post();
}

void TdmFilters::LoadFilterStream(const QString& name, QIODevice& stream) {
    const QByteArray data = LoadFilter(name);
    if (!data.isEmpty())
        stream.write(data);
}

void TdmFilters::SaveFilterStream(const QString& name, QIODevice& stream) {
    // The whole stream is the criteria, wherever its position was left.
    if (!stream.isSequential())
        stream.seek(0);
    // A sequential stream cannot be rewound, so it is read from where it stands.
    SaveFilter(name, stream.readAll());
}
