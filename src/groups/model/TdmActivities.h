#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;

// Activities (ministries, groups, organisations) and the people who take part in them, each
// row stamped with who made it and who changed it last.
class TdmActivities : public TDataModule {
public:
    TdmActivities(TDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmActivities"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec ActivitiesTableSpec();
    static TTableSpec ActMembersTableSpec();

    // Closed table objects, owned by the caller, with the audit stamp attached.
    std::unique_ptr<TTable> NewActivitiesTable() const;
    std::unique_ptr<TTable> NewActMembersTable() const;

    // LEADER of an activities object; the caller binds it (LookupDataSet) when no people
    // table is given.
    static void AddActivityLeaderLookup(TTable& activities, TTable* people = nullptr);
    // GROUP (the activity's name) of a memberships object.
    static void AddActivityNameLookup(TTable& members, TTable* activities);
    // MEMBER of a memberships object.
    static void AddActMemberLookup(TTable& members, TTable* people);

    // A deleted activity takes its memberships with it, in the delete's own transaction. Its
    // meetings and their attendance stay: they are the activity's history.
    static void tblActivitiesBeforeDelete(TTable& activities);

private:
    TQVGlobals& m_g;
};
