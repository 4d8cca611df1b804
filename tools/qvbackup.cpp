// qvbackup: writes a backup archive of a dataset and the program's settings without a window,
// the same archive as File > Backup, for scheduled runs (cron, a systemd timer).
//   qvbackup <dataset folder> <destination folder>
#include "app/QVBackupFiles.h"
#include "core/model/EQvError.h"
#include "core/model/QVSettings.h"
#include "core/model/TBackup.h"
#include "core/model/TFileModes.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

namespace {

// Returns the exit status as well as printing, so main can leave with "return fail(...)". The text
// goes to stderr, which keeps it out of output that a script captures from stdout.
int fail(const QString& text) {
    std::fprintf(stderr, "qvbackup: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    TFileModes::ProtectProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qvbackup"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Writes a backup archive (QVyymmddhhnnss.zip) of a dataset and the program's settings, "
        "the same as File > Backup in the program. The dataset may be open meanwhile.\n"
        "Exit status: 0 written; 1 not written; 3 written, but the data is damaged (the archive is "
        "named QV…-damaged.zip)."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("dataset"), QStringLiteral("The dataset folder."));
    parser.addPositionalArgument(QStringLiteral("destination"),
                                 QStringLiteral("The folder the archive is written to (made when missing)."));
    // Ends the process itself for --help or an unknown option, so the code below sees only
    // arguments that parsed.
    parser.process(app);
    if (parser.positionalArguments().size() != 2)
        return fail(QStringLiteral("give a dataset folder and a destination folder (see --help)"));
    // Relative paths are resolved against the working directory: "data" given in /srv/qv becomes
    // /srv/qv/data.
    const QString dataset = QFileInfo(parser.positionalArguments()[0]).absoluteFilePath();
    const QString destination = QFileInfo(parser.positionalArguments()[1]).absoluteFilePath();
    if (!QFileInfo(dataset).isDir())
        return fail(QStringLiteral("the dataset folder %1 does not exist").arg(dataset));
    TQVGlobals globals;
    TRecordedMessages messages;
    InitProgramValues(globals, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(globals, messages);
    // A dataset whose settings name a database server is read from there.
    const TServerLocation server = TServerLocation::OfFolder(dataset, globals.AppDataFolder);
    // The database file is required only when no server is set, since a server's dataset is not
    // read from that file.
    if (!server.IsSet() && !QFileInfo(TdmDatabase::DatabaseFileName(dataset)).isFile())
        return fail(QStringLiteral("%1 holds no dataset (there is no %2 in it)")
                        .arg(dataset, QLatin1String(TdmDatabase::DatabaseFile)));
    // mkpath also succeeds when the folder is already there. It comes after the dataset checks, so
    // a mistyped dataset folder does not leave a new destination folder behind.
    if (!QDir().mkpath(destination))
        return fail(QStringLiteral("unable to create the destination folder %1").arg(destination));

    QString archive = TBackup::ArchiveName(destination, globals.ProductPrefix);
    // Declared outside the try block so that it outlives backup, which may be built from a pointer
    // to it. For a local dataset it is never opened here, and BackupSources gets a null pointer
    // instead.
    TdmDatabase database(QStringLiteral("qvbackup"));
    QString damage;
    try {
        if (server.IsSet())
            database.OpenServerDataset(dataset, server);
        TBackup backup(BackupSources(globals, dataset, server.IsSet() ? &database : nullptr));
        // Keep the name that Write returns: a damaged archive is named differently from the one
        // asked for.
        archive = backup.Write(archive);
        // Copied out because backup ends with the try block, while the text is needed below for
        // the exit status.
        damage = backup.Damage();
    } catch (const EQvError& e) {
        return fail(e.Message());
    }
    // Printed for a damaged archive too, so a script gets the path with status 0 and with status
    // 3.
    std::printf("%s\n", qPrintable(archive));
    if (!damage.isEmpty()) {
        // Written all the same, and named so; the exit status tells a script to look.
        std::fprintf(stderr, "qvbackup: the data is damaged; the archive is marked as such:\n%s",
                     qPrintable(damage));
        return 3;
    }
    return 0;
}
