#include "people/model/TPeopleMerge.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSet>

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("TPeopleMerge", text);
}

using R = TPeopleMerge::TRule;

// The one list of person references. A table or column added anywhere that names a person
// belongs here; the people tests compare this list with the dataset's tables.
const TPeopleMerge::TReference references[] = {
    {"QVGrpMem", "MEMBERID", R::OnePerGroup, "ACTID", nullptr, "activity memberships"},
    {"QVVisits", "PERSONID", R::Move, nullptr, nullptr, "pastoral care contacts with the person"},
    {"QVVisits", "PASTORID", R::Move, nullptr, nullptr, "pastoral care contacts made by the person"},
    {"QVGroups", "LEADERID", R::Move, nullptr, nullptr, "activity leaders"},
    {"QVEquip", "INSTRUCTID", R::Move, nullptr, nullptr, "equipping class instructors"},
    {"QVEquSes", "INSTRUCTID", R::Move, nullptr, nullptr, "equipping session instructors"},
    {"QVEquPeo", "PERSONID", R::Move, nullptr, nullptr, "equipping participants"},
    {"QVCOP", "MEMBERID", R::Move, nullptr, "ENVELOPE", "posted contributions"},
    {"QVCON", "MEMBERID", R::Move, nullptr, "ENVELOPE", "unposted contributions"},
    {"QVCelMem", "MEMBERID", R::OnePerGroup, "CELLID", nullptr, "small-group memberships"},
    {"QVCells", "LEADERID", R::Move, nullptr, nullptr, "small-group leaders"},
    {"QVCells", "INTERN1ID", R::Move, nullptr, nullptr, "small-group first interns"},
    {"QVCells", "INTERN2ID", R::Move, nullptr, nullptr, "small-group second interns"},
    {"QVCelAtt", "MEMBERID", R::Move, nullptr, nullptr, "small-group attendance"},
    {"QVAttend", "PERSONID", R::Move, nullptr, nullptr, "meeting attendance"},
    // The person's own number, which goes with the source row.
    {"QVPeople", "MEMBERID", R::NotAPerson, nullptr, nullptr, "the person's own number"},
    // A borrower is a name typed on the loan, not a number of the register.
    {"QVLibrry", "BORROWER", R::NotAPerson, nullptr, nullptr, "library loans (a typed name)"},
};

const char* const People = "QVPeople";
const char* const MemberId = "MEMBERID";

// Columns the merge never fills: the number, and the stamps it writes itself.
bool isStamp(const QString& column) {
    static const QSet<QString> stamps{QStringLiteral("MEMBERID"), QStringLiteral("CHANGED"),
                                      QStringLiteral("CHANGEDBY"), QStringLiteral("ADDED"),
                                      QStringLiteral("ADDEDBY")};
    return stamps.contains(column.toUpper());
}

// Whether a stored value counts as not filled in. Household, status and envelope hold 0 for
// "none"; everything else is empty when it holds nothing or blanks only.
bool isEmpty(const QString& column, const QVariant& v) {
    if (v.isNull())
        return true;
    static const QSet<QString> zeroIsNone{QStringLiteral("FAMILYID"), QStringLiteral("STATUSID"),
                                          QStringLiteral("ENVELOPE")};
    if (zeroIsNone.contains(column.toUpper()) && v.toLongLong() == 0)
        return true;
    return v.toString().trimmed().isEmpty();
}

QString q(const char* name) {
    return TDatabase::QuoteName(QLatin1String(name));
}

} // namespace

const QVector<TPeopleMerge::TReference>& TPeopleMerge::References() {
    static const QVector<TReference> list(std::begin(references), std::end(references));
    return list;
}

QString TPeopleMerge::ConfirmationText() {
    return tr("Are you sure you want to perform this merge?") + QLatin1Char('\n') +
           tr("(This operation cannot be undone)");
}

QString TPeopleMerge::SamePersonMessage() {
    return tr("The source and the destination are the same person. Choose two different people to merge.");
}

TPeopleMerge::TPeopleMerge(TDatabase& db) : m_db(db) {}

TPeopleMerge::TResult TPeopleMerge::Merge(int sourceId, int destinationId, int userId) {
    if (sourceId == destinationId)
        throw EQvError(SamePersonMessage());
    TResult result;
    TTransaction tx(m_db);

    const QString readPerson = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(q(People), q(MemberId));
    TQueryRow source, destination;
    {
        auto s = m_db.OpenQuery(readPerson, {sourceId});
        if (!s->next())
            throw EQvError(tr("The source person is no longer in the register."));
        source = s->record();
        auto d = m_db.OpenQuery(readPerson, {destinationId});
        if (!d->next())
            throw EQvError(tr("The destination person is no longer in the register."));
        destination = d->record();
    }

    // The destination's empty fields get the source's values; nothing filled in is replaced
    // and nothing is combined.
    QStringList sets;
    QVariantList values;
    for (int i = 0; i < destination.count(); ++i) {
        const QString column = destination.fieldName(i);
        if (isStamp(column))
            continue;
        const QVariant from = source.value(column);
        if (isEmpty(column, from) || !isEmpty(column, destination.value(i)))
            continue;
        sets << TDatabase::QuoteName(column) + QStringLiteral(" = ?");
        values << from;
        result.FilledFields << column;
    }
    if (destination.indexOf(QStringLiteral("CHANGED")) >= 0) {
        sets << QStringLiteral("\"CHANGED\" = ?") << QStringLiteral("\"CHANGEDBY\" = ?");
        values << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) << userId;
    }
    // Done before the references move, so that gifts following the envelope number see the
    // destination's number as it will stand.
    values << destinationId;
    m_db.ExecQuery(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                       .arg(q(People), sets.join(QStringLiteral(", ")), q(MemberId)),
                   values);
    m_db.NoteChange(QLatin1String(People));

    for (const TReference& r : References()) {
        if (r.Rule == TRule::NotAPerson)
            continue;
        const QString table = TDatabase::QuoteName(QLatin1String(r.Table));
        const QString column = TDatabase::QuoteName(QLatin1String(r.Column));
        if (r.Rule == TRule::OnePerGroup) {
            const QString group = TDatabase::QuoteName(QLatin1String(r.GroupColumn));
            result.DroppedDuplicates += m_db.ExecQuery(
                QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3 IN (SELECT %3 FROM %1 WHERE %2 = ?)")
                    .arg(table, column, group),
                {sourceId, destinationId});
        }
        if (r.FollowColumn) {
            const QString follow = TDatabase::QuoteName(QLatin1String(r.FollowColumn));
            const QVariant sourceValue = source.value(QLatin1String(r.FollowColumn));
            // Rows carrying the source's number get the destination's, when the source had one.
            if (!isEmpty(QLatin1String(r.FollowColumn), sourceValue)) {
                result.MovedRows += m_db.ExecQuery(
                    QStringLiteral("UPDATE %1 SET %2 = ?, %3 = (SELECT %3 FROM %4 WHERE %5 = ?) "
                                   "WHERE %2 = ? AND %3 = ?")
                        .arg(table, column, follow, q(People), q(MemberId)),
                    {destinationId, destinationId, sourceId, sourceValue});
            }
        }
        result.MovedRows +=
            m_db.ExecQuery(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, column),
                           {destinationId, sourceId});
        m_db.NoteChange(QLatin1String(r.Table));
    }

    if (m_db.ExecQuery(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(q(People), q(MemberId)),
                       {sourceId}) != 1)
        throw EQvError(tr("The source person could not be deleted."));
    tx.Commit();
    return result;
}
