/*
 * Defines the tables for meetings, attendance and attendance notes, and hands out table objects
 * ready for use. Each spec function pairs the current definition with the upgrade steps that bring
 * older stored tables up to it. The New functions build an object from the same definition and
 * append the hooks that stamp the audit fields before a post, so rows should be written through
 * these objects. The lookup functions add display fields afterwards, to the tables whose users
 * want them.
 */
#include "meetings/model/TdmMeetings.h"

#include "meetings/model/TMeetingAttendance.h"

#include "core/model/TAuditStamp.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

#include <QDate>

namespace {

const QString Meetings = QStringLiteral("QVMeet");
const QString Attendance = QStringLiteral("QVAttend");
const QString AttendNotes = QStringLiteral("QVAttNot");

// The audit fields in the order both tables have had them since 1.4.
QVector<TFieldChange> addAuditFields() {
    // These are the same four fields, in the same order, as in addAuditDefs: this list adds them
    // to an old table, the other describes a current one. A change to one has to be made in both.
    return {TFieldChange::AddField(QStringLiteral("CHANGED"), TFieldType::DateTime),
            TFieldChange::AddField(QStringLiteral("CHANGEDBY"), TFieldType::Integer),
            TFieldChange::AddField(QStringLiteral("ADDED"), TFieldType::DateTime),
            TFieldChange::AddField(QStringLiteral("ADDEDBY"), TFieldType::Integer)};
}

// Returns the definition it was given, so the call can be chained like the Add calls it consists
// of.
TTableDef& addAuditDefs(TTableDef& d) {
    return d.AddHidden(QStringLiteral("CHANGED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("CHANGEDBY"), TFieldType::Integer)
        .AddHidden(QStringLiteral("ADDED"), TFieldType::DateTime)
        .AddHidden(QStringLiteral("ADDEDBY"), TFieldType::Integer);
}

// Makes a BeforePost hook for the table whose key field is named by key. The name is captured by
// value because callers pass a temporary string, which is gone by the time the hook runs.
TTable::THook stamp(const TQVGlobals* g, const QString& key) {
    // The globals outlive every table object; the user is the one logged in at posting.
    return [g, key](TTable& table) { TAuditStamp::Apply(table, key, g->CurrentUserId); };
}

} // namespace

TdmMeetings::TdmMeetings(TDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

TTableSpec TdmMeetings::MeetingsTableSpec() {
    TTableDef d;
    d.TableName = Meetings;
    // QT_TRANSLATE_NOOP marks a caption for translation but leaves the source text in the
    // definition; the translation has to be looked up later, in the TFieldDef context.
    d.AddHidden(QStringLiteral("MEETID"), TFieldType::AutoInc)
        .Add(QStringLiteral("MEETDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Date"))
        .Add(QStringLiteral("DESCR"), TFieldType::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Description"))
        .AddHidden(QStringLiteral("ACTID"), TFieldType::Integer)
        .Add(QStringLiteral("VISITORS"), TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "Visitors"))
        .Add(QStringLiteral("TOTAL"), TFieldType::Integer, QT_TRANSLATE_NOOP("TFieldDef", "Total"))
        .AddHidden(QStringLiteral("NOTES"), TFieldType::Memo, QT_TRANSLATE_NOOP("TFieldDef", "Notes"));
    addAuditDefs(d);
    // The primary index must stay first, because the step to 1.4 below picks it out with
    // Indexes.first().
    d.AddIndex(QString(), QStringLiteral("MEETID"), ixPrimary)
        .AddIndex(QStringLiteral("MEETDATE"), QStringLiteral("MEETDATE"))
        .AddIndex(QStringLiteral("ACTID"), QStringLiteral("ACTID;MEETDATE"))
        .AddIndex(QStringLiteral("DESCR"), QStringLiteral("DESCR;MEETDATE"));
    d.Major = 1;
    d.Minor = 5;

    // Up to 1.3 the description was DESC and there were no audit fields; 1.4 kept only the
    // primary index until the date field got its new name in 1.5.
    TUpgradeStep to14;
    // The steps form a chain: a table at 1.3 is brought to 1.4 here, which is the very version the
    // next step asks for, while a table already at 1.4 needs that next step alone.
    to14.Applies = TUpgradeStep::BelowVersion(1, 4);
    to14.Changes = {TFieldChange::RenameField(QStringLiteral("DESC"), QStringLiteral("DESCR"))};
    to14.Changes += addAuditFields();
    // Each of the other three indexes contains MEETDATE, and at this point the field is still
    // called DATE, so they cannot be built yet.
    to14.Indexes = QVector<TIndexDef>{d.Indexes.first()};
    to14.NewMajor = 1;
    to14.NewMinor = 4;

    TUpgradeStep to15;
    // AtVersion and not BelowVersion: the rename expects the state the step before leaves, with
    // DESCR and the audit fields in place.
    to15.Applies = TUpgradeStep::AtVersion(1, 4);
    to15.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("MEETDATE"))};
    to15.NewMajor = 1;
    to15.NewMinor = 5;
    return TTableSpec{d, {to14, to15}};
}

TTableSpec TdmMeetings::AttendanceTableSpec() {
    TTableDef d;
    d.TableName = Attendance;
    // MEETDATE and ACTID repeat the values of the meeting, which lets TVisitorReport filter by
    // activity and date without reading QVMeet. Code that adds a row has to fill them itself, as
    // TVisitorEntry::Save does.
    d.AddHidden(QStringLiteral("ATTID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("MEETID"), TFieldType::Integer)
        .Add(QStringLiteral("MEETDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Meeting Date"))
        .AddHidden(QStringLiteral("ACTID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("PERSONID"), TFieldType::Integer)
        .Add(QStringLiteral("PRESENT"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Present"))
        .Add(QStringLiteral("VISITOR"), TFieldType::Boolean, QT_TRANSLATE_NOOP("TFieldDef", "Visitor"));
    addAuditDefs(d);
    d.AddIndex(QString(), QStringLiteral("ATTID"), ixPrimary)
        .AddIndex(QStringLiteral("MEETID"), QStringLiteral("MEETID"))
        .AddIndex(QStringLiteral("PERSONID"), QStringLiteral("PERSONID"))
        .AddIndex(QStringLiteral("PERACTID"), QStringLiteral("PERSONID;ACTID"))
        .AddIndex(QStringLiteral("VISITOR"), QStringLiteral("VISITOR;MEETID"));
    d.Major = 1;
    d.Minor = 5;

    // DATE keeps its name through this step as well, but no index of this table contains it, so
    // the step sets no index list as the one for meetings does.
    TUpgradeStep to14;
    to14.Applies = TUpgradeStep::BelowVersion(1, 4);
    to14.Changes = addAuditFields();
    to14.NewMajor = 1;
    to14.NewMinor = 4;

    TUpgradeStep to15;
    to15.Applies = TUpgradeStep::AtVersion(1, 4);
    to15.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("MEETDATE"))};
    to15.NewMajor = 1;
    to15.NewMinor = 5;
    return TTableSpec{d, {to14, to15}};
}

TTableSpec TdmMeetings::AttendNotesTableSpec() {
    TTableDef d;
    d.TableName = AttendNotes;
    // A note is tied to its visit by ATTID and is a record of its own, so a visit without a note
    // needs no row here.
    d.AddHidden(QStringLiteral("ATTNOTEID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("ATTID"), TFieldType::Integer)
        .Add(QStringLiteral("ATTNOTE"), TFieldType::String, 128, QT_TRANSLATE_NOOP("TFieldDef", "Note"));
    addAuditDefs(d);
    d.AddIndex(QString(), QStringLiteral("ATTNOTEID"), ixPrimary)
        .AddIndex(QStringLiteral("ATTID"), QStringLiteral("ATTID"));
    d.Major = 1;
    d.Minor = 5;

    // The order matters: the second change names the field ATTNOTE, which exists only after the
    // rename.
    const QVector<TFieldChange> renameNote = {
        TFieldChange::RenameField(QStringLiteral("NOTE"), QStringLiteral("ATTNOTE")),
        TFieldChange::RetypeField(QStringLiteral("ATTNOTE"), TFieldType::String, 128)};

    TUpgradeStep to15;
    // This table goes from below 1.4 straight to 1.5 in one step, with the note changed first and
    // the audit fields added after it.
    to15.Applies = TUpgradeStep::BelowVersion(1, 4);
    to15.Changes = renameNote + addAuditFields();
    to15.NewMajor = 1;
    to15.NewMinor = 5;

    // Some tables reached 1.5 with the note still called NOTE: mend them whatever their
    // version says.
    TUpgradeStep mendNote;
    // The version numbers are ignored and the stored fields decide. A table at 1.4 that still has
    // NOTE is also caught here, since the step above takes only those below 1.4.
    mendNote.Applies = [](int, int, const TTableDef& stored) {
        return stored.Find(QStringLiteral("NOTE")) != nullptr;
    };
    mendNote.Changes = renameNote;
    mendNote.NewMajor = 1;
    mendNote.NewMinor = 5;
    return TTableSpec{d, {to15, mendNote}};
}

// A new table of this module has to be listed here as well as given a spec function, or it is left
// out of what the module reports.
QVector<TTableSpec> TdmMeetings::TableSpecs() const {
    return {MeetingsTableSpec(), AttendanceTableSpec(), AttendNotesTableSpec()};
}

// The caller owns the object, and each call makes a separate one with its own hooks. Only the Def
// part of the spec is used, so the stored table must already have been upgraded to the current
// fields.
std::unique_ptr<TTable> TdmMeetings::NewMeetingsTable() const {
    auto t = TTableFactory::New(m_db, MeetingsTableSpec().Def);
    t->OnNewRecord.append(&TdmMeetings::tblMeetingsNewRecord);
    t->BeforePost.append(stamp(&m_g, QStringLiteral("MEETID"))); // tblMeetingsBeforePost
    TMeetingAttendance::AttachMeetingCounts(*t);
    return t;
}

std::unique_ptr<TTable> TdmMeetings::NewAttendanceTable() const {
    auto t = TTableFactory::New(m_db, AttendanceTableSpec().Def);
    // The stamp is appended before TMeetingAttendance attaches its own part, here and for the
    // meetings table; keep that order when adding hooks.
    t->BeforePost.append(stamp(&m_g, QStringLiteral("ATTID"))); // tblAttendanceBeforePost
    TMeetingAttendance::AttachCountKeeping(*t);
    return t;
}

std::unique_ptr<TTable> TdmMeetings::NewAttendNotesTable() const {
    auto t = TTableFactory::New(m_db, AttendNotesTableSpec().Def);
    t->BeforePost.append(stamp(&m_g, QStringLiteral("ATTNOTEID"))); // tblAttendNotesBeforePost
    return t;
}

// PERSON finds the FULLNAME whose MEMBERID equals PERSONID, and NOTES the ATTNOTE with the same
// ATTID. The 128 repeats the size of ATTNOTE in AttendNotesTableSpec, so the two should change
// together.
void TdmMeetings::AddAttendanceLookups(TTable& attendance) {
    TTableFactory::AddLookup(attendance, QStringLiteral("PERSON"), QT_TRANSLATE_NOOP("TFieldDef", "Person"),
                             QStringLiteral("PERSONID"), nullptr, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
    TTableFactory::AddLookup(attendance, QStringLiteral("NOTES"), QT_TRANSLATE_NOOP("TFieldDef", "Notes"),
                             QStringLiteral("ATTID"), nullptr, QStringLiteral("ATTID"),
                             QStringLiteral("ATTNOTE"), 128);
}

// Unlike the other lookups, this one is given the table to search, so the caller decides which
// meetings object supplies the DESCR.
void TdmMeetings::AddMeetingDescLookup(TTable& attendance, TTable* meetings) {
    TTableFactory::AddLookup(attendance, QStringLiteral("MEETDESC"),
                             QT_TRANSLATE_NOOP("TFieldDef", "Meeting Description"), QStringLiteral("MEETID"),
                             meetings, QStringLiteral("MEETID"), QStringLiteral("DESCR"));
}

// Shows the activity's DESCR under the name ACTIVITY, as the meetings table has a DESCR of its
// own.
void TdmMeetings::AddActivityLookup(TTable& meetings) {
    TTableFactory::AddLookup(meetings, QStringLiteral("ACTIVITY"), QT_TRANSLATE_NOOP("TFieldDef", "Activity"),
                             QStringLiteral("ACTID"), nullptr, QStringLiteral("ACTID"),
                             QStringLiteral("DESCR"));
}

void TdmMeetings::tblMeetingsNewRecord(TTable& table) {
    // A starting value for a new meeting, taken from the computer's local date; it can still be
    // overwritten before the post.
    table[QStringLiteral("MEETDATE")].SetValue(QDate::currentDate());
}
