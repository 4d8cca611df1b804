/*
 * Gives attached views a table of people read from the database in one query. Rebuild fills m_rows
 * with a member id and thirteen ready-made values per person, and captions, counts and cells are
 * then served from that copy without going back to the database. TColumn ties the parts together:
 * the query's fields, the captions and the value positions must all follow its order.
 */
#include "meetings/model/TPeopleList.h"

#include "core/model/TDatabase.h"
#include "core/model/TUserValues.h"

#include "core/model/TQuery.h"

namespace {
const char* captions[] = {"All Visitors", "Status",    "Household", "Relation", "Gender",
                          "First Visit",  "Address 1", "Address 2", "City",     "State",
                          "Zip",          "Phone",     "EMAIL"};
} // namespace

TPeopleList::TPeopleList(TDatabase& db, QObject* parent) : QAbstractTableModel(parent), m_db(db) {}

void TPeopleList::Rebuild(bool allPeople) {
    beginResetModel();
    m_all = allPeople;
    m_rows.clear();
    try {
        // The WHERE on C.VISITOR also drops people without a status, since the left join leaves
        // that field null for them; with allPeople they stay in the list.
        auto q = m_db.OpenQuery(
            QStringLiteral(
                "SELECT P.MEMBERID, P.FULLNAME, C.DESCR, H.FULLNAME, P.RELATION, P.GENDER, P.FIRSTVISIT, "
                "H.ADDRESS1, H.ADDRESS2, H.CITY, H.STATE, H.ZIP, H.HOMEPHONE, P.EMAIL "
                "FROM QVPeople P LEFT JOIN QVCodes C ON P.STATUSID = C.CODEID "
                "LEFT JOIN QVHouse H ON H.FAMILYID = P.FAMILYID ") +
            (allPeople ? QString() : QStringLiteral("WHERE C.VISITOR = 1 ")) +
            QStringLiteral("ORDER BY P.FULLNAME"));
        while (q->next()) {
            TRow r;
            r.MemberId = q->value(0).toInt();
            r.Values.reserve(ColumnCount);
            for (int c = 0; c < ColumnCount; ++c) {
                // Field 0 is the member id, so column c sits in field c + 1: FirstVisit is column
                // 5 and comes from field 6.
                QVariant v = q->value(c + 1);
                if (c == FirstVisit && !v.toString().isEmpty())
                    v = TUserValues().FormatDate(QDate::fromString(v.toString().left(10), Qt::ISODate));
                r.Values << v;
            }
            m_rows << r;
        }
    } catch (...) {
        // A reset once begun has to be ended even when the query fails, or attached views would be
        // left in the middle of it.
        endResetModel();
        throw;
    }
    endResetModel();
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, 0);
}

int TPeopleList::MemberId(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows[row].MemberId : 0;
}

int TPeopleList::RowOf(int memberId) const {
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].MemberId == memberId)
            return i;
    return -1;
}

int TPeopleList::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TPeopleList::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TPeopleList::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_rows[index.row()].Values.value(index.column());
}

QVariant TPeopleList::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return QVariant();
    // This caption depends on m_all, which is why Rebuild announces a header change for section 0.
    if (section == Name && m_all)
        return QStringLiteral("All People");
    return QLatin1String(captions[section]);
}
