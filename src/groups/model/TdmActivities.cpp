/*
 * Defines the activities and memberships tables and hands out table objects for them. Each spec
 * pairs the current layout with the step that brings a 1.1 table up to it; TableSpecs returns both
 * specs, while the New methods build from the layout alone. The New methods also attach the hooks
 * that stamp a row before it is posted and, for activities, clear the memberships before a delete.
 * The lookup helpers add display names to a table object and store nothing themselves.
 */
#include "groups/model/TdmActivities.h"

#include "core/model/TAuditStamp.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

namespace {
// The delete hook at the end spells out the memberships table's name in its SQL, so a change here
// must be made there too.
const QString Activities = QStringLiteral("QVGroups");
const QString ActMembers = QStringLiteral("QVGrpMem");
} // namespace

TdmActivities::TdmActivities(TDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

// The field list describes a new table, and the upgrade step must lead an old one to the same
// fields. A field added here therefore needs a higher version and a step of its own.
TTableSpec TdmActivities::ActivitiesTableSpec() {
    TTableDef d;
    d.TableName = Activities;
    d.AddHidden(QStringLiteral("ACTID"), TFieldType::AutoInc)
        .Add(QStringLiteral("DESCR"), TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Description"))
        .AddHidden(QStringLiteral("LEADERID"), TFieldType::Integer)
        .Add(QStringLiteral("CATEGORY"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Category"))
        .Add(QStringLiteral("MEETING"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Meeting"))
        .AddHidden(QStringLiteral("CHANGED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("CHANGEDBY"), TFieldType::Integer)
        .AddHidden(QStringLiteral("ADDED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("ADDEDBY"), TFieldType::Integer);
    // The primary index has no name and is chosen by the empty string. The DESCR index ignores
    // case, so "choir" and "Choir" sort together.
    d.AddIndex(QString(), QStringLiteral("ACTID"), ixPrimary)
        .AddIndex(QStringLiteral("DESCR"), QStringLiteral("DESCR"), ixCaseInsensitive);
    // Has to equal the version the last upgrade step ends at, here 1.2.
    d.Major = 1;
    d.Minor = 2;

    // 1.1 recorded only the last change, under other names, and called the description DESC.
    TUpgradeStep to12;
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    // The description and the last change are renamed rather than added anew, so their stored
    // values carry over. ADDED and ADDEDBY have no earlier counterpart in this list and are new
    // fields.
    to12.Changes = {TFieldChange::AddField(QStringLiteral("ADDED"), TFieldType::DateTime),
                    TFieldChange::AddField(QStringLiteral("ADDEDBY"), TFieldType::Integer),
                    TFieldChange::RenameField(QStringLiteral("DESC"), QStringLiteral("DESCR")),
                    TFieldChange::RenameField(QStringLiteral("UPDATED"), QStringLiteral("CHANGED")),
                    TFieldChange::RenameField(QStringLiteral("UPDATEDID"), QStringLiteral("CHANGEDBY"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

// One row links one person to one activity. It has its own key, UID, and neither index on MEMBERID
// or ACTID is declared unique, so the same pair is not ruled out here.
TTableSpec TdmActivities::ActMembersTableSpec() {
    TTableDef d;
    d.TableName = ActMembers;
    d.AddHidden(QStringLiteral("UID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("MEMBERID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("ACTID"), TFieldType::Integer)
        .Add(QStringLiteral("BEGINDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Begin Date"))
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Active"))
        .Add(QStringLiteral("ROLE"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Role"))
        .AddHidden(QStringLiteral("NOTES"), TFieldType::String, 80, QT_TRANSLATE_NOOP("TFieldDef", "Notes"))
        .AddHidden(QStringLiteral("ADDED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("ADDEDBY"), TFieldType::Integer)
        .AddHidden(QStringLiteral("CHANGED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("CHANGEDBY"), TFieldType::Integer);
    // The two further indexes let the rows be found from either side: by person or by activity.
    d.AddIndex(QString(), QStringLiteral("UID"), ixPrimary)
        .AddIndex(QStringLiteral("MEMBERID"), QStringLiteral("MEMBERID"))
        .AddIndex(QStringLiteral("ACTID"), QStringLiteral("ACTID"));
    d.Major = 1;
    d.Minor = 2;

    // 1.1 had no audit fields.
    TUpgradeStep to12;
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    // All four fields are only added, so memberships from 1.1 bring no record of who made or
    // changed them.
    to12.Changes = {TFieldChange::AddField(QStringLiteral("ADDED"), TFieldType::DateTime),
                    TFieldChange::AddField(QStringLiteral("ADDEDBY"), TFieldType::Integer),
                    TFieldChange::AddField(QStringLiteral("CHANGED"), TFieldType::DateTime),
                    TFieldChange::AddField(QStringLiteral("CHANGEDBY"), TFieldType::Integer)};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

QVector<TTableSpec> TdmActivities::TableSpecs() const {
    return {ActivitiesTableSpec(), ActMembersTableSpec()};
}

// The stamp hook captures the globals and not this module, so the table object does not need the
// module to stay alive for its hooks. The delete hook is static for the same effect.
std::unique_ptr<TTable> TdmActivities::NewActivitiesTable() const {
    auto t = TTableFactory::New(m_db, ActivitiesTableSpec().Def);
    // tblActivitiesBeforePost: the globals outlive every table object; the user is the one
    // logged in when the row is posted.
    t->BeforePost.append(
        [g = &m_g](TTable& table) { TAuditStamp::Apply(table, QStringLiteral("ACTID"), g->CurrentUserId); });
    t->BeforeDelete.append(&TdmActivities::tblActivitiesBeforeDelete);
    return t;
}

std::unique_ptr<TTable> TdmActivities::NewActMembersTable() const {
    auto t = TTableFactory::New(m_db, ActMembersTableSpec().Def);
    // tblActMemBeforePost
    t->BeforePost.append(
        [g = &m_g](TTable& table) { TAuditStamp::Apply(table, QStringLiteral("UID"), g->CurrentUserId); });
    return t;
}

// LEADER shows the FULLNAME of the person whose MEMBERID equals the row's LEADERID: a LEADERID of
// 12 shows the name of person 12.
void TdmActivities::AddActivityLeaderLookup(TTable& activities, TTable* people) {
    TTableFactory::AddLookup(activities, QStringLiteral("LEADER"), QT_TRANSLATE_NOOP("TFieldDef", "Leader"),
                             QStringLiteral("LEADERID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

// ACTID is the key on both sides: the membership's value is looked up in the activities table, and
// its DESCR is shown as GROUP.
void TdmActivities::AddActivityNameLookup(TTable& members, TTable* activities) {
    TTableFactory::AddLookup(members, QStringLiteral("GROUP"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Activity Name"), QStringLiteral("ACTID"),
                             activities, QStringLiteral("ACTID"), QStringLiteral("DESCR"));
}

void TdmActivities::AddActMemberLookup(TTable& members, TTable* people) {
    TTableFactory::AddLookup(members, QStringLiteral("MEMBER"), QT_TRANSLATE_NOOP("TFieldDef", "Member"),
                             QStringLiteral("MEMBERID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

// Runs before the delete because the activity's number is read from the current row, which is gone
// afterwards. Deleting activity 7 first removes every membership with ACTID 7. The rows go by
// direct SQL, so hooks on a memberships table object do not run for them.
void TdmActivities::tblActivitiesBeforeDelete(TTable& activities) {
    activities.Database().ExecQuery(QStringLiteral("DELETE FROM QVGrpMem WHERE ACTID = ?"),
                                    {activities[QStringLiteral("ACTID")].Value()});
}
