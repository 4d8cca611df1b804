#include "app/QVDataModules.h"

#include "care/model/TdmVisits.h"
#include "core/model/TdmDatabase.h"
#include "equipping/model/TdmEquip.h"
#include "groups/model/TdmActivities.h"
#include "groups/model/TdmCells.h"
#include "library/model/TdmLibrary.h"
#include "meetings/model/TdmMeetings.h"

TQVDataset::TModuleFactory UsersModuleFactory() {
    return {};
}

QVector<TQVDataset::TModuleFactory> DataModuleFactories() {
    // Made in this order and freed in the same order.
    QVector<TQVDataset::TModuleFactory> factories;
    factories << [](TdmDatabase& db, TQVGlobals&) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmCells>(db);
    };
    factories << [](TdmDatabase& db, TQVGlobals&) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmVisits>(db);
    };
    factories << [](TdmDatabase& db, TQVGlobals& g) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmActivities>(db, g);
    };
    factories << [](TdmDatabase& db, TQVGlobals& g) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmMeetings>(db, g);
    };
    factories << [](TdmDatabase& db, TQVGlobals& g) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmLibrary>(db, g);
    };
    factories << [](TdmDatabase& db, TQVGlobals&) -> std::unique_ptr<TDataModule> {
        return std::make_unique<TdmEquip>(db);
    };
    return factories;
}

void InstallDataModules(TQVDataset& dataset) {
    dataset.UsersFactory = UsersModuleFactory();
    dataset.ModuleFactories = DataModuleFactories();
}
