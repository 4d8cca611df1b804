#pragma once

#include "contributions/model/TContributionTotals.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <QDate>
#include <QVariant>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TContributionEntry;
class TContributorBox;
class TDBCheckBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TdmContributions;
class TdmPeople;

// The Contribution Manager: a batch of gifts keyed one after the other (date, contributor,
// fund, amount, cash) with the running totals of the date and of the contributor, then
// posted in one go into the giving record. Administrators only.
class TContributionManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    // entry: what the program remembers of the last gift saved, for as long as it runs.
    TContributionManager(TQVGlobals& globals, TUserMessages& messages, const TdmContributions& contributions,
                         const TdmPeople& people, TContributionEntry& entry, QWidget* parent = nullptr);
    ~TContributionManager() override;

    // The day the new-entry rule takes as today.
    std::function<QDate()> Today = [] { return QDate::currentDate(); };

    bool ByName() const { return m_byName; }
    TTable& Contributors() const { return *m_contributors; }
    TTable& Funds() const { return *m_funds; }

    void btnSaveAddClick();
    // Moves every gift the window shows into the posted contributions, after asking.
    void bbPostConClick();
    void UnpostedContributionsClick();
    void RecomputeTotals();
    void RefreshMemberName();

    bool Start() override;
    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void AfterPostRecord() override;
    void AfterDeleteRecord() override;
    void StateChange() override;
    void DataChange(TField* field) override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant contributor();
    QWidget* contributorControl() const;
    void reloadFundsIfChanged();
    void setupToolbar();

    const TdmContributions& m_module;
    TContributionEntry& m_entry;
    const bool m_byName;
    std::unique_ptr<TTable> m_contributors; // the people to enter gifts for
    std::unique_ptr<TTable> m_names;        // every person by name, for the member names
    std::unique_ptr<TTable> m_funds;
    TContributionTotals m_totals;
    QMenu* m_printMenu = nullptr;
    // What the totals shown were computed for; an invalid date and contributor -1 force it.
    QVariant m_totalsContributor = -1;
    QDate m_totalsDate;
    bool m_totalsShown = false;
    quint64 m_fundsSeen = 0;

    TDBDateEdit* edDate = nullptr;
    QLabel* lbContributor = nullptr;
    TContributorBox* edContributor = nullptr;   // entry by envelope
    TDBLookupComboBox* cbContributor = nullptr; // entry by name
    QLineEdit* edMemberName = nullptr;
    TDBLookupComboBox* cbFund = nullptr;
    TDBCurrencyEdit* edAmount = nullptr;
    TDBCheckBox* cbCash = nullptr;
    QLineEdit* edEnvTotal = nullptr;
    QLineEdit* edDateTotal = nullptr;
    QPushButton* btnSaveAdd = nullptr;
    QAction* bbPostCon = nullptr;
    QAction* acUnpostedContributions = nullptr;
};
