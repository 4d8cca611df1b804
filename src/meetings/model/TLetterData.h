#pragma once

#include <QString>
#include <QStringList>

class TDatabase;

// The data file a letter to one person is merged from: a line of captions and a line of the
// person's name and household address, every item in double quotes (quotes inside doubled)
// and the items joined by commas.
class TLetterData {
public:
    static const QStringList Captions;

    // The person's first and last name and the household's address, in the order of the
    // captions; empty when there is no such person.
    static QStringList PersonValues(TDatabase& db, int memberId);
    static QByteArray Contents(const QStringList& values);
    // Where the file is written: "hvtemp.txt" in the system's temporary folder.
    static QString DefaultFileName();
    // Writes the file; false with the system's reason when it cannot be written.
    static bool Write(const QString& fileName, const QStringList& values, QString* error);
};
