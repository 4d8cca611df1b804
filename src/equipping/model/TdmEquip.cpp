/*
 * Declares the layout of the events, sessions and attendees tables and makes table objects from
 * it. Each static spec holds fields, indexes, a version number and upgrade steps; TableSpecs
 * returns them together, while the New... methods take only their Def, so a layout is written down
 * in one place for both uses. Sessions point to their event by EQUIPID; attendees point to an
 * event, a session and a person. The Add...Lookup functions put name and date columns onto a table
 * object afterwards, so those columns are not part of the specs.
 */
#include "equipping/model/TdmEquip.h"

#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

namespace {
// A table name belongs to the stored data: a changed constant would name another table, and no
// upgrade step here renames one.
const QString Events = QStringLiteral("QVEquip");
const QString Sessions = QStringLiteral("QVEquSes");
const QString Attendees = QStringLiteral("QVEquPeo");
} // namespace

TdmEquip::TdmEquip(TDatabase& db) : TDataModule(db) {}

TTableSpec TdmEquip::EquipTableSpec() {
    TTableDef d;
    d.TableName = Events;
    d.AddHidden(QStringLiteral("EQUIPID"), TFieldType::AutoInc)
        .Add(QStringLiteral("EQUIPDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Date"))
        .Add(QStringLiteral("NAME"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Name"))
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Location"))
        .AddHidden(QStringLiteral("INSTRUCTID"), TFieldType::Integer)
        .Add(QStringLiteral("COST"), TFieldType::Currency, QT_TRANSLATE_NOOP("TFieldDef", "Cost"));
    // The index names are also what callers use to choose an order: the equipping manager takes
    // EQUIPDATE as its DefaultIndex and has captions for EQUIPDATE and NAME. A name changed here
    // must be changed there too.
    d.AddIndex(QString(), QStringLiteral("EQUIPID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPDATE"), QStringLiteral("EQUIPDATE"))
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    d.Major = 1;
    d.Minor = 2;

    // Before 1.2 the begin date was called DATE.
    TUpgradeStep to12;
    // A table at 1.1, for example, has DATE renamed, which keeps the dates already entered, and is
    // then at 1.2, where the condition no longer holds. The new version has to agree with d.Major
    // and d.Minor above.
    to12.Applies = TUpgradeStep::BelowVersion(1, 2);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("EQUIPDATE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

TTableSpec TdmEquip::EquipSessionsTableSpec() {
    TTableDef d;
    d.TableName = Sessions;
    d.AddHidden(QStringLiteral("SESSIONID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("EQUIPID"), TFieldType::Integer)
        .Add(QStringLiteral("SESSIONNR"), TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "Session #"))
        .Add(QStringLiteral("TITLE"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Session Title"))
        .Add(QStringLiteral("SESSIONDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Session Date"))
        .Add(QStringLiteral("BEGINTIME"), TFieldType::Time, QT_TRANSLATE_NOOP("TFieldDef", "Begin Time"))
        .Add(QStringLiteral("ENDTIME"), TFieldType::Time, QT_TRANSLATE_NOOP("TFieldDef", "End Time"))
        .AddHidden(QStringLiteral("INSTRUCTID"), TFieldType::Integer)
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Location"));
    d.AddIndex(QString(), QStringLiteral("SESSIONID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPID"), QStringLiteral("EQUIPID"))
        .AddIndex(QStringLiteral("SESSIONDATE"), QStringLiteral("SESSIONDATE"))
        .AddIndex(QStringLiteral("TITLE"), QStringLiteral("TITLE"), ixCaseInsensitive);
    d.Major = 1;
    d.Minor = 2;

    // 1.1 called the session's date DATE.
    TUpgradeStep to12;
    // This step applies at exactly 1.1, where the one for the events takes any version below 1.2.
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("SESSIONDATE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

TTableSpec TdmEquip::EquipAttendeesTableSpec() {
    TTableDef d;
    d.TableName = Attendees;
    // One row enrols one person in one session: somebody in three sessions of an event has three
    // rows, each with its own PAID, ATTEND and ROLE. EQUIPID repeats the event of the session, so
    // an event's attendees can be found without going through its sessions.
    d.AddHidden(QStringLiteral("ATTID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("PERSONID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("EQUIPID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("SESSIONID"), TFieldType::Integer)
        .Add(QStringLiteral("PAID"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Paid"))
        .Add(QStringLiteral("ATTEND"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Attend"))
        .Add(QStringLiteral("ROLE"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Role"));
    d.AddIndex(QString(), QStringLiteral("ATTID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPID"), QStringLiteral("EQUIPID"))
        .AddIndex(QStringLiteral("SESSIONID"), QStringLiteral("SESSIONID"))
        .AddIndex(QStringLiteral("PERSONID"), QStringLiteral("PERSONID"));
    d.Major = 1;
    d.Minor = 2;
    // The empty list declares no upgrade step for this table.
    return TTableSpec{d, {}};
}

// A table added to this module has to be listed here as well, or a caller that goes by this list
// will not know of it.
QVector<TTableSpec> TdmEquip::TableSpecs() const {
    return {EquipTableSpec(), EquipSessionsTableSpec(), EquipAttendeesTableSpec()};
}

std::unique_ptr<TTable> TdmEquip::NewEquipTable() const {
    auto events = TTableFactory::New(m_db, EquipTableSpec().Def);
    // An event always has a cost, 0 when it is free: an emptied cost is refused, not kept.
    (*events)[QStringLiteral("COST")].SetRequired(true);
    return events;
}

std::unique_ptr<TTable> TdmEquip::NewEquipSessionsTable() const {
    return TTableFactory::New(m_db, EquipSessionsTableSpec().Def);
}

std::unique_ptr<TTable> TdmEquip::NewEquipAttendeesTable() const {
    return TTableFactory::New(m_db, EquipAttendeesTableSpec().Def);
}

// INSTRUCTOR shows the FULLNAME of the person whose MEMBERID equals INSTRUCTID. The nullptr stands
// in the place of the people table, which the caller sets later through the field's LookupDataSet.
void TdmEquip::AddInstructorLookup(TTable& events) {
    TTableFactory::AddLookup(events, QStringLiteral("INSTRUCTOR"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Instructor"), QStringLiteral("INSTRUCTID"),
                             nullptr, QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
}

// Same field as for the events, but the people table is handed over at once; it stays the
// caller's.
void TdmEquip::AddSessionInstructorLookup(TTable& sessions, TTable* people) {
    TTableFactory::AddLookup(sessions, QStringLiteral("INSTRUCTOR"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Instructor"), QStringLiteral("INSTRUCTID"),
                             people, QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
}

void TdmEquip::AddEquipSessionLookups(TTable& attendees) {
    TTableFactory::AddLookup(attendees, QStringLiteral("EQUIP"), QT_TRANSLATE_NOOP("TFieldDef", "Equipping"),
                             QStringLiteral("EQUIPID"), nullptr, QStringLiteral("EQUIPID"),
                             QStringLiteral("NAME"));
    TTableFactory::AddLookup(attendees, QStringLiteral("SESSION"), QT_TRANSLATE_NOOP("TFieldDef", "Session"),
                             QStringLiteral("SESSIONID"), nullptr, QStringLiteral("SESSIONID"),
                             QStringLiteral("TITLE"));
}

// Uses the same key as SESSION, but fetches the date: an attendee with SESSIONID 12 shows the
// SESSIONDATE of session 12. The attendees table has no date field of its own.
void TdmEquip::AddSessionDateLookup(TTable& attendees, TTable* sessions) {
    // Typed as a date, so that lists show it in the short date format and sort it by date.
    TTableFactory::AddLookup(attendees, QStringLiteral("DATE"), QT_TRANSLATE_NOOP("TFieldDef", "Date"),
                             QStringLiteral("SESSIONID"), sessions, QStringLiteral("SESSIONID"),
                             QStringLiteral("SESSIONDATE"), 0, TFieldType::Date);
}

// The key has a different name on each side: PERSONID here, MEMBERID in the people table.
void TdmEquip::AddEquipMemberLookup(TTable& attendees, TTable* people) {
    TTableFactory::AddLookup(attendees, QStringLiteral("MEMBER"), QT_TRANSLATE_NOOP("TFieldDef", "Member"),
                             QStringLiteral("PERSONID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}
