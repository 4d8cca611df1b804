/*
 * Turns the rows of a report into one worksheet in two passes: the first collects the rows of each
 * page and the column widths, the second writes the cells. Both place the texts through cellsOf,
 * so the widths belong to the columns that get filled. The workbook is built in a temporary folder
 * beside the target and moved to its final name after it has closed without error.
 */
#include "shared/model/ReportXlsxExporter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <xlsxwriter.h>

namespace {
struct Cell {
    int column;
    const ReportItem* text;
};

// Tab-stop runs take the cell of their stop; other runs (titles, footers, texts printed at
// a position) take the first free cells of their row from the left.
QVector<Cell> cellsOf(const ReportDocument::Row& row) {
    QVector<Cell> cells;
    // used[c] tells whether column c is taken; a column beyond its end counts as free, and take
    // grows it when needed.
    QVector<bool> used;
    auto take = [&](int c) {
        if (used.size() <= c)
            used.resize(c + 1);
        used[c] = true;
    };
    // Where two runs share a stop, the first keeps it and the second is left for the loop below.
    for (const ReportItem* t : row.texts)
        if (t->tab >= 0 && !(t->tab < used.size() && used[t->tab])) {
            take(t->tab);
            cells.append({t->tab, t});
        }
    // With stops 0 and 2 taken, the first run without a stop goes to column 1 and the next one to
    // column 3.
    int next = 0;
    for (const ReportItem* t : row.texts) {
        if (t->tab >= 0 &&
            std::any_of(cells.begin(), cells.end(), [t](const Cell& c) { return c.text == t; }))
            continue;
        while (next < used.size() && used[next])
            ++next;
        take(next);
        cells.append({next, t});
    }
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.column < b.column; });
    return cells;
}

// "12" and "-3.5" pass, "007" and "1,200" do not. The whole part ends at 15 digits, which a double
// still holds exactly.
bool isPlainNumber(const QString& text) {
    // Only plain decimal numbers become numbers; codes with leading zeros stay text.
    static const QRegularExpression re(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]+)?$"));
    return re.match(text).hasMatch();
}
} // namespace

bool ReportXlsxExporter::Write(const ReportDocument& document, const QString& fileName, QString* error) {
    // The rows of every page, then column widths from the longest text in each column.
    QVector<QVector<ReportDocument::Row>> pages;
    QMap<int, int> widths;
    for (const ReportPage& page : document.Pages) {
        pages.append(ReportDocument::TextRows(page));
        for (const ReportDocument::Row& row : pages.last())
            for (const Cell& c : cellsOf(row))
                widths[c.column] = std::max(widths.value(c.column), int(c.text->text.size()));
    }

    // The library writes to a name of its own; the file replaces the old one only when whole.
    QTemporaryDir temp(QFileInfo(fileName).absolutePath() + QStringLiteral("/.qvxlsx-XXXXXX"));
    if (!temp.isValid()) {
        if (error)
            *error = QStringLiteral("The folder of %1 cannot be written to.").arg(fileName);
        return false;
    }
    const QByteArray partName = QFile::encodeName(temp.filePath(QStringLiteral("report.xlsx")));
    const QByteArray tmpDir = QFile::encodeName(temp.path());
    lxw_workbook_options options{};
    // In this mode the library keeps only the current row in memory, so rows must be written from
    // top to bottom, as r does below.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = const_cast<char*>(tmpDir.constData());
    lxw_workbook* workbook = workbook_new_opt(partName.constData(), &options);
    if (!workbook) {
        if (error)
            *error = QStringLiteral("The workbook %1 cannot be created.").arg(fileName);
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, nullptr);
    lxw_format* bold = workbook_add_format(workbook);
    format_set_bold(bold);
    // The longest text plus two characters, kept between 8 and 60: lengths of 3, 20 and 90 give
    // widths of 8, 22 and 60.
    for (auto it = widths.cbegin(); it != widths.cend(); ++it)
        worksheet_set_column(sheet, lxw_col_t(it.key()), lxw_col_t(it.key()),
                             std::min(60, std::max(8, it.value() + 2)), nullptr);

    lxw_row_t r = 0;
    for (int p = 0; p < pages.size(); ++p) {
        if (p > 0)
            ++r; // an empty row between pages
        for (const ReportDocument::Row& row : pages[p]) {
            for (const Cell& c : cellsOf(row)) {
                const ReportItem* t = c.text;
                const bool isBold =
                    t->font >= 0 && t->font < document.Fonts.size() && document.Fonts[t->font].Bold;
                lxw_format* format = isBold ? bold : nullptr;
                if (isPlainNumber(t->text)) {
                    worksheet_write_number(sheet, r, lxw_col_t(c.column), t->text.toDouble(), format);
                } else {
                    const QByteArray utf8 = t->text.toUtf8();
                    worksheet_write_string(sheet, r, lxw_col_t(c.column), utf8.constData(), format);
                }
            }
            ++r;
        }
    }
    // Closing writes the file and frees the workbook with its sheet and formats, so none of them
    // may be used after this.
    const lxw_error result = workbook_close(workbook);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QStringLiteral("The workbook %1 cannot be written: %2")
                         .arg(fileName, QString::fromUtf8(lxw_strerror(result)));
        return false;
    }
    const QString part = QFile::decodeName(partName);
    // QFile::rename does not overwrite, so the old file has to go first.
    QFile::remove(fileName);
    if (!QFile::rename(part, fileName)) {
        if (error)
            *error = QStringLiteral("The workbook %1 cannot be written.").arg(fileName);
        return false;
    }
    return true;
}
