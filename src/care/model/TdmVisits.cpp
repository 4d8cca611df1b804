/*
 * Describes the visits table and guards the way to its records. TableSpecs hands out the
 * description with no access check, so the table can be created and upgraded whoever is logged in,
 * while NewVisitsTable goes through RequireAccess. The tables it returns carry the handler that
 * dates a new record, and InsertCopy builds on that default.
 */
#include "care/model/TdmVisits.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"

#include <QDate>

namespace {
const QString Visits = QStringLiteral("QVVisits");
}

// Keeps a pointer to the globals, not a copy, so a later login counts at once. The globals must
// outlive the module.
TdmVisits::TdmVisits(TDatabase& db, const TQVGlobals& globals) : TDataModule(db), m_globals(&globals) {}

// m_globals stays null here, and MayReadVisits takes that as a no.
TdmVisits::TdmVisits(TDatabase& db) : TDataModule(db) {}

bool TdmVisits::MayReadVisits() const {
    return m_globals && m_globals->CurrentUserIsAdmin;
}

void TdmVisits::RequireAccess() const {
    if (!MayReadVisits())
        throw EQvError(AccessRefusedMessage());
}

QString TdmVisits::AccessRefusedMessage() {
    return tr("Pastoral care records are open to administrators only.");
}

// The two id columns of persons are hidden, as they are shown by name through the lookups of
// AddVisitLookups. A change of columns needs a new version number and an upgrade step that leads
// to it.
TTableSpec TdmVisits::VisitsTableSpec() {
    TTableDef d;
    d.TableName = Visits;
    d.AddHidden(QStringLiteral("VISITID"), TFieldType::AutoInc)
        .AddHidden(QStringLiteral("PERSONID"), TFieldType::Integer)
        .Add(QStringLiteral("VISITDATE"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Visit Date"))
        .Add(QStringLiteral("BEGINTIME"), TFieldType::Time, QT_TRANSLATE_NOOP("TFieldDef", "Begin Time"))
        .Add(QStringLiteral("ENDTIME"), TFieldType::Time, QT_TRANSLATE_NOOP("TFieldDef", "End Time"))
        .Add(QStringLiteral("VISITTYPE"), TFieldType::String, 25,
             QT_TRANSLATE_NOOP("TFieldDef", "Visit Type"))
        .Add(QStringLiteral("LOCATION"), TFieldType::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "Location"))
        .Add(QStringLiteral("SUBJECT"), TFieldType::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "Subject"))
        .Add(QStringLiteral("FOLLOWUP"), TFieldType::Date, QT_TRANSLATE_NOOP("TFieldDef", "Follow-up"))
        .AddHidden(QStringLiteral("PASTORID"), TFieldType::Integer)
        .AddHidden(QStringLiteral("NOTES"), TFieldType::Memo);
    d.AddIndex(QString(), QStringLiteral("VISITID"), ixPrimary)
        .AddIndex(QStringLiteral("PERSONID"), QStringLiteral("PERSONID"))
        .AddIndex(QStringLiteral("PASTORID"), QStringLiteral("PASTORID"))
        .AddIndex(QStringLiteral("VISITDATE"), QStringLiteral("VISITDATE"));
    d.Major = 1;
    d.Minor = 2;

    // 1.1 called the date and the type DATE and TYPE.
    TUpgradeStep to12;
    // Applies to a table at 1.1 and leaves it at 1.2, the version set above. Renaming the fields
    // keeps the dates and types already entered.
    to12.Applies = TUpgradeStep::AtVersion(1, 1);
    to12.Changes = {TFieldChange::RenameField(QStringLiteral("DATE"), QStringLiteral("VISITDATE")),
                    TFieldChange::RenameField(QStringLiteral("TYPE"), QStringLiteral("VISITTYPE"))};
    to12.NewMajor = 1;
    to12.NewMinor = 2;
    return TTableSpec{d, {to12}};
}

QVector<TTableSpec> TdmVisits::TableSpecs() const {
    return {VisitsTableSpec()};
}

// The access check comes before the table object exists, so a refused caller gets an exception and
// never a table.
std::unique_ptr<TTable> TdmVisits::NewVisitsTable() const {
    RequireAccess();
    auto t = TTableFactory::New(m_db, VisitsTableSpec().Def);
    t->OnNewRecord.append(&TdmVisits::tblVisitsNewRecord);
    return t;
}

// Both lookups go to the same people table by MEMBERID: one through the person visited, the other
// through whoever made the contact.
void TdmVisits::AddVisitLookups(TTable& visits, TTable* people) {
    TTableFactory::AddLookup(visits, QStringLiteral("PERSON"), QT_TRANSLATE_NOOP("TFieldDef", "Contact"),
                             QStringLiteral("PERSONID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
    TTableFactory::AddLookup(visits, QStringLiteral("PASTOR"), QT_TRANSLATE_NOOP("TFieldDef", "Contacted By"),
                             QStringLiteral("PASTORID"), people, QStringLiteral("MEMBERID"),
                             QStringLiteral("FULLNAME"));
}

void TdmVisits::LoadMemoBuffer(QString& buffer, const TField& memoField) {
    buffer = memoField.AsString();
}

// Works in two passes, reading the current visit first and writing the new one afterwards. VISITID
// is left out of both lists because it is the automatic key and the copy needs its own.
void TdmVisits::InsertCopy(TTable& visits) {
    static const char* const always[] = {"PERSONID", "PASTORID", "VISITTYPE", "SUBJECT", "LOCATION", "NOTES"};
    static const char* const whenSet[] = {"VISITDATE", "BEGINTIME", "ENDTIME", "FOLLOWUP"};
    QVector<QPair<QString, QVariant>> values;
    for (const char* f : always)
        values.append({QLatin1String(f), visits[QLatin1String(f)].Value()});
    // Writing a null would wipe out a default. A visit without a date thus gives a copy dated
    // today, while one dated 3 May gives a copy dated 3 May.
    for (const char* f : whenSet)
        if (!visits[QLatin1String(f)].IsNull())
            values.append({QLatin1String(f), visits[QLatin1String(f)].Value()});
    // From here on the table's fields belong to the new record, which is why the values were
    // collected before. The copy is not posted here, so the user can still change or cancel it.
    visits.Insert();
    for (const auto& [field, value] : values)
        visits[field].SetValue(value);
}

// Runs for each new record of a table from NewVisitsTable, before InsertCopy writes its values
// over the default.
void TdmVisits::tblVisitsNewRecord(TTable& table) {
    table[QStringLiteral("VISITDATE")].SetValue(QDate::currentDate());
}
