#pragma once

#include "shared/ui/TTSBaseEntry2.h"

#include <memory>

class QLabel;
class QMenu;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTimeEdit;
class TdmPeople;
class TdmVisits;

// The Pastoral Care Manager: the visits, calls and meetings with people one at a time, with
// who made the contact and the notes. Made only for a user who may see pastoral care (the
// visits module refuses anyone else, so the window cannot be made at all).
class TPastoralCareManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TPastoralCareManager(TQVGlobals& globals, TUserMessages& messages, const TdmVisits& visits,
                         const TdmPeople& people, QWidget* parent = nullptr);
    ~TPastoralCareManager() override;

    TTable& People() const { return *m_people; }
    // Positions the window on the visit; false when there is none of that number.
    bool GotoVisit(int visitId);
    // Prints the current visit through the report window.
    void PastoralCareReportClick();

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;
    void CopyClick() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;
    void StoreSelectionLists() override;
    void LoadSelectionLists() override;

private:
    const TdmVisits& m_visits;
    std::unique_ptr<TTable> m_people;
    QMenu* m_printMenu = nullptr;

    TDBLookupComboBox* cbMember = nullptr;
    TDBLookupComboBox* cbPastor = nullptr;
    TDBDateEdit* edDate = nullptr;
    TDBTimeEdit* edBeginTime = nullptr;
    TDBTimeEdit* edEndTime = nullptr;
    TDBComboBox* cbType = nullptr;
    TDBComboBox* cbLocation = nullptr;
    TDBEdit* edSubject = nullptr;
    TDBDateEdit* edFollowup = nullptr;
    QLabel* lbNotes = nullptr;
    TDBMemo* edNotes = nullptr;
    QAction* acPastoralCareReport = nullptr;
};
