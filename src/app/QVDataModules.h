#pragma once

#include "core/model/TQVDataset.h"

// The data modules of a dataset, in the order they are made (and freed): the users module
// before the login, then one module per subsystem.
TQVDataset::TModuleFactory UsersModuleFactory();
QVector<TQVDataset::TModuleFactory> DataModuleFactories();
// Hands both to a dataset.
void InstallDataModules(TQVDataset& dataset);
