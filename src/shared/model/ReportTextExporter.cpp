/*
 * Writes a report as UTF-8 text by turning page positions in inches into character columns and
 * line numbers. A first pass over all pages finds the left margin, a second builds the whole text
 * in memory, and only then is the file written in one go.
 */
#include "shared/model/ReportTextExporter.h"

#include "core/model/TFileModes.h"

#include <QSaveFile>
#include <cmath>

namespace {
constexpr double charsPerInch = 12;
constexpr double linesPerInch = 6;
} // namespace

bool ReportTextExporter::Write(const ReportDocument& document, const QString& fileName, QString* error) {
    // The leftmost text of the whole report starts in the first column.
    double minLeft = document.PageWidth;
    for (const ReportPage& page : document.Pages)
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text && it.align == ReportAlign::Left)
                minLeft = std::min(minLeft, it.x);
    const int leftColumn = int(std::floor(minLeft * charsPerInch));

    QString out;
    for (int p = 0; p < document.PageCount(); ++p) {
        if (p > 0)
            out += QLatin1Char('\f');
        int lineNo = -1;
        for (const ReportDocument::Row& row : ReportDocument::TextRows(document.Pages[p])) {
            // Lines keep their vertical distances, in lines of a sixth of an inch.
            const int wanted = int(std::lround(row.baseline * linesPerInch));
            if (lineNo >= 0)
                for (int gap = wanted - lineNo; gap > 1; --gap)
                    out += QLatin1Char('\n');
            // Two rows that round to the same line still get lines of their own.
            lineNo = std::max(wanted, lineNo + 1);
            QString line;
            for (const ReportItem* t : row.texts) {
                const int len = int(t->text.size());
                int col = int(std::lround(t->x * charsPerInch)) - leftColumn;
                if (t->align == ReportAlign::Right)
                    col -= len;
                else if (t->align == ReportAlign::Center)
                    col -= len / 2;
                // A run that would overlap the one before it moves right; a first run left of the
                // margin starts in column 0.
                const int earliest = line.isEmpty() ? 0 : int(line.size()) + 1;
                col = std::max(col, earliest);
                line += QString(col - line.size(), QLatin1Char(' '));
                line += t->text;
            }
            out += line;
            out += QLatin1Char('\n');
        }
    }
    // QSaveFile leaves an existing file as it was unless commit succeeds.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    TFileModes::MakePrivate(fileName);
    return true;
}
