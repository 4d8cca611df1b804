#include "contributions/model/TContributionEntry.h"

#include "core/model/TTable.h"

QString TContributionEntry::ContributorField(bool byName) {
    return byName ? QStringLiteral("MEMBERID") : QStringLiteral("ENVELOPE");
}

void TContributionEntry::Remember(const TTable& gift, bool byName) {
    m_date = gift[QStringLiteral("CONDATE")].AsDate();
    m_contributor = gift[ContributorField(byName)].Value();
    m_byName = byName;
    m_fundId = gift[QStringLiteral("FUNDID")].Value();
    m_cash = gift[QStringLiteral("CASH")].AsBoolean();
}

void TContributionEntry::NewRecord(TTable& gift, bool byName, const QDate& today) const {
    // A gift entered by name carries no envelope; 0 says so on the posted gift too.
    if (byName)
        gift[QStringLiteral("ENVELOPE")].SetValue(0);
    if (!HasRemembered()) {
        gift[QStringLiteral("CONDATE")].SetValue(LatestSunday(today));
        gift[QStringLiteral("CASH")].SetValue(false);
        return;
    }
    gift[QStringLiteral("CONDATE")].SetValue(m_date);
    // An envelope number is no MEMBERID: after the way of entry changed, the contributor is new.
    if (byName == m_byName)
        gift[ContributorField(byName)].SetValue(m_contributor);
    gift[QStringLiteral("FUNDID")].SetValue(m_fundId);
    gift[QStringLiteral("CASH")].SetValue(m_cash);
}

QDate TContributionEntry::LatestSunday(const QDate& day) {
    // dayOfWeek: Monday 1 … Sunday 7.
    return day.addDays(-(day.dayOfWeek() % 7));
}
