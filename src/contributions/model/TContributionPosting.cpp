/*
 * Moves gifts one at a time inside a single transaction: an INSERT…SELECT copies the row to QVCOP,
 * then a DELETE takes it out of QVCON, both keyed by COID. The COIDs are collected from the shown
 * table before the first gift moves. An exception leaves before Commit, and change notes follow
 * success and failure alike.
 */
#include "contributions/model/TContributionPosting.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/EQvCancelled.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>

namespace {

// The contributor of a posted gift: the one it was entered for, else the person with its
// envelope number (the lowest MEMBERID when several share it), else nobody (0).
const char* const copyGift = "INSERT INTO QVCOP (ENVELOPE, FUNDID, MEMBERID, CONDATE, AMOUNT, CASH) "
                             "SELECT COALESCE(C.ENVELOPE, 0), C.FUNDID, "
                             "CASE WHEN COALESCE(C.MEMBERID, 0) <> 0 THEN C.MEMBERID "
                             "ELSE COALESCE((SELECT MIN(P.MEMBERID) FROM QVPeople P "
                             "WHERE P.ENVELOPE = C.ENVELOPE AND C.ENVELOPE <> 0), 0) END, "
                             "C.CONDATE, C.AMOUNT, C.CASH FROM QVCON C WHERE C.COID = ?";
const char* const deleteGift = "DELETE FROM QVCON WHERE COID = ?";

QString tr(const char* text) {
    return QCoreApplication::translate("TContributionPosting", text);
}

void exec(TQuery& q, qint64 coid) {
    q.bindValue(0, coid);
    try {
        q.exec();
    } catch (const EQvDbError& e) {
        throw e.Reworded(tr("Posting a contribution failed"));
    }
}

} // namespace

int TContributionPosting::Post(TTable& shown, const TProgress& progress) {
    if (shown.State() == TDataSetState::Edit || shown.State() == TDataSetState::Insert)
        throw EQvError(tr("Save or cancel the contribution being entered before posting."));
    int moved = 0;
    try {
        m_db.ReleaseReaders();
        TTransaction transaction(m_db);
        // Which gifts, read again now that no other workstation can change them.
        shown.Refresh();
        QVector<qint64> gifts;
        const int count = shown.RecordCount();
        gifts.reserve(count);
        for (int i = 0; i < count; ++i)
            gifts << shown.BookmarkAt(i);
        {
            // Both statements are prepared once and rebound for each gift. The enclosing block
            // ends them before Commit.
            auto copy = m_db.PrepareQuery(QLatin1String(copyGift));
            auto remove = m_db.PrepareQuery(QLatin1String(deleteGift));
            int done = 0;
            for (qint64 coid : std::as_const(gifts)) {
                // Asked before gifts 1, 51, 101 and so on: with 120 gifts the calls carry 0, 50
                // and 100. Skipped gifts count in done, but not in moved.
                if (progress && done % 50 == 0 && !progress(done, count))
                    throw EQvCancelled();
                ++done;
                exec(*copy, coid);
                if (copy->numRowsAffected() != 1)
                    continue; // gone meanwhile: nothing to move
                exec(*remove, coid);
                ++moved;
            }
            // The closing call reports completion; its answer is ignored, so the posting can no
            // longer be stopped here.
            if (progress)
                progress(count, count);
        }
        transaction.Commit();
    } catch (const EQvCancelled&) {
        // Cancelling has its own handler so that the caller receives EQvCancelled itself, not the
        // failure message below.
        m_db.NoteChange(QLatin1String(TdmContributions::UnpostedTableName));
        throw;
    } catch (const EQvError& e) {
        m_db.NoteChange(QLatin1String(TdmContributions::UnpostedTableName));
        throw EQvError(tr("The contributions were not posted; nothing was changed.") + QLatin1Char('\n') +
                       e.Message());
    }
    m_db.NoteChange(QLatin1String(TdmContributions::UnpostedTableName));
    m_db.NoteChange(QLatin1String(TdmContributions::PostedTableName));
    // Outside the try block because the gifts are committed by now: an error here must not be
    // reported as "nothing was changed".
    shown.Refresh();
    return moved;
}
