/*
 * Lists what a backup takes in, the dataset's settings and database and the program's own settings
 * files, and gives a dataset a callback that writes a backup from that list.
 */
#include "app/QVBackupFiles.h"

#include "core/model/TBackup.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSLog.h"
#include "core/model/TdmDatabase.h"
#include "shared/model/TdmFilters.h"

#include <QFileInfo>

// Bare names without a path, because BackupSources pairs them with its LocalFolder.
QStringList LocalSettingsFiles() {
    return {QLatin1String(TQVGlobals::SettingsFile),
            QFileInfo(TdmFilters::FiltersFile(QString())).fileName()};
}

TBackup::TSources BackupSources(const TQVGlobals& globals, const QString& datasetFolder,
                                TdmDatabase* database) {
    TBackup::TSources s;
    s.DataFolder = datasetFolder;
    s.DataNames = {QLatin1String(TQVGlobals::DatasetSettingsFile), QLatin1String(TdmDatabase::DatabaseFile)};
    s.SettingsFileName = QLatin1String(TQVGlobals::DatasetSettingsFile);
    // An open server database is handed over as an object under the database file's name, so that
    // name leaves the files to copy.
    if (database && database->IsOpen() && database->OnServer()) {
        s.Server = database;
        s.ServerFileName = QLatin1String(TdmDatabase::DatabaseFile);
        s.DataNames.removeAll(s.ServerFileName);
    }
    s.LocalFolder = globals.AppDataFolder;
    s.LocalNames = LocalSettingsFiles();
    s.TempFolder = globals.TempFolder;
    return s;
}

void InstallSilentBackup(TQVDataset& dataset, const TQVGlobals& globals, TdmDatabase* database) {
    // Both captures must outlive the callback. CurrentDataset is read when it runs, not when it is
    // installed.
    dataset.SilentBackup = [&globals, database](const QString& archive) {
        TBackup backup(BackupSources(globals, globals.CurrentDataset, database));
        const QString written = backup.Write(archive);
        if (!backup.Damage().isEmpty())
            TLog::Error(QStringLiteral("The data backed up before the upgrade is damaged (") + written +
                            QLatin1Char(')'),
                        backup.Damage());
        return true;
    };
}
