#pragma once

#include "core/model/TCurrency.h"

#include <QDate>
#include <QLocale>
#include <QVariant>

class TDatabase;

// The running totals of the batch being entered: every unposted gift of one date, and every
// unposted gift of one contributor, whatever the window shows. Summed by the database in
// whole ten-thousandths.
class TContributionTotals {
public:
    explicit TContributionTotals(TDatabase& db) : m_db(db) {}

    TCurrency DateTotal(const QDate& date) const;
    // The contributor is a MEMBERID when entering by name, else an ENVELOPE; none gives 0.
    TCurrency ContributorTotal(const QVariant& contributor, bool byName) const;

    // An amount in the locale's currency format with two decimals ("$1,234.50"), made from
    // the exact amount (rounded half away from zero to the cent).
    static QString CurrencyText(TCurrency amount, const QLocale& locale = QLocale());

private:
    TCurrency sum(const QString& sql, const QVariant& value) const;

    TDatabase& m_db;
};
