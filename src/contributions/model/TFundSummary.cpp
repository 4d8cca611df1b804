/*
 * Adds gifts up by fund, with one extra last line for amounts no listed fund claims. SetFunds lays
 * out the lines and the id index; Reset only zeroes the amounts, so one layout can serve many
 * statements.
 */
#include "contributions/model/TFundSummary.h"

#include <QCoreApplication>
#include <algorithm>

QString TFundSummary::UnassignedName() {
    return QCoreApplication::translate("TFundSummary", "Unassigned");
}

void TFundSummary::SetFunds(const QVector<QPair<int, QString>>& funds) {
    m_lines.clear();
    m_index.clear();
    for (const auto& [id, name] : funds) {
        m_index.insert(id, static_cast<int>(m_lines.size()));
        m_lines.append({name, TCurrency()});
    }
    m_lines.append({UnassignedName(), TCurrency()});
}

void TFundSummary::Reset() {
    if (m_lines.isEmpty())
        m_lines.append({UnassignedName(), TCurrency()});
    for (TLine& line : m_lines)
        line.Amount = TCurrency();
}

void TFundSummary::Add(int fundId, TCurrency amount) {
    if (m_lines.isEmpty())
        Reset();
    const int line = fundId == 0 ? -1 : m_index.value(fundId, -1);
    m_lines[line < 0 ? m_lines.size() - 1 : line].Amount += amount;
}

QVector<TFundSummary::TLine> TFundSummary::NonZeroLines() const {
    QVector<TLine> lines;
    for (const TLine& line : m_lines)
        if (line.Amount != TCurrency())
            lines << line;
    std::stable_sort(lines.begin(), lines.end(),
                     [](const TLine& a, const TLine& b) { return a.Amount < b.Amount; });
    return lines;
}

TCurrency TFundSummary::Total() const {
    TCurrency total;
    for (const TLine& line : m_lines)
        total += line.Amount;
    return total;
}
