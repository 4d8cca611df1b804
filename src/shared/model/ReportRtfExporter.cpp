#include "shared/model/ReportRtfExporter.h"

#include "core/model/TFileModes.h"

#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace {
int twips(double inches) {
    return int(std::lround(inches * 1440));
}

QByteArray escape(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 32 && u < 128) {
            out += char(u);
        } else if (u >= 128) {
            // Characters outside ASCII as Unicode escapes, with "?" for readers without them.
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}
} // namespace

bool ReportRtfExporter::Write(const ReportDocument& document, const QString& fileName, QString* error) {
    QVector<QRgb> colors{0};
    auto colorIndex = [&](QRgb c) {
        c &= 0xffffff;
        const int i = colors.indexOf(c);
        if (i >= 0)
            return i;
        colors.append(c);
        return int(colors.size() - 1);
    };
    // Colours are gathered first because the colour table comes before the text.
    for (const ReportPage& page : document.Pages)
        for (const ReportItem& it : page.Items)
            if (it.kind == ReportItem::Text)
                colorIndex(it.color);

    QByteArray out;
    out.reserve(1 << 20);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    for (int i = 0; i < document.Fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fswiss " + escape(document.Fonts[i].Name) + ";}";
    if (document.Fonts.isEmpty())
        out += "{\\f0\\fswiss Arial;}";
    out += "}\n{\\colortbl;";
    for (int i = 1; i < colors.size(); ++i)
        out += "\\red" + QByteArray::number(qRed(colors[i])) + "\\green" +
               QByteArray::number(qGreen(colors[i])) + "\\blue" + QByteArray::number(qBlue(colors[i])) + ";";
    out += "}\n{\\info{\\title " + escape(document.Title) + "}}\n";
    out += "\\paperw" + QByteArray::number(twips(document.PageWidth)) + "\\paperh" +
           QByteArray::number(twips(document.PageHeight)) + "\\margl0\\margr0\\margt0\\margb0" +
           (document.Landscape ? "\\landscape" : "") + "\n";

    for (int p = 0; p < document.PageCount(); ++p) {
        double previous = 0;
        bool first = true;
        for (const ReportDocument::Row& row : ReportDocument::TextRows(document.Pages[p])) {
            // Each printed line is a paragraph whose exact line spacing is the distance from the
            // previous baseline, so lines keep their places down the page.
            QVector<const ReportItem*> runs = row.texts;
            std::stable_sort(runs.begin(), runs.end(),
                             [](const ReportItem* a, const ReportItem* b) { return a->x < b->x; });
            out += "\\pard\\plain";
            if (first && p > 0)
                out += "\\pagebb";
            const int spacing = std::max(1, twips(row.baseline - previous));
            out += "\\sl-" + QByteArray::number(spacing) + "\\slmult0";
            int lastStop = -1;
            for (const ReportItem* t : runs) {
                int stop = std::max(twips(t->x), lastStop + 1);
                lastStop = stop;
                if (t->align == ReportAlign::Right)
                    out += "\\tqr";
                else if (t->align == ReportAlign::Center)
                    out += "\\tqc";
                out += "\\tx" + QByteArray::number(stop);
            }
            out += ' ';
            for (const ReportItem* t : runs) {
                const ReportFont& f =
                    t->font >= 0 && t->font < document.Fonts.size() ? document.Fonts[t->font] : ReportFont{};
                out += "\\tab{\\f" + QByteArray::number(std::max<int>(0, t->font)) + "\\fs" +
                       QByteArray::number(int(std::lround(f.Size * 2)));
                if (f.Bold)
                    out += "\\b";
                if (f.Italic)
                    out += "\\i";
                if (f.Underline)
                    out += "\\ul";
                const int c = colorIndex(t->color);
                if (c > 0)
                    out += "\\cf" + QByteArray::number(c);
                out += ' ' + escape(t->text) + '}';
            }
            out += "\\par\n";
            previous = row.baseline;
            first = false;
        }
        if (first && p > 0)
            out += "\\pard\\plain\\pagebb\\par\n"; // an empty page still begins a page
    }
    out += "}\n";
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) < 0 || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    TFileModes::MakePrivate(fileName);
    return true;
}
