// qvgen: fills a dataset folder with a made-up congregation.
//   qvgen [--size sample|large] [--seed N] <folder>
#include "app/QVDataModules.h"
#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

namespace {

// Gives back 1 so that each refusal in main is a single return statement. Progress and totals go
// to stdout, errors to stderr.
int fail(const QString& text) {
    std::fprintf(stderr, "qvgen: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvgen"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fills a dataset folder with a made-up congregation."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("size"),
                      QStringLiteral("sample (about 150 households) or large (20,000 households, "
                                     "a million gifts)."),
                      QStringLiteral("size"), QStringLiteral("sample")});
    // The default is given as text because option values are strings; it then passes through the
    // same number check as a seed typed by the user.
    parser.addOption({QStringLiteral("seed"),
                      QStringLiteral("Seed of the random choices; the same seed gives the same "
                                     "congregation."),
                      QStringLiteral("N"), QString::number(TCongregationGenerator::DefaultSeed)});
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The dataset folder (made when missing)."));
    parser.process(app);

    TCongregationGenerator::TOptions options;
    // ParseSize fills options.Size and reports an unknown word by returning false, so a misspelt
    // size stops the run instead of falling back to the default.
    if (!TCongregationGenerator::ParseSize(parser.value(QStringLiteral("size")), options.Size))
        return fail(QStringLiteral("unknown size \"%1\"; use sample or large")
                        .arg(parser.value(QStringLiteral("size"))));
    bool ok = false;
    // ok turns false for text that is not a whole number, such as "12.5", and for a value that
    // does not fit 32 bits, such as 4294967296. The returned number alone would not do as a test,
    // because 0 is a valid seed.
    options.Seed = parser.value(QStringLiteral("seed")).toUInt(&ok);
    if (!ok)
        return fail(QStringLiteral("the seed must be a whole number from 0 to 4294967295"));
    if (parser.positionalArguments().size() != 1)
        return fail(QStringLiteral("give exactly one dataset folder (see --help)"));
    const QString folder = QFileInfo(parser.positionalArguments().first()).absoluteFilePath();
    // A path that does not exist passes here, since mkpath makes it below; only an existing
    // non-folder is refused.
    if (QFileInfo::exists(folder) && !QFileInfo(folder).isDir())
        return fail(QStringLiteral("%1 is a file, not a folder").arg(folder));
    // Must stay ahead of mkpath and OpenDataset: the message promises that nothing was changed,
    // and made-up people must not be mixed into a dataset already in use.
    if (TCongregationGenerator::FolderHoldsPeople(folder))
        return fail(QStringLiteral("%1 already holds people data; nothing was changed. Give an empty or new "
                                   "folder.")
                        .arg(folder));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("unable to create the folder %1").arg(folder));

    TQVGlobals globals;
    TRecordedMessages messages;
    InitProgramValues(globals, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(globals, messages);
    LoadSettings(globals, messages);
    // Set after LoadSettings, so that the folder from the command line is the one that stands,
    // whatever the settings hold.
    globals.CurrentDataset = folder;

    // Started before the dataset is opened, so the time printed at the end covers opening as well
    // as generating.
    QElapsedTimer timer;
    timer.start();
    TdmDatabase db;
    TQVDataset dataset(globals, messages, db);
    // The modules are installed before OpenDataset, the order qvimport keeps too.
    InstallDataModules(dataset);
    // Failure is reported by the return value; the reasons are collected in messages.Errors and
    // joined here into one line.
    if (!dataset.OpenDataset())
        return fail(QStringLiteral("unable to open the dataset in %1: %2")
                        .arg(folder, messages.Errors.join(QLatin1Char(' '))));
    try {
        TCongregationGenerator generator(dataset, globals);
        // Generate calls this with the text of a step. The flush matters when stdout is a pipe or
        // a file: it is then buffered, and the steps would otherwise show up late and in bulk.
        const auto result = generator.Generate(options, [](const QString& step) {
            std::printf("%s...\n", qPrintable(step));
            std::fflush(stdout);
        });
        // Names are padded to ten characters on the right and counts to ten on the left, so the
        // columns line up; a longer name is not cut but pushes its count along. The cast makes the
        // value match %lld.
        for (auto it = result.Rows.cbegin(); it != result.Rows.cend(); ++it)
            std::printf("  %-10s %10lld rows\n", qPrintable(it.key()), static_cast<long long>(it.value()));
        std::printf("Posted gifts: %lld totalling %s; unposted batch %s\n",
                    static_cast<long long>(result.PostedGifts), qPrintable(result.PostedTotal.ToString(2)),
                    qPrintable(result.UnpostedTotal.ToString(2)));
    } catch (const EQvError& e) {
        return fail(e.Message());
    }
    // elapsed() counts milliseconds, and dividing by 1000.0 keeps the fraction: 12340 prints as
    // 12.3 s.
    std::printf("Done in %.1f s: %s\n", static_cast<double>(timer.elapsed()) / 1000.0, qPrintable(folder));
    return 0;
}
