#pragma once

#include <QDate>
#include <QVariant>

class TTable;

// How a new gift starts in the Contribution Manager. Gifts come in batches of one Sunday, so
// the last gift saved is remembered (date, contributor, fund, cash) and the next one starts
// from it; before any gift was saved a new one is dated the most recent Sunday. The memory
// lasts as long as the program runs, whichever manager window saved the gift.
class TContributionEntry {
public:
    bool HasRemembered() const { return m_date.isValid(); }
    QDate RememberedDate() const { return m_date; }
    QVariant RememberedContributor() const { return m_contributor; }

    // Keeps the saved gift's date, contributor (MEMBERID by name, ENVELOPE by envelope),
    // FUNDID and CASH.
    void Remember(const TTable& gift, bool byName);
    void Forget() { *this = TContributionEntry(); }

    // The new-record values of a gift in insert state.
    void NewRecord(TTable& gift, bool byName, const QDate& today) const;

    // The most recent Sunday on or before the day (the day itself when it is a Sunday).
    static QDate LatestSunday(const QDate& day);
    // The field that names the contributor.
    static QString ContributorField(bool byName);

private:
    QDate m_date;
    QVariant m_contributor;
    bool m_byName = false; // what the contributor is: a MEMBERID or an ENVELOPE
    QVariant m_fundId;
    bool m_cash = false;
};
