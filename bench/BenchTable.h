#pragma once

#include <QString>
#include <QVector>
#include <cstdio>
#include <functional>

// The table every benchmark prints: each figure beside its goal (and, where there is one,
// beside the raw library doing the same work), then "goals: K of N met".
class BenchTable {
public:
    struct Row {
        QString what;
        double value;
        QString unit;
        QString goalText;
        bool met;
        QString raw; // the same work done with the raw library, when measured
    };

    void Add(const QString& what, double value, const QString& unit, const QString& goalText, bool met,
             const QString& raw = QString()) {
        m_rows.append({what, value, unit, goalText, met, raw});
    }
    // A figure that must stay below a limit.
    void AtMost(const QString& what, double value, const QString& unit, double limit,
                const QString& raw = QString()) {
        Add(what, value, unit, QStringLiteral("< %1 %2").arg(limit).arg(unit), value < limit, raw);
    }
    // A figure that must reach a floor.
    void AtLeast(const QString& what, double value, const QString& unit, double floor,
                 const QString& raw = QString()) {
        Add(what, value, unit, QStringLiteral("> %1 %2").arg(floor).arg(unit), value > floor, raw);
    }

    int Print() const {
        int met = 0;
        std::printf("%-52s %14s  %-18s %-6s %s\n", "measure", "value", "goal", "met", "raw library");
        for (const Row& r : m_rows) {
            std::printf(
                "%-52s %14s  %-18s %-6s %s\n", qPrintable(r.what),
                qPrintable(QString::number(r.value, 'f', r.value < 10 ? 3 : 1) + QLatin1Char(' ') + r.unit),
                qPrintable(r.goalText), r.met ? "yes" : "NO", qPrintable(r.raw));
            met += r.met ? 1 : 0;
        }
        std::printf("goals: %d of %lld met\n", met, static_cast<long long>(m_rows.size()));
        return met == m_rows.size() ? 0 : 1;
    }

private:
    QVector<Row> m_rows;
};
