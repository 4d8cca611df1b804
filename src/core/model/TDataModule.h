#pragma once

#include "core/model/TFieldDef.h"

#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class TDatabase;

// One change to a table's field definitions inside an upgrade step.
struct TFieldChange {
    enum Kind { Rename, Retype, Add, InsertAt };
    Kind ChangeKind = Add;
    QString Name;
    QString NewName;
    TFieldType Type = TFieldType::String;
    int Size = 0;
    int Position = 0;
    QString Description; // given to a retyped or added field when not empty

    static TFieldChange RenameField(const QString& oldName, const QString& newName);
    static TFieldChange RetypeField(const QString& name, TFieldType type, int size = 0,
                                    const QString& description = QString());
    static TFieldChange AddField(const QString& name, TFieldType type, int size = 0,
                                 const QString& description = QString());
    static TFieldChange InsertField(int position, const QString& name, TFieldType type, int size = 0);
};

// One upgrade of a stored table: when its test matches the stored version (or layout), the
// changes are applied to the stored definitions, the indexes replaced and the table altered
// to the step's new version.
struct TUpgradeStep {
    std::function<bool(int major, int minor, const TTableDef& stored)> Applies;
    QVector<TFieldChange> Changes;
    std::optional<QVector<TIndexDef>> Indexes; // the table's current set when empty
    int NewMajor = 1;
    int NewMinor = 0;

    static std::function<bool(int, int, const TTableDef&)> AtVersion(int major, int minor);
    static std::function<bool(int, int, const TTableDef&)> BelowVersion(int major, int minor);
};

struct TTableSpec {
    TTableDef Def; // the current layout, created at Def.Major.Def.Minor
    QVector<TUpgradeStep> Steps;
};

// Creates a missing table at its current layout, then runs its upgrade steps in order
// (a new table matches none). Throws EQvError with the database's message.
void CreateOrUpgradeTable(TDatabase& db, const TTableSpec& spec);
// Applies one step's changes to a stored layout (exposed for tests and tools).
TTableDef ApplyUpgradeStep(const TTableDef& stored, const TUpgradeStep& step, const TTableDef& current);

// A module owning tables of the dataset: it creates and upgrades them when it is made.
class TDataModule {
public:
    explicit TDataModule(TDatabase& db) : m_db(db) {}
    virtual ~TDataModule() = default;
    virtual QString ModuleName() const = 0;
    // The module's tables, in the order they are handled.
    virtual QVector<TTableSpec> TableSpecs() const = 0;
    // Creates and upgrades the tables; a module that seeds a new table or looks for older
    // locations first extends it.
    virtual void CreateTables();
    TDatabase& Database() const { return m_db; }

protected:
    TDatabase& m_db;
};
