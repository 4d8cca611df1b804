/*
 * Declares the window for editing small groups, built on the shared entry base whose hooks for
 * opening, state changes, field changes, posting and deleting it overrides. The window owns one
 * data object and hands it out through Data(), while its controls are held as plain pointers,
 * grouped by page. Work that belongs to other windows leaves through two callbacks that the
 * program fills in.
 */
#pragma once

#include "shared/model/TEmailAddress.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDBCheckBox;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBTimeEdit;
class TQVDataset;
class TSmallGroupData;
class TTableGrid;

// The Small Group Manager: one small group at a time with its leaders and meeting rhythm, its
// members, and its meetings with the attendance of each.
class TSmallGroupManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TSmallGroupManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                       QWidget* parent = nullptr);
    // Declared here and defined elsewhere because m_data points to a class that is only forward
    // declared: deleting it needs the full type, so a destructor written inline would not compile
    // for those who include just this header.
    ~TSmallGroupManager() override;

    enum TPage { GroupPage, MembersPage, MeetingsPage };

    // The method is const, yet the caller may change the data, since constness stops at the
    // pointer. The reference is good for as long as the window lives.
    TSmallGroupData& Data() const { return *m_data; }

    // What the window cannot do by itself: the other windows it opens, given by the program.
    std::function<void(qint64 memberId)> ViewInPeopleManager;
    // Both callbacks start out empty, and calling an empty std::function throws
    // std::bad_function_call, so each has to be assigned, or tested, before it is used.
    std::function<void(const TEmailAddressList& recipients)> SendEmail;

    // The commands.
    void AddMemberClick();
    void RemoveMemberClick();
    void EmailAllClick();
    void AddMeetingClick();
    void EditMeetingClick();
    void DeleteMeetingClick();
    void AddAttendeeClick();
    void RemoveAttendeeClick();
    void LeaderFormClick();
    void MeetingReportClick();

    void LoadSelectionLists() override;
    void StoreSelectionLists() override;

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void StateChange() override;
    void DataChange(TField* field) override;
    void AfterPostRecord() override;
    void AfterDeleteRecord() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeGroupPage();
    QWidget* makeMembersPage();
    QWidget* makeMeetingsPage();
    void setupGrids();
    void updateMeetingButtons();
    void viewPerson(qint64 memberId);

    std::unique_ptr<TSmallGroupData> m_data;
    // This and the control pointers below start as null, so code that runs before the controls are
    // made can test for them.
    QMenu* m_printMenu = nullptr;

    TDBEdit* edName = nullptr;
    TDBCheckBox* cbActive = nullptr;
    QTabWidget* pcPages = nullptr;

    // "Small Group"
    TDBComboBox* cbType = nullptr;
    TDBDateEdit* edStarted = nullptr;
    TDBLookupComboBox* cbParent = nullptr;
    TDBComboBox* cbFrequency = nullptr;
    TDBComboBox* cbDay = nullptr;
    TDBTimeEdit* edTime = nullptr;
    TDBComboBox* cbLocation = nullptr;
    TDBLookupComboBox* cbLeader = nullptr;
    TDBLookupComboBox* cbIntern1 = nullptr;
    TDBLookupComboBox* cbIntern2 = nullptr;

    // "Members"
    TTableGrid* grdMembers = nullptr;
    QPushButton* btnAddMember = nullptr;
    QPushButton* btnRemoveMember = nullptr;
    QPushButton* btnEmailAll = nullptr;

    // "Meetings"
    QSplitter* spMeetings = nullptr;
    TTableGrid* grdMeetings = nullptr;
    QPushButton* btnAddMeeting = nullptr;
    QPushButton* btnEditMeeting = nullptr;
    QPushButton* btnDeleteMeeting = nullptr;
    TTableGrid* grdAttendance = nullptr;
    QPushButton* btnAddAttendee = nullptr;
    QPushButton* btnRemoveAttendee = nullptr;

    // Print list
    QAction* acLeaderForm = nullptr;
    QAction* acMeetingReport = nullptr;
};
