#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class TExportRows;
class TTable;

// The contacts export: one vCard 4.0 file holding a card per person or per household, with
// the name, the home address, the home phone and (people) the e-mail address. The file is
// UTF-8 with lines ended by carriage return and line feed, folded at 75 octets.
class TVCardFile {
public:
    // A text value with its backslashes, commas, semicolons and line breaks escaped.
    static QString Escape(const QString& text);
    // One content line, folded so that no line is longer than 75 octets (a UTF-8 character
    // is never split), each line ended by CRLF.
    static QByteArray Fold(const QString& line);

    // The file name for the name a user gave the contacts: path separators and control
    // characters become "_", dots and blanks at either end go, ".vcf" is added. Empty when
    // nothing is left of the name.
    static QString SafeFileName(const QString& name);

    // The card of the row the table is on.
    static QByteArray Card(TTable& row, bool withEmail, const QString& category);

    // Writes the cards of the rows (in the table's primary order) to the file named after the
    // contacts' name in the folder; a file of that name is replaced whole, only once the new
    // one is complete. Returns the number of cards, or -1 with the reason in error.
    // fileName: the file written.
    static int Write(TExportRows& rows, const QString& folder, const QString& name, QString* fileName,
                     QString* error, const std::function<void(int, int)>& progress = {});
};
