#pragma once

#include <QString>

#include <memory>

class TMainForm;
class TdmFilters;

// The File menu's "Backup..." and "Restore...", and the silent backup before an older dataset
// is upgraded. A restore closes the dataset and the saved filters, puts the archive's files in
// place, and opens both again (the dataset with a new login).
class TBackupCommands {
public:
    // filters: the program's saved-filters module, which a restore makes anew.
    TBackupCommands(TMainForm& main, std::unique_ptr<TdmFilters>& filters);

    // Gives the main window the two commands and the dataset its silent backup.
    void Install();
    void Backup();
    void Restore();
    // Restores into a dataset that is not open (its data file was found damaged).
    void RestoreInto(const QString& folder);

private:
    void openFilters();

    TMainForm& m_main;
    std::unique_ptr<TdmFilters>& m_filters;
};
