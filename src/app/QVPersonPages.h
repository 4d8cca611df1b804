#pragma once

#include "people/model/TPersonPages.h"

// The People Manager's pages that other parts of the program own (small groups, activities
// and their meetings, pastoral care, equipping): their tables made from the dataset's modules,
// with the lookups each page shows. Throws EQvError when a module is missing.
TPersonPageTables NewPersonPageTables(const TQVDataset& dataset, TTable& householdMembers);
