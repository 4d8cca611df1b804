/*
 * Supplies the recipes by which a dataset builds its data modules, without building any module
 * itself. Two small templates wrap a module class in a function of database and program-wide
 * values, so classes with different constructors fit one list. The users recipe is kept apart from
 * the nine others, and InstallDataModules puts both into the dataset, which calls them later.
 */
#include "app/QVDataModules.h"

#include "care/model/TdmVisits.h"
#include "contributions/model/TdmContributions.h"
#include "core/model/TdmDatabase.h"
#include "core/model/TdmUsers.h"
#include "equipping/model/TdmEquip.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"
#include "library/model/TdmLibrary.h"
#include "meetings/model/TdmMeetings.h"
#include "people/model/TdmCodes.h"
#include "people/model/TdmPeople.h"

namespace {
template <class TModule> TQVDataset::TModuleFactory factory() {
    return [](TdmDatabase& db, TQVGlobals& g) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TModule>(db, g);
    };
}
// Modules that need nothing of the program-wide values.
template <class TModule> TQVDataset::TModuleFactory plainFactory() {
    return [](TdmDatabase& db, TQVGlobals&) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TModule>(db);
    };
}
} // namespace

TQVDataset::TModuleFactory UsersModuleFactory() {
    return factory<TdmUsers>();
}

// The position in this list is the order of creation, so a module that relies on another at
// construction must stand after it. TdmUsers is left out because it has its own factory.
QVector<TQVDataset::TModuleFactory> DataModuleFactories() {
    // Made in this order and freed in the same order.
    return {factory<TdmCodes>(),         factory<TdmPeople>(),     plainFactory<TdmCells>(),
            factory<TdmVisits>(),        factory<TdmActivities>(), factory<TdmMeetings>(),
            factory<TdmContributions>(), factory<TdmLibrary>(),    plainFactory<TdmEquip>()};
}

void InstallDataModules(TQVDataset& dataset) {
    dataset.UsersFactory = UsersModuleFactory();
    dataset.ModuleFactories = DataModuleFactories();
}
