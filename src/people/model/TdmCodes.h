#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;
class TdmDatabase;

// The status codes every person points to ("Member", "Attender", "Visitor" …).
class TdmCodes : public TDataModule {
public:
    TdmCodes(TdmDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmCodes"); }
    QVector<TTableSpec> TableSpecs() const override;
    // A new table gets the three usual codes.
    void CreateTables() override;

    // A new, closed table object on the codes table, labelled as the table is declared and
    // with its rules; the caller owns it.
    std::unique_ptr<TTable> NewCodesTable() const;

    // Rules of the table objects handed out. They use the program-wide values, not the
    // module, so a table object may outlive the module that made it.
    static void tblCodesBeforePost(TTable& table, const TQVGlobals& globals);
    static void tblCodesNewRecord(TTable& table);

    static TTableDef CodesTableDef();
    static constexpr const char* TableName = "QVCodes";

private:
    TQVGlobals& m_g;
};
