/*
 * Turns the records of an import file into rows of typed fields, lets them be shown and corrected
 * as text, and then writes them to QVHouse, QVPeople and QVCodes. LoadRows comes first: it settles
 * the day and month order of each date column, fills the rows through storeText, collects issues
 * and picks one row per household. Text and SetText work on those same rows, so Import writes the
 * corrected values. Import refuses to run until a load has finished, and does its work in one
 * transaction that the first refused row ends. Names are compared exactly, including case, when it
 * looks for people and households already there.
 */
#include "people/model/TPeopleImport.h"

#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TFieldDef.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserValues.h"
#include "people/model/TImportFile.h"
#include "people/model/TdmPeople.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <cmath>

namespace {

// A free function has no translation context of its own, so the context is given by hand. The
// texts are found only while this string matches the context in the translation files.
QString tr(const char* text, const char* disambiguation = nullptr, int n = -1) {
    return QCoreApplication::translate("TPeopleImport", text, disambiguation, n);
}

// DetectDateOrder and ParseDate share this pattern, so a column is judged by the same shapes that
// are later read with its order. Groups 1 and 2 are the day and month in either order, group 3 is
// a year of two to four digits.
const QRegularExpression& numericDate() {
    static const QRegularExpression re(QStringLiteral("^(\\d{1,2})[./-](\\d{1,2})[./-](\\d{2,4})$"));
    return re;
}

// Years other programs store when they know only the month and day.
bool unknownYear(int year) {
    return year == 0 || year == 1604 || year == 1885 || year == 9999;
}

// The control character between the names keeps different pairs apart: without it "Mar" + "yAnn"
// and "Mary" + "Ann" would give the same key. Case and spaces count, so "Smith" and "SMITH" are
// two people here.
QString key(const QString& last, const QString& first) {
    return last + QChar(0x1F) + first;
}

// Import treats Adult and FirstAdult alike when it gives directory orders: both ask for place 1
// first. SecondAdult asks for 2, Child is counted from 3, and None gets no order.
enum class TRole { None, Adult, FirstAdult, SecondAdult, Child };

// Trims the text and ignores case before looking it up. "yes" and "true" serve a column that
// merely marks the first adult; "no", like any other unlisted text, gives None, so that person
// gets no directory order.
TRole roleOf(const QString& text) {
    const QString t = text.trimmed().toLower();
    static const QHash<QString, TRole> roles = {
        {QStringLiteral("head"), TRole::FirstAdult},
        {QStringLiteral("head of household"), TRole::FirstAdult},
        {QStringLiteral("husband"), TRole::FirstAdult},
        {QStringLiteral("primary"), TRole::FirstAdult},
        {QStringLiteral("primary contact"), TRole::FirstAdult},
        {QStringLiteral("yes"), TRole::FirstAdult},
        {QStringLiteral("true"), TRole::FirstAdult},
        {QStringLiteral("wife"), TRole::SecondAdult},
        {QStringLiteral("spouse"), TRole::SecondAdult},
        {QStringLiteral("adult"), TRole::Adult},
        {QStringLiteral("child"), TRole::Child},
        {QStringLiteral("son"), TRole::Child},
        {QStringLiteral("daughter"), TRole::Child},
    };
    return roles.value(t, TRole::None);
}

// Directory orders given so far in each household: 1 and 2 for the adults, 3 on for children.
struct TOrders {
    // Import looks here to see whether place 1 or 2 is still free.
    QSet<int> used;
    int nextChild = 3;
};

} // namespace

TPeopleImport::TPeopleImport(TDatabase& db, const TQVGlobals& globals, const QLocale& locale)
    : m_db(db), m_g(globals), m_locale(locale) {}

// A single value can settle the order for the whole column: "13/5/2020" can only be day first,
// "5/13/2020" only month first. "4/5/2020" says nothing, and a value with both numbers above 12 is
// no date in either order, so both are passed over.
TPeopleImport::TDateOrder TPeopleImport::DetectDateOrder(const QStringList& values) {
    bool dayFirst = false, monthFirst = false;
    for (const QString& v : values) {
        const auto m = numericDate().match(v.trimmed());
        if (!m.hasMatch())
            continue;
        const int a = m.captured(1).toInt(), b = m.captured(2).toInt();
        if (a > 12 && b <= 12)
            dayFirst = true;
        else if (b > 12 && a <= 12)
            monthFirst = true;
    }
    // The flags are equal when neither was set or when both were.
    if (dayFirst == monthFirst)
        return TDateOrder::Unknown; // nothing tells, or the column contradicts itself
    return dayFirst ? TDateOrder::DayFirst : TDateOrder::MonthFirst;
}

// Tries the fixed shapes first and leaves the rest to the locale. An invalid date with no reason
// means the text was empty, which is not an error; with a reason it could not be read. The reason
// is written without a check, so the pointer must not be null.
QDate TPeopleImport::ParseDate(const QString& input, TDateOrder order, const QLocale& locale,
                               QString* reason) {
    const QString text = input.trimmed();
    const QString noYear = tr("the year is unknown, and a date without its year cannot be stored");
    if (text.isEmpty())
        return QDate();
    // A date written without its year, such as "--05-17". It is caught here so that the user gets
    // the real reason and not a general complaint about the format.
    static const QRegularExpression monthDay(QStringLiteral("^--\\d{2}-\\d{2}$"));
    if (monthDay.match(text).hasMatch()) {
        *reason = noYear;
        return QDate();
    }
    // Year first leaves no doubt about day and month, so the column's order is not needed. A time
    // after "T" or a space is accepted and dropped: "2020-05-17T00:00:00" gives 17 May 2020.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})([T ].*)?$"));
    if (const auto m = iso.match(text); m.hasMatch()) {
        const int y = m.captured(1).toInt();
        if (unknownYear(y)) {
            *reason = noYear;
            return QDate();
        }
        const QDate d(y, m.captured(2).toInt(), m.captured(3).toInt());
        if (!d.isValid())
            *reason = tr("there is no such date");
        return d;
    }
    // With an unknown order the numbers are not guessed at here; the text goes on to the locale's
    // own reading at the end.
    if (const auto m = numericDate().match(text); m.hasMatch() && order != TDateOrder::Unknown) {
        int day = m.captured(1).toInt(), month = m.captured(2).toInt();
        if (order == TDateOrder::MonthFirst)
            std::swap(day, month);
        int y = m.captured(3).toInt();
        // Only a year written with four digits can be a placeholder. Without the length test "00"
        // would be taken for the unknown year 0 instead of 2000.
        if (m.captured(3).size() == 4 && unknownYear(y)) {
            *reason = noYear;
            return QDate();
        }
        if (m.captured(3).size() <= 2) {
            // The hundred years that end ten years from now, as typed dates are read.
            const int pivot = QDate::currentDate().year() + 10;
            // In 2025 the pivot is 2035: "35" becomes 2035 and stays, while "36" becomes 2036,
            // lies beyond the pivot and drops to 1936.
            y += (pivot / 100) * 100;
            if (y > pivot)
                y -= 100;
        }
        const QDate d(y, month, day);
        if (!d.isValid())
            *reason = tr("there is no such date");
        return d;
    }
    // Catches placeholder years in the shapes not handled above, such as "17 May 1604", or
    // "5/4/1604" in a column of unknown order. The locale's reading would otherwise accept them as
    // real dates.
    static const QRegularExpression fourDigitYear(QStringLiteral("(^|\\D)(\\d{4})(\\D|$)"));
    if (const auto m = fourDigitYear.match(text); m.hasMatch() && unknownYear(m.captured(2).toInt())) {
        *reason = noYear;
        return QDate();
    }
    // The exception becomes a reason, so one bad date marks one cell and does not stop the load.
    try {
        return TUserValues(locale).ParseDate(text);
    } catch (const EQvError& e) {
        *reason = e.Message();
        return QDate();
    }
}

// The one place where text becomes a cell, for loading and for editing alike. It sets value and
// state together, so a corrected cell also loses its old mark. With report false the issue list
// stays as the load left it.
void TPeopleImport::storeText(TRow& row, int field, const QString& text, TDateOrder order, bool report) {
    const TImportMapping::TField& f = TImportMapping::Fields()[field];
    TCellState state = TCellState::Fine;
    QString reason;
    if (f.Kind == TImportMapping::TKind::Date) {
        const QDate d = ParseDate(text, order, m_locale, &reason);
        // An unreadable text leaves an invalid date in the cell, the same value an empty one has;
        // only the state tells the two apart.
        row.Values[field] = d;
        if (!reason.isEmpty())
            state = TCellState::Unreadable;
    } else {
        QString value = text;
        // A field size of 0 means no limit. The length is counted in QString's UTF-16 units, so a
        // character outside the basic plane counts as two.
        if (f.Size > 0 && value.size() > f.Size) {
            value.truncate(f.Size);
            state = TCellState::Shortened;
            reason = tr("longer than the %1 characters the field holds").arg(f.Size);
        }
        row.Values[field] = value;
    }
    row.States[field] = state;
    if (report && state != TCellState::Fine)
        m_issues << TIssue{row.Line, f.Label, text,
                           state == TCellState::Shortened ? TIssueKind::Shortened : TIssueKind::Unreadable,
                           reason};
}

// Replaces all that was loaded before. The new rows are gathered in a local list and taken over
// only at the end, so a cancelled load leaves no rows behind.
void TPeopleImport::LoadRows(const TImportFile& file, const TImportMapping& mapping, bool firstLineHasNames,
                             const TProgress& progress) {
    // Cleared before anything else: if progress cancels the load, Import keeps refusing until
    // another load has finished.
    m_loaded = false;
    m_rows.clear();
    m_issues.clear();
    m_mapping = mapping;
    const auto& records = file.Records();
    const int fieldCount = static_cast<int>(TImportMapping::Fields().size());
    // The first record sets the number of columns, whether it holds names or data. Later records
    // are measured against it.
    const int columns = records.isEmpty() ? 0 : static_cast<int>(records.first().Values.size());
    const int first = firstLineHasNames ? 1 : 0;

    // Each date column in the order its own values show, when they show one.
    QVector<TDateOrder> orders(mapping.ColumnCount(), TDateOrder::Unknown);
    // Each column is judged alone, because one may be day first and another month first. The whole
    // column is read before any row is built, since the telling value may stand in the last line.
    for (int c = 0; c < mapping.ColumnCount(); ++c) {
        const int f = TImportMapping::FieldIndex(mapping.MappedFields.value(c));
        if (f < 0 || TImportMapping::Fields()[f].Kind != TImportMapping::TKind::Date)
            continue;
        QStringList values;
        for (int r = first; r < records.size(); ++r)
            values << records[r].Values.value(c);
        orders[c] = DetectDateOrder(values);
    }

    QVector<TRow> rows;
    rows.reserve(records.size());
    const int total = static_cast<int>(records.size());
    int lastPercent = -1;
    for (int r = first; r < total; ++r) {
        if (progress) {
            const int percent = static_cast<int>(std::lround(100.0 * r / total));
            // Starting from -1 makes the first percentage count as a change. After that progress
            // is called only when the whole number changes, not for every row, and false from it
            // cancels.
            if (percent != lastPercent && !progress(percent))
                throw EQvCancelled();
            lastPercent = percent;
        }
        const TImportFile::TRecord& rec = records[r];
        // The surplus values go into the issue as one text, joined with the file's own delimiter.
        // The issue has no column name, since they belong to no field.
        if (rec.Values.size() > columns && columns > 0)
            m_issues << TIssue{rec.Line, QString(), rec.Values.mid(columns).join(file.Delimiter()),
                               TIssueKind::ExtraValues,
                               tr("%1 values where the first line has %2; the values beyond were left out")
                                   .arg(rec.Values.size())
                                   .arg(columns)};
        TRow row;
        row.Line = rec.Line;
        row.Values.resize(fieldCount);
        row.States.resize(fieldCount);
        // Every field gets an empty value of its own type, mapped or not. Text recognises a date
        // by the type of the variant, and Import reads all fields without asking whether they were
        // mapped.
        for (int f = 0; f < fieldCount; ++f)
            row.Values[f] = TImportMapping::Fields()[f].Kind == TImportMapping::TKind::Date
                                ? QVariant(QDate())
                                : QVariant(QString());
        // A later column mapped to the same field wins; what an earlier one reported stays.
        for (int c = 0; c < mapping.ColumnCount() && c < columns; ++c) {
            // A column that is mapped to no field gives a negative index and is passed over. A
            // record shorter than the first yields empty text for its missing columns.
            const int f = TImportMapping::FieldIndex(mapping.MappedFields.value(c));
            if (f >= 0)
                storeText(row, f, rec.Values.value(c), orders[c], true);
        }
        rows << std::move(row);
    }
    m_rows = std::move(rows);
    // Needs m_rows and m_mapping in place, so it comes after the rows are taken over and before
    // the load counts as finished.
    tickHouseholds();
    m_loaded = true;
    if (progress)
        progress(100);
}

// Picks one row in each group to make the household from: the first with any address part, or the
// first row when none has one. Rows without a group are not ticked here.
void TPeopleImport::tickHouseholds() {
    const int hid = TImportMapping::FieldIndex(QStringLiteral("HouseholdID"));
    if (!m_mapping.IsMapped(QStringLiteral("HouseholdID")))
        return;
    const int a1 = TImportMapping::FieldIndex(QStringLiteral("Address1"));
    const int a2 = TImportMapping::FieldIndex(QStringLiteral("Address2"));
    const int city = TImportMapping::FieldIndex(QStringLiteral("City"));
    const int zip = TImportMapping::FieldIndex(QStringLiteral("Zip"));
    QHash<QString, int> chosen; // group -> row
    QSet<QString> withAddress;
    for (int i = 0; i < m_rows.size(); ++i) {
        const QString group = m_rows[i].Values[hid].toString().trimmed();
        if (group.isEmpty())
            continue;
        const auto& v = m_rows[i].Values;
        const bool hasAddress = !(v[a1].toString().isEmpty() && v[a2].toString().isEmpty() &&
                                  v[city].toString().isEmpty() && v[zip].toString().isEmpty());
        // If rows 0, 1 and 2 share a group and only 1 and 2 have an address, row 0 is chosen
        // first, row 1 takes its place, and row 2 changes nothing because the group already has an
        // address.
        if (!chosen.contains(group) || (hasAddress && !withAddress.contains(group))) {
            chosen[group] = i;
            if (hasAddress)
                withAddress.insert(group);
        }
    }
    for (const int i : std::as_const(chosen))
        m_rows[i].Household = true;
}

// Dates are written in the same locale that SetText falls back on to read them. An invalid date
// shows as empty text. Row and field must be in range.
QString TPeopleImport::Text(int row, int field) const {
    const QVariant& v = m_rows[row].Values[field];
    if (v.typeId() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? TUserValues(m_locale).FormatDate(d) : QString();
    }
    return v.toString();
}

// Works on a copy, so text that cannot be read leaves the row as it was and returns false. Text
// that is too long is shortened, kept and counts as success. A typed date is read without the
// column's order.
bool TPeopleImport::SetText(int row, int field, const QString& text) {
    TRow copy = m_rows[row];
    storeText(copy, field, text, TDateOrder::Unknown, false);
    if (copy.States[field] == TCellState::Unreadable)
        return false;
    m_rows[row] = copy;
    return true;
}

// Kinds that did not occur are left out, so no issues give an empty text. Unreadable issues can be
// counted as dates because storeText sets that state for date fields only.
QString TPeopleImport::IssueSummary() const {
    int dates = 0, others = 0, shortened = 0, extra = 0;
    for (const TIssue& i : m_issues) {
        if (i.Kind == TIssueKind::Shortened)
            ++shortened;
        else if (i.Kind == TIssueKind::ExtraValues)
            ++extra;
        else if (i.Column.isEmpty())
            ++others;
        else
            ++dates;
    }
    QStringList parts;
    if (dates)
        parts << (dates == 1 ? tr("1 date could not be read") : tr("%1 dates could not be read").arg(dates));
    if (shortened)
        parts << (shortened == 1 ? tr("1 value was shortened")
                                 : tr("%1 values were shortened").arg(shortened));
    if (extra)
        parts << (extra == 1 ? tr("1 row had more values than the first line")
                             : tr("%1 rows had more values than the first line").arg(extra));
    Q_UNUSED(others);
    return parts.join(QStringLiteral(", "));
}

// Writes the issues as comma-separated UTF-8 text with a heading line. QSaveFile puts the new file
// in place only on commit, so a failure leaves an earlier file of that name untouched.
void TPeopleImport::SaveIssues(const QString& fileName) const {
    QSaveFile file(fileName);
    // Quoting keeps commas and line breaks inside a value from splitting it. A quote within is
    // doubled: 5" pipe becomes "5"" pipe".
    const auto quoted = [](QString s) {
        return QLatin1Char('"') + s.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    };
    if (!file.open(QIODevice::WriteOnly))
        throw EQvError(tr("Unable to write %1: %2").arg(fileName, file.errorString()));
    QString text =
        QStringList{quoted(tr("Line")), quoted(tr("Field")), quoted(tr("Value")), quoted(tr("Problem"))}.join(
            QLatin1Char(',')) +
        QStringLiteral("\r\n");
    for (const TIssue& i : m_issues)
        text +=
            QStringList{QString::number(i.Line), quoted(i.Column), quoted(i.Value), quoted(i.Reason)}.join(
                QLatin1Char(',')) +
            QStringLiteral("\r\n");
    file.write(text.toUtf8());
    // A failed write also makes commit return false, which is why the write above is not checked
    // by itself.
    if (!file.commit())
        throw EQvError(tr("Unable to write %1: %2").arg(fileName, file.errorString()));
}

// Loads the names already there, decides which row makes each group's household, then takes the
// rows in order: household first, then status code, then person, because the person's record needs
// the numbers of the other two.
TPeopleImport::TResult TPeopleImport::Import(TDuplicates duplicates, const TProgress& progress) {
    if (!m_loaded)
        throw EQvError(tr("You must first complete Step 3!"));
    const auto F = [](const char* name) { return TImportMapping::FieldIndex(QLatin1String(name)); };
    const auto mapped = [this](const char* name) { return m_mapping.IsMapped(QLatin1String(name)); };
    TResult result;
    // All the writing below lies between this and tx.Commit(). Any exception leaves before the
    // commit, and the message "Nothing was imported" rests on that.
    TTransaction tx(m_db);

    // The people, households and codes there are, by the names the import compares.
    QHash<QString, qint64> people, households, codes;
    {
        auto q = m_db.OpenQuery(
            QStringLiteral("SELECT FAMILYID, LASTNAME, FIRSTNAME FROM QVHouse ORDER BY FAMILYID"));
        while (q->next()) {
            // Ascending numbers and insertion only when the name is new make the lowest FAMILYID
            // win among households of the same name.
            const QString k = key(q->value(1).toString(), q->value(2).toString());
            if (!households.contains(k))
                households.insert(k, q->value(0).toLongLong());
        }
        q = m_db.OpenQuery(QStringLiteral("SELECT CODEID, DESCR FROM QVCodes ORDER BY CODEID"));
        while (q->next())
            if (!codes.contains(q->value(1).toString()))
                codes.insert(q->value(1).toString(), q->value(0).toLongLong());
    }
    // The first of several namesakes is the one found, as with the households.
    {
        QHash<QString, qint64> firsts;
        auto q = m_db.OpenQuery(
            QStringLiteral("SELECT MEMBERID, LASTNAME, FIRSTNAME FROM QVPeople ORDER BY MEMBERID DESC"));
        // Here insert overwrites, and the numbers come in descending order, so the lowest MEMBERID
        // is written last and stays: of 9, 5 and 2 with one name, 2 remains.
        while (q->next())
            firsts.insert(key(q->value(1).toString(), q->value(2).toString()), q->value(0).toLongLong());
        people = std::move(firsts);
    }

    const QStringList houseFields = {
        QStringLiteral("LASTNAME"), QStringLiteral("FIRSTNAME"),  QStringLiteral("FULLNAME"),
        QStringLiteral("MAILNAME"), QStringLiteral("SALUTATION"), QStringLiteral("ADDRESS1"),
        QStringLiteral("ADDRESS2"), QStringLiteral("CITY"),       QStringLiteral("STATE"),
        QStringLiteral("ZIP"),      QStringLiteral("COUNTRY"),    QStringLiteral("HOMEPHONE")};
    // Runs parallel to houseFields, so both must keep the same order and length. The null entry
    // stands for FULLNAME, which is composed from the names; MAILNAME must stay at index 3, where
    // makeHousehold looks for it.
    const char* const houseSources[] = {"LastName",   "FirstName", nullptr,    "MailName",
                                        "Salutation", "Address1",  "Address2", "City",
                                        "State",      "Zip",       "Country",  "HomePhone"};
    // Text fields of a person, with the import field each comes from.
    const QVector<QPair<QString, const char*>> personText = {
        {QStringLiteral("LASTNAME"), "LastName"},     {QStringLiteral("FIRSTNAME"), "FirstName"},
        {QStringLiteral("PREFERRED"), "Preferred"},   {QStringLiteral("TITLE"), "Title"},
        {QStringLiteral("GENDER"), "Gender"},         {QStringLiteral("MARITAL"), "Marital"},
        {QStringLiteral("EMAIL"), "EMail"},           {QStringLiteral("CELLPHONE"), "CellPhone"},
        {QStringLiteral("WORKPHONE"), "WorkPhone"},   {QStringLiteral("EMPLOYER"), "Employer"},
        {QStringLiteral("OCCUPATION"), "Occupation"}, {QStringLiteral("USER1"), "User1"},
        {QStringLiteral("USER2"), "User2"},           {QStringLiteral("USER3"), "User3"},
        {QStringLiteral("USER4"), "User4"},           {QStringLiteral("NOTES"), "Notes"}};
    const QVector<QPair<QString, const char*>> personDates = {
        {QStringLiteral("BIRTHDATE"), "Birthdate"},   {QStringLiteral("MARRIED"), "Married"},
        {QStringLiteral("FIRSTVISIT"), "FirstVisit"}, {QStringLiteral("MEMBERSHIP"), "Membership"},
        {QStringLiteral("USERDATE1"), "UserDate1"},   {QStringLiteral("USERDATE2"), "UserDate2"},
        {QStringLiteral("USERDATE3"), "UserDate3"},   {QStringLiteral("USERDATE4"), "UserDate4"}};
    // The order matters: text fields, then dates, then the computed ones. The values of each row
    // are appended in exactly this order, and the dates are later found by counting from
    // personText.size().
    QStringList peopleFields;
    for (const auto& p : personText)
        peopleFields << p.first;
    for (const auto& p : personDates)
        peopleFields << p.first;
    peopleFields << QStringLiteral("MIDDLE") << QStringLiteral("RELATION") << QStringLiteral("FULLNAME")
                 << QStringLiteral("FAMILYID") << QStringLiteral("STATUSID") << QStringLiteral("DIRECTORDER")
                 << QStringLiteral("CHANGED") << QStringLiteral("CHANGEDBY") << QStringLiteral("ADDED")
                 << QStringLiteral("ADDEDBY");
    TBulkInsert houseInsert(m_db, QStringLiteral("QVHouse"), houseFields);
    TBulkInsert peopleInsert(m_db, QStringLiteral("QVPeople"), peopleFields);
    TBulkInsert codeInsert(m_db, QStringLiteral("QVCodes"),
                           {QStringLiteral("DESCR"), QStringLiteral("VISITOR"), QStringLiteral("ADDED"),
                            QStringLiteral("ADDEDBY"), QStringLiteral("CHANGED"),
                            QStringLiteral("CHANGEDBY")});
    // Taken once, so every record of one import carries the same time.
    const QDateTime now = QDateTime::currentDateTime();
    const int user = m_g.CurrentUserId;
    const TTableDef peopleDef = m_db.ReadTableDef(QStringLiteral("QVPeople"));
    const TTableDef houseDef = m_db.ReadTableDef(QStringLiteral("QVHouse"));
    // Fits a value to the type and size of its column for the UPDATE statements. A field the table
    // does not have passes unchanged.
    const auto stored = [](const TTableDef& def, const QString& field, const QVariant& value) {
        const TFieldDef* f = def.Find(field);
        return f ? ToStorage(f->Type, value, f->Size) : value;
    };

    // A household made (or found) from a row; 0 when households are left alone.
    const auto makeHousehold = [&](const TRow& row) -> qint64 {
        const QString last = row.Values[F("LastName")].toString(),
                      first = row.Values[F("FirstName")].toString();
        const QString k = key(last, first);
        const auto found = households.constFind(k);
        if (found != households.constEnd() && duplicates == TDuplicates::Skip)
            return 0;
        QVariantList values;
        for (const char* source : houseSources)
            values << (source ? row.Values[F(source)].toString() : TdmPeople::ComposeFullName(last, first));
        // A mailing name the file gives is kept; an empty one is composed.
        if (values[3].toString().isEmpty())
            values[3] = TdmPeople::ComposeMailName(m_g.Settings.MailingPrefix, first, last);
        // All the house fields are overwritten, including those the row leaves empty. The number
        // of the household stays, so people who already belong to it still do.
        if (found != households.constEnd() && duplicates == TDuplicates::Replace) {
            QStringList sets;
            QVariantList params;
            for (int i = 0; i < houseFields.size(); ++i) {
                sets << houseFields[i] + QStringLiteral(" = ?");
                params << stored(houseDef, houseFields[i], values[i]);
            }
            // Belongs to the WHERE clause, so it must follow all the values of the SET list.
            params << found.value();
            m_db.ExecQuery(QStringLiteral("UPDATE QVHouse SET %1 WHERE FAMILYID = ?")
                               .arg(sets.join(QStringLiteral(", "))),
                           params);
            ++result.HouseholdsReplaced;
            return found.value();
        }
        const qint64 id = houseInsert.Add(values);
        // When duplicates are added anyway, the name keeps pointing to the household found first,
        // as it does for those read from the database.
        if (found == households.constEnd())
            households.insert(k, id);
        ++result.HouseholdsAdded;
        return id;
    };

    const bool byGroup = mapped("HouseholdID");
    const bool withRoles = mapped("FamilyRole");
    // The first ticked row of a group wins. The second loop gives a group without any ticked row
    // its first row, so each group that occurs has a source when the main loop asks for it.
    QHash<QString, int> groupSource; // Household ID -> the row its household is made from
    if (byGroup) {
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString g = m_rows[i].Values[F("HouseholdID")].toString().trimmed();
            if (!g.isEmpty() && m_rows[i].Household && !groupSource.contains(g))
                groupSource.insert(g, i);
        }
        for (int i = 0; i < m_rows.size(); ++i) {
            const QString g = m_rows[i].Values[F("HouseholdID")].toString().trimmed();
            if (!g.isEmpty() && !groupSource.contains(g))
                groupSource.insert(g, i);
        }
    }
    // A group's household is made when its first row is reached, even if the source row comes
    // later: with rows 3 and 5 in a group and 5 ticked, row 3 makes it from row 5, and row 5
    // reuses it. A result of 0 is remembered too, so the attempt is not repeated.
    QHash<QString, qint64> groupFamily;
    QHash<qint64, TOrders> orders;

    const int total = static_cast<int>(m_rows.size());
    int lastPercent = -1;
    for (int i = 0; i < total; ++i) {
        const TRow& row = m_rows[i];
        if (progress) {
            const int percent = static_cast<int>(std::lround(100.0 * (i + 1) / total));
            if (percent != lastPercent && !progress(percent))
                throw EQvCancelled();
            lastPercent = percent;
        }
        try {
            const QString last = row.Values[F("LastName")].toString(),
                          first = row.Values[F("FirstName")].toString();
            // One of the two names is enough; a row with neither stops the whole import.
            if (last.trimmed().isEmpty() && first.trimmed().isEmpty())
                throw EQvError(tr("the row has neither a last name nor a first name"));
            qint64 family = 0;
            const QString group = byGroup ? row.Values[F("HouseholdID")].toString().trimmed() : QString();
            if (!group.isEmpty()) {
                const auto made = groupFamily.constFind(group);
                family = made != groupFamily.constEnd() ? made.value()
                                                        : makeHousehold(m_rows[groupSource.value(group)]);
                groupFamily.insert(group, family);
            } else if (row.Household) {
                family = makeHousehold(row);
            }

            const QString k = key(last, first);
            const auto found = people.constFind(k);
            // The household has been settled by now, so skipping a person does not undo it, and
            // the rest of the group can still join it.
            if (found != people.constEnd() && duplicates == TDuplicates::Skip) {
                ++result.PeopleSkipped;
                continue;
            }

            const QString statusText = row.Values[F("Status")].toString();
            qint64 status = codes.value(statusText, -1);
            // The new code goes into the map at once, so ten rows with the same new status add one
            // code. The match is exact, so a difference in case makes another code.
            if (status < 0) {
                status = codeInsert.Add({statusText, false, now, user, now, user});
                codes.insert(statusText, status);
                ++result.CodesAdded;
            }

            QVariant directOrder;
            QString relation = row.Values[F("Relation")].toString();
            if (withRoles) {
                const QString roleText = row.Values[F("FamilyRole")].toString().trimmed();
                // A relation given in the file comes first. Otherwise the role text serves, cut to
                // ten characters: "head of household" becomes "head of ho".
                if (relation.isEmpty())
                    relation = roleText.left(10);
                const TRole role = roleOf(roleText);
                // Places are counted within a household, so a person without one gets none.
                if (family > 0 && role != TRole::None) {
                    TOrders& o = orders[family];
                    int n = 0;
                    if (role == TRole::Child) {
                        n = o.nextChild++;
                    } else {
                        // 3 - preferred is the other adult place. A wife listed first gets 2 and
                        // the husband after her 1; two plain adults get 1 and 2; a third adult
                        // gets 0, which leaves the order unset.
                        const int preferred = role == TRole::SecondAdult ? 2 : 1;
                        n = !o.used.contains(preferred)       ? preferred
                            : !o.used.contains(3 - preferred) ? 3 - preferred
                                                              : 0;
                    }
                    if (n > 0) {
                        o.used.insert(n);
                        directOrder = n;
                    }
                }
            }

            QVariantList values;
            for (const auto& p : personText)
                values << row.Values[F(p.second)].toString();
            for (const auto& p : personDates)
                values << row.Values[F(p.second)];
            values << row.Values[F("MiddleName")].toString() << relation
                   << TdmPeople::ComposeFullName(last, first) << family << status << directOrder << now
                   << user << now << user;
            if (found != people.constEnd() && duplicates == TDuplicates::Replace) {
                // What the file does not hold is written empty, except dates, the middle name,
                // the relation and the directory order, which stay unless the file gives them.
                QStringList sets;
                QVariantList params;
                for (int f = 0; f < peopleFields.size(); ++f) {
                    const QString& name = peopleFields[f];
                    // The record keeps the time and user of its first entry; only CHANGED and
                    // CHANGEDBY are renewed.
                    if (name == QLatin1String("ADDED") || name == QLatin1String("ADDEDBY"))
                        continue;
                    // The index range picks out the date fields, which stand right after the text
                    // fields.
                    if (f >= personText.size() && f < personText.size() + personDates.size() &&
                        !values[f].toDate().isValid())
                        continue;
                    if ((name == QLatin1String("MIDDLE") && !mapped("MiddleName")) ||
                        (name == QLatin1String("RELATION") && !mapped("Relation") && !withRoles) ||
                        (name == QLatin1String("DIRECTORDER") && directOrder.isNull()))
                        continue;
                    sets << name + QStringLiteral(" = ?");
                    params << stored(peopleDef, name, values[f]);
                }
                params << found.value();
                m_db.ExecQuery(QStringLiteral("UPDATE QVPeople SET %1 WHERE MEMBERID = ?")
                                   .arg(sets.join(QStringLiteral(", "))),
                               params);
                ++result.PeopleReplaced;
            } else {
                // An invalid date is replaced by a null value, so a new record gets no date. The
                // update above needs no such step because it leaves these fields out.
                for (int d = 0; d < personDates.size(); ++d)
                    if (!values[personText.size() + d].toDate().isValid())
                        values[personText.size() + d] = QVariant();
                const qint64 id = peopleInsert.Add(values);
                // From here on a later row with the same name counts as a duplicate of this
                // person. If the name was known already, the first one stays the match.
                if (found == people.constEnd())
                    people.insert(k, id);
                ++result.PeopleAdded;
            }
        } catch (const EQvCancelled&) {
            // Passed on unchanged, so that a cancelled import is not reported as a refused line.
            throw;
        } catch (const EQvError& e) {
            throw EQvError(tr("Line %1 of the file was refused: %2. Nothing was imported.")
                               .arg(row.Line)
                               .arg(e.Message()));
        }
    }
    // All three must finish before the commit so that their work belongs to the transaction. An
    // error here lies outside the loop and therefore reaches the caller without a line number.
    houseInsert.Finish();
    peopleInsert.Finish();
    codeInsert.Finish();
    tx.Commit();
    return result;
}

// People and households added are named even when they are 0; the other counts appear only when
// something happened. Three new people and nothing else give "3 people added, 0 households added".
QString TPeopleImport::ResultText(const TResult& r) {
    // Without a translation loaded, "%n" does not choose between one and many by itself.
    const auto count = [](int n, const char* one, const char* many) {
        return n == 1 ? tr(one) : tr(many).arg(n);
    };
    QStringList parts;
    parts << count(r.PeopleAdded, "1 person added", "%1 people added");
    if (r.PeopleReplaced)
        parts << count(r.PeopleReplaced, "1 person replaced", "%1 people replaced");
    if (r.PeopleSkipped)
        parts << count(r.PeopleSkipped, "1 duplicate skipped", "%1 duplicates skipped");
    parts << count(r.HouseholdsAdded, "1 household added", "%1 households added");
    if (r.HouseholdsReplaced)
        parts << count(r.HouseholdsReplaced, "1 household replaced", "%1 households replaced");
    if (r.CodesAdded)
        parts << count(r.CodesAdded, "1 status code added", "%1 status codes added");
    return parts.join(QStringLiteral(", "));
}
