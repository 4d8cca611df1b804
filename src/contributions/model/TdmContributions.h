#pragma once

#include "core/model/TDataModule.h"

#include <memory>

class TQVGlobals;
class TTable;
class TdmDatabase;

// Gifts and funds: the unposted batch, the posted giving record and the funds, with the
// entry rules and the lookups of fund and member names. Amounts are exact money.
class TdmContributions : public TDataModule {
public:
    TdmContributions(TdmDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmContributions"); }
    QVector<TTableSpec> TableSpecs() const override;

    // New, closed table objects, labelled as their tables are declared (and with rules where
    // the table has them); the caller owns them.
    std::unique_ptr<TTable> NewUnpostedTable() const;
    std::unique_ptr<TTable> NewPostedTable() const;
    std::unique_ptr<TTable> NewFundsTable() const;

    // Adds FUNDNAME and MEMBERNAME to a closed contributions table. MEMBERNAME is found by
    // ENVELOPE, or by MEMBERID when contributions are entered by name.
    static void AddContributionLookups(TTable& contributions, bool byName);
    void AddContributionLookups(TTable& contributions) const;
    static void SetContributionLookupSources(TTable& contributions, TTable* funds, TTable* people);

    // The person a gift given with the envelope number belongs to: the lowest MEMBERID
    // carrying it, or 0 when nobody does (and always for envelope 0).
    int MemberIdForEnvelope(int envelope) const;
    // The full name of that person; empty when nobody has the number.
    QString ContributorName(int envelope) const;

    // A gift has an amount, kept in whole cents: a statement prints cents, and its total must be
    // the sum of what it prints. Raises EQvError for no amount or a fraction of a cent.
    static void CheckGiftAmount(TTable& gift);

    // A posted gift follows its contributor: a person chosen for it gives it their envelope
    // number (0 when they have none), an envelope number typed gives it that number's holder.
    void FollowContributor(TTable& gift) const;

    static void NewContributionRecord(TTable& table);
    static void NewFundRecord(TTable& table);

    static TTableDef ContributionTableDef(const QString& tableName);
    static TTableDef FundsTableDef();
    static constexpr const char* UnpostedTableName = "QVCON";
    static constexpr const char* PostedTableName = "QVCOP";
    static constexpr const char* FundsTableName = "QVCOF";

private:
    TQVGlobals& m_g;
};
