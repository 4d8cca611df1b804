#pragma once

#include <QString>

class TQVGlobals;
class TUserMessages;

// The folder of the Sample dataset: "Sample" in the default data folder.
QString SampleDatasetFolder(const TQVGlobals& globals);
// Makes sure the Sample dataset holds its congregation: when its folder has no people yet,
// the folder is made, its tables are created and the sample congregation generated into it.
// Works on a connection of its own and leaves the program-wide values as they were, so it may
// be called whether or not a dataset is open. False (with the reason shown) when it could
// not be made; a dataset that already holds people is left alone.
bool EnsureSampleDataset(TQVGlobals& globals, TUserMessages& messages);
