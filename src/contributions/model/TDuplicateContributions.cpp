#include "contributions/model/TDuplicateContributions.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"
#include "core/model/TIntegerScan.h"

#include "core/model/TQuery.h"
#include <QCoreApplication>
#include <QVector>
#include <algorithm>
#include <tuple>

namespace {

// A posted gift as far as duplicates go: what makes two the same, and its COID.
struct TGift {
    qint64 Date = 0;  // 20250302 for 2025-03-02
    qint64 Giver = 0; // the MEMBERID, or minus the envelope number when the giver is unknown
    qint64 Fund = 0;
    qint64 Amount = 0;
    qint64 Coid = 0;
    auto Key() const { return std::tie(Date, Giver, Fund, Amount); }
};

constexpr int ProgressStep = 8192;
constexpr int DeleteBatch = 200;

QString tr(const char* text) {
    return QCoreApplication::translate("TDuplicateContributions", text);
}

} // namespace

TDuplicateContributions::TResult TDuplicateContributions::Remove(const TProgress& progress) {
    TResult result;
    m_db.ReleaseReaders();
    TTransaction transaction(m_db);
    const int total = m_db.ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM QVCOP")).toInt();
    // Read in the order the rows are stored (no index to follow), then sorted here: gifts that
    // are the same stand together, the lowest COID first.
    QVector<TGift> gifts;
    gifts.reserve(total);
    {
        // Whole numbers only, read straight from the engine: a million rows without a text
        // or a QVariant among them.
        TIntegerScan q(
            m_db, QStringLiteral(
                      "SELECT COID, COALESCE(CAST(REPLACE(CONDATE, '-', '') AS INTEGER), 0), "
                      "CASE WHEN COALESCE(MEMBERID, 0) <> 0 THEN MEMBERID ELSE -COALESCE(ENVELOPE, 0) END, "
                      "COALESCE(FUNDID, 0), COALESCE(AMOUNT, 0) FROM QVCOP"));
        while (q.Next()) {
            gifts.append(TGift{q.Value(1), q.Value(2), q.Value(3), q.Value(4), q.Value(0)});
            if (gifts.size() % ProgressStep == 0 && progress)
                progress(static_cast<int>(gifts.size()), total);
        }
    }
    result.Read = static_cast<int>(gifts.size());
    std::sort(gifts.begin(), gifts.end(), [](const TGift& a, const TGift& b) {
        return std::tie(a.Date, a.Giver, a.Fund, a.Amount, a.Coid) <
               std::tie(b.Date, b.Giver, b.Fund, b.Amount, b.Coid);
    });
    QVector<qint64> duplicates;
    for (qsizetype i = 1; i < gifts.size(); ++i)
        if (gifts[i].Key() == gifts[i - 1].Key())
            duplicates << gifts[i].Coid;
    gifts = QVector<TGift>();
    std::sort(duplicates.begin(), duplicates.end());

    // Deleted in batches of bound numbers, in the order they are stored.
    auto removeBatch = [this](const QVector<qint64>& coids, qsizetype from, qsizetype count) {
        QStringList marks;
        QVariantList values;
        for (qsizetype i = from; i < from + count; ++i) {
            marks << QStringLiteral("?");
            values << coids[i];
        }
        m_db.ExecQuery(
            QStringLiteral("DELETE FROM QVCOP WHERE COID IN (%1)").arg(marks.join(QLatin1Char(','))), values);
    };
    try {
        for (qsizetype i = 0; i < duplicates.size(); i += DeleteBatch)
            removeBatch(duplicates, i, std::min<qsizetype>(DeleteBatch, duplicates.size() - i));
    } catch (const EQvError& e) {
        throw EQvError(tr("No contributions were removed.") + QLatin1Char('\n') + e.Message());
    }
    transaction.Commit();
    result.Removed = static_cast<int>(duplicates.size());
    if (result.Removed > 0)
        m_db.NoteChange(QLatin1String(TdmContributions::PostedTableName));
    if (progress)
        progress(result.Read, std::max(total, result.Read));
    return result;
}
