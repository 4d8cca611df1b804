#pragma once

#include "core/model/TCurrency.h"

#include <QDate>
#include <QPair>
#include <QString>
#include <QVector>

class TQuery;
class TDatabase;

// Which posted gifts the statements cover.
struct TStatementSelection {
    QDate BeginDate; // both ends included
    QDate EndDate;
    // By name one statement per person; by envelope one per envelope number, within the range.
    bool ByName = false;
    int MemberId = 0; // by name: only this person (0: everyone who gave)
    int BeginEnvelope = 0;
    int EndEnvelope = 999999;
};

struct TStatementGift {
    QDate Date;
    TCurrency Amount;
    int FundId = 0;
};

// One statement: whom it is for and the gifts, in date order.
struct TStatementContributor {
    int Envelope = 0;
    int MemberId = 0; // the person addressed; 0 when nobody is known
    QString FirstName, LastName, FullName;
    QString Address1, Address2, City, State, Zip; // the household's address
    QVector<TStatementGift> Gifts;
    TCurrency Total;
};

// The data of a run of contribution statements, read in a few queries: the funds, the
// contributors in the order of their names, and their gifts in the period.
//
// By envelope, the gifts of one number make one statement, addressed to the person the gifts
// were posted for (the latest such gift), or else to the person holding the number now. A gift
// without an envelope number (given by name) counts under the number its giver holds, or else one
// a member of the giver's household holds; with no number at all it makes a statement for its
// giver alone, never one for all.
// By name, a person whose gifts add up to nothing gets no statement unless asked for alone.
class TStatementData {
public:
    explicit TStatementData(TDatabase& db) : m_db(db) {}

    // Throws EQvError with the database's message.
    void Load(const TStatementSelection& selection);
    void Clear();

    const QVector<TStatementContributor>& Contributors() const { return m_contributors; }
    // The funds in their key order: FUNDID and description.
    const QVector<QPair<int, QString>>& Funds() const { return m_funds; }
    int GiftCount() const;

private:
    void loadFunds();
    void loadGifts(const TStatementSelection& selection);
    void address(TStatementContributor& who, int latestMember, bool byName, TQuery& holder, TQuery& person);

    TDatabase& m_db;
    QVector<TStatementContributor> m_contributors;
    QVector<QPair<int, QString>> m_funds;
};
