#pragma once

#include "core/model/TDataModule.h"
#include "core/model/TDatabase.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QIODevice;
class TQVGlobals;
class TTable;

// The saved filters: criteria of the filter editor stored under a name. They belong to the
// installation, not to a dataset, so the table lives in a database file of its own in the
// application-data folder and serves whichever dataset is open.
class TdmFilters {
public:
    // Opens (creating when missing) the filters database, moving a table left beside the
    // program by older versions first. Throws EQvError.
    explicit TdmFilters(TQVGlobals& globals);
    ~TdmFilters();

    TDatabase& Database() { return m_db; }
    // Set when the file was found damaged, kept under another name and made anew: what to tell
    // the user.
    QString MovedAside;
    static QVector<TTableSpec> TableSpecs();
    static TTableDef FiltersTableDef();

    // Writes the criteria saved under the name into the stream; nothing when there are none.
    // Errors are swallowed: a filter that cannot be read is simply not there.
    void LoadFilterStream(const QString& name, QIODevice& stream);
    // Stores the stream's bytes (all of them) under the name, replacing what
    // was saved before. Throws EQvError.
    void SaveFilterStream(const QString& name, QIODevice& stream);
    // The same on byte arrays.
    QByteArray LoadFilter(const QString& name) { return LoadFilter(m_db, name); }
    void SaveFilter(const QString& name, const QByteArray& data) { SaveFilter(m_db, name, data); }
    // The same on the database of a module opened elsewhere (windows get only the database).
    static QByteArray LoadFilter(TDatabase& db, const QString& name);
    static void SaveFilter(TDatabase& db, const QString& name, const QByteArray& data);

    static QString FiltersFile(const QString& folder);
    static QString StorageKey(const QString& name) { return name + QStringLiteral("DB"); }

    static constexpr const char* TableName = "QVFilters";

private:
    static std::unique_ptr<TTable> openTable(TDatabase& db);

    TDatabase m_db;
};
