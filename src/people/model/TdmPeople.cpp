/*
 * Describes the people and household tables, upgrades stored ones and hands out table objects with
 * their rules attached. A person points to a household through FAMILYID; the address and phone
 * live only in the household row and reach a people table as lookup fields. These are added by
 * AddHouseholdLookups while the table is closed and get their source tables from
 * SetHouseholdLookupSources. The Compose methods build the derived texts: the rules before a post
 * store the names, while the full address is calculated and never stored. FullAddressSql repeats
 * the address rule in SQL, so the two must be changed together.
 */
#include "people/model/TdmPeople.h"

#include "core/model/TDatabase.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TTableFactory.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDateTime>

namespace {

// One row of the field lists below, from which makeDef builds a table definition.
struct TFieldInfo {
    const char* Name;
    TFieldType Type;
    // The length of a text field; 0 for the types that have no length to give.
    int Size;
    const char* Label; // nullptr: no label of its own
    // False makes the field a hidden one. The fields without a label are all hidden, so no visible
    // column lacks a heading.
    bool Visible;
};

using T = TFieldType;

// FULLNAME, CHANGED and CHANGEDBY are filled before a post, ADDED and ADDEDBY when a record is
// begun. A change to this list also needs a new minor version in PeopleTableDef and an upgrade
// step in TableSpecs, or stored tables will not match it.
const TFieldInfo peopleFields[] = {
    {"MEMBERID", T::AutoInc, 0, nullptr, false},
    {"LASTNAME", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Last Name"), true},
    {"MIDDLE", T::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Middle"), true},
    {"FIRSTNAME", T::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "First Name"), true},
    {"FULLNAME", T::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Full Name"), false},
    {"TITLE", T::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Title"), true},
    {"PREFERRED", T::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "Preferred"), true},
    {"FAMILYID", T::Integer, 0, nullptr, false},
    {"RELATION", T::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Relation"), true},
    {"STATUSID", T::Integer, 0, nullptr, false},
    {"GENDER", T::String, 1, QT_TRANSLATE_NOOP("TFieldDef", "Gender"), true},
    {"MARITAL", T::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Marital Status"), true},
    {"EMAIL", T::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Email"), true},
    {"OCCUPATION", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Occupation"), true},
    {"EMPLOYER", T::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Employer"), true},
    {"WORKPHONE", T::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Work Phone"), true},
    {"WORKEMAIL", T::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Work Email"), true},
    {"CELLPHONE", T::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Cell Phone"), true},
    {"BIRTHDATE", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "Birth Date"), true},
    {"MARRIED", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "Married"), true},
    {"FIRSTVISIT", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "First Visit"), true},
    {"MEMBERSHIP", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "Membership"), true},
    {"USERDATE1", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Date 1"), true},
    {"USERDATE2", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Date 2"), true},
    {"USERDATE3", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Date 3"), true},
    {"USERDATE4", T::Date, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Date 4"), true},
    {"ENVELOPE", T::Integer, 0, QT_TRANSLATE_NOOP("TFieldDef", "Envelope"), true},
    {"PHOTO", T::String, 128, QT_TRANSLATE_NOOP("TFieldDef", "Photo"), false},
    {"USER1", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "User 1"), true},
    {"USER2", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "User 2"), true},
    {"USER3", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "User 3"), true},
    {"USER4", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "User 4"), true},
    {"NOTES", T::Memo, 0, QT_TRANSLATE_NOOP("TFieldDef", "Notes"), false},
    {"TAGGED", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "Tagged"), true},
    {"VISITOR", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "Visitor"), true},
    {"CHILD", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "Child"), true},
    {"USERCHECK1", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Check 1"), false},
    {"USERCHECK2", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Check 2"), false},
    {"USERCHECK3", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Check 3"), false},
    {"USERCHECK4", T::Boolean, 0, QT_TRANSLATE_NOOP("TFieldDef", "User Check 4"), false},
    {"CHANGED", T::DateTime, 0, nullptr, false},
    {"CHANGEDBY", T::Integer, 0, nullptr, false},
    {"DIRECTORDER", T::Integer, 0, QT_TRANSLATE_NOOP("TFieldDef", "Directory Order"), true},
    {"VISITNOTES", T::String, 80, QT_TRANSLATE_NOOP("TFieldDef", "Visitor Notes"), true},
    {"ADDED", T::DateTime, 0, nullptr, false},
    {"ADDEDBY", T::Integer, 0, nullptr, false},
};

// FAMILYID is the number people carry in their own field of that name. FULLNAME is always composed
// from the two names, MAILNAME only when it is empty.
const TFieldInfo householdFields[] = {
    {"FAMILYID", T::AutoInc, 0, nullptr, false},
    {"LASTNAME", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Last Name"), true},
    {"FIRSTNAME", T::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "First Name"), true},
    {"FULLNAME", T::String, 50, QT_TRANSLATE_NOOP("TFieldDef", "Full Name"), true},
    {"MAILNAME", T::String, 40, QT_TRANSLATE_NOOP("TFieldDef", "Mailing Name"), true},
    {"SALUTATION", T::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "Salutation"), true},
    {"ADDRESS1", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Address 1"), true},
    {"ADDRESS2", T::String, 30, QT_TRANSLATE_NOOP("TFieldDef", "Address 2"), true},
    {"CITY", T::String, 25, QT_TRANSLATE_NOOP("TFieldDef", "City"), true},
    {"STATE", T::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "State/Province"), true},
    {"ZIP", T::String, 10, QT_TRANSLATE_NOOP("TFieldDef", "Postal Code"), true},
    {"COUNTRY", T::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Country"), true},
    {"HOMEPHONE", T::String, 20, QT_TRANSLATE_NOOP("TFieldDef", "Home Phone"), true},
    {"PHOTO", T::String, 128, QT_TRANSLATE_NOOP("TFieldDef", "Photo Location"), false},
};

// The household columns a people dataset shows, with the lengths it shows them in.
struct TLookupInfo {
    // The name of the field in the people table. It equals the household column in Result except
    // for FAMILY, which shows FULLNAME, a name people already use for their own.
    const char* Name;
    const char* Label;
    const char* Result;
    // The length shown, which may be less than the length stored: CITY and SALUTATION show 20 of
    // their 25 characters.
    int Size;
};
const TLookupInfo householdLookups[] = {
    {"FAMILY", QT_TRANSLATE_NOOP("TFieldDef", "Household"), "FULLNAME", 50},
    {"ADDRESS1", QT_TRANSLATE_NOOP("TFieldDef", "Address 1"), "ADDRESS1", 30},
    {"ADDRESS2", QT_TRANSLATE_NOOP("TFieldDef", "Address 2"), "ADDRESS2", 30},
    {"CITY", QT_TRANSLATE_NOOP("TFieldDef", "City"), "CITY", 20},
    {"STATE", QT_TRANSLATE_NOOP("TFieldDef", "State/Province"), "STATE", 20},
    {"ZIP", QT_TRANSLATE_NOOP("TFieldDef", "Postal Code"), "ZIP", 10},
    {"COUNTRY", QT_TRANSLATE_NOOP("TFieldDef", "Country"), "COUNTRY", 20},
    {"HOMEPHONE", QT_TRANSLATE_NOOP("TFieldDef", "Home Phone"), "HOMEPHONE", 20},
    {"SALUTATION", QT_TRANSLATE_NOOP("TFieldDef", "Salutation"), "SALUTATION", 20},
    {"MAILNAME", QT_TRANSLATE_NOOP("TFieldDef", "Mailing Name"), "MAILNAME", 40},
};

// Builds a definition from a field list, in the order of the list. N is taken from the array
// itself, so a field added to a list needs no count to be changed. The indexes are added by the
// callers.
template <size_t N> TTableDef makeDef(const char* name, const TFieldInfo (&fields)[N], int minor) {
    TTableDef def;
    def.TableName = QLatin1String(name);
    for (const TFieldInfo& f : fields)
        if (f.Visible)
            def.Add(QLatin1String(f.Name), f.Type, f.Size, f.Label);
        else
            def.AddHidden(QLatin1String(f.Name), f.Type, f.Size, f.Label);
    def.Major = 1;
    def.Minor = minor;
    return def;
}

// The text of a field as it stands, blanks included; a field the table does not have reads as
// empty. The address rule relies on this when a people table has no lookup fields.
QString text(const TTable& t, const char* name) {
    const TField* f = t.FindField(QLatin1String(name));
    return f ? f->AsString() : QString();
}

// s followed by one blank, or nothing for an empty s.
QString part(const QString& s) {
    return s.isEmpty() ? QString() : s + QLatin1Char(' ');
}

} // namespace

TdmPeople::TdmPeople(TdmDatabase& db, TQVGlobals& globals) : TDataModule(db), m_g(globals) {}

TTableDef TdmPeople::PeopleTableDef() {
    TTableDef def = makeDef(PeopleTableName, peopleFields, 7);
    // The index without a name is the primary key. FAMILY sorts by last name and then by
    // household, so two Smith households do not mix: all of household 4 comes before household 9,
    // each by first name. FAMILYID alone serves to find the members of one household.
    def.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FAMILY"), QStringLiteral("LASTNAME;FAMILYID;FIRSTNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FAMILYID"), QStringLiteral("FAMILYID"))
        .AddIndex(QStringLiteral("ENVELOPE"), QStringLiteral("ENVELOPE"))
        .AddIndex(QStringLiteral("BIRTHDATE"), QStringLiteral("BIRTHDATE;FULLNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("MARRIED"), QStringLiteral("MARRIED;FULLNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FULLNAME"), QStringLiteral("FULLNAME"), ixCaseInsensitive);
    return def;
}

TTableDef TdmPeople::HouseholdTableDef() {
    TTableDef def = makeDef(HouseholdTableName, householdFields, 4);
    // FAMILYID as the primary key also serves the lookups from the people table, which search by
    // that number.
    def.AddIndex(QString(), QStringLiteral("FAMILYID"), ixPrimary)
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("CITY"), QStringLiteral("CITY"))
        .AddIndex(QStringLiteral("ZIP"), QStringLiteral("ZIP"));
    return def;
}

QVector<TTableSpec> TdmPeople::TableSpecs() const {
    // 1.6 called the status "STATUS".
    TUpgradeStep status;
    // The field is renamed, not added anew, so the codes people already carry are kept.
    status.Applies = TUpgradeStep::AtVersion(1, 6);
    status.Changes = {TFieldChange::RenameField(QStringLiteral("STATUS"), QStringLiteral("STATUSID"))};
    status.NewMajor = 1;
    status.NewMinor = 7;
    // Whatever the version: stamps once kept only the day become date-times.
    TUpgradeStep stamps;
    // The stored type decides here, not the version: a table already at 1.7 can still need this
    // step. CHANGED stands for both stamps, and once it is a date-time the step no longer applies.
    stamps.Applies = [](int, int, const TTableDef& stored) {
        const TFieldDef* f = stored.Find(QStringLiteral("CHANGED"));
        return f && f->Type == TFieldType::Date;
    };
    stamps.Changes = {TFieldChange::RetypeField(QStringLiteral("CHANGED"), TFieldType::DateTime),
                      TFieldChange::RetypeField(QStringLiteral("ADDED"), TFieldType::DateTime)};
    stamps.NewMajor = 1;
    stamps.NewMinor = 7;
    // The household table has no upgrade steps; its definition stands alone.
    return {TTableSpec{PeopleTableDef(), {status, stamps}}, TTableSpec{HouseholdTableDef(), {}}};
}

// Gives the four user texts and four user dates the headings chosen in the settings. The settings
// count from 0 and the fields from 1, so entry 0 belongs to USER1 and USERDATE1. Whether a field
// is shown stays as it was, and a field the table lacks is passed over.
void TdmPeople::SetUserFieldLabels(TTable& people) const {
    for (int i = 0; i < 4; ++i) {
        const TField* user = people.FindField(QStringLiteral("USER%1").arg(i + 1));
        const TField* date = people.FindField(QStringLiteral("USERDATE%1").arg(i + 1));
        if (user)
            SetFieldDisplay(people, user->FieldName(), m_g.DatasetSettings.PeopleUser[i], user->Visible());
        if (date)
            SetFieldDisplay(people, date->FieldName(), m_g.DatasetSettings.UserDate[i], date->Visible());
    }
}

// Adds the household columns, the status text and the full address to a people table. The lookups
// are made without a source table, which SetHouseholdLookupSources supplies. FULLADDRESS takes its
// value from tblMembersCalcFields, which reads the address fields added here.
void TdmPeople::AddHouseholdLookups(TTable& people) {
    // The set of fields has to be settled before the table opens, so an open table is refused
    // before anything is added.
    if (people.Active())
        throw EQvError(QStringLiteral("%1: household fields can only be added while the table is closed")
                           .arg(people.TableName()));
    for (const TLookupInfo& l : householdLookups) {
        TField* f = people.AddLookupField(QLatin1String(l.Name), QStringLiteral("FAMILYID"), nullptr,
                                          QStringLiteral("FAMILYID"), QLatin1String(l.Result),
                                          TFieldType::String, l.Size);
        f->SetDisplayLabel(TranslateFieldLabel(l.Label));
    }
    // Shows the description of the code in STATUSID; the number itself stays a hidden field.
    TField* status =
        people.AddLookupField(QStringLiteral("STATUSST"), QStringLiteral("STATUSID"), nullptr,
                              QStringLiteral("CODEID"), QStringLiteral("DESCR"), TFieldType::String, 30);
    status->SetDisplayLabel(TranslateFieldLabel(QT_TRANSLATE_NOOP("TFieldDef", "Status")));
    TField* address = people.AddCalcField(QStringLiteral("FULLADDRESS"), TFieldType::String, 50);
    address->SetDisplayLabel(TranslateFieldLabel(QT_TRANSLATE_NOOP("TFieldDef", "Full Address")));
}

// Connects the lookup fields with their tables, or disconnects them when null is passed. The test
// of the field kind leaves stored fields of the same name alone, and a table without the added
// fields is passed over. Without households the search statement for FULLADDRESS is emptied too,
// as it needs the name of their table.
void TdmPeople::SetHouseholdLookupSources(TTable& people, TTable* codes, TTable* households) {
    for (const TLookupInfo& l : householdLookups)
        if (TField* f = people.FindField(QLatin1String(l.Name)); f && f->FieldKind() == TField::fkLookup)
            f->LookupDataSet = households;
    if (TField* f = people.FindField(QStringLiteral("STATUSST")); f && f->FieldKind() == TField::fkLookup)
        f->LookupDataSet = codes;
    // FULLADDRESS as the household row composes it, so that a Search finds it in one statement.
    if (TField* f = people.FindField(QStringLiteral("FULLADDRESS"));
        f && f->FieldKind() == TField::fkCalculated)
        f->SearchSql = households ? FullAddressSql(households->TableName(), people.TableName()) : QString();
}

// Returns a condition for a WHERE clause on the people table, with one open parameter: the text to
// look for. It rebuilds in SQL the address that ComposeFullAddress makes, so that a search matches
// what the user sees.
QString TdmPeople::FullAddressSql(const QString& households, const QString& people) {
    // Each separator follows when any part before it is not empty, as in ComposeFullAddress.
    const auto part = [](const char* column) {
        // In SQL a text joined with NULL is NULL, so one empty column would otherwise wipe out the
        // whole address.
        return QStringLiteral("coalesce(h.\"%1\", '')").arg(QLatin1String(column));
    };
    const QString a1 = part("ADDRESS1"), a2 = part("ADDRESS2"), city = part("CITY"), state = part("STATE");
    const auto after = [](const QString& before, const char* separator) {
        // The text in before is a joined SQL expression, so the separator appears as soon as any
        // one of its parts has text.
        return QStringLiteral(" || CASE WHEN %1 <> '' THEN '%2' ELSE '' END || ")
            .arg(before, QLatin1String(separator));
    };
    const auto either = [](const QStringList& parts) { return parts.join(QLatin1String(" || ")); };
    // With both address lines empty, city Salem, state OR and postal code 97301, the first two
    // separators stay empty, ", " follows Salem and a blank follows OR: "Salem, OR 97301".
    const QString text = a1 + after(a1, " ") + a2 + after(either({a1, a2}), " ") + city +
                         after(either({a1, a2, city}), ", ") + state +
                         after(either({a1, a2, city, state}), " ") + part("ZIP");
    // The households are looked at once, not once for each of their members.
    return QStringLiteral("%1.\"FAMILYID\" IN (SELECT h.\"FAMILYID\" FROM %2 h WHERE qv_contains(?, %3))")
        .arg(TDatabase::QuoteName(people), TDatabase::QuoteName(households), text);
}

// Makes a closed people table with its rules. The events hold pointers to the globals and the
// database, not to this module, so those two must outlive the table. Household fields are not
// included; a caller that wants them adds them before opening.
std::unique_ptr<TTable> TdmPeople::NewPeopleTable() const {
    auto t = TTableFactory::New(m_db, PeopleTableDef());
    const TQVGlobals* g = &m_g;
    t->BeforePost.append([g](TTable& table) { tblMembersBeforePost(table, *g); });
    t->OnNewRecord.append([g](TTable& table) { tblMembersNewRecord(table, *g); });
    TDatabase* db = &m_db;
    // Tells people of the same name apart by a short text for the row at a given position.
    t->RecordDetail = [db](TTable& table, int position) { return NamesakeDetail(*db, table, position); };
    SetUserFieldLabels(*t);
    return t;
}

// Collects what tells one person from a namesake and leaves the wording to the overload below. The
// values are taken by position and not from the current row, and the household is read with a
// query of its own, so no lookup fields are needed.
QString TdmPeople::NamesakeDetail(TDatabase& db, TTable& people, int position) {
    const auto value = [&](const char* field) {
        const TField* f = people.FindField(QLatin1String(field));
        // An absent field gives an empty value, which turns into 0 or an invalid date further down
        // and is then left out of the text.
        return f ? people.ValueAt(position, f->Index()) : QVariant();
    };
    TNamesake person;
    const QVariant family = value("FAMILYID");
    // An empty FAMILYID reads as 0 and means no household, so no query is made.
    if (family.toLongLong() > 0) {
        const auto q =
            db.OpenQuery(QStringLiteral("SELECT ADDRESS1, CITY, FULLNAME FROM %1 WHERE FAMILYID = ?")
                             .arg(QLatin1String(HouseholdTableName)),
                         {family});
        // A number whose household row is gone finds nothing, and the person is then described
        // without a home.
        if (q->next()) {
            person.InHousehold = true;
            person.Street = q->value(0).toString();
            person.City = q->value(1).toString();
            person.Household = q->value(2).toString();
        }
    }
    person.Born = value("BIRTHDATE").toDate();
    person.Envelope = value("ENVELOPE").toInt();
    return NamesakeDetail(person);
}

// Joins the known facts, for example "12 Elm St, Salem · born 1980 · envelope 45". Facts that are
// not known leave no gap and no separator; with none at all the text is empty.
QString TdmPeople::NamesakeDetail(const TNamesake& person) {
    // Where they live first, then the birth year and the envelope number.
    QStringList parts;
    if (person.InHousehold) {
        const QString street = person.Street.trimmed(), city = person.City.trimmed();
        QString home = street;
        // The comma is written only between two parts: without a street the home is just "Salem".
        if (!city.isEmpty())
            home += (home.isEmpty() ? QString() : QStringLiteral(", ")) + city;
        // A household without street and city is shown by its full name, which still tells it from
        // others.
        parts << (home.isEmpty() ? person.Household : home);
    }
    // Only the year is given, and an empty birth date is an invalid QDate and is skipped.
    if (person.Born.isValid())
        parts << QCoreApplication::translate("TdmPeople", "born %1").arg(person.Born.year());
    if (person.Envelope > 0)
        parts << QCoreApplication::translate("TdmPeople", "envelope %1").arg(person.Envelope);
    return parts.join(QStringLiteral(" · "));
}

// Makes a closed household table. It has no rule for new records, since households carry no
// stamps, and it keeps a pointer to the globals, which must outlive it.
std::unique_ptr<TTable> TdmPeople::NewHouseholdTable() const {
    auto t = TTableFactory::New(m_db, HouseholdTableDef());
    const TQVGlobals* g = &m_g;
    t->BeforePost.append([g](TTable& table) { tblHouseholdsBeforePost(table, *g); });
    return t;
}

// Smith and Ann give "Smith, Ann"; Smith alone gives "Smith, " with the comma and the blank.
// People and households both use this, so their full names sort alike.
QString TdmPeople::ComposeFullName(const QString& lastName, const QString& firstName) {
    // The separator is always written, so that names without a first part still sort apart.
    return lastName + QStringLiteral(", ") + firstName;
}

// A blank follows each part that is not empty, the last one included, so "Ann" and "Smith" without
// a prefix give "Ann Smith" and one blank. Three empty parts give an empty text.
QString TdmPeople::ComposeMailName(const QString& prefix, const QString& firstName, const QString& lastName) {
    return part(prefix) + part(firstName) + part(lastName);
}

// For "12 Elm St", an empty second line, Salem, OR and 97301 the result is "12 Elm St  Salem, OR
// 97301": two blanks stand before the city because the text is already not empty at both tests.
// FullAddressSql gives the same two blanks; a change to one alone would make searches miss
// addresses that are shown.
QString TdmPeople::ComposeFullAddress(const QString& address1, const QString& address2, const QString& city,
                                      const QString& state, const QString& zip) {
    // Each separator depends on the text built so far, not on the part just added.
    QString s = address1;
    if (!s.isEmpty())
        s += QLatin1Char(' ');
    s += address2;
    if (!s.isEmpty())
        s += QLatin1Char(' ');
    s += city;
    if (!s.isEmpty())
        s += QStringLiteral(", ");
    s += state;
    if (!s.isEmpty())
        s += QLatin1Char(' ');
    s += zip;
    return s;
}

void TdmPeople::tblMembersBeforePost(TTable& people, const TQVGlobals& g) {
    // A person without any name could not be found again and would sort before everyone.
    if (text(people, "LASTNAME").trimmed().isEmpty() && text(people, "FIRSTNAME").trimmed().isEmpty())
        throw EQvError(QCoreApplication::translate("TdmPeople", "Please enter a last name or a first name."));
    // Composed at every post, so it follows a changed name and replaces whatever was in the field.
    // The trimming above serves only the test; the names go in as typed.
    people[QStringLiteral("FULLNAME")].SetValue(
        ComposeFullName(text(people, "LASTNAME"), text(people, "FIRSTNAME")));
    // These two describe the latest post; ADDED and ADDEDBY are left as they are.
    people[QStringLiteral("CHANGED")].SetValue(QDateTime::currentDateTime());
    people[QStringLiteral("CHANGEDBY")].SetValue(g.CurrentUserId);
}

// Stamps the record when it is begun, not when it is posted, so later edits keep the first date
// and user.
void TdmPeople::tblMembersNewRecord(TTable& people, const TQVGlobals& g) {
    people[QStringLiteral("ADDED")].SetValue(QDateTime::currentDateTime());
    people[QStringLiteral("ADDEDBY")].SetValue(g.CurrentUserId);
}

// Fills the calculated address from the lookup fields of the same row. A people table without
// FULLADDRESS is left alone, so the rule can be hooked to either kind.
void TdmPeople::tblMembersCalcFields(TTable& people) {
    if (TField* f = people.FindField(QStringLiteral("FULLADDRESS")))
        f->SetValue(ComposeFullAddress(text(people, "ADDRESS1"), text(people, "ADDRESS2"),
                                       text(people, "CITY"), text(people, "STATE"), text(people, "ZIP")));
}

// Unlike a person, a household may be posted without a name; its full name is then just the
// separator.
void TdmPeople::tblHouseholdsBeforePost(TTable& households, const TQVGlobals& g) {
    households[QStringLiteral("FULLNAME")].SetValue(
        ComposeFullName(text(households, "LASTNAME"), text(households, "FIRSTNAME")));
    // A mailing name the user typed is never replaced; an empty one is composed again.
    TField& mail = households[QStringLiteral("MAILNAME")];
    // Once composed, the mailing name is no longer empty, so a later change of the names does not
    // alter it; clearing the field has it composed anew. A name made only of blanks counts as
    // typed and stays.
    if (mail.AsString().isEmpty())
        mail.SetValue(ComposeMailName(g.Settings.MailingPrefix, text(households, "FIRSTNAME"),
                                      text(households, "LASTNAME")));
}
