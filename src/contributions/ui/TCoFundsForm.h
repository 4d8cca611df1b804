#pragma once

#include "shared/ui/TTSBaseEntry2.h"

class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TdmContributions;

// Contribution Funds Setup: the funds gifts are given to, with their numbers, descriptions and
// whether they are active and tax-deductible. Deleting a fund leaves its gifts as they are
// (they show no fund name and count as unassigned on statements).
class TCoFundsForm : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TCoFundsForm(TQVGlobals& globals, TUserMessages& messages, const TdmContributions& contributions,
                 QWidget* parent = nullptr);

    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;

protected:
    void AdjustButtons() override;

private:
    TDBEdit* edNumber = nullptr;
    TDBCheckBox* cbActive = nullptr;
    TDBCheckBox* cbTaxDeductible = nullptr;
    TDBEdit* edDescription = nullptr;
    TDBMemo* edNotes = nullptr;
};
