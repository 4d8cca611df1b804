/*
 * Turns one person's name and household address into two lines of quoted, comma-joined text and
 * hands them to the atomic file writer. PersonValues reads the values, Contents pads and quotes
 * them, and Write stores the result.
 */
#include "meetings/model/TLetterData.h"

#include "core/model/TAtomicFile.h"
#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"
#include <QDir>

// The SELECT in PersonValues lists its columns in this order, and the loop there reads as many
// columns as there are captions, so the two must change together.
const QStringList TLetterData::Captions = {QStringLiteral("First Name"), QStringLiteral("Last Name"),
                                           QStringLiteral("Address 1"),  QStringLiteral("Address 2"),
                                           QStringLiteral("City"),       QStringLiteral("State"),
                                           QStringLiteral("Zip"),        QStringLiteral("Country")};

namespace {
QByteArray line(const QStringList& items) {
    QStringList quoted;
    // The item is a copy because replace works in place: Al "Bud" becomes "Al ""Bud""".
    for (QString item : items)
        quoted << QLatin1Char('"') + item.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                      QLatin1Char('"');
    return (quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n")).toUtf8();
}
} // namespace

QStringList TLetterData::PersonValues(TDatabase& db, int memberId) {
    // The left join keeps a person without a household; the six address items are then empty.
    auto q =
        db.OpenQuery(QStringLiteral("SELECT P.FIRSTNAME, P.LASTNAME, H.ADDRESS1, H.ADDRESS2, H.CITY, "
                                    "H.STATE, H.ZIP, H.COUNTRY FROM QVPeople P "
                                    "LEFT JOIN QVHouse H ON H.FAMILYID = P.FAMILYID WHERE P.MEMBERID = ?"),
                     {memberId});
    QStringList values;
    if (q->next())
        for (int i = 0; i < Captions.size(); ++i)
            values << q->value(i).toString();
    return values;
}

QByteArray TLetterData::Contents(const QStringList& values) {
    QStringList padded = values;
    // An empty list, as for an unknown person, becomes eight empty items; a longer list is not
    // cut.
    while (padded.size() < Captions.size())
        padded << QString();
    return line(Captions) + line(padded);
}

QString TLetterData::DefaultFileName() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("hvtemp.txt"));
}

bool TLetterData::Write(const QString& fileName, const QStringList& values, QString* error) {
    return TAtomicFile::Write(fileName, Contents(values), error);
}
