/*
 * Prints library items as one of three lists, with all that differs between the lists (title,
 * index, membership test, columns) kept in static functions that switch on the format. SetFormat
 * stores the choice; before printing, the table is put in the matching order and moved to its
 * first record, and the body then walks it to the end or until the job is aborted. Header and body
 * take their columns from the same function, so the cells fall under their captions.
 */
#include "library/model/TLibraryReport.h"

#include "core/model/TTable.h"

TLibraryReport::TLibraryReport(const TReportSetup& setup, bool useMetric, TTable& items)
    : TTSReport(setup, useMetric), m_items(items) {
    SetFormat(AllItems);
}

void TLibraryReport::SetFormat(TFormat format) {
    m_format = format;
    Title2 = FormatTitle(format);
}

QString TLibraryReport::FormatTitle(TFormat format) {
    switch (format) {
    case NewItems:
        return QStringLiteral("New Titles in Library");
    case CheckedOut:
        return QStringLiteral("Items Borrowed from Library");
    case AllItems:
        break;
    }
    return QStringLiteral("All Titles in Library");
}

// The names returned here must exist as indexes in TdmLibrary::LibraryTableSpec, so renaming one
// there means changing it here too.
QString TLibraryReport::FormatIndex(TFormat format) {
    switch (format) {
    case NewItems:
        return QStringLiteral("ACQUIRED"); // a descending index: the newest first
    case CheckedOut:
        return QStringLiteral("RETURNED");
    case AllItems:
        break;
    }
    return QStringLiteral("TITLE");
}

// Only the one date decides: an item with a BORROWER but no RETURNED date is left off the
// CheckedOut list.
bool TLibraryReport::Includes(TFormat format, const TTable& items) {
    switch (format) {
    case NewItems:
        return !items[QStringLiteral("ACQUIRED")].IsNull();
    case CheckedOut:
        return !items[QStringLiteral("RETURNED")].IsNull();
    case AllItems:
        break;
    }
    return true;
}

// The widths share out one line: 3.5 + 1.75 + 1.5 + 0.75 makes 7.5 inches for all items, the new
// items also come to 7.5, and the borrowed ones to 6.5. Widening one column means taking the space
// from another.
QVector<TLibraryReport::Column> TLibraryReport::columns(TFormat format) {
    switch (format) {
    case NewItems:
        return {{QStringLiteral("Acquired"), 0.75, QStringLiteral("ACQUIRED")},
                {QStringLiteral("Title"), 3.5, QStringLiteral("TITLE")},
                {QStringLiteral("Author"), 1.75, QStringLiteral("AUTHOR")},
                {QStringLiteral("Category"), 0.75, QStringLiteral("CATEGORY")},
                {QStringLiteral("Media"), 0.75, QStringLiteral("MEDIA")}};
    case CheckedOut:
        return {{QStringLiteral("Due Date"), 1, QStringLiteral("RETURNED")},
                {QStringLiteral("Borrower"), 2, QStringLiteral("BORROWER")},
                {QStringLiteral("Title"), 3.5, QStringLiteral("TITLE")}};
    case AllItems:
        break;
    }
    return {{QStringLiteral("Title"), 3.5, QStringLiteral("TITLE")},
            {QStringLiteral("Author"), 1.75, QStringLiteral("AUTHOR")},
            {QStringLiteral("Category"), 1.5, QStringLiteral("CATEGORY")},
            {QStringLiteral("Media"), 0.75, QStringLiteral("MEDIA")}};
}

void TLibraryReport::ReportSystemBeforePrint(ReportCanvas& canvas) {
    SetupMargins(canvas);
    SetFormat(m_format);
    m_items.SetIndexName(FormatIndex(m_format));
    m_items.First();
}

void TLibraryReport::ReportSystemPrintHeader(ReportCanvas& c) {
    PrintStandardHeader(c);
    c.ApplyFont(Setup().Caption);
    c.ClearTabs();
    bool first = true;
    for (const Column& column : columns(m_format)) {
        // Just the first tab is given a position; the others pass NA and supply only their width.
        c.SetTab(first ? c.SectionLeft() : ReportCanvas::NA, ReportAlign::Left, column.Width, 1);
        first = false;
    }
    for (const Column& column : columns(m_format))
        c.PrintTab(column.Caption);
    c.NewLine();
    c.SetPen(Qt::black, Qt::SolidLine, 1);
    c.MoveTo(c.SectionLeft(), c.YPos());
    c.LineTo(c.SectionRight(), c.YPos());
    c.ApplyFont(Setup().Item);
}

void TLibraryReport::ReportSystemPrint(ReportCanvas& c) {
    const QVector<Column> cols = columns(m_format);
    m_items.DisableControls();
    for (; !m_items.Eof() && !c.Aborted(); m_items.Next()) {
        // Tested before the page check, so an item that is left out can't start a new page.
        if (!Includes(m_format, m_items))
            continue;
        if (c.LinesLeft() < 1)
            c.NewPage();
        // A date or title wider than its column is printed smaller, or wrapped, never cut.
        QStringList cells;
        for (const Column& column : cols)
            cells << m_items[column.Field].DisplayText();
        c.PrintTabRow(cells);
    }
    m_items.EnableControls();
}
