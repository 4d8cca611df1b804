/*
 * Holds a recorded report, works out its printed lines and saves and loads it. Items refer to
 * fonts and pictures by their index in the document's lists, so entries already in use must keep
 * their places. SaveToFile and LoadFromFile have to pass through the fields in the same order,
 * with the version deciding whether pictures are read. TextRows and LeftOf bring anchored text
 * back into reading order and to its left edge.
 */
#include "shared/model/ReportDocument.h"

#include "core/model/TFileModes.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

QFont ReportFont::ToQFont() const {
    QFont f(Name);
    f.setPointSizeF(Size > 0 ? Size : 10);
    f.setBold(Bold);
    f.setItalic(Italic);
    f.setUnderline(Underline);
    f.setStrikeOut(StrikeOut);
    // Kerning moves letters by pairs and hinting fits them to the pixel grid, so with either of
    // them a text could take a different width at another resolution.
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

int ReportDocument::FontIndex(const ReportFont& font) {
    // Equal fonts share one entry. The search starts at the end, where the fonts added last are
    // found soonest.
    for (int i = Fonts.size() - 1; i >= 0; --i)
        if (Fonts[i] == font)
            return i;
    Fonts.append(font);
    return Fonts.size() - 1;
}

// Appends without looking for an equal picture; ReportCanvas::Picture keeps track of those already
// added.
int ReportDocument::AddImage(const QImage& image) {
    Images.append(image);
    return Images.size() - 1;
}

// Title, page size and orientation stay as they are.
void ReportDocument::Clear() {
    Fonts.clear();
    Pages.clear();
    Images.clear();
}

// The rows point into page.Items, so they can be used only while the page exists and its items are
// not added to or removed.
QVector<ReportDocument::Row> ReportDocument::TextRows(const ReportPage& page) {
    QVector<const ReportItem*> texts;
    for (const ReportItem& it : page.Items)
        if (it.kind == ReportItem::Text && !it.text.isEmpty())
            texts.append(&it);
    // The stable sort leaves texts on the same baseline in the order they were printed.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const ReportItem* a, const ReportItem* b) { return a->y < b->y; });
    QVector<Row> rows;
    // Runs whose baselines lie within a few hundredths of an inch belong to one printed line
    // (different fonts on one line put their baselines on the same Y anyway).
    constexpr double sameLine = 0.03;
    for (const ReportItem* t : texts) {
        // The distance is taken from the first baseline of the row, not from the text before: of
        // 1.00, 1.02 and 1.04 the third starts a new row, so a row cannot creep down the page.
        if (rows.isEmpty() || t->y - rows.last().baseline > sameLine)
            rows.append(Row{t->y, {}});
        rows.last().texts.append(t);
    }
    for (Row& r : rows)
        std::stable_sort(r.texts.begin(), r.texts.end(), [](const ReportItem* a, const ReportItem* b) {
            // For cells the stop decides, since x is only an anchor: a right-aligned text has its
            // right edge there and a left-aligned one its left.
            if (a->tab >= 0 && b->tab >= 0)
                return a->tab < b->tab;
            return a->x < b->x;
        });
    return rows;
}

// The width has to be measured in the text's own font by the caller. Anchored at 4 and 1 inch
// wide, a centred text starts at 3.5 and a right-aligned one at 3.
double ReportDocument::LeftOf(const ReportItem& text, double width) {
    switch (text.align) {
    case ReportAlign::Center:
        return text.x - width / 2;
    case ReportAlign::Right:
        return text.x - width;
    case ReportAlign::Left:
        break;
    }
    return text.x;
}

namespace {
constexpr quint32 snapshotMagic = 0x51565250; // "QVRP"
// Version 2 added the pictures; files of version 1 have none and are read as well.
constexpr quint32 snapshotVersion = 2;
} // namespace

bool ReportDocument::SaveToFile(const QString& fileName, QString* error) const {
    // QSaveFile writes to a temporary file and puts it in place at commit, so an earlier report of
    // that name survives a failed save.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QDataStream out(&file);
    // The stream version is fixed so that the file's layout does not change with the Qt release;
    // LoadFromFile sets the same one.
    out.setVersion(QDataStream::Qt_6_4);
    out << snapshotMagic << snapshotVersion << Title << PageWidth << PageHeight << Landscape;
    // Each list is preceded by its count as a 32-bit number, which tells the reader how many
    // entries follow.
    out << qint32(Fonts.size());
    for (const ReportFont& f : Fonts)
        out << f.Name << f.Size << f.Bold << f.Italic << f.Underline << f.StrikeOut;
    out << qint32(Pages.size());
    for (const ReportPage& p : Pages) {
        out << qint32(p.Items.size());
        for (const ReportItem& it : p.Items)
            out << quint8(it.kind) << quint8(it.align) << it.penStyle << it.font << it.tab << it.x << it.y
                << it.x2 << it.y2 << it.penWidth << quint32(it.color) << quint32(it.borderColor) << it.text
                << it.image;
    }
    out << qint32(Images.size());
    for (const QImage& image : Images)
        out << image;
    // Errors met while writing show up here too, so the single writes above are not checked.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // Done after the commit, because only then does the new file bear this name.
    TFileModes::MakePrivate(fileName);
    return true;
}

bool ReportDocument::LoadFromFile(const QString& fileName, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0, version = 0;
    in >> magic >> version;
    if (magic != snapshotMagic || version < 1 || version > snapshotVersion) {
        if (error)
            *error = QStringLiteral("%1 is not a report file.").arg(fileName);
        return false;
    }
    // Everything is read into a separate document, so a file that fails half way leaves this one
    // unchanged.
    ReportDocument doc;
    in >> doc.Title >> doc.PageWidth >> doc.PageHeight >> doc.Landscape;
    qint32 n = 0;
    in >> n;
    // The status check ends the loop when the data runs out, so a wrong count in a damaged file
    // does not go on adding empty entries.
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        ReportFont f;
        in >> f.Name >> f.Size >> f.Bold >> f.Italic >> f.Underline >> f.StrikeOut;
        doc.Fonts.append(f);
    }
    in >> n;
    for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
        ReportPage page;
        qint32 count = 0;
        in >> count;
        for (qint32 k = 0; k < count && in.status() == QDataStream::Ok; ++k) {
            ReportItem it;
            quint8 kind = 0, align = 0;
            quint32 color = 0, border = 0;
            in >> kind >> align >> it.penStyle >> it.font >> it.tab >> it.x >> it.y >> it.x2 >> it.y2 >>
                it.penWidth >> color >> border >> it.text;
            // Items in version 1 files have no picture index, and reading one would shift all the
            // fields after it.
            if (version >= 2)
                in >> it.image;
            it.kind = ReportItem::Kind(kind);
            it.align = ReportAlign(align);
            it.color = color;
            it.borderColor = border;
            // An index past the end of the font list becomes -1, so it cannot reach beyond the
            // list.
            if (it.font >= doc.Fonts.size())
                it.font = -1;
            page.Items.append(it);
        }
        doc.Pages.append(page);
    }
    if (version >= 2) {
        in >> n;
        for (qint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
            QImage image;
            in >> image;
            doc.Images.append(image);
        }
    }
    // An item that names a picture the file does not hold draws nothing.
    for (ReportPage& page : doc.Pages)
        for (ReportItem& it : page.Items)
            if (it.kind == ReportItem::Image && (it.image < 0 || it.image >= doc.Images.size()))
                it.image = -1;
    // One check at the end is enough, because the stream keeps its first error through all later
    // reads.
    if (in.status() != QDataStream::Ok) {
        if (error)
            *error = QStringLiteral("%1 is damaged and cannot be read.").arg(fileName);
        return false;
    }
    *this = std::move(doc);
    return true;
}
