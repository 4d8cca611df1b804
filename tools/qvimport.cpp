// qvimport: brings people and households from a delimited text file into a dataset without a
// window, the same import as File > Import, for moves from other programs and scripted runs.
//   qvimport FILE DATASET-FOLDER [--mapping FILE.ini] [--duplicates replace|allow|skip] [--dry-run]
#include "app/QVDataModules.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TDatabase.h"
#include "core/model/TIniFile.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "people/model/TImportFile.h"
#include "people/model/TImportMapping.h"
#include "people/model/TPeopleImport.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// Serves in two ways: as the value of a return statement before the dataset is open, and as the
// value of status once it is, when main still has to close the dataset.
int fail(const QString& text) {
    std::fprintf(stderr, "qvimport: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvimport"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Imports people and households from a comma-, semicolon- or tab-separated file whose first line "
        "names the columns, as File > Import does. The columns are mapped from their names unless a "
        "mapping file is given. Everything is imported in one transaction: when a row is refused, "
        "nothing is kept.\nExit status: 0 imported (or checked, with --dry-run); 1 nothing imported."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The file to import."));
    parser.addPositionalArgument(QStringLiteral("dataset"), QStringLiteral("The dataset folder."));
    const QCommandLineOption mappingOption(
        QStringLiteral("mapping"),
        QStringLiteral("A settings file with the mapping (as QVImport.ini keeps it)."),
        QStringLiteral("file.ini"));
    const QCommandLineOption duplicatesOption(
        QStringLiteral("duplicates"),
        QStringLiteral("What to do with people already there: replace (default), allow or skip."),
        QStringLiteral("mode"), QStringLiteral("replace"));
    const QCommandLineOption dryRunOption(QStringLiteral("dry-run"),
                                          QStringLiteral("Read and check everything, but keep nothing."));
    // The option objects are kept in variables so that the later isSet and value calls name the
    // same objects, with no option name repeated as text.
    parser.addOptions({mappingOption, duplicatesOption, dryRunOption});
    parser.process(app);
    if (parser.positionalArguments().size() != 2)
        return fail(QStringLiteral("give a file and a dataset folder (see --help)"));
    const QString fileName = parser.positionalArguments()[0];
    const QString dataset = QFileInfo(parser.positionalArguments()[1]).absoluteFilePath();
    const QString mode = parser.value(duplicatesOption);
    // Starts as Replace, so the chain below needs no branch that assigns it; its last test only
    // turns away unknown words. The comparison is case-sensitive: "skip" is taken, "Skip" is
    // refused.
    TPeopleImport::TDuplicates duplicates = TPeopleImport::TDuplicates::Replace;
    if (mode == QLatin1String("allow"))
        duplicates = TPeopleImport::TDuplicates::Allow;
    else if (mode == QLatin1String("skip"))
        duplicates = TPeopleImport::TDuplicates::Skip;
    else if (mode != QLatin1String("replace"))
        return fail(QStringLiteral("--duplicates takes replace, allow or skip, not %1").arg(mode));
    // An import needs a dataset that is already there. Testing for the file first stops a mistyped
    // folder before OpenDataset, the call that qvgen also makes on a newly created folder.
    if (!QFileInfo(TdmDatabase::DatabaseFileName(dataset)).isFile())
        return fail(QStringLiteral("%1 holds no dataset (there is no %2 in it)")
                        .arg(dataset, QLatin1String(TdmDatabase::DatabaseFile)));

    TImportFile file;
    try {
        // The file is read and its mapping settled before the dataset is opened, so an unreadable
        // file or an unusable mapping ends the run with the dataset untouched.
        file.Load(fileName);
    } catch (const EQvError& e) {
        return fail(e.Message());
    }
    if (file.Records().isEmpty())
        return fail(QStringLiteral("%1 holds no rows").arg(fileName));
    // Only a notice, and the import goes on. It tells the user to look at accented letters if the
    // file was in some other encoding.
    if (file.ReadAsWindows1252())
        std::printf("The file is not UTF-8; it was read as Windows-1252.\n");
    TImportMapping mapping;
    if (parser.isSet(mappingOption)) {
        TIniFile ini(parser.value(mappingOption));
        if (!ini.Load())
            return fail(ini.ErrorString());
        mapping.Read(ini);
        // The mapping must cover exactly as many columns as the file's first line has: one made
        // for 5 columns is refused for a file with 6.
        if (mapping.ColumnCount() != file.FirstRecord().size())
            return fail(QStringLiteral("the mapping in %1 is for %2 columns; the file has %3")
                            .arg(ini.FileName())
                            .arg(mapping.ColumnCount())
                            .arg(file.FirstRecord().size()));
        // Puts this file's own column names in place of whatever the mapping file brought, so the
        // names belong to the file being imported.
        mapping.SourceFields = file.FirstRecord();
    } else {
        // Without a mapping file, the column names in the first line decide the mapping.
        mapping = TImportMapping::Propose(file.FirstRecord());
    }
    // Printed before the name check, so the user can see how the columns were understood even when
    // the import is refused next.
    std::printf("Mapped columns:\n%s", qPrintable(mapping.Describe()));
    // One of the two names is enough; the run stops only when both are unmapped.
    if (!mapping.IsMapped(QStringLiteral("LastName")) && !mapping.IsMapped(QStringLiteral("FirstName")))
        return fail(QStringLiteral("no column was mapped to a last or first name; give a mapping file"));

    TQVGlobals globals;
    TRecordedMessages messages;
    InitProgramValues(globals, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(globals, messages);
    globals.CurrentDataset = dataset;
    TdmDatabase db;
    TQVDataset data(globals, messages, db);
    InstallDataModules(data);
    if (!data.OpenDataset())
        return fail(messages.Errors.join(QLatin1Char(' ')));
    // From here on the dataset is open, so errors set status instead of returning, and every
    // EQvError caught below still leads to CloseDataset.
    int status = 0;
    try {
        // Lives inside the try block, so it is gone before the dataset it works on is closed.
        TPeopleImport import(db, globals);
        import.LoadRows(file, mapping, true);
        // Issues found while loading rows are listed but do not stop the run. Only an EQvError
        // does, and the list is printed before Import so that it is seen even if Import then
        // fails.
        if (!import.IssueSummary().isEmpty()) {
            std::printf("%s:\n", qPrintable(import.IssueSummary()));
            for (const auto& issue : import.Issues())
                std::printf("  line %d %s \"%s\": %s\n", issue.Line, qPrintable(issue.Column),
                            qPrintable(issue.Value), qPrintable(issue.Reason));
        }
        if (parser.isSet(dryRunOption)) {
            // The whole import runs and is then taken back, so that a refused row shows now.
            TTransaction trial(db);
            // The same call as in the real import, so the counts come from actual work and not an
            // estimate. No commit is called on trial, which ends with this branch, before
            // CloseDataset. A refused row throws from here to the same catch, so a failed check
            // also exits with 1.
            const auto result = import.Import(duplicates);
            std::printf("Would import: %s. Nothing was kept (--dry-run).\n",
                        qPrintable(TPeopleImport::ResultText(result)));
        } else {
            const auto result = import.Import(duplicates);
            std::printf("Imported: %s.\n", qPrintable(TPeopleImport::ResultText(result)));
        }
    } catch (const EQvError& e) {
        status = fail(e.Message());
    }
    // Reached after an import, a dry run and a caught EQvError alike; status keeps the outcome
    // until the dataset is closed.
    data.CloseDataset();
    return status;
}
