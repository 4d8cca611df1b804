#pragma once

#include <QString>

class TQVGlobals;
class TUserMessages;
class TIniFile;

// Program folder, temporary folder: filled from the running executable.
void InitProgramValues(TQVGlobals& g, const QString& programFolder, const QString& tempFolder);

// Application-data and default data folders below the given system folders
// (the machine's shared data folder and the documents folder); an empty system folder falls
// back to the program folder. Folders that cannot be made are reported and the program goes on.
void InitFolders(TQVGlobals& g, TUserMessages& messages, const QString& systemDataFolder,
                 const QString& systemDocumentsFolder);
// The same with the desktop's standard locations.
void InitFolders(TQVGlobals& g, TUserMessages& messages);

// Reads "QV.INI" (or an older file in the program folder) into memory. Never fails: a file
// that cannot be read is reported and the defaults stay.
void LoadSettings(TQVGlobals& g, TUserMessages& messages);
// Writes "QV.INI" of the application-data folder. Returns false (and reports) on failure.
bool SaveSettings(TQVGlobals& g, TUserMessages& messages);

void LoadDatasetSettings(TQVGlobals& g, TUserMessages& messages);
// Runs only while a dataset is open.
bool SaveDatasetSettings(TQVGlobals& g, TUserMessages& messages);
