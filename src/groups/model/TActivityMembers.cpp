/*
 * Works out which people of a filtered table are new to an activity and writes their memberships
 * in bulk. The existing members are read first and the choice is made in memory, so the
 * transaction covers only the writing.
 */
#include "groups/model/TActivityMembers.h"

#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include "core/model/TQuery.h"
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QVector>

int TActivityMembers::AddMany(TTable& people, qint64 actId, int userId) {
    TDatabase& db = people.Database();
    QSet<qint64> members;
    {
        auto q = db.OpenQuery(QStringLiteral("SELECT MEMBERID FROM QVGrpMem WHERE ACTID = ?"), {actId});
        while (q->next())
            members.insert(q->value(0).toLongLong());
    }
    QVector<qint64> chosen;
    const int idField = people.FieldByName(QStringLiteral("MEMBERID"))->Index();
    for (int row = 0, n = people.RecordCount(); row < n; ++row) {
        const qint64 id = people.ValueAt(row, idField).toLongLong();
        if (id > 0 && !members.contains(id)) {
            // Remembering the person at once also drops repeats: rows 4, 7, 4 with 7 already a
            // member choose 4 once.
            members.insert(id);
            chosen << id;
        }
    }
    // With nobody new, no transaction is started.
    if (chosen.isEmpty())
        return 0;
    const QDate today = QDate::currentDate();
    const QDateTime now = QDateTime::currentDateTime();
    TTransaction tx(db);
    TBulkInsert rows(db, QStringLiteral("QVGrpMem"),
                     {QStringLiteral("MEMBERID"), QStringLiteral("ACTID"), QStringLiteral("BEGINDATE"),
                      QStringLiteral("ACTIVE"), QStringLiteral("ADDED"), QStringLiteral("ADDEDBY"),
                      QStringLiteral("CHANGED"), QStringLiteral("CHANGEDBY")});
    for (qint64 id : std::as_const(chosen))
        rows.Add({id, actId, today, true, now, userId, now, userId});
    // Finish comes before the commit, so that the whole batch belongs to the transaction.
    rows.Finish();
    tx.Commit();
    return static_cast<int>(chosen.size());
}
