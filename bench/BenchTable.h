#pragma once

#include <QElapsedTimer>
#include <QFile>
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

// Timing and memory figures the benchmarks measure.
namespace bench {

inline double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

// The peak resident memory of this process.
inline long peakMemoryMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

// The mean time of one call over n calls.
template <typename F> double perCallMs(int n, F f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / n;
}

} // namespace bench
