#pragma once

// Making the large congregation in a folder, for the benchmarks measured on it.

#include "BenchTable.h"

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
