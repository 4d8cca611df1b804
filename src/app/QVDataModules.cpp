#include "app/QVDataModules.h"

TQVDataset::TModuleFactory UsersModuleFactory() {
    return {};
}

QVector<TQVDataset::TModuleFactory> DataModuleFactories() {
    QVector<TQVDataset::TModuleFactory> factories;
    return factories;
}

void InstallDataModules(TQVDataset& dataset) {
    dataset.UsersFactory = UsersModuleFactory();
    dataset.ModuleFactories = DataModuleFactories();
}
