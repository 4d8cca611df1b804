#pragma once

// What the benchmarks on the large congregation share: timing, peak memory, and making the
// large dataset in a folder.

#include "app/QVDataModules.h"
#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace bench {

inline double ms(const QElapsedTimer& t) {
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

inline long peakMemoryMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong() / 1024;
    return -1;
}

template <typename F> double perCallMs(int n, F f) {
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return static_cast<double>(t.nsecsElapsed()) / 1e6 / n;
}

// Opens the folder as the program does and fills it with the large congregation. Prints
// "people N households N gifts N peak MB" on success; false (with the reason on stderr) else.
inline bool GenerateLarge(const QString& folder) {
    QTemporaryDir home;
    TQVGlobals g;
    TRecordedMessages messages;
    InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(g, messages, home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("docs")));
    g.CurrentDataset = folder;
    QDir().mkpath(folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    InstallDataModules(dataset);
    if (!dataset.OpenDataset()) {
        std::fprintf(stderr, "%s\n", qPrintable(messages.Errors.join(QLatin1Char(' '))));
        return false;
    }
    try {
        TCongregationGenerator::TOptions options;
        options.Size = TCongregationGenerator::TSize::Large;
        const auto result = TCongregationGenerator(dataset, g).Generate(options);
        std::printf("people %lld households %lld gifts %lld peak %ld\n",
                    static_cast<long long>(result.Rows.value(QStringLiteral("QVPeople"))),
                    static_cast<long long>(result.Rows.value(QStringLiteral("QVHouse"))),
                    static_cast<long long>(result.PostedGifts), peakMemoryMb());
        std::fflush(stdout);
    } catch (const EQvError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return false;
    }
    dataset.CloseDataset();
    return true;
}

} // namespace bench
