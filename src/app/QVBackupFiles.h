#pragma once

#include "core/model/TBackup.h"

#include <QStringList>

class TQVDataset;
class TQVGlobals;
class TdmDatabase;

// The files a backup of the program holds, in archive order: the dataset's settings record and
// database, then the program's settings file and saved-filters database. database: the open
// dataset's, when its tables are on a server (they are then copied into the archive).
TBackup::TSources BackupSources(const TQVGlobals& globals, const QString& datasetFolder,
                                TdmDatabase* database = nullptr);
// The program's own settings files, the only files a restore puts into the settings folder.
QStringList LocalSettingsFiles();
// Makes the silent backup before an older dataset is upgraded: the archive is written, or an
// EQvError says why not (the dataset logs it and goes on).
void InstallSilentBackup(TQVDataset& dataset, const TQVGlobals& globals, TdmDatabase* database = nullptr);
