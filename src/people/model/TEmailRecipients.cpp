/*
 * Runs SQL queries on the dataset and copies the results into plain lists, keeping nothing between
 * calls. The id of a listed activity selects its members, whose names and addresses can then be
 * turned into text lines.
 */
#include "people/model/TEmailRecipients.h"

#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"

QVector<TEmailRecipients::TPerson> TEmailRecipients::PeopleWithEmail(TDatabase& db) {
    // Values are taken by position, so the column order here must match both the indexes below and
    // the field order of TPerson.
    auto q = db.OpenQuery(QStringLiteral("SELECT P.MEMBERID, P.FULLNAME, P.EMAIL, P.FIRSTNAME, P.LASTNAME "
                                         "FROM QVPeople P WHERE (P.EMAIL <> '') ORDER BY P.FULLNAME"));
    QVector<TPerson> people;
    while (q->next())
        people << TPerson{q->value(0).toLongLong(), q->value(1).toString(), q->value(2).toString(),
                          q->value(3).toString(), q->value(4).toString()};
    return people;
}

QVector<TEmailRecipients::TActivity> TEmailRecipients::Activities(TDatabase& db) {
    auto q = db.OpenQuery(QStringLiteral("SELECT G.ACTID, G.DESCR FROM QVGroups G ORDER BY G.DESCR"));
    QVector<TActivity> activities;
    while (q->next())
        activities << TActivity{q->value(0).toLongLong(), q->value(1).toString()};
    return activities;
}

TEmailAddressList TEmailRecipients::ActivityMembers(TDatabase& db, qint64 actId) {
    // A membership without a matching person gets a null EMAIL from the outer join; comparing that
    // with '' is not true, so the row drops out like one with an empty address.
    auto q = db.OpenQuery(QStringLiteral("SELECT P.EMAIL, P.FIRSTNAME, P.LASTNAME FROM QVGrpMem GM "
                                         "LEFT OUTER JOIN QVPeople P ON (P.MEMBERID = GM.MEMBERID) "
                                         "WHERE (GM.ACTID = ?) AND (P.EMAIL <> '') "
                                         "ORDER BY P.LASTNAME, P.FIRSTNAME"),
                          {actId});
    TEmailAddressList members;
    while (q->next()) {
        const QString first = q->value(1).toString(), last = q->value(2).toString();
        // Trimming removes the joining blank when either name is missing.
        members << TEmailAddress{(first + QLatin1Char(' ') + last).trimmed(), q->value(0).toString()};
    }
    return members;
}

QStringList TEmailRecipients::ActivityRecipientLines(TDatabase& db, qint64 actId) {
    QStringList lines;
    for (const TEmailAddress& a : ActivityMembers(db, actId))
        lines << a.Text();
    return lines;
}
