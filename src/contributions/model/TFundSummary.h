#pragma once

#include "core/model/TCurrency.h"

#include <QHash>
#include <QString>
#include <QVector>

// The gifts of one statement added up by fund: one line per fund of the fund table, and one
// "Unassigned" line for gifts without a fund. A gift naming a fund that no longer exists is
// counted there too, so that the lines always add up to every gift printed.
class TFundSummary {
public:
    struct TLine {
        QString Name;
        TCurrency Amount;
    };

    // The funds in the fund table's key order: FUNDID and description.
    void SetFunds(const QVector<QPair<int, QString>>& funds);
    void Reset();
    void Add(int fundId, TCurrency amount);

    // The lines whose amount is not zero, smallest amount first (funds of the same amount in
    // the fund table's order, "Unassigned" last among them).
    QVector<TLine> NonZeroLines() const;
    TCurrency Total() const;

    static QString UnassignedName();

private:
    QVector<TLine> m_lines;  // the funds, then "Unassigned"
    QHash<int, int> m_index; // FUNDID → line
};
