#include "equipping/model/TdmEquip.h"

#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

namespace {
const QString Events = QStringLiteral("QVEquip");
const QString Sessions = QStringLiteral("QVEquSes");
const QString Attendees = QStringLiteral("QVEquPeo");
} // namespace

TdmEquip::TdmEquip(TDatabase& db) : TDataModule(db) {}

TTableSpec TdmEquip::EquipTableSpec() {
    TTableDef d;
    d.TableName = Events;
    d.Add(QStringLiteral("EQUIPID"), TFieldType::AutoInc)
        .Add(QStringLiteral("EQUIPDATE"), TFieldType::Date)
        .Add(QStringLiteral("NAME"), TFieldType::String, 40)
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 40)
        .Add(QStringLiteral("INSTRUCTID"), TFieldType::Integer)
        .Add(QStringLiteral("COST"), TFieldType::Currency);
    d.AddIndex(QString(), QStringLiteral("EQUIPID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPDATE"), QStringLiteral("EQUIPDATE"))
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"), ixCaseInsensitive);
    d.Major = 1;
    d.Minor = 2;

    // Before 1.2 the begin date was called DATE.
    TUpgradeStep to12;
    to12.Applies = TUpgradeStep::BelowVersion(1, 2);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("EQUIPDATE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

TTableSpec TdmEquip::EquipSessionsTableSpec() {
    TTableDef d;
    d.TableName = Sessions;
    d.Add(QStringLiteral("SESSIONID"), TFieldType::AutoInc)
        .Add(QStringLiteral("EQUIPID"), TFieldType::Integer)
        .Add(QStringLiteral("SESSIONNR"), TFieldType::Integer)
        .Add(QStringLiteral("TITLE"), TFieldType::String, 40)
        .Add(QStringLiteral("SESSIONDATE"), TFieldType::Date)
        .Add(QStringLiteral("BEGINTIME"), TFieldType::Time)
        .Add(QStringLiteral("ENDTIME"), TFieldType::Time)
        .Add(QStringLiteral("INSTRUCTID"), TFieldType::Integer)
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 40);
    d.AddIndex(QString(), QStringLiteral("SESSIONID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPID"), QStringLiteral("EQUIPID"))
        .AddIndex(QStringLiteral("SESSIONDATE"), QStringLiteral("SESSIONDATE"))
        .AddIndex(QStringLiteral("TITLE"), QStringLiteral("TITLE"), ixCaseInsensitive);
    d.Major = 1;
    d.Minor = 2;

    // 1.1 called the session's date DATE.
    TUpgradeStep to12;
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("SESSIONDATE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

TTableSpec TdmEquip::EquipAttendeesTableSpec() {
    TTableDef d;
    d.TableName = Attendees;
    d.Add(QStringLiteral("ATTID"), TFieldType::AutoInc)
        .Add(QStringLiteral("PERSONID"), TFieldType::Integer)
        .Add(QStringLiteral("EQUIPID"), TFieldType::Integer)
        .Add(QStringLiteral("SESSIONID"), TFieldType::Integer)
        .Add(QStringLiteral("PAID"), TFieldType::Boolean)
        .Add(QStringLiteral("ATTEND"), TFieldType::Boolean)
        .Add(QStringLiteral("ROLE"), TFieldType::String, 40);
    d.AddIndex(QString(), QStringLiteral("ATTID"), ixPrimary)
        .AddIndex(QStringLiteral("EQUIPID"), QStringLiteral("EQUIPID"))
        .AddIndex(QStringLiteral("SESSIONID"), QStringLiteral("SESSIONID"))
        .AddIndex(QStringLiteral("PERSONID"), QStringLiteral("PERSONID"));
    d.Major = 1;
    d.Minor = 2;
    return TTableSpec{d, {}};
}

QVector<TTableSpec> TdmEquip::TableSpecs() const {
    return {EquipTableSpec(), EquipSessionsTableSpec(), EquipAttendeesTableSpec()};
}

std::unique_ptr<TTable> TdmEquip::NewEquipTable() const {
    auto events = TTableFactory::New(m_db, Events,
                                     {{"EQUIPID", "", false},
                                      {"INSTRUCTID", "", false},
                                      {"EQUIPDATE", "Date", true},
                                      {"NAME", "Name", true},
                                      {"LOCATION", "Location", true},
                                      {"COST", "Cost", true}});
    // An event always has a cost, 0 when it is free: an emptied cost is refused, not kept.
    (*events)[QStringLiteral("COST")].SetRequired(true);
    return events;
}

std::unique_ptr<TTable> TdmEquip::NewEquipSessionsTable() const {
    return TTableFactory::New(m_db, Sessions,
                              {{"SESSIONID", "", false},
                               {"EQUIPID", "", false},
                               {"INSTRUCTID", "", false},
                               {"SESSIONNR", "Session #", true},
                               {"TITLE", "Session Title", true},
                               {"SESSIONDATE", "Session Date", true},
                               {"BEGINTIME", "Begin Time", true},
                               {"ENDTIME", "End Time", true},
                               {"LOCATION", "Location", true}});
}

std::unique_ptr<TTable> TdmEquip::NewEquipAttendeesTable() const {
    return TTableFactory::New(m_db, Attendees,
                              {{"ATTID", "", false},
                               {"PERSONID", "", false},
                               {"EQUIPID", "", false},
                               {"SESSIONID", "", false},
                               {"PAID", "Paid", true},
                               {"ATTEND", "Attend", true},
                               {"ROLE", "Role", true}});
}

void TdmEquip::AddInstructorLookup(TTable& events) {
    TTableFactory::AddLookup(events, QStringLiteral("INSTRUCTOR"), QStringLiteral("Instructor"),
                             QStringLiteral("INSTRUCTID"), nullptr, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

void TdmEquip::AddSessionInstructorLookup(TTable& sessions, TTable* people) {
    TTableFactory::AddLookup(sessions, QStringLiteral("INSTRUCTOR"), QStringLiteral("Instructor"),
                             QStringLiteral("INSTRUCTID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

void TdmEquip::AddEquipSessionLookups(TTable& attendees) {
    TTableFactory::AddLookup(attendees, QStringLiteral("EQUIP"), QStringLiteral("Equipping"),
                             QStringLiteral("EQUIPID"), nullptr, QStringLiteral("EQUIPID"),
                             QStringLiteral("NAME"));
    TTableFactory::AddLookup(attendees, QStringLiteral("SESSION"), QStringLiteral("Session"),
                             QStringLiteral("SESSIONID"), nullptr, QStringLiteral("SESSIONID"),
                             QStringLiteral("TITLE"));
}

void TdmEquip::AddSessionDateLookup(TTable& attendees, TTable* sessions) {
    // Typed as a date, so that lists show it in the short date format and sort it by date.
    TTableFactory::AddLookup(attendees, QStringLiteral("DATE"), QStringLiteral("Date"),
                             QStringLiteral("SESSIONID"), sessions, QStringLiteral("SESSIONID"),
                             QStringLiteral("SESSIONDATE"), 0, TFieldType::Date);
}

void TdmEquip::AddEquipMemberLookup(TTable& attendees, TTable* people) {
    TTableFactory::AddLookup(attendees, QStringLiteral("MEMBER"), QStringLiteral("Member"),
                             QStringLiteral("PERSONID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}
