#include "people/model/TPeopleFinder.h"

#include "core/model/EQvError.h"
#include "core/model/TCollation.h"
#include "core/model/TDatabase.h"
#include "people/model/TdmPeople.h"

#include "core/model/TQuery.h"
#include <QHash>

QVector<TLookupList::TEntry> TPeopleFinder::Find(TDatabase& db, const QStringList& words) {
    const QString people = QLatin1String(TdmPeople::PeopleTableName);
    // The names alone first, from their index, in its order: the order of a name list.
    QString sql = QStringLiteral("SELECT MEMBERID, FULLNAME FROM %1").arg(people);
    QVariantList params;
    if (!words.isEmpty()) {
        // The statement narrows the names down by their letters without regard to case; names
        // with letters beyond plain ASCII (more bytes than letters), whose accents it cannot set
        // aside, are all read. Every name read is fitted to the words here.
        QStringList holds;
        for (const QString& word : words) {
            holds << QStringLiteral("qv_contains(?, FULLNAME)");
            params << word;
        }
        sql += QStringLiteral(" WHERE (%1) OR length(FULLNAME) <> length(CAST(FULLNAME AS BLOB))")
                   .arg(holds.join(QStringLiteral(" AND ")));
    }
    sql += QStringLiteral(" ORDER BY FULLNAME%1, MEMBERID").arg(TCollation::Clause());

    QVector<TLookupList::TEntry> found;
    QHash<QString, int> sharing; // folded name → how many of the found have it
    {
        auto q = db.OpenQuery(sql, params);
        while (q->next()) {
            TLookupList::TEntry e;
            e.Text = q->value(1).toString();
            e.Words = TLookupList::WordsOf(e.Text);
            if (!TLookupList::WordsFit(words, e.Words))
                continue;
            e.Key = q->value(0);
            e.Folded = e.Words.join(QLatin1Char(' '));
            ++sharing[e.Folded];
            found << std::move(e);
        }
    }
    // Namesakes fit the same words, so all of them are among the found; only they need what
    // tells them apart.
    QHash<qint64, qsizetype> namesakes; // MEMBERID → place in found
    for (qsizetype i = 0; i < found.size(); ++i)
        if (sharing.value(found[i].Folded) > 1)
            namesakes.insert(found[i].Key.toLongLong(), i);
    if (namesakes.isEmpty())
        return found;
    QStringList ids;
    ids.reserve(namesakes.size());
    for (auto it = namesakes.cbegin(); it != namesakes.cend(); ++it)
        ids << QString::number(it.key());
    auto q = db.OpenQuery(
        QStringLiteral("SELECT P.MEMBERID, P.BIRTHDATE, P.ENVELOPE, H.FAMILYID, H.ADDRESS1, "
                       "H.CITY, H.FULLNAME FROM %1 P LEFT JOIN %2 H ON "
                       "(P.FAMILYID > 0 AND H.FAMILYID = P.FAMILYID) WHERE P.MEMBERID IN (%3)")
            .arg(people, QLatin1String(TdmPeople::HouseholdTableName), ids.join(QLatin1Char(','))));
    while (q->next()) {
        TdmPeople::TNamesake person;
        person.Born = q->value(1).toDate();
        person.Envelope = q->value(2).toInt();
        person.InHousehold = !q->value(3).isNull();
        person.Street = q->value(4).toString();
        person.City = q->value(5).toString();
        person.Household = q->value(6).toString();
        found[namesakes.value(q->value(0).toLongLong())].Detail = TdmPeople::NamesakeDetail(person);
    }
    return found;
}

QString TPeopleFinder::NameOf(TDatabase& db, const QVariant& memberId) {
    return db
        .ScalarQuery(QStringLiteral("SELECT FULLNAME FROM %1 WHERE MEMBERID = ?")
                         .arg(QLatin1String(TdmPeople::PeopleTableName)),
                     {memberId})
        .toString();
}

void TPeopleFinder::Attach(TLookupList& list, TDatabase& db) {
    TDatabase* database = &db;
    list.SetSearch(
        [database](const QStringList& words) {
            try {
                return Find(*database, words);
            } catch (const EQvError&) {
                return QVector<TLookupList::TEntry>();
            }
        },
        [database](const QVariant& key) {
            try {
                return NameOf(*database, key);
            } catch (const EQvError&) {
                return QString();
            }
        });
}
