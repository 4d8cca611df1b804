/*
 * Builds a mail merge file from chosen fields of the export rows. AvailableFields and KnownFields
 * tell which field names can be offered or kept; Write then looks the names up, gathers the header
 * and all rows in memory and hands the finished bytes over in one piece.
 */
#include "people/model/TMailMergeFile.h"

#include "core/model/EQvError.h"
#include "core/model/TAtomicFile.h"
#include "core/model/TTable.h"
#include "people/model/TExportRows.h"

#include <QCoreApplication>
#include <QVector>
#include <algorithm>

QStringList TMailMergeFile::AvailableFields(const TTable& table) {
    QVector<TField*> fields;
    for (int i = 0; i < table.FieldCount(); ++i)
        if (table.Field(i)->Visible())
            fields << table.Field(i);
    // The sort is stable so that fields with equal labels keep the table's order.
    std::stable_sort(fields.begin(), fields.end(), [](const TField* a, const TField* b) {
        return a->DisplayLabel().compare(b->DisplayLabel(), Qt::CaseInsensitive) < 0;
    });
    QStringList names;
    for (const TField* f : fields)
        names << f->FieldName();
    return names;
}

QStringList TMailMergeFile::KnownFields(const TTable& table, const QStringList& names) {
    QStringList out;
    for (const QString& name : names) {
        const TField* f = table.FindField(name);
        // Repeats are found by the table's own spelling of the name, so two entries that lead to
        // the same field give one result.
        if (f && f->Visible() && !out.contains(f->FieldName()))
            out << f->FieldName();
    }
    return out;
}

QByteArray TMailMergeFile::Quote(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    // Doubling works on the bytes because in UTF-8 a quote byte cannot be part of another
    // character. The text 5" pipe becomes "5"" pipe", and an empty text becomes "".
    out += text.toUtf8().replace('"', "\"\"");
    out += '"';
    return out;
}

int TMailMergeFile::Write(TExportRows& rows, const QStringList& fieldNames, const QString& fileName,
                          QString* error, const std::function<void(int, int)>& progress) {
    TTable& table = rows.Rows();
    QVector<TField*> fields;
    for (const QString& name : fieldNames) {
        // Unlike KnownFields, an unknown name is not skipped but ends the export before any row is
        // read.
        TField* f = table.FindField(name);
        if (!f) {
            if (error)
                *error = QCoreApplication::translate("TMailMergeFile", "There is no field \"%1\" to export.")
                             .arg(name);
            return -1;
        }
        fields << f;
    }
    if (fields.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("TMailMergeFile", "Choose the fields to export first.");
        return -1;
    }
    QByteArray data;
    const auto line = [&](const std::function<QString(TField*)>& text) {
        for (int i = 0; i < fields.size(); ++i) {
            if (i > 0)
                data += ',';
            data += Quote(text(fields[i]));
        }
        data += "\r\n";
    };
    line([](TField* f) { return f->DisplayLabel(); });
    int written = 0;
    try {
        written = rows.ForEach(
            QStringLiteral("NAME"),
            [&](TTable&) {
                // The values come through the field pointers taken from rows.Rows() above, so this
                // relies on ForEach stepping through that same table.
                line([](TField* f) { return f->DisplayText(); });
                return true;
            },
            progress);
    } catch (const EQvError& e) {
        if (error)
            *error = e.Message();
        return -1;
    }
    // Reached only when all rows were gathered; an error before this leaves the old file
    // untouched. Without rows the file holds just the header and 0 is returned, distinct from -1.
    if (!TAtomicFile::Write(fileName, data, error))
        return -1;
    return written;
}
