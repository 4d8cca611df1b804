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

// A copy of the dataset in folder, made in scratch under name: a benchmark that writes leaves
// the dataset it was given as it was, so that every run measures the same data. Empty when the
// copy failed.
inline QString WorkingCopy(const QString& folder, const QTemporaryDir& scratch, const QString& name) {
    const QString target = scratch.filePath(name);
    QDir().mkpath(target);
    try {
        TDatabase::SnapshotFile(TdmDatabase::DatabaseFileName(folder), TdmDatabase::DatabaseFileName(target));
    } catch (const EQvError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return QString();
    }
    QFile::copy(QDir(folder).filePath(QStringLiteral("QVDATA.INI")),
                QDir(target).filePath(QStringLiteral("QVDATA.INI")));
    return target;
}

// The large congregation: a copy of the one made before ("--dataset <folder>"), or a new one.
inline QString LargeFolder(const QStringList& args, const QTemporaryDir& scratch) {
    if (args.size() == 3 && args[1] == QLatin1String("--dataset"))
        return WorkingCopy(args[2], scratch, QStringLiteral("Large"));
    const QString folder = scratch.filePath(QStringLiteral("Large"));
    std::printf("Generating the large congregation...\n");
    std::fflush(stdout);
    return GenerateLarge(folder) ? folder : QString();
}

// A home of the benchmark's own, so that no settings or window layout of an earlier run come
// back; windows are drawn offscreen when there is no display. Before the application object.
inline void UsePrivateHome(const QTemporaryDir& home) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
}

// The program's values as after a start with its folders in home, the dataset in folder being
// the current one.
inline void LoadProgramValues(TQVGlobals& g, TRecordedMessages& messages, const QTemporaryDir& home,
                              const QString& folder) {
    InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(g, messages, home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("docs")));
    LoadSettings(g, messages);
    g.CurrentDataset = folder;
}

// Opens the current dataset with all its modules; false with the reason on stderr.
inline bool OpenDataset(TQVDataset& dataset, const TRecordedMessages& messages) {
    InstallDataModules(dataset);
    if (dataset.OpenDataset())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(messages.Errors.join(QLatin1Char(' '))));
    return false;
}

} // namespace bench
