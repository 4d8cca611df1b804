#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TExportRows;
class TTable;

// The data file of a mail merge: comma-separated UTF-8 text, lines ended by carriage return
// and line feed. The first line holds the chosen fields' labels, every further line one row's
// values of the same fields as the user sees them (dates in the short date format, "True" or
// "False", empty fields as nothing). Every label and value is in double quotes, each inner
// double quote doubled.
class TMailMergeFile {
public:
    // The field names a merge can offer from the table: its visible fields, by label.
    static QStringList AvailableFields(const TTable& table);
    // The names of the list that the table offers, in their order, each once.
    static QStringList KnownFields(const TTable& table, const QStringList& names);

    // One label or value as written.
    static QByteArray Quote(const QString& text);

    // Writes the file for the rows (people by name, households by name); the old file is
    // replaced only once the new one is whole. Returns the number of rows written, or -1 with
    // the reason in error.
    static int Write(TExportRows& rows, const QStringList& fieldNames, const QString& fileName,
                     QString* error, const std::function<void(int, int)>& progress = {});
};
