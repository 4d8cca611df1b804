#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;

// The lending library: one table of items, each carrying its own loan state. Items are
// numbered by the program (not by the database) so that the numbers stay the ones printed on
// the items' labels: a new item gets the highest number in use plus one.
class TdmLibrary : public TDataModule {
public:
    TdmLibrary(TDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmLibrary"); }
    QVector<TTableSpec> TableSpecs() const override;
    static TTableSpec LibraryTableSpec();

    // A closed table object on the items with their labels and the rules below.
    std::unique_ptr<TTable> NewLibraryTable() const;

    // A new item is a book acquired today.
    static void tblLibraryNewRecord(TTable& table);
    // Numbers a new item and stamps who created and who changed it.
    static void tblLibraryBeforePost(TTable& table, int userId);

private:
    TQVGlobals& m_g;
};
