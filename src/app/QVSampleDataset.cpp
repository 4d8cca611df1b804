/*
 * Fills the Sample folder through a dataset object built just for this call, with its own settings
 * copy and its own named database connection. The folder is checked first, then made, then the
 * data modules are installed, the dataset opened and the generator run.
 */
#include "app/QVSampleDataset.h"

#include "app/QVDataModules.h"
#include "app/TCongregationGenerator.h"
#include "core/model/EQvError.h"
#include "core/model/TQVDataset.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TSGlobal.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"

#include <QDir>

QString SampleDatasetFolder(const TQVGlobals& globals) {
    return JoinPath(globals.DefaultDataFolder, QStringLiteral("Sample"));
}

bool EnsureSampleDataset(TQVGlobals& globals, TUserMessages& messages) {
    const QString folder = SampleDatasetFolder(globals);
    if (TCongregationGenerator::FolderHoldsPeople(folder))
        return true;
    if (!QDir().mkpath(folder)) {
        messages.ShowError(QStringLiteral("Unable to create the Sample dataset folder %1").arg(folder));
        return false;
    }
    // A copy of the program-wide values, so that opening the sample here changes neither the
    // current dataset nor the settings of the program.
    TQVGlobals local = globals;
    local.CurrentDataset = folder;
    local.DatasetOpen = false;
    bool made = false;
    {
        // Declared before the dataset that refers to it, so it is destroyed after it when the
        // block ends.
        TdmDatabase db(QStringLiteral("QVSampleDataset"));
        TQVDataset dataset(local, messages, db);
        InstallDataModules(dataset);
        // Only a completed Generate sets made, so a refused opening and a caught error both return
        // false.
        if (dataset.OpenDataset()) {
            try {
                TCongregationGenerator generator(dataset, local);
                generator.Generate({});
                made = true;
            } catch (const EQvError& e) {
                messages.ShowError(
                    QStringLiteral("Unable to fill the Sample dataset in %1:\n%2").arg(folder, e.Message()));
            }
        }
    }
    return made;
}
