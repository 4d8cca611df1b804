#include "contributions/model/TDuplicateContributions.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVector>

namespace {

// What makes two gifts the same, in the order the gifts are read.
struct TGiftKey {
    QString Date;
    qint64 Member = 0;
    qint64 Envelope = 0; // only for a gift without a known contributor
    qint64 Fund = 0;
    qint64 Amount = 0;
    bool operator==(const TGiftKey&) const = default;
};

constexpr int ProgressStep = 4096;

} // namespace

TDuplicateContributions::TResult TDuplicateContributions::Remove(const TProgress& progress) {
    TResult result;
    const int total = m_db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVCOP")).toInt();
    m_db.ReleaseReaders();
    TTransaction transaction(m_db);
    QVector<qint64> duplicates;
    {
        auto q = m_db.OpenQuery(QStringLiteral(
            "SELECT COID, CONDATE, COALESCE(MEMBERID, 0) AS MEMBER, "
            "CASE WHEN COALESCE(MEMBERID, 0) = 0 THEN COALESCE(ENVELOPE, 0) ELSE 0 END AS WHO, "
            "COALESCE(FUNDID, 0) AS FUND, COALESCE(AMOUNT, 0) AS AMOUNT "
            "FROM QVCOP ORDER BY CONDATE, MEMBER, WHO, FUND, AMOUNT, COID"));
        TGiftKey kept;
        while (q->next()) {
            TGiftKey key{q->value(1).toString(), q->value(2).toLongLong(), q->value(3).toLongLong(),
                         q->value(4).toLongLong(), q->value(5).toLongLong()};
            if (result.Read > 0 && key == kept)
                duplicates << q->value(0).toLongLong();
            else
                kept = std::move(key);
            if (++result.Read % ProgressStep == 0 && progress)
                progress(result.Read, total);
        }
    }
    {
        auto remove = m_db.PrepareQuery(QStringLiteral("DELETE FROM QVCOP WHERE COID = ?"));
        for (qint64 coid : std::as_const(duplicates)) {
            remove->bindValue(0, coid);
            if (!remove->exec())
                throw EQvError(TDatabase::ErrorText(
                    QCoreApplication::translate("TDuplicateContributions", "Removing a contribution failed"),
                    remove->lastError().text(), remove->lastError().nativeErrorCode().toInt()));
        }
    }
    transaction.Commit();
    result.Removed = static_cast<int>(duplicates.size());
    if (result.Removed > 0)
        m_db.NoteChange(QLatin1String(TdmContributions::PostedTableName));
    if (progress)
        progress(result.Read, total);
    return result;
}
