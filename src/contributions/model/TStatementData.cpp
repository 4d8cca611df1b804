/*
 * Groups the posted gifts of a period into statements and finds whom each is addressed to. Load
 * drops the old data, reads the funds and then the gifts in date order, putting each gift on its
 * statement through a hash from key to list position. Once all gifts are grouped, address looks up
 * the person and household of each statement. Sorting comes last because the names it compares are
 * filled in only by that lookup.
 */
#include "contributions/model/TStatementData.h"

#include "core/model/EQvError.h"
#include "core/model/TDatabase.h"

#include "core/model/TQuery.h"
#include <QHash>
#include <algorithm>

namespace {
// A statement's key: the envelope number, and the person for gifts without one.
using TKey = QPair<qint64, qint64>;
} // namespace

void TStatementData::Clear() {
    m_contributors.clear();
    m_funds.clear();
}

int TStatementData::GiftCount() const {
    int n = 0;
    for (const TStatementContributor& c : m_contributors)
        n += static_cast<int>(c.Gifts.size());
    return n;
}

void TStatementData::Load(const TStatementSelection& selection) {
    Clear();
    loadFunds();
    loadGifts(selection);
    // Envelope and then MemberId settle the order of people with the same name. A statement for
    // which no person was found has an empty name and so sorts to the front.
    std::stable_sort(m_contributors.begin(), m_contributors.end(),
                     [](const TStatementContributor& a, const TStatementContributor& b) {
                         const int byName = a.FullName.compare(b.FullName, Qt::CaseInsensitive);
                         if (byName != 0)
                             return byName < 0;
                         if (a.Envelope != b.Envelope)
                             return a.Envelope < b.Envelope;
                         return a.MemberId < b.MemberId;
                     });
}

void TStatementData::loadFunds() {
    auto q = m_db.OpenQuery(QStringLiteral("SELECT FUNDID, DESCR FROM QVCOF ORDER BY FUNDID"));
    while (q->next())
        m_funds.append({q->value(0).toInt(), q->value(1).toString()});
}

void TStatementData::loadGifts(const TStatementSelection& s) {
    QString sql;
    // ISO dates sort as text in date order. The two dates come first in the list because both
    // forms of the SQL test CONDATE before their other conditions.
    QVariantList params{s.BeginDate.toString(Qt::ISODate), s.EndDate.toString(Qt::ISODate)};
    if (s.ByName) {
        sql = QStringLiteral("SELECT COALESCE(ENVELOPE, 0), COALESCE(MEMBERID, 0), COALESCE(FUNDID, 0), "
                             "CONDATE, COALESCE(AMOUNT, 0) FROM QVCOP "
                             "WHERE (CONDATE >= ?) AND (CONDATE <= ?)");
        if (s.MemberId != 0) {
            sql += QStringLiteral(" AND (MEMBERID = ?)");
            params << s.MemberId;
        }
        sql += QStringLiteral(" ORDER BY CONDATE, COID");
    } else {
        // A gift given by name (no envelope number, or an old one with none at all) belongs on the
        // statement of the envelope its giver has, or failing that one of the giver's household:
        // otherwise the giver's year would be split over two statements, each too small.
        sql = QStringLiteral(
            "SELECT ENV, MEMBERID, FUNDID, CONDATE, AMOUNT, BYNUMBER FROM ("
            "SELECT CASE WHEN COALESCE(C.ENVELOPE, 0) <> 0 THEN C.ENVELOPE "
            "ELSE COALESCE(NULLIF(P.ENVELOPE, 0), "
            "(SELECT MIN(H.ENVELOPE) FROM QVPeople H WHERE H.FAMILYID = P.FAMILYID AND P.FAMILYID > 0 "
            "AND H.ENVELOPE > 0), 0) END AS ENV, "
            "COALESCE(C.MEMBERID, 0) AS MEMBERID, COALESCE(C.FUNDID, 0) AS FUNDID, C.CONDATE AS CONDATE, "
            "COALESCE(C.AMOUNT, 0) AS AMOUNT, C.COID AS COID, COALESCE(C.ENVELOPE, 0) <> 0 AS BYNUMBER "
            "FROM QVCOP C LEFT JOIN QVPeople P ON (P.MEMBERID = C.MEMBERID) "
            "WHERE (C.CONDATE >= ?) AND (C.CONDATE <= ?)) "
            "WHERE (ENV >= ?) AND (ENV <= ?) ORDER BY CONDATE, COID");
        // The range is tested on ENV, the number worked out by the inner query, not on the stored
        // one. A range from 0 takes in gifts that end up with no number; one from 1 leaves them
        // out.
        params << s.BeginEnvelope << s.EndEnvelope;
    }

    // Positions are kept rather than pointers, since appending a statement can move the others in
    // memory.
    QHash<TKey, int> statements;  // key → index into m_contributors
    QVector<qint64> latestMember; // per statement: the person of its latest gift that has one
    {
        auto q = m_db.OpenQuery(sql, params);
        while (q->next()) {
            const qint64 envelope = q->value(0).toLongLong();
            const qint64 member = q->value(1).toLongLong();
            // By envelope, number 120 gives the key (120, 0) whoever gave. Without a number,
            // members 5 and 8 give (0, 5) and (0, 8) and stay apart, while gifts with neither
            // number nor person share (0, 0).
            const TKey key = s.ByName ? TKey(0, member) : TKey(envelope, envelope == 0 ? member : 0);
            auto it = statements.constFind(key);
            int index;
            if (it == statements.constEnd()) {
                index = static_cast<int>(m_contributors.size());
                statements.insert(key, index);
                TStatementContributor who;
                // By name this is just the number of the person's first gift; address replaces it
                // with the number the person holds now.
                who.Envelope = static_cast<int>(envelope);
                who.MemberId = static_cast<int>(s.ByName ? member : 0);
                m_contributors.append(who);
                // Grows in step with m_contributors, so one index serves both lists.
                latestMember.append(0);
            } else {
                index = it.value();
            }
            TStatementContributor& who = m_contributors[index];
            const TCurrency amount = TCurrency::FromUnits(q->value(4).toLongLong());
            who.Gifts.append(
                {QDate::fromString(q->value(3).toString(), Qt::ISODate), amount, q->value(2).toInt()});
            who.Total += amount;
            // Addressed to whom gave by the number, not to whom a gift by name was put under it for.
            if (member != 0 && (s.ByName || envelope == 0 || q->value(5).toBool()))
                latestMember[index] = member;
        }
    }
    // By name, a person whose gifts cancel out gets no statement, unless asked for by name.
    if (s.ByName && s.MemberId == 0) {
        // Both lists are filtered together because they are matched by position below. Gifts of
        // 50.00 and -50.00 total zero and drop the person here. The positions in the hash no
        // longer hold after this.
        QVector<TStatementContributor> kept;
        QVector<qint64> keptMembers;
        for (int i = 0; i < m_contributors.size(); ++i)
            if (m_contributors[i].Total != TCurrency()) {
                kept << m_contributors[i];
                keptMembers << latestMember[i];
            }
        m_contributors = kept;
        latestMember = keptMembers;
    }
    // Both queries are prepared once and bound again for each statement. MIN settles a number
    // shared by several people on the lowest MEMBERID.
    auto holder = m_db.PrepareQuery(QStringLiteral("SELECT MIN(MEMBERID) FROM QVPeople WHERE ENVELOPE = ?"));
    auto person = m_db.PrepareQuery(
        QStringLiteral("SELECT P.FIRSTNAME, P.LASTNAME, P.FULLNAME, COALESCE(P.ENVELOPE, 0), H.ADDRESS1, "
                       "H.ADDRESS2, H.CITY, H.STATE, H.ZIP FROM QVPeople P "
                       "LEFT JOIN QVHouse H ON (H.FAMILYID = P.FAMILYID) WHERE P.MEMBERID = ?"));
    for (int i = 0; i < m_contributors.size(); ++i)
        address(m_contributors[i], static_cast<int>(latestMember[i]), s.ByName, *holder, *person);
}

// Chooses the person in order of preference: by name the statement's own, by envelope the latest
// giver, then the holder of the number. When none is found, MemberId stays 0 and the name and
// address stay empty.
void TStatementData::address(TStatementContributor& who, int latestMember, bool byName, TQuery& holder,
                             TQuery& person) {
    int member = byName ? who.MemberId : latestMember;
    if (member == 0 && !byName && who.Envelope != 0) {
        holder.bindValue(0, who.Envelope);
        holder.exec();
        // MIN yields a row even when nobody holds the number; its NULL converts to 0, which still
        // means nobody.
        if (holder.next())
            member = holder.value(0).toInt();
        holder.finish();
    }
    who.MemberId = member;
    if (member == 0)
        return;
    person.bindValue(0, member);
    person.exec();
    // When the person's record is gone, the statement keeps its MemberId but has no name or
    // address.
    if (person.next()) {
        who.FirstName = person.value(0).toString();
        who.LastName = person.value(1).toString();
        who.FullName = person.value(2).toString();
        // By envelope the number must stay as it is: it is what the gifts were grouped under, and
        // the person addressed may hold another one.
        if (byName)
            who.Envelope = person.value(3).toInt();
        who.Address1 = person.value(4).toString();
        who.Address2 = person.value(5).toString();
        who.City = person.value(6).toString();
        who.State = person.value(7).toString();
        who.Zip = person.value(8).toString();
    }
    person.finish();
}
