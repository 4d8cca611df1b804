#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cstdio>
#include <functional>

// The table every benchmark prints: each figure beside its goal (and, where there is one,
// beside the raw library doing the same work), then "goals: K of N met". Figures shown only for
// information are printed among them but are not goals: they are not counted.
class BenchTable {
public:
    struct Row {
        QString what;
        double value;
        QString unit;
        QString goalText;
        bool met;
        QString raw; // the same work done with the raw library, when measured
        bool goal = true;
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
    // A figure shown for information: it has no goal, so it can neither be met nor missed.
    void Info(const QString& what, double value, const QString& unit, const QString& raw = QString()) {
        m_rows.append({what, value, unit, QStringLiteral("(information)"), true, raw, false});
    }

    int Print() const {
        int met = 0;
        int goals = 0;
        std::printf("%-52s %14s  %-18s %-6s %s\n", "measure", "value", "goal", "met", "raw library");
        for (const Row& r : m_rows) {
            std::printf(
                "%-52s %14s  %-18s %-6s %s\n", qPrintable(r.what),
                qPrintable(QString::number(r.value, 'f', r.value < 10 ? 3 : 1) + QLatin1Char(' ') + r.unit),
                qPrintable(r.goalText),
                !r.goal ? "-"
                : r.met ? "yes"
                        : "NO",
                qPrintable(r.raw));
            goals += r.goal ? 1 : 0;
            met += r.goal && r.met ? 1 : 0;
        }
        std::printf("goals: %d of %d met\n", met, goals);
        return met == goals ? 0 : 1;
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

// The middle one of some figures (the mean of the two middle ones when they are even); 0 for none.
inline double median(QVector<double> figures) {
    if (figures.isEmpty())
        return 0;
    std::sort(figures.begin(), figures.end());
    const qsizetype n = figures.size();
    return n % 2 ? figures[n / 2] : (figures[n / 2 - 1] + figures[n / 2]) / 2;
}

// The median of runs calls of run, each returning its own figure (its time, as a rule).
inline double medianOf(int runs, const std::function<double()>& run) {
    QVector<double> figures;
    for (int i = 0; i < runs; ++i)
        figures << run();
    return median(figures);
}

// The program's figure and the raw library's for the same work.
struct TCompared {
    double Program = 0;
    double Raw = 0;
};

// The program's work and the raw library's run in turn, rounds times: the program first in one
// round and the raw library first in the next, so that neither always finds the caches the
// other has just filled. Each call returns its own figure; the medians are kept.
inline TCompared alternate(int rounds, const std::function<double()>& program,
                           const std::function<double()>& raw) {
    QVector<double> programFigures, rawFigures;
    for (int i = 0; i < rounds; ++i) {
        if (i % 2 == 0) {
            programFigures << program();
            rawFigures << raw();
        } else {
            rawFigures << raw();
            programFigures << program();
        }
    }
    return {median(programFigures), median(rawFigures)};
}

} // namespace bench
