/*
 * Matches the columns of an import file to the program's own fields and keeps the result in an ini
 * file. A column name is folded to bare lower-case letters and digits and looked up in a synonym
 * table; Propose does this for a whole file, Map sets one column by hand. Fields() is the list
 * that names are checked against: mappings store a field's name, and its label is looked up when
 * needed. SourceFields and MappedFields run in parallel by column, so SourceFields has to be
 * filled first, because ClearAll and Map take the number of columns from it.
 */
#include "people/model/TImportMapping.h"

#include "core/model/TIniFile.h"

#include <QCoreApplication>
#include <QHash>

namespace {

using K = TImportMapping::TKind;

// Folds a name so that case, blanks and punctuation make no difference: "E-Mail Address" and
// "email_address" both become "emailaddress". Digits stay, since they tell "Address 1" from
// "Address 2". A name without letters or digits folds to an empty string, which matches no
// synonym.
QString normalized(const QString& name) {
    QString s;
    for (const QChar c : name)
        if (c.isLetterOrNumber())
            s.append(c.toLower());
    return s;
}

// Column names seen in files of other programs and spreadsheets, in the folded form above.
const QHash<QString, QString>& synonyms() {
    // Built on the first call and kept for the life of the program. A spelling added to the table
    // must already be in folded form, lower case without blanks or signs, or no lookup can reach
    // it.
    static const QHash<QString, QString> map = [] {
        const QVector<QPair<const char*, QVector<const char*>>> table = {
            {"LastName", {"lastname", "surname", "familyname", "last", "lname"}},
            {"FirstName", {"firstname", "givenname", "forename", "first", "fname"}},
            {"MiddleName", {"middle", "middlename", "middleinitial"}},
            {"Preferred", {"preferred", "preferredname", "nickname", "goesby"}},
            {"Title", {"title", "prefix", "nameprefix"}},
            {"Salutation", {"salutation", "greeting", "dear"}},
            {"MailName", {"mailname", "mailingname", "addressee"}},
            {"Relation", {"relation", "relationship"}},
            {"Status", {"status", "memberstatus", "membershipstatus", "membertype"}},
            {"Gender", {"gender", "sex"}},
            {"Marital", {"marital", "maritalstatus"}},
            {"Address1",
             {"address", "address1", "addressline1", "street", "streetaddress", "address1street"}},
            {"Address2", {"address2", "addressline2", "street2"}},
            {"City", {"city", "town", "locality"}},
            {"State", {"state", "province", "stateprovince", "region", "county"}},
            {"Zip", {"zip", "zipcode", "postalcode", "postcode", "postal"}},
            {"Country", {"country"}},
            {"HomePhone", {"homephone", "phone", "telephone", "phonehome"}},
            {"CellPhone", {"cellphone", "mobile", "cell", "mobilephone", "cellular", "phonemobile"}},
            {"EMail", {"email", "emailaddress", "homeemail", "mail", "personalemail"}},
            {"Employer", {"employer", "company", "organization", "organisation"}},
            {"Occupation", {"occupation", "job", "jobtitle", "profession"}},
            {"WorkPhone", {"workphone", "businessphone", "officephone", "phonework"}},
            {"Birthdate", {"birthdate", "birthday", "dob", "dateofbirth", "born"}},
            {"Married", {"anniversary", "married", "weddingdate", "marriagedate", "weddinganniversary"}},
            {"FirstVisit", {"firstvisit", "firstvisitdate", "firstattended"}},
            {"Membership",
             {"joined", "membership", "membershipdate", "memberdate", "membersince", "datejoined"}},
            {"UserDate1", {"userdate1"}},
            {"UserDate2", {"userdate2"}},
            {"UserDate3", {"userdate3"}},
            {"UserDate4", {"userdate4"}},
            {"User1", {"userdefined1", "user1"}},
            {"User2", {"userdefined2", "user2"}},
            {"User3", {"userdefined3", "user3"}},
            {"User4", {"userdefined4", "user4"}},
            {"Notes", {"notes", "note", "comments", "comment", "remarks"}},
            {"HouseholdID",
             {"householdid", "familyid", "family", "household", "familynumber", "householdnumber",
              "householdkey", "familykey"}},
            {"FamilyRole",
             {"familyrole", "role", "householdrole", "householdprimarycontact", "familyposition",
              "familymembertype", "memberrole"}},
        };
        QHash<QString, QString> m;
        // Turns the table round, from one field with many spellings to one entry per spelling. A
        // spelling listed under two fields would end up with the later one, because insert
        // replaces an existing key.
        for (const auto& [field, names] : table)
            for (const char* n : names)
                m.insert(QLatin1String(n), QLatin1String(field));
        return m;
    }();
    return map;
}

// A list is a section with a Count and the keys "0", "1" and so on: a Count of 2 reads keys "0"
// and "1". A missing or negative Count gives an empty list.
QStringList readList(const TIniFile& ini, const QString& section) {
    QStringList list;
    const int count = ini.ReadInteger(section, QStringLiteral("Count"), 0);
    for (int i = 0; i < count; ++i)
        list << ini.ReadString(section, QString::number(i));
    return list;
}

// Keys left from a longer earlier list are not erased here, but readList stops at Count and so
// does not see them.
void writeList(TIniFile& ini, const QString& section, const QStringList& list) {
    ini.WriteInteger(section, QStringLiteral("Count"), static_cast<int>(list.size()));
    for (int i = 0; i < list.size(); ++i)
        ini.WriteString(section, QString::number(i), list[i]);
}

} // namespace

const QVector<TImportMapping::TField>& TImportMapping::Fields() {
    // The labels are translated once, on the first call, so the translator has to be installed
    // before anything asks for the fields; a later change of language does not reach them.
    static const QVector<TField> fields = [] {
        const auto tr = [](const char* s) { return QCoreApplication::translate("TImportMapping", s); };
        // The position in this list is what FieldIndex returns and what the rows model uses as its
        // column order, one column further right. Name is the key that saved mappings and the
        // synonym table refer to, so a renamed field needs the same change in synonyms(), and
        // saved mappings lose it.
        return QVector<TField>{
            {QStringLiteral("LastName"), tr("Last Name"), K::String, 30},
            {QStringLiteral("FirstName"), tr("First Name"), K::String, 25},
            {QStringLiteral("MiddleName"), tr("Middle"), K::String, 10},
            {QStringLiteral("Preferred"), tr("Preferred"), K::String, 25},
            {QStringLiteral("Title"), tr("Title"), K::String, 10},
            {QStringLiteral("Salutation"), tr("Salutation"), K::String, 25},
            {QStringLiteral("MailName"), tr("Mail Name"), K::String, 40},
            {QStringLiteral("Relation"), tr("Relation"), K::String, 10},
            {QStringLiteral("Status"), tr("Status"), K::String, 30},
            {QStringLiteral("Gender"), tr("Gender"), K::String, 1},
            {QStringLiteral("Marital"), tr("Marital Status"), K::String, 10},
            {QStringLiteral("Address1"), tr("Address 1"), K::String, 30},
            {QStringLiteral("Address2"), tr("Address 2"), K::String, 30},
            {QStringLiteral("City"), tr("City"), K::String, 25},
            {QStringLiteral("State"), tr("State/Province"), K::String, 20},
            {QStringLiteral("Zip"), tr("Postal Code"), K::String, 10},
            {QStringLiteral("Country"), tr("Country"), K::String, 20},
            {QStringLiteral("HomePhone"), tr("Home Phone"), K::String, 20},
            {QStringLiteral("CellPhone"), tr("Cell Phone"), K::String, 20},
            {QStringLiteral("EMail"), tr("E-Mail"), K::String, 50},
            {QStringLiteral("Employer"), tr("Employer"), K::String, 50},
            {QStringLiteral("Occupation"), tr("Occupation"), K::String, 30},
            {QStringLiteral("WorkPhone"), tr("Work Phone"), K::String, 20},
            {QStringLiteral("Birthdate"), tr("Birthdate"), K::Date, 0},
            {QStringLiteral("Married"), tr("Anniversary"), K::Date, 0},
            {QStringLiteral("FirstVisit"), tr("First Visit"), K::Date, 0},
            {QStringLiteral("Membership"), tr("Joined"), K::Date, 0},
            {QStringLiteral("UserDate1"), tr("User Date 1"), K::Date, 0},
            {QStringLiteral("UserDate2"), tr("User Date 2"), K::Date, 0},
            {QStringLiteral("UserDate3"), tr("User Date 3"), K::Date, 0},
            {QStringLiteral("UserDate4"), tr("User Date 4"), K::Date, 0},
            {QStringLiteral("User1"), tr("User Defined 1"), K::String, 30},
            {QStringLiteral("User2"), tr("User Defined 2"), K::String, 30},
            {QStringLiteral("User3"), tr("User Defined 3"), K::String, 30},
            {QStringLiteral("User4"), tr("User Defined 4"), K::String, 30},
            {QStringLiteral("Notes"), tr("Notes"), K::Memo, 0},
            {QStringLiteral("HouseholdID"), tr("Household ID"), K::String, 0},
            {QStringLiteral("FamilyRole"), tr("Family Role"), K::String, 0},
        };
    }();
    return fields;
}

// The comparison is exact, including case. An empty name gives -1 because no field has one, which
// lets callers treat "not mapped" and "unknown" alike.
int TImportMapping::FieldIndex(const QString& name) {
    const auto& fields = Fields();
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].Name == name)
            return i;
    return -1;
}

QString TImportMapping::TypeName(TKind kind) {
    switch (kind) {
    case K::Date:
        return QCoreApplication::translate("TImportMapping", "Date");
    case K::Memo:
        return QCoreApplication::translate("TImportMapping", "Memo");
    // String leaves the switch and shares the final return, so a kind outside the enumeration is
    // also shown as a string.
    case K::String:
        break;
    }
    return QCoreApplication::translate("TImportMapping", "String");
}

QString TImportMapping::MappedDisplay(int column) const {
    // value() gives an empty string for a column out of range or when MappedFields is shorter than
    // the columns, so neither case needs a check of its own.
    const int f = FieldIndex(MappedFields.value(column));
    return f < 0 ? QString() : Fields()[f].Label;
}

void TImportMapping::Map(int column, const QString& fieldName) {
    if (column < 0 || column >= ColumnCount())
        return;
    // MappedFields is a public list and may be shorter than SourceFields; it is padded so that the
    // assignment below has an element to write to.
    while (MappedFields.size() < SourceFields.size())
        MappedFields << QString();
    // An unknown name clears the column instead of being stored, and Clear relies on this by
    // passing an empty name. Whether another column already has the field is not looked at here.
    MappedFields[column] = FieldIndex(fieldName) < 0 ? QString() : fieldName;
}

void TImportMapping::ClearAll() {
    MappedFields = QStringList();
    for (int i = 0; i < ColumnCount(); ++i)
        MappedFields << QString();
}

QString TImportMapping::ProposeField(const QString& columnName) {
    // A spelling that is not in the table gives an empty string, the same value that marks a
    // column as not imported.
    return synonyms().value(normalized(columnName));
}

TImportMapping TImportMapping::Propose(const QStringList& columnNames) {
    TImportMapping m;
    m.SourceFields = columnNames;
    // Gives MappedFields one empty entry per column, which is why the loop can assign by index
    // without going through Map.
    m.ClearAll();
    for (int i = 0; i < columnNames.size(); ++i) {
        const QString field = ProposeField(columnNames[i]);
        // The first column wins. With the columns "Phone" and "Home Phone" both proposing
        // HomePhone, "Phone" gets it and "Home Phone" stays unmapped.
        if (!field.isEmpty() && !m.IsMapped(field))
            m.MappedFields[i] = field;
    }
    return m;
}

TImportMapping TImportMapping::ForColumns(const QStringList& columnNames, const TImportMapping& saved) {
    // The names must agree in number, order and case; moving one column is enough to get a new
    // proposal. The second test turns away a saved mapping whose two lists differ in length, since
    // its entries could not be paired by index.
    if (saved.SourceFields == columnNames && saved.MappedFields.size() == columnNames.size())
        return saved;
    return Propose(columnNames);
}

void TImportMapping::Read(const TIniFile& ini) {
    SourceFields = readList(ini, QStringLiteral("SourceFields"));
    const QStringList mapped = readList(ini, QStringLiteral("MappedFields"));
    // Must follow the reading of SourceFields, whose length decides how many empty entries are
    // made.
    ClearAll();
    // Going through Map drops saved names that are no longer fields. A mapped list that is too
    // short yields empty names for the remaining columns, and surplus entries are ignored.
    for (int i = 0; i < SourceFields.size(); ++i)
        Map(i, mapped.value(i));
}

void TImportMapping::Write(TIniFile& ini) const {
    // Read takes back just SourceFields and MappedFields. The other four lists are derived from
    // these and from Fields(), and as labels and type names are translated, their text depends on
    // the language in use.
    QStringList display, names, types, labels;
    for (int i = 0; i < ColumnCount(); ++i)
        display << MappedDisplay(i);
    for (const TField& f : Fields()) {
        names << f.Name;
        types << TypeName(f.Kind);
        labels << f.Label;
    }
    writeList(ini, QStringLiteral("SourceFields"), SourceFields);
    writeList(ini, QStringLiteral("MappedDisplay"), display);
    writeList(ini, QStringLiteral("MappedFields"), MappedFields);
    writeList(ini, QStringLiteral("DestFields"), names);
    writeList(ini, QStringLiteral("DestTypes"), types);
    writeList(ini, QStringLiteral("DestDisplay"), labels);
}

QString TImportMapping::Describe() const {
    QString s;
    for (int i = 0; i < ColumnCount(); ++i)
        if (!MappedFields.value(i).isEmpty())
            s += QStringLiteral("%1 -> %2\n").arg(SourceFields[i], MappedDisplay(i));
    return s;
}
