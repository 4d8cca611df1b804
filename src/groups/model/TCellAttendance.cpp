/*
 * Gives a meeting its first attendance rows by copying the group's member list as it stands at
 * that moment. The members are read into memory, then written in one bulk insert, each with the
 * same meeting, date and presence.
 */
#include "groups/model/TCellAttendance.h"

#include "core/model/TBulkInsert.h"
#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"
#include <QVector>

int TCellAttendance::CreateForMeeting(TDatabase& db, qint64 meetId, const QDate& meetDate, qint64 cellId,
                                      bool present) {
    QVector<qint64> members;
    {
        // Read to the end before anything is written on the same connection.
        auto q = db.OpenQuery(QStringLiteral("SELECT MEMBERID FROM QVCelMem WHERE CELLID = ? AND "
                                             "MEMBERID IS NOT NULL ORDER BY UID"),
                              {cellId});
        while (q->next())
            members << q->value(0).toLongLong();
    }
    TTransaction tx(db);
    TBulkInsert rows(db, QStringLiteral("QVCelAtt"),
                     {QStringLiteral("MEETID"), QStringLiteral("MEETDATE"), QStringLiteral("CELLID"),
                      QStringLiteral("MEMBERID"), QStringLiteral("PRESENT")});
    // The date and group are repeated in each row, so a later change of the meeting's date has to
    // be carried into these rows as well.
    for (qint64 member : std::as_const(members))
        rows.Add({meetId, meetDate, cellId, member, present});
    rows.Finish();
    tx.Commit();
    return static_cast<int>(members.size());
}
