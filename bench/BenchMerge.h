/*
 * Builds two people with a known load of references, then times merging the first into the second.
 * The setup is committed before the clock starts, so only the merge itself is measured. The result
 * counts as met only if the merge was both fast and complete, judged by the counts it returns and
 * by a query for the source person. The database is left changed, with the added rows and the
 * merged person still in it, so it should be a copy that may be written to.
 */
#pragma once

// Merging two people who each have a thousand references, in the large congregation: gifts
// posted and unposted, meeting and small-group attendance, memberships (some shared), equipping,
// pastoral care and a group led.

#include "BenchTable.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "people/model/TPeopleMerge.h"

#include "core/model/TQuery.h"
#include <QElapsedTimer>
#include <cstdio>

namespace bench {

// Two new people with `each` references apiece, spread over the referring tables. Returns their
// MEMBERIDs (source, destination).
inline std::pair<int, int> AddMergePair(TDatabase& db, int each) {
    TTransaction tx(db);
    const auto addPerson = [&db](const QString& first, int envelope) {
        // The new id is read back as the highest MEMBERID, so the query must follow its own insert
        // directly, before another person is added.
        db.ExecQuery(
            QStringLiteral("INSERT INTO QVPeople (LASTNAME, FIRSTNAME, FULLNAME, ENVELOPE, FAMILYID) "
                           "VALUES ('Mergewell', ?, ?, ?, 0)"),
            {first, QStringLiteral("Mergewell, ") + first, envelope});
        return db.ScalarQuery(QStringLiteral("SELECT max(MEMBERID) FROM QVPeople")).toInt();
    };
    // Read once, before either insert, so that both people get envelope numbers nobody has. With
    // 512 as the highest they get 513 and 514; with no people at all, 1 and 2.
    const int envelope =
        db.ScalarQuery(QStringLiteral("SELECT coalesce(max(ENVELOPE), 0) FROM QVPeople")).toInt();
    const int source = addPerson(QStringLiteral("Pat"), envelope + 1);
    const int destination = addPerson(QStringLiteral("Patricia"), envelope + 2);
    const int meeting = db.ScalarQuery(QStringLiteral("SELECT coalesce(min(MEETID), 1) FROM QVMeet")).toInt();
    const int cellMeeting =
        db.ScalarQuery(QStringLiteral("SELECT coalesce(min(MEETID), 1) FROM QVCelMet")).toInt();
    // At least 1, because the loop below takes a remainder by this count, and a remainder by zero
    // is undefined.
    const int activities = qMax(1, db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVGroups")).toInt());
    const int cells = qMax(1, db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVCells")).toInt());

    auto posted = db.PrepareQuery(QStringLiteral("INSERT INTO QVCON (ENVELOPE, FUNDID, MEMBERID, CONDATE, "
                                                 "AMOUNT) VALUES (?, 1, ?, '2024-01-07', 250000)"));
    auto unposted = db.PrepareQuery(QStringLiteral("INSERT INTO QVCOP (ENVELOPE, FUNDID, MEMBERID, CONDATE, "
                                                   "AMOUNT) VALUES (?, 1, ?, '2025-01-05', 100000)"));
    auto attend = db.PrepareQuery(
        QStringLiteral("INSERT INTO QVAttend (MEETID, PERSONID, PRESENT, VISITOR) VALUES (?, ?, 1, 0)"));
    auto cellAttend =
        db.PrepareQuery(QStringLiteral("INSERT INTO QVCelAtt (MEETID, MEMBERID, PRESENT) VALUES (?, ?, 1)"));
    auto actMember =
        db.PrepareQuery(QStringLiteral("INSERT INTO QVGrpMem (ACTID, MEMBERID, ACTIVE) VALUES (?, ?, 1)"));
    auto cellMember =
        db.PrepareQuery(QStringLiteral("INSERT INTO QVCelMem (CELLID, MEMBERID, ACTIVE) VALUES (?, ?, 1)"));
    auto equip = db.PrepareQuery(QStringLiteral("INSERT INTO QVEquPeo (PERSONID, EQUIPID) VALUES (?, 1)"));
    auto visit = db.PrepareQuery(
        QStringLiteral("INSERT INTO QVVisits (PERSONID, PASTORID, VISITDATE) VALUES (?, ?, '2024-05-01')"));
    // Values are bound by position, so each list must follow the column order of its INSERT. The
    // statements are prepared once and run again for every row.
    const auto run = [](TQuery& q, const QVariantList& values) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        q.exec();
    };
    int i = 0;
    for (const int person : {source, destination}) {
        // Must match the envelope given to this person above, since the gift rows carry both the
        // envelope and the MEMBERID.
        const int env = person == source ? envelope + 1 : envelope + 2;
        // 40% posted gifts, 10% unposted, 20% meetings, 15% small-group meetings, 5% each of
        // activities, small groups (the first ones shared by both), equipping and care.
        for (int n = 0; n < each; ++n, ++i) {
            // With each = 1000 the 20 slots come round 50 times, which gives every person 400
            // posted gifts, 100 unposted ones, 200 meetings, 150 small-group meetings and 50 care
            // visits. Meeting ids are offset by n, which runs alike for both people: at n = 10
            // each attends meeting + 10, so the two overlap there, while neither attends the same
            // meeting twice.
            const int slot = n % 20;
            if (slot < 8)
                run(*posted, {env, person});
            else if (slot < 10)
                run(*unposted, {env, person});
            else if (slot < 14)
                run(*attend, {meeting + n, person});
            else if (slot < 17)
                run(*cellAttend, {cellMeeting + n, person});
            else if (slot == 17)
                run(n % 2 ? *actMember : *cellMember, {1 + (n / 20) % (n % 2 ? activities : cells), person});
            else if (slot == 18)
                run(*equip, {person});
            else
                run(*visit, {person, person == source ? destination : source});
        }
    }
    // One more reference to the source, beyond its own rows. It is also the PASTORID in the
    // destination's visits, so more than a thousand rows can name it, and the check after the
    // merge asks for at least 1,000 rather than exactly that. Without small groups this updates
    // nothing.
    db.ExecQuery(
        QStringLiteral("UPDATE QVCells SET LEADERID = ? WHERE CELLID = (SELECT min(CELLID) FROM QVCells)"),
        {source});
    tx.Commit();
    return {source, destination};
}

// Adds the row "merge two people with 1,000 references each" (goal: under 200 ms).
inline void AddMergeRows(BenchTable& table, TDatabase& db) {
    try {
        const auto [source, destination] = AddMergePair(db, 1000);
        QElapsedTimer t;
        t.start();
        const TPeopleMerge::TResult r = TPeopleMerge(db).Merge(source, destination, 0);
        // Taken before the printing and the checking query, so neither adds to the figure.
        const double elapsed = ms(t);
        std::printf("merge: %d rows moved, %d shared memberships dropped\n", r.MovedRows,
                    r.DroppedDuplicates);
        // Done only when each of the source's thousand references was moved or dropped as a
        // duplicate, and the source is gone.
        const bool merged =
            r.MovedRows + r.DroppedDuplicates >= 1000 &&
            db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople WHERE MEMBERID = ?"), {source})
                    .toInt() == 0;
        table.Add(QStringLiteral("Merge two people, 1,000 references each"), elapsed, QStringLiteral("ms"),
                  QStringLiteral("< 200 ms"), merged && elapsed < 200);
    } catch (const EQvError& e) {
        std::fprintf(stderr, "merge: %s\n", qPrintable(e.Message()));
        // The 0 here is no measured time; met is passed as false so that it cannot pass for a
        // merge under 200 ms.
        table.Add(QStringLiteral("Merge two people, 1,000 references each"), 0, QStringLiteral("ms"),
                  QStringLiteral("< 200 ms"), false, QStringLiteral("failed: ") + e.Message());
    }
}

} // namespace bench
