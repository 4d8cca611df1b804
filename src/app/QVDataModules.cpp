#include "app/QVDataModules.h"

#include "contributions/model/TdmContributions.h"
#include "core/model/TdmUsers.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

namespace {
template <class TModule> TQVDataset::TModuleFactory factory() {
    return [](TdmDatabase& db, TQVGlobals& g) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TModule>(db, g);
    };
}
} // namespace

TQVDataset::TModuleFactory UsersModuleFactory() {
    return factory<TdmUsers>();
}

QVector<TQVDataset::TModuleFactory> DataModuleFactories() {
    QVector<TQVDataset::TModuleFactory> factories;
    factories << factory<TdmCodes>();
    factories << factory<TdmPeople>();
    factories << factory<TdmContributions>();
    return factories;
}

void InstallDataModules(TQVDataset& dataset) {
    dataset.UsersFactory = UsersModuleFactory();
    dataset.ModuleFactories = DataModuleFactories();
}
