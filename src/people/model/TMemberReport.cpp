/*
 * Stores people report templates as numbered sections of an ini file and reads them back,
 * replacing values out of range with defaults. A list section holds the number of templates, and
 * each template has its own section, found by its position. Since a template's saved filter in the
 * database is also named by position, Delete has to renumber those filters along with the list.
 * Load and Save wrap Read and Write with the file access; Delete changes the list in memory, so
 * Save must follow for the file to agree.
 */
#include "people/model/TMemberReport.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TIniFile.h"
#include "shared/model/TdmFilters.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

const QString ListSection = QStringLiteral("PeopleReport");
const QString DefaultName = QStringLiteral("People Report");

// A value is one line of the settings file. The SQL keeps its line breaks (a "--" comment
// ends at one) as "\n", and a backslash of its own as "\\"; any other backslash reads as itself.
QString encodeLines(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Without the doubling, a text such as C:\new would come back with a line break in place
        // of "\n".
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\r')) {
            // A carriage return and the line feed after it count as one break, so "a", CR, LF, "b"
            // is stored as a\nb and is read back with a line feed alone.
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

// Undoes encodeLines from left to right, taking each pair as a whole. That is why a doubled
// backslash followed by n gives a backslash and an n, not a line break. A single backslash at the
// end, or before another character, is kept.
QString decodeLines(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar next = text.at(i + 1);
            if (next == QLatin1Char('n')) {
                out += QLatin1Char('\n');
                ++i;
                continue;
            }
            if (next == QLatin1Char('\\')) {
                out += QLatin1Char('\\');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// A value out of range becomes 0 and is not moved to the nearest limit: choice(5, 1) is 0.
int choice(int value, int highest) {
    return value >= 0 && value <= highest ? value : 0;
}

} // namespace

const QStringList& TMemberReport::SortOrders() {
    static const QStringList orders{QStringLiteral("NAME"), QStringLiteral("FAMILY"),
                                    QStringLiteral("BIRTHDATE"), QStringLiteral("MARRIED"),
                                    QStringLiteral("ENVELOPE")};
    return orders;
}

// Returns the list's own spelling, so " family " gives "FAMILY". An empty or unknown name gives
// the first entry, "NAME"; moving another name to the front would change that default.
QString TMemberReport::ValidSortOrder(const QString& indexName) {
    for (const QString& order : SortOrders())
        if (indexName.trimmed().compare(order, Qt::CaseInsensitive) == 0)
            return order;
    return SortOrders().first();
}

double TMemberReport::WidthInches(const QString& width, bool useMetric) {
    // Typed through the mask (one digit, the decimal separator, one digit) or written by hand
    // in the settings file, perhaps on a machine with the other separator.
    static const QRegularExpression number(QStringLiteral("^(\\d*)([.,](\\d*))?$"));
    const QString text = width.trimmed();
    const QRegularExpressionMatch m = number.match(text);
    double value = 0;
    // The pattern also matches an empty text and a lone separator, so at least one digit is
    // required as well.
    if (m.hasMatch() && (!m.captured(1).isEmpty() || !m.captured(3).isEmpty())) {
        value = (m.captured(1) + QLatin1Char('.') + m.captured(3)).toDouble();
    } else {
        bool ok = false;
        // Other forms, such as a sign or an exponent, are read by the user's locale.
        value = QLocale().toDouble(text, &ok);
        if (!ok)
            value = 0;
    }
    // Zero, negative and unreadable widths give one inch, also with metric units, as the result is
    // not divided. Written as a negation, the test catches NaN too.
    if (!(value > 0))
        return 1;
    // A metric width is in centimetres: 2.5 becomes about 0.98 inches.
    return useMetric ? value / 2.54 : value;
}

QString TMemberReport::DefaultWidth() {
    // Uses the user's separator, so the text is "1.0" or "1,0".
    return QStringLiteral("1") + QLocale().decimalPoint() + QStringLiteral("0");
}

void TMemberReport::ReadFromIni(const TIniFile& ini, const QString& section) {
    *this = TMemberReport();
    // The object has just been reset to its defaults; otherwise the fields read below would be
    // added to those of an earlier template.
    Name = ini.ReadString(section, QStringLiteral("Name"), DefaultName);
    Title = ini.ReadString(section, QStringLiteral("Title"), DefaultName);
    Orientation = choice(ini.ReadInteger(section, QStringLiteral("Orientation"), 0), 1);
    const int count = ini.ReadInteger(section, QStringLiteral("FieldCount"), 0);
    for (int i = 0; i < count; ++i) {
        const QString entry = ini.ReadString(section, QStringLiteral("Field%1").arg(i));
        // Only the first comma separates name and width, as the width may hold a decimal comma:
        // "LASTNAME,2,5" gives "LASTNAME" and "2,5". An entry without a comma is skipped, so there
        // can be fewer fields than FieldCount says.
        const qsizetype comma = entry.indexOf(QLatin1Char(','));
        if (entry.isEmpty() || comma < 0)
            continue;
        Fields << TMemberReportField{entry.left(comma).trimmed(), entry.mid(comma + 1).left(255).trimmed()};
    }
    PeopleFilter = ini.ReadString(section, QStringLiteral("PeopleFilter"));
    SortOrder = ValidSortOrder(ini.ReadString(section, QStringLiteral("SortOrder")));
    FirstFieldOnly = ini.ReadBool(section, QStringLiteral("FirstFieldOnly"));
    ActivityFilter = choice(ini.ReadInteger(section, QStringLiteral("ActivityFilter")), NotInGroup);
    ActivityID = ini.ReadInteger(section, QStringLiteral("ActivityID"));
    SmallGroupFilter = choice(ini.ReadInteger(section, QStringLiteral("SmallGroupFilter")), NotInGroup);
    SmallGroupID = ini.ReadInteger(section, QStringLiteral("SmallGroupID"));
    NoSmallGroup = ini.ReadBool(section, QStringLiteral("NoSmallGroup"));
    NoPastoralCare = ini.ReadBool(section, QStringLiteral("NoPastoralCare"));
    UseSQL = ini.ReadBool(section, QStringLiteral("UseSQL"));
    SQL = decodeLines(ini.ReadString(section, QStringLiteral("SQL")));
}

void TMemberReport::WriteToIni(TIniFile& ini, const QString& section) const {
    ini.WriteString(section, QStringLiteral("Name"), Name);
    ini.WriteString(section, QStringLiteral("Title"), Title);
    ini.WriteInteger(section, QStringLiteral("Orientation"), Orientation);
    // Field entries beyond this count are not removed here; the list's Write erases the old
    // sections before it calls this.
    ini.WriteInteger(section, QStringLiteral("FieldCount"), int(Fields.size()));
    for (int i = 0; i < Fields.size(); ++i)
        ini.WriteString(section, QStringLiteral("Field%1").arg(i),
                        Fields[i].FieldName + QLatin1Char(',') + Fields[i].Width);
    ini.WriteString(section, QStringLiteral("PeopleFilter"), PeopleFilter);
    ini.WriteString(section, QStringLiteral("SortOrder"), SortOrder);
    ini.WriteBool(section, QStringLiteral("FirstFieldOnly"), FirstFieldOnly);
    ini.WriteInteger(section, QStringLiteral("ActivityFilter"), ActivityFilter);
    ini.WriteInteger(section, QStringLiteral("ActivityID"), ActivityID);
    ini.WriteInteger(section, QStringLiteral("SmallGroupFilter"), SmallGroupFilter);
    ini.WriteInteger(section, QStringLiteral("SmallGroupID"), SmallGroupID);
    ini.WriteBool(section, QStringLiteral("NoSmallGroup"), NoSmallGroup);
    ini.WriteBool(section, QStringLiteral("NoPastoralCare"), NoPastoralCare);
    ini.WriteBool(section, QStringLiteral("UseSQL"), UseSQL);
    ini.WriteString(section, QStringLiteral("SQL"), encodeLines(SQL));
}

void TMemberReportList::Read(const TIniFile& ini) {
    Templates.clear();
    // Remembers how many sections the file had, because Write needs that number to remove them
    // even after templates were deleted.
    CountRead = std::max(0, ini.ReadInteger(ListSection, QStringLiteral("TemplateCount"), 0));
    LastTemplate = ini.ReadInteger(ListSection, QStringLiteral("LastTemplate"), 0);
    for (int i = 0; i < CountRead; ++i) {
        TMemberReport t;
        t.ReadFromIni(ini, SectionName(i));
        Templates << t;
    }
}

void TMemberReportList::Write(TIniFile& ini) const {
    ini.WriteInteger(ListSection, QStringLiteral("TemplateCount"), int(Templates.size()));
    ini.WriteInteger(ListSection, QStringLiteral("LastTemplate"), LastTemplate);
    // Erasing comes first. With three templates read and one deleted, sections 0 to 2 go and only
    // 0 and 1 are written again, so the last one does not linger.
    for (int i = 0; i < CountRead; ++i)
        ini.EraseSection(SectionName(i));
    for (int i = 0; i < Templates.size(); ++i)
        Templates[i].WriteToIni(ini, SectionName(i));
}

bool TMemberReportList::Load(const QString& fileName, QString* error) {
    TIniFile ini(fileName);
    // A failed load returns before Read, leaving the present templates as they were.
    if (!ini.Load()) {
        if (error)
            *error = ini.ErrorString();
        return false;
    }
    Read(ini);
    return true;
}

bool TMemberReportList::Save(const QString& fileName, QString* error) const {
    // What else the file holds (another window or program may have written it meanwhile) stays.
    TIniFile ini(fileName);
    bool ok = ini.Load();
    // Nothing is written unless the load succeeded, since the update would otherwise lack the
    // file's other contents.
    if (ok) {
        Write(ini);
        ok = ini.UpdateFile();
    }
    if (!ok && error)
        *error = ini.ErrorString();
    return ok;
}

void TMemberReportList::Delete(int position, TDatabase* filters) {
    if (position < 0 || position >= Templates.size())
        return;
    // Without a database just the template is removed, and the saved filters keep their numbers.
    if (filters) {
        TTransaction tx(*filters);
        // Moves each later filter down one place. With four templates and position 1 deleted,
        // filter 2 goes to 1 and 3 to 2, then 3 is emptied. The loop must run upwards so that each
        // filter is read before it is overwritten.
        for (int i = position; i + 1 < Templates.size(); ++i)
            TdmFilters::SaveFilter(*filters, FilterName(i),
                                   TdmFilters::LoadFilter(*filters, FilterName(i + 1)));
        TdmFilters::SaveFilter(*filters, FilterName(int(Templates.size()) - 1), QByteArray());
        tx.Commit();
    }
    // Comes last because the loop and the emptied filter's number depend on the old size, and so
    // that a failure above leaves the list unchanged.
    Templates.removeAt(position);
}
