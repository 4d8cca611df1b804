/*
 * Brings stored tables to the layout the program expects. CreateTables takes the specs in the
 * order TableSpecs gives them; in a writable dataset each goes to CreateOrUpgradeTable, which
 * makes a missing table, then tests the steps in order and alters the table for each that applies.
 * ApplyUpgradeStep only computes the new definition, and TDatabase::AlterTable moves the rows. A
 * read-only dataset is only checked, and refused when a table is missing or a step would still
 * apply.
 */
#include "core/model/TDataModule.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

TFieldChange TFieldChange::RenameField(const QString& oldName, const QString& newName) {
    TFieldChange c;
    c.ChangeKind = Rename;
    c.Name = oldName;
    c.NewName = newName;
    return c;
}

TFieldChange TFieldChange::RetypeField(const QString& name, TFieldType type, int size,
                                       const QString& description) {
    TFieldChange c;
    c.ChangeKind = Retype;
    c.Name = name;
    c.Type = type;
    c.Size = size;
    c.Description = description;
    return c;
}

TFieldChange TFieldChange::AddField(const QString& name, TFieldType type, int size,
                                    const QString& description) {
    TFieldChange c;
    c.ChangeKind = Add;
    c.Name = name;
    c.Type = type;
    c.Size = size;
    c.Description = description;
    return c;
}

TFieldChange TFieldChange::InsertField(int position, const QString& name, TFieldType type, int size) {
    TFieldChange c = AddField(name, type, size);
    c.ChangeKind = InsertAt;
    c.Position = position;
    return c;
}

std::function<bool(int, int, const TTableDef&)> TUpgradeStep::AtVersion(int major, int minor) {
    return [major, minor](int ma, int mi, const TTableDef&) { return ma == major && mi == minor; };
}

// The major number must be the same: BelowVersion(2, 3) accepts 2.0 to 2.2 but neither 1.9 nor
// 2.3.
std::function<bool(int, int, const TTableDef&)> TUpgradeStep::BelowVersion(int major, int minor) {
    return [major, minor](int ma, int mi, const TTableDef&) { return ma == major && mi < minor; };
}

TTableDef ApplyUpgradeStep(const TTableDef& stored, const TUpgradeStep& step, const TTableDef& current) {
    TTableDef def = stored;
    // Changes run in order on the same copy, so a later change must use the name an earlier rename
    // gave.
    for (const TFieldChange& c : step.Changes) {
        switch (c.ChangeKind) {
        case TFieldChange::Rename:
            // Only where the old name still exists; otherwise the step just re-alters the table.
            if (TFieldDef* f = def.Find(c.Name))
                f->Name = c.NewName;
            break;
        case TFieldChange::Retype:
            if (TFieldDef* f = def.Find(c.Name)) {
                f->Type = c.Type;
                f->Size = c.Type == TFieldType::String ? c.Size : 0;
                if (!c.Description.isEmpty())
                    f->Description = c.Description;
            }
            break;
        case TFieldChange::Add:
        case TFieldChange::InsertAt: {
            if (def.Find(c.Name))
                break;
            TFieldDef f;
            // AlterTable pairs old and new fields by number, so a new field needs an unused one;
            // sharing a number would fill it with another field's data.
            f.FieldNo = def.NextFieldNo();
            f.Name = c.Name;
            f.Type = c.Type;
            f.Size = c.Type == TFieldType::String ? c.Size : 0;
            f.Description = c.Description;
            if (c.ChangeKind == TFieldChange::InsertAt)
                def.Fields.insert(qBound(0, c.Position, static_cast<int>(def.Fields.size())), f);
            else
                def.Fields.append(f);
            break;
        }
        }
    }
    // An unset optional takes the current layout's indexes, while a set but empty list leaves the
    // table with none.
    def.Indexes = step.Indexes ? *step.Indexes : current.Indexes;
    // Indexes name fields that must exist in the new layout.
    QVector<TIndexDef> usable;
    // The current indexes may name a field that only a later step adds. Such an index is left out
    // here, since CreateIndexes throws on an unknown field.
    for (const TIndexDef& i : def.Indexes) {
        bool ok = true;
        for (const QString& name : i.FieldList())
            ok = ok && def.Find(name);
        if (ok)
            usable.append(i);
    }
    def.Indexes = usable;
    def.Major = step.NewMajor;
    def.Minor = step.NewMinor;
    return def;
}

void CreateOrUpgradeTable(TDatabase& db, const TTableSpec& spec) {
    if (!db.TableExists(spec.Def.TableName))
        db.CreateTable(spec.Def);
    for (const TUpgradeStep& step : spec.Steps) {
        // The version is read again for each step, because the step before may have altered the
        // table: 1.0 can go to 1.1 and on to 1.2 in one run.
        int major = 0, minor = 0;
        if (!db.ReadVersion(spec.Def.TableName, major, minor))
            throw EQvError(QStringLiteral("Table %1 does not exist").arg(spec.Def.TableName));
        const TTableDef stored = db.ReadTableDef(spec.Def.TableName);
        if (!step.Applies || !step.Applies(major, minor, stored))
            continue;
        db.AlterTable(ApplyUpgradeStep(stored, step, spec.Def));
    }
}

void TDataModule::CreateTables() {
    for (const TTableSpec& spec : TableSpecs()) {
        if (!m_db.IsReadOnly()) {
            CreateOrUpgradeTable(m_db, spec);
            continue;
        }
        // Looked at only: every table must be there as this program keeps it.
        int major = 0, minor = 0;
        bool current = m_db.ReadVersion(spec.Def.TableName, major, minor);
        // For a missing table current is already false, and no step is tested, as ReadTableDef
        // would throw a different message.
        for (const TUpgradeStep& step : spec.Steps)
            if (current && step.Applies && step.Applies(major, minor, m_db.ReadTableDef(spec.Def.TableName)))
                current = false;
        if (!current)
            throw EQvError(
                QStringLiteral("The dataset is read-only, and its table %1 must be made or brought up to "
                               "date before this program can open it.")
                    .arg(spec.Def.TableName));
    }
}
