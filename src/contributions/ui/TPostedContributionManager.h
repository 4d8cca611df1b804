#pragma once

#include "shared/ui/TTSBaseEntry2.h"

#include <memory>

class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TdmContributions;
class TdmPeople;

// The Posted Contribution Manager: the giving record, for correcting a gift's date,
// contributor, fund, amount or cash mark, or deleting it. Gifts come here only by posting, so
// nothing can be added. Administrators only.
class TPostedContributionManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TPostedContributionManager(TQVGlobals& globals, TUserMessages& messages,
                               const TdmContributions& contributions, const TdmPeople& people,
                               QWidget* parent = nullptr);
    ~TPostedContributionManager() override;

    bool ByName() const { return m_byName; }
    TTable& Contributors() const { return *m_contributors; }

    bool Start() override;
    bool OpenData() override;
    // Gifts are added by posting a batch only.
    void Insert() override {}
    QString GetIndexCaption(const QString& indexName) override;

protected:
    void AdjustButtons() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const bool m_byName;
    std::unique_ptr<TTable> m_contributors;
    std::unique_ptr<TTable> m_funds;
    quint64 m_fundsSeen = 0;

    TDBDateEdit* edDate = nullptr;
    TDBEdit* edEnvelope = nullptr;
    TDBLookupComboBox* edContributor = nullptr;
    TDBLookupComboBox* edFund = nullptr;
    TDBCurrencyEdit* edAmount = nullptr;
    TDBCheckBox* cbCash = nullptr;
};
