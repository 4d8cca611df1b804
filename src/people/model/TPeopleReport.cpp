/*
 * Prints the people list from a user's template, either by walking the people table or by running
 * an SQL statement built from the template. SetTemplate comes first, and CheckTemplate can then
 * refuse a template before anything is printed. In a run, ReportSystemBeforePrint resolves the
 * columns and either opens the query or loads the membership sets and rewinds the table. The
 * header turns the columns into tab stops, ReportSystemPrint sends each row through text() and
 * printRow(), and ReportSystemAfterPrint lets the query go. Both ways share m_columns, whose order
 * is that of the template's fields.
 */
#include "people/model/TPeopleReport.h"

#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TUserValues.h"

#include <QCoreApplication>
#include <QLocale>

namespace {
QString tr(const char* text) {
    return QCoreApplication::translate("TPeopleReport", text);
}

// The stored field of the people table with the name, whatever its case; null when none.
const TFieldDef* storedField(const TTable& people, const QString& name) {
    for (const TFieldDef& d : people.Definition().Fields)
        if (d.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

// Makes a label usable as a quoted SQL name by doubling the quotes within it: Size 5" becomes
// "Size 5""".
QString quotedLabel(const QString& label) {
    QString text = label;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The statement must select the number first and the name second; the order of its rows is kept,
// and a null name becomes an empty text.
QVector<QPair<qint64, QString>> idsAndNames(TDatabase& db, const QString& sql) {
    QVector<QPair<qint64, QString>> out;
    auto q = db.OpenQuery(sql);
    while (q->next())
        out << qMakePair(q->value(0).toLongLong(), q->value(1).toString());
    return out;
}

// Adds to the set without clearing it, so the caller empties it first. A person listed twice
// counts once.
void collect(TDatabase& db, const QString& sql, const QVariantList& params, QSet<qint64>& ids) {
    auto q = db.OpenQuery(sql, params);
    while (q->next())
        ids.insert(q->value(0).toLongLong());
}
} // namespace

TPeopleReport::TPeopleReport(const TReportSetup& setup, bool useMetric, TTable& people)
    : TTSReport(setup, useMetric), m_people(people) {
    Title2 = tr("People Report");
}

void TPeopleReport::SetTemplate(const TMemberReport& report) {
    m_template = report;
    Landscape = report.Orientation == 1;
    Title2 = report.Title;
}

// The number after the name in the ordering keeps activities with equal names in a fixed order.
QVector<QPair<qint64, QString>> TPeopleReport::Activities(TDatabase& db) {
    return idsAndNames(db,
                       QStringLiteral("SELECT ACTID, DESCR FROM QVGroups ORDER BY DESCR COLLATE %1, ACTID")
                           .arg(QLatin1String(TCollation::Name)));
}

QVector<QPair<qint64, QString>> TPeopleReport::SmallGroups(TDatabase& db) {
    return idsAndNames(db, QStringLiteral("SELECT CELLID, NAME FROM QVCells ORDER BY NAME COLLATE %1, CELLID")
                               .arg(QLatin1String(TCollation::Name)));
}

// The template's SQL is put unchanged after the table name, so it holds what may follow there,
// such as a WHERE or ORDER BY clause. With no fields the select list would be empty, which
// CheckTemplate refuses beforehand.
QString TPeopleReport::SqlStatement(const TMemberReport& report, const TTable& people) {
    // The template may have been written by hand: only names of the people table's own fields
    // reach the statement, each in quotes as the database spells it.
    QStringList items;
    // One item for each template field, in order: ReportSystemPrint reads the query's values by
    // position and pairs value i with m_columns[i].
    for (const TMemberReportField& f : report.Fields) {
        const TFieldDef* def = storedField(people, f.FieldName);
        if (!def)
            throw EQvError(tr("The field \"%1\" cannot be printed with SQL: it is not a field of the people "
                              "table itself. Remove it on the Fields page.")
                               .arg(f.FieldName));
        const TField* field = people.FindField(def->Name);
        items << TDatabase::QuoteName(def->Name) + QStringLiteral(" as ") +
                     quotedLabel(field ? field->DisplayLabel() : def->Name);
    }
    return QStringLiteral("SELECT ") + items.join(QStringLiteral(", ")) + QStringLiteral(" FROM QVPeople ") +
           report.SQL;
}

// Stricter than a lookup that skips what it can't find: the first unknown field throws, so a
// column's Field is never null and the rows can be printed without testing it.
QVector<TPeopleReport::TColumn> TPeopleReport::columns() const {
    QVector<TColumn> out;
    for (const TMemberReportField& f : m_template.Fields) {
        const TField* field = m_people.FindField(f.FieldName);
        if (!field)
            throw EQvError(
                tr("The field \"%1\" of this template is not a field of the people list. Remove it "
                   "on the Fields page.")
                    .arg(f.FieldName));
        TColumn c;
        c.Field = field;
        c.Type = field->DataType();
        c.Birthdate = field->FieldName().compare(QLatin1String("BIRTHDATE"), Qt::CaseInsensitive) == 0;
        c.Caption = field->DisplayLabel();
        c.Width = TMemberReport::WidthInches(f.Width, UseMetric());
        out << c;
    }
    return out;
}

// A number that matches no group would not fail by itself: "in the group" would print nobody and
// "not in the group" would print everybody. Hence the error when the count is 0, as after the
// chosen group was deleted.
void TPeopleReport::checkMembershipChoices() const {
    TDatabase& db = m_people.Database();
    if (m_template.ActivityFilter != TMemberReport::NoFilter &&
        db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVGroups WHERE ACTID = ?"),
                       {m_template.ActivityID})
                .toInt() == 0)
        throw EQvError(tr("Choose the activity to filter on (Filters page), or choose No Activity Filter."));
    if (m_template.SmallGroupFilter != TMemberReport::NoFilter &&
        db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCells WHERE CELLID = ?"),
                       {m_template.SmallGroupID})
                .toInt() == 0)
        throw EQvError(
            tr("Choose the small group to filter on (Filters page), or choose No Small Group Filter."));
}

void TPeopleReport::CheckTemplate() {
    if (m_template.Fields.isEmpty())
        throw EQvError(tr("No fields have been selected to print"));
    if (!m_template.UseSQL) {
        // Called only for the error it throws on an unknown field; the list is built again when
        // printing starts.
        columns();
        checkMembershipChoices();
        return;
    }
    if (!AllowSql)
        throw EQvError(tr("This report template uses SQL, which only an administrator may print. Ask an "
                          "administrator, or clear \"Use SQL\"."));
    // Prepared but not run, so that a mistake in the template's SQL shows here and not in the
    // middle of printing.
    m_people.Database().PrepareReadOnlyQuery(SqlStatement(m_template, m_people));
}

void TPeopleReport::readMemberships() {
    // All four are emptied even when their filter is off, since collect() only adds and a former
    // template's members would otherwise remain.
    m_inActivity.clear();
    m_inGroup.clear();
    m_activeInGroup.clear();
    m_withCare.clear();
    // Once for the whole run; each person is then looked up in memory.
    TDatabase& db = m_people.Database();
    if (m_template.ActivityFilter != TMemberReport::NoFilter)
        collect(db, QStringLiteral("SELECT MEMBERID FROM QVGrpMem WHERE ACTID = ?"), {m_template.ActivityID},
                m_inActivity);
    if (m_template.SmallGroupFilter != TMemberReport::NoFilter)
        collect(db, QStringLiteral("SELECT MEMBERID FROM QVCelMem WHERE CELLID = ?"),
                {m_template.SmallGroupID}, m_inGroup);
    // These two look at memberships in every small group, not just the one chosen in the filter. A
    // row whose flag is null is not collected, because null <> 0 is not true in SQL.
    if (m_template.NoSmallGroup)
        collect(db, QStringLiteral("SELECT MEMBERID FROM QVCelMem WHERE ACTIVE <> 0"), {}, m_activeInGroup);
    if (m_template.NoPastoralCare)
        collect(db, QStringLiteral("SELECT MEMBERID FROM QVCelMem WHERE CARE <> 0"), {}, m_withCare);
}

// Both group filters must let the person through before the two boxes are looked at. With both
// boxes ticked, someone active in a small group but without care is kept by the second box;
// someone with both is left out.
bool TPeopleReport::keeps(qint64 id) const {
    const auto holds = [](int filter, const QSet<qint64>& members, qint64 member) {
        if (filter == TMemberReport::InGroup)
            return members.contains(member);
        if (filter == TMemberReport::NotInGroup)
            return !members.contains(member);
        return true;
    };
    if (!holds(m_template.ActivityFilter, m_inActivity, id) ||
        !holds(m_template.SmallGroupFilter, m_inGroup, id))
        return false;
    if (!m_template.NoSmallGroup && !m_template.NoPastoralCare)
        return true;
    // Either box ticked is enough.
    return (m_template.NoSmallGroup && !m_activeInGroup.contains(id)) ||
           (m_template.NoPastoralCare && !m_withCare.contains(id));
}

QString TPeopleReport::text(const TColumn& column, const QVariant& value) const {
    switch (column.Type) {
    case TFieldType::Boolean:
        return value.toBool() ? QStringLiteral("X") : QString();
    case TFieldType::Date: {
        // Dates from the SQL arrive as their stored text.
        const QDate date = value.toDate();
        // Text that is no date is printed as it stands, and an empty value gives an empty cell.
        if (!date.isValid())
            return value.typeId() == QMetaType::QString ? value.toString() : QString();
        // Without the year, 14 March 1980 prints as "Mar 14" in an English locale. Other date
        // columns keep their year.
        if (column.Birthdate && !ShowBirthdateYear)
            return QLocale().toString(date, QStringLiteral("MMM d"));
        return TUserValues().FormatDate(date);
    }
    case TFieldType::DateTime: {
        const QDateTime at = value.toDateTime();
        return at.isValid() ? TField::DisplayTextOf(TFieldType::DateTime, at) : value.toString();
    }
    case TFieldType::String:
    case TFieldType::Memo: {
        // One line per person.
        QString s = value.toString();
        // Each character is replaced by itself, so a CR LF pair leaves two spaces.
        return s.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    default:
        return m_template.UseSQL ? value.toString() : TField::DisplayTextOf(column.Type, value);
    }
}

void TPeopleReport::ReportSystemBeforePrint(ReportCanvas& c) {
    SetupMargins(c);
    Title2 = m_template.Title;
    m_threeColumns = m_template.FirstFieldOnly;
    // Needed for SQL too: the types, widths and captions come from here, and the query supplies
    // only the values.
    m_columns = columns();
    if (m_template.UseSQL) {
        if (!AllowSql)
            throw EQvError(tr("This report template uses SQL, which only an administrator may print."));
        // The query names its columns by the labels, which are the captions as they are (the
        // driver's record would drop a quote a label has).
        m_query = m_people.Database().OpenReadOnlyQuery(SqlStatement(m_template, m_people));
        return;
    }
    checkMembershipChoices();
    readMemberships();
    // The body loop starts from the current row, so without this it would miss the people before
    // it.
    m_people.First();
}

void TPeopleReport::ReportSystemAfterPrint(ReportCanvas&) {
    m_query.reset();
}

void TPeopleReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    // The names of the three-column layout go without captions, in the stop the body sets.
    if (m_threeColumns)
        return;
    // The table body sets no stops of its own and prints on these, so there must be one for each
    // column, in the same order as the cells.
    c.ClearTabs();
    for (const TColumn& column : std::as_const(m_columns))
        c.SetTab(ReportCanvas::NA, ReportAlign::Left, column.Width, InnerMargin);
    c.ApplyFont(Setup().Caption);
    for (const TColumn& column : std::as_const(m_columns))
        c.PrintTab(column.Caption);
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 2);
    c.MoveTo(c.SectionLeft() - 0.1, c.YPos());
    c.LineTo(c.SectionRight() + 0.1, c.YPos());
    c.ApplyFont(Setup().Item);
}

// The page is changed before a row starts, never between its cells. In three columns there is no
// such test, and a row without cells prints an empty name.
void TPeopleReport::printRow(ReportCanvas& c, const QStringList& cells) {
    if (m_threeColumns) {
        // Each name on a line of its own, down one column after the other.
        c.PrintTab(cells.value(0));
        c.NewLine();
        return;
    }
    if (c.LinesLeft() < 1)
        c.NewPage();
    for (const QString& cell : cells)
        c.PrintTab(cell);
    c.NewLine();
}

void TPeopleReport::ReportSystemPrint(ReportCanvas& c) {
    if (m_threeColumns) {
        // The body flows down one column after the other; the header and footer still span
        // the page. A name longer than its column is cut at the column's edge.
        c.SetColumns(Columns, ColumnGap);
        // The stop is measured after SetColumns, so its width is that of one column and not of the
        // page.
        c.ClearTabs();
        c.SetTab(c.SectionLeft(), ReportAlign::Left, c.SectionRight() - c.SectionLeft());
    }
    // Three columns show the first field only: five fields give 1, and none gives 0, which keeps
    // the loops below from reading past the end.
    const int count = m_threeColumns ? std::min<int>(1, m_columns.size()) : int(m_columns.size());
    QStringList cells;
    cells.reserve(count);
    if (m_template.UseSQL) {
        TQuery& q = *m_query;
        // The membership filters are not applied to these rows; the template's SQL alone decides
        // who is printed. Once printing is aborted no further row is fetched.
        while (!c.Aborted() && q.next()) {
            cells.clear();
            for (int i = 0; i < count; ++i)
                cells << text(m_columns[i], q.value(i));
            printRow(c, cells);
        }
        return;
    }
    // Looked up once; its value follows the table's current row as the loop moves on.
    const TField* memberId = m_people.FieldByName(QStringLiteral("MEMBERID"));
    // Keeps attached views from following the cursor through the whole table. Each way out must
    // enable them again, so an error does it before being passed on.
    m_people.DisableControls();
    try {
        for (; !m_people.Eof() && !c.Aborted(); m_people.Next()) {
            // A person left out still reaches Next() in the loop's head, so skipping can't stall
            // the walk.
            if (!keeps(memberId->Value().toLongLong()))
                continue;
            cells.clear();
            for (int i = 0; i < count; ++i)
                cells << text(m_columns[i], m_columns[i].Field->Value());
            printRow(c, cells);
        }
    } catch (...) {
        m_people.EnableControls();
        throw;
    }
    m_people.EnableControls();
}
