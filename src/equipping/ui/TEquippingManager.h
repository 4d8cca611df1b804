#pragma once

#include "shared/ui/TTSBaseEntry2.h"

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class TDBComboBox;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TEquipEvents;
class TListColumnDelegate;
class TTableGrid;
class TdmEquip;
class TdmPeople;

// The Equipping Manager: equipping events one at a time, with their sessions on the left and
// the people enrolled in the current session on the right.
class TEquippingManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TEquippingManager(TQVGlobals& globals, TUserMessages& messages, const TdmEquip& equip,
                      const TdmPeople& people, QWidget* parent = nullptr);
    ~TEquippingManager() override;

    TEquipEvents& Events() const { return *m_events; }
    // Positions the window on the event; false when there is none of that number.
    bool GotoEvent(int equipId);

    // Shows the person in the People Manager; given by the program.
    std::function<void(int memberId)> ViewPerson;

    void AddSessionClick();
    void DeleteSessionClick();
    void AddAttendeeClick();
    void AddAllClick();
    void DeleteAttendeeClick();
    void ViewPersonClick();
    void AttendeeListClick(bool wholeEvent);

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;
    void DataChange(TField* field) override;
    void AfterDeleteRecord() override;
    void CopyClick() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;
    void StoreSelectionLists() override;
    void LoadSelectionLists() override;

private:
    QWidget* makeSessionsPanel();
    QWidget* makeAttendeesPanel();
    bool chooseWithDialog(int& personId, bool& allSessions);

    const TdmEquip& m_equip;
    std::unique_ptr<TTable> m_people;      // names in the grids
    std::unique_ptr<TTable> m_instructors; // the instructor drop-down's list
    std::unique_ptr<TEquipEvents> m_events;
    QMenu* m_printMenu = nullptr;

    TDBDateEdit* edDate = nullptr;
    TDBComboBox* cbName = nullptr;
    TDBCurrencyEdit* edCost = nullptr;
    TDBComboBox* cbLocation = nullptr;
    QLabel* lbInstructor = nullptr;
    TDBLookupComboBox* cbInstructor = nullptr;
    QSplitter* spPanels = nullptr;
    TTableGrid* grdSessions = nullptr;
    QPushButton* btnAddSession = nullptr;
    QPushButton* btnDeleteSession = nullptr;
    TTableGrid* grdAttendees = nullptr;

    // The typed-in columns offer what was typed before: session titles and locations, roles.
    TListColumnDelegate* m_sessionTitles = nullptr;
    TListColumnDelegate* m_sessionLocations = nullptr;
    TListColumnDelegate* m_attendeeRoles = nullptr;
    QPushButton* btnAddAttendee = nullptr;
    QPushButton* btnAddAll = nullptr;
    QPushButton* btnDeleteAttendee = nullptr;
    QAction* acViewPerson = nullptr;
    QAction* acListSession = nullptr;
    QAction* acListEvent = nullptr;
};
