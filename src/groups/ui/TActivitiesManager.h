/*
 * Declares the window that edits activities and their memberships, with public commands that the
 * buttons run, overrides through which TTSBaseEntry2 drives it, and callbacks for work done
 * elsewhere.
 */
#pragma once

#include "shared/model/TEmailAddress.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
class TActivitiesData;
class TDBEdit;
class TDBLookupComboBox;
class TListColumnDelegate;
class TQVDataset;
class TTableGrid;

// The Activities Manager: the congregation's ministries, groups and organisations one at a time,
// with their leader and their members' roles.
class TActivitiesManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TActivitiesManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                       QWidget* parent = nullptr);
    ~TActivitiesManager() override;

    // The window owns the data, so the reference is good only as long as the window exists.
    TActivitiesData& Data() const { return *m_data; }

    // What the window cannot do by itself: the other windows it opens, given by the program.
    std::function<void(qint64 memberId)> ViewInPeopleManager;
    // May be left empty: E-mail All then tells the user that sending is not available. It is
    // called with at least one recipient.
    std::function<void(const TEmailAddressList& recipients)> SendEmail;

    // The commands.
    void AddMemberClick();
    void AddManyClick();
    void RemoveClick();
    void EmailAllClick();
    void ActivityReportClick();

    void LoadSelectionLists() override;
    void StoreSelectionLists() override;

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;
    void DataChange(TField* field) override;
    void AfterDeleteRecord() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showCount();
    void updateGridEditing();

    // Owned here and destroyed before the child widgets, which is why the destructor detaches the
    // boxes first.
    std::unique_ptr<TActivitiesData> m_data;
    TListColumnDelegate* m_roles = nullptr;
    QMenu* m_printMenu = nullptr;

    // The controls belong to their Qt parents and are not deleted by this class.
    TDBEdit* edDescription = nullptr;
    TDBLookupComboBox* cbLeader = nullptr;
    TDBEdit* edCategory = nullptr;
    TDBEdit* edMeeting = nullptr;
    QLineEdit* edPeopleCount = nullptr;
    TTableGrid* grdMembers = nullptr;
    QPushButton* btnAddMember = nullptr;
    QPushButton* btnAddMany = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnEmailAll = nullptr;
    QAction* acActivityReport = nullptr;
};
