/*
 * Defines the four small-group tables and builds the table objects that work on them. A static
 * spec function for a table pairs its current layout with the steps that bring older layouts up to
 * it. TableSpecs hands all four specs to the base class, while the New functions pass just the Def
 * part to TTableFactory. Group and meeting objects also get handlers that fill in defaults or
 * delete dependent rows by SQL. Lookup fields are no part of a spec: callers add them to the
 * finished object before it is opened.
 */
#include "groups/model/TdmCells.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

#include <QDate>
#include <QTime>

namespace {

// These names feed both the table definitions and the delete loop in tblCellsBeforeDelete.
// tblCellMeetingsBeforeDelete spells QVCelAtt out in its SQL, so a change to CellAttend has to be
// made there as well.
const QString Cells = QStringLiteral("QVCells");
const QString CellMembers = QStringLiteral("QVCelMem");
const QString CellMeetings = QStringLiteral("QVCelMet");
const QString CellAttend = QStringLiteral("QVCelAtt");

// The meeting date was once stored in a field called DATE.
TUpgradeStep renameDateStep() {
    TUpgradeStep s;
    s.Applies = TUpgradeStep::AtVersion(1, 0);
    s.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("MEETDATE"))};
    // 1.1 is also the version that the meeting and attendance specs declare, which is why both can
    // share this step. If one of them moves on to 1.2, it needs a further step of its own after
    // this one.
    s.NewMajor = 1;
    s.NewMinor = 1;
    return s;
}

} // namespace

TdmCells::TdmCells(TDatabase& db) : TDataModule(db) {}

// PARENTID holds the CELLID of another row in this same table, so groups form a tree. LEADERID,
// INTERN1ID and INTERN2ID hold MEMBERID values of people.
TTableSpec TdmCells::CellsTableSpec() {
    TTableDef d;
    d.TableName = Cells;
    // The id fields are hidden and have no label, because users see the names that AddCellLookups
    // derives from them.
    d.AddHidden(QStringLiteral("CELLID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("PARENTID"), TFieldType::Integer)
        .Add(QStringLiteral("NAME"), TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Group Name"))
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Active"))
        .Add(QStringLiteral("CELLTYPE"), TFieldType::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Group Type"))
        .Add(QStringLiteral("STARTED"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Date Started"))
        .Add(QStringLiteral("MEETDAY"), TFieldType::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Day"))
        .Add(QStringLiteral("MEETTIME"), TFieldType::Time, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Time"))
        .Add(QStringLiteral("MEETFREQ"), TFieldType::String, 10,
             QT_TRANSLATE_NOOP("TFieldDef", "Meeting Frequency"))
        .Add(QStringLiteral("MEETLOC"), TFieldType::String, 40,
             QT_TRANSLATE_NOOP("TFieldDef", "Meeting Location"))
        .AddHidden(QStringLiteral("LEADERID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("INTERN1ID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("INTERN2ID"), TFieldType::Integer);
    // The primary index has an empty name and the others are named after their first field.
    // CELLTYPE also sorts by NAME, so within one type a group called Amber comes before one called
    // Zion, whatever the order of entry.
    d.AddIndex(QString(), QStringLiteral("CELLID"), ixPrimary)
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("NAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("CELLTYPE"), QStringLiteral("CELLTYPE;NAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("MEETDAY"), QStringLiteral("MEETDAY"), ixCaseInsensitive);
    // The version has to rise with a change of layout, and the last upgrade step has to end at the
    // same number: here both say 1.2.
    d.Major = 1;
    d.Minor = 2;

    // The group type was called TYPE in 1.1.
    TUpgradeStep to12;
    // This step applies to a table at 1.1 and leaves it at 1.2. The CELLTYPE index above is
    // defined on the new field name.
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("TYPE"), QStringLiteral("CELLTYPE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

// One row ties one person to one group and has a key of its own, UID, apart from the two ids. The
// layout is still at 1.0, hence the empty list of steps.
TTableSpec TdmCells::CellMembersTableSpec() {
    TTableDef d;
    d.TableName = CellMembers;
    d.AddHidden(QStringLiteral("UID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("CELLID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("MEMBERID"), TFieldType::Integer)
        .Add(QStringLiteral("JOINDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Join Date"))
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Active"))
        .Add(QStringLiteral("CARE"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Care"));
    d.AddIndex(QString(), QStringLiteral("UID"), ixPrimary)
        .AddIndex(QStringLiteral("CELLID"), QStringLiteral("CELLID"))
        .AddIndex(QStringLiteral("MEMBERID"), QStringLiteral("MEMBERID"));
    d.Major = 1;
    d.Minor = 0;
    return TTableSpec{d, {}};
}

TTableSpec TdmCells::CellMeetingsTableSpec() {
    TTableDef d;
    d.TableName = CellMeetings;
    // NOTES is hidden but still has a label, because the meeting dialog takes the caption of its
    // notes box from this definition.
    d.AddHidden(QStringLiteral("MEETID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("CELLID"), TFieldType::Integer)
        .Add(QStringLiteral("MEETDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Date"))
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Location"))
        .AddHidden(QStringLiteral("NOTES"), TFieldType::Memo, QT_TRANSLATE_NOOP("TFieldDef", "Notes"));
    d.AddIndex(QString(), QStringLiteral("MEETID"), ixPrimary)
        .AddIndex(QStringLiteral("CELLID"), QStringLiteral("CELLID"))
        .AddIndex(QStringLiteral("MEETDATE"), QStringLiteral("MEETDATE"));
    d.Major = 1;
    d.Minor = 1;
    return TTableSpec{d, {renameDateStep()}};
}

// An attendance row repeats the CELLID and MEETDATE of its meeting beside the MEETID. The copy of
// CELLID lets a deleted group remove its attendance directly, without a join to the meetings. The
// price is that a changed meeting date has to be written here too.
TTableSpec TdmCells::CellAttendTableSpec() {
    TTableDef d;
    d.TableName = CellAttend;
    d.AddHidden(QStringLiteral("ATTID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("MEETID"), TFieldType::Integer)
        .Add(QStringLiteral("MEETDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Date"))
        .AddHidden(QStringLiteral("CELLID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("MEMBERID"), TFieldType::Integer)
        .Add(QStringLiteral("PRESENT"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Present"));
    d.AddIndex(QString(), QStringLiteral("ATTID"), ixPrimary)
        .AddIndex(QStringLiteral("MEETID"), QStringLiteral("MEETID"))
        .AddIndex(QStringLiteral("CELLID"), QStringLiteral("CELLID"))
        .AddIndex(QStringLiteral("MEMBERID"), QStringLiteral("MEMBERID"));
    d.Major = 1;
    d.Minor = 1;
    return TTableSpec{d, {renameDateStep()}};
}

// A new table of this module needs its spec added to this list as well as a function of its own.
QVector<TTableSpec> TdmCells::TableSpecs() const {
    return {CellsTableSpec(), CellMembersTableSpec(), CellMeetingsTableSpec(), CellAttendTableSpec()};
}

// The handlers belong to the object returned, not to the table in the database. Rows removed by
// plain SQL do not run them.
std::unique_ptr<TTable> TdmCells::NewCellsTable() const {
    auto t = TTableFactory::New(m_db, CellsTableSpec().Def);
    t->OnNewRecord.append(&TdmCells::tblCellsNewRecord);
    t->BeforeDelete.append(&TdmCells::tblCellsBeforeDelete);
    // Groups, memberships, meetings and attendance are stored as entered: the Small Group
    // Manager fills the group, meeting and copied dates itself, so there is nothing to check.
    return t;
}

std::unique_ptr<TTable> TdmCells::NewCellMembersTable() const {
    return TTableFactory::New(m_db, CellMembersTableSpec().Def);
}

// The handler covers a single meeting deleted through this object. When a whole group goes, its
// meetings are removed by SQL and tblCellsBeforeDelete clears the attendance itself.
std::unique_ptr<TTable> TdmCells::NewCellMeetingsTable() const {
    auto t = TTableFactory::New(m_db, CellMeetingsTableSpec().Def);
    t->BeforeDelete.append(&TdmCells::tblCellMeetingsBeforeDelete);
    return t;
}

std::unique_ptr<TTable> TdmCells::NewCellAttendTable() const {
    return TTableFactory::New(m_db, CellAttendTableSpec().Def);
}

// The null sources leave the four fields unbound until SetCellLookupSources is called. PARENT
// looks into the groups themselves: a row with PARENTID 7 shows the NAME of the group whose CELLID
// is 7.
void TdmCells::AddCellLookups(TTable& groups) {
    const QString memberId = QStringLiteral("MEMBERID"), fullName = QStringLiteral("FULLNAME");
    TTableFactory::AddLookup(groups, QStringLiteral("LEADER"), QT_TRANSLATE_NOOP("TFieldDef", "Leader"),
                             QStringLiteral("LEADERID"), nullptr, memberId, fullName);
    TTableFactory::AddLookup(groups, QStringLiteral("INTERN1"), QT_TRANSLATE_NOOP("TFieldDef", "Intern 1"),
                             QStringLiteral("INTERN1ID"), nullptr, memberId, fullName);
    TTableFactory::AddLookup(groups, QStringLiteral("INTERN2"), QT_TRANSLATE_NOOP("TFieldDef", "Intern 2"),
                             QStringLiteral("INTERN2ID"), nullptr, memberId, fullName);
    TTableFactory::AddLookup(groups, QStringLiteral("PARENT"), QT_TRANSLATE_NOOP("TFieldDef", "Parent Group"),
                             QStringLiteral("PARENTID"), nullptr, QStringLiteral("CELLID"),
                             QStringLiteral("NAME"));
}

// Finds the fields by name, so AddCellLookups must have run on the same object first.
// AddLeaderLookup is not enough, as it adds neither the interns nor the parent.
void TdmCells::SetCellLookupSources(TTable& groups, TTable* people, TTable* parentGroups) {
    groups[QStringLiteral("LEADER")].LookupDataSet = people;
    groups[QStringLiteral("INTERN1")].LookupDataSet = people;
    groups[QStringLiteral("INTERN2")].LookupDataSet = people;
    groups[QStringLiteral("PARENT")].LookupDataSet = parentGroups;
}

// Adds the same LEADER field as AddCellLookups, but bound to its source at once. Use one or the
// other on an object, since both would define LEADER twice.
void TdmCells::AddLeaderLookup(TTable& groups, TTable* people) {
    TTableFactory::AddLookup(groups, QStringLiteral("LEADER"), QT_TRANSLATE_NOOP("TFieldDef", "Leader"),
                             QStringLiteral("LEADERID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

// Memberships and attendance both have a MEMBERID field, so one function serves either kind of
// object.
void TdmCells::AddMemberLookup(TTable& membersOrAttend, TTable* people) {
    TTableFactory::AddLookup(membersOrAttend, QStringLiteral("MEMBER"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Member"), QStringLiteral("MEMBERID"), people,
                             QStringLiteral("MEMBERID"), QStringLiteral("FULLNAME"));
}

// The group's NAME appears under the field name CELLNAME, matched through the CELLID that both
// kinds of object carry.
void TdmCells::AddCellNameLookup(TTable& membersOrAttend, TTable* groups) {
    TTableFactory::AddLookup(membersOrAttend, QStringLiteral("CELLNAME"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Small Group Name"), QStringLiteral("CELLID"),
                             groups, QStringLiteral("CELLID"), QStringLiteral("NAME"));
}

void TdmCells::tblCellsNewRecord(TTable& table) {
    table[QStringLiteral("ACTIVE")].SetValue(true);
    table[QStringLiteral("STARTED")].SetValue(QDate::currentDate());
    table[QStringLiteral("MEETTIME")].SetValue(QTime(19, 0));
    // The word is stored as data and is not translated. Its 6 characters fit the 10 that MEETFREQ
    // allows.
    table[QStringLiteral("MEETFREQ")].SetValue(QStringLiteral("Weekly"));
}

void TdmCells::tblCellsBeforeDelete(TTable& groups) {
    // The id is read while the group is still the current row, before anything is deleted.
    const QVariant cellId = groups[QStringLiteral("CELLID")].Value();
    TDatabase& db = groups.Database();
    // A table name cannot be a bound parameter, so it is put into the text, while the id is bound.
    // For group 12 this runs three deletes with the value 12, on QVCelMem, QVCelMet and QVCelAtt.
    // Attendance is matched by its own CELLID, so it does not matter that the meetings have gone
    // by then.
    for (const QString& table : {CellMembers, CellMeetings, CellAttend})
        db.ExecQuery(QStringLiteral("DELETE FROM %1 WHERE CELLID = ?").arg(table), {cellId});
}

// Rows are matched by MEETID and not by CELLID, so the group's other meetings keep their
// attendance.
void TdmCells::tblCellMeetingsBeforeDelete(TTable& meetings) {
    meetings.Database().ExecQuery(QStringLiteral("DELETE FROM QVCelAtt WHERE MEETID = ?"),
                                  {meetings[QStringLiteral("MEETID")].Value()});
}
