/*
 * Lists the households with their member counts from one grouped query, and deletes a household
 * only after counting its members afresh.
 */
#include "people/model/THouseholdList.h"

#include "core/model/TDatabase.h"
#include "people/model/TdmPeople.h"

#include "core/model/TQuery.h"

QVector<THouseholdList::TRow> THouseholdList::Read(TDatabase& db) {
    // COUNT(P.FAMILYID) skips nulls, so a household without people, which the outer join keeps as
    // one row, gets 0; COUNT(*) would give 1.
    auto q = db.OpenQuery(
        QStringLiteral("SELECT H.FAMILYID, COUNT(P.FAMILYID), H.FULLNAME, H.ADDRESS1, H.ADDRESS2, "
                       "H.CITY, H.STATE, H.ZIP, H.HOMEPHONE FROM QVHouse H "
                       "LEFT OUTER JOIN QVPeople P ON (P.FAMILYID = H.FAMILYID) "
                       "GROUP BY H.FAMILYID ORDER BY H.FULLNAME"));
    QVector<TRow> rows;
    while (q->next()) {
        TRow r;
        r.FamilyId = q->value(0).toLongLong();
        r.Members = q->value(1).toInt();
        // These follow the selected columns from the third on; the offset of 2 below passes over
        // the id and the count.
        QString* texts[] = {&r.FullName, &r.Address1, &r.Address2, &r.City, &r.State, &r.Zip, &r.HomePhone};
        for (int i = 0; i < 7; ++i)
            *texts[i] = q->value(i + 2).toString();
        rows << r;
    }
    return rows;
}

bool THouseholdList::DeleteEmpty(TDatabase& db, qint64 familyId, int* members) {
    TTransaction tx(db);
    const int count =
        db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVPeople WHERE FAMILYID = ?"), {familyId})
            .toInt();
    if (members)
        *members = count;
    if (count != 0)
        return false;
    db.ExecQuery(QStringLiteral("DELETE FROM QVHouse WHERE FAMILYID = ?"), {familyId});
    tx.Commit();
    // Noted after the commit, so the change is not announced before it is stored.
    db.NoteChange(QLatin1String(TdmPeople::HouseholdTableName));
    return true;
}
