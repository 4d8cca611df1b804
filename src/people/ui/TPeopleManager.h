#pragma once

#include "people/model/TPersonPages.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTabWidget;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TDBMemo;
class TPhotoView;
class TQVDataset;
class TTableGrid;

// The People Manager: the register of people one person at a time, with a fixed header and
// pages for the person's details, household, small groups, activities, equipping, pastoral
// care, photos and notes. The pages of other parts of the program show their rows of the
// person; only the page on screen is brought up to date when the person changes.
class TPeopleManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    // otherPages makes the tables of the pages other parts of the program own.
    TPeopleManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                   const TPersonPageTablesMaker& otherPages, QWidget* parent = nullptr);
    ~TPeopleManager() override;

    TPersonPages& Pages() const { return *m_pages; }

    // What the window cannot do by itself: the other windows it opens. Each is given by the
    // program; without one the command says it is not available yet.
    std::function<void(const QString& recipient)> SendEmail;
    std::function<void(int memberId)> IndividualProfile;
    std::function<void(int memberId, int envelope)> ContributionsReport;
    std::function<void(int memberId)> MergePeople;
    std::function<void(int visitId)> OpenPastoralCare;
    std::function<void(TTable& visits)> VisitNotes;
    std::function<void(int memberId)> PastoralCareReport;
    std::function<void(int equipId)> OpenEquipping;
    // Asks for a picture file (the initial folder and file given); empty when cancelled.
    std::function<QString(const QString& folder, const QString& file)> ChoosePicture;

    // Positions the register on the person with that number; nothing happens when there is none.
    void GotoPerson(int memberId);
    void LoadSelectionLists() override;
    void StoreSelectionLists() override { SaveSelectionLists(); }
    void SaveSelectionLists();

    // Household commands
    void NewHouseholdClick();
    void ClearHouseholdClick();
    void EditHouseholdClick();
    void ListHouseholdsClick();
    void HouseholdDisplay();
    // Memberships
    void AddSmallGroupClick();
    void RemoveSmallGroupClick();
    void AddActivityClick();
    void RemoveActivityClick();
    // Photos
    void PersonPhotoClick();
    void HouseholdPhotoClick();
    void DrawPictures();
    // E-mail, print, merge
    void SendEmailClick(const QString& field);
    void IndividualProfileClick();
    void ContributionsReportClick();
    void PastoralCareReportClick();
    void MergeClick();

    void RefreshShownPage();
    // Back in the window: the shown page reads again what the group, activity and other
    // managers stored for the person meanwhile.
    void Activated() override;

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void SetupFilterDialog(TTSFilterDialog* dialog) override;
    void StateChange() override;
    void DataChange(TField* field) override;
    void bbDeleteClick() override;
    void bbPostClick() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeHeader();
    void setupPageGrids();
    QWidget* makePersonPage();
    QWidget* makeHouseholdPage();
    QWidget* makeMembershipPage(const QString& leftTitle, const QString& rightTitle, TTableGrid*& left,
                                TTableGrid*& right, QPushButton*& add, QPushButton*& remove,
                                QSplitter*& splitter);
    QWidget* makeGridPage(TTableGrid* grid);
    void setupVisitsGrid();
    QWidget* makePhotosPage();
    QWidget* makeNotesPage();
    void setupToolbar();
    void restorePanels();
    void savePanels();
    void notAvailable(const QString& what);
    QString choosePicture(const QString& current);
    // The person's or the household's picture: chosen, stored and drawn.
    void choosePhoto(TTable& owner);
    int memberId() const;

    std::unique_ptr<TPersonPages> m_pages;
    TDataSource* m_householdSource;
    QMenu* m_printMenu = nullptr;
    // The left panel widths of the Activities and Small Groups pages: as kept, until their
    // page is first on the screen and they are applied.
    void applyPanel(int page);
    int m_panelLeft[2] = {-1, -1};
    bool m_panelApplied[2] = {false, false};

    // Header
    TDBEdit* edFirstName = nullptr;
    TDBEdit* edLastName = nullptr;
    TDBEdit* edMiddle = nullptr;
    TDBEdit* edAddress = nullptr;
    TDBEdit* edHome = nullptr;
    QTabWidget* pcPages = nullptr;

    // Person page
    TDBLookupComboBox* cbStatus = nullptr;
    TDBEdit* edPreferred = nullptr;
    TDBComboBox* cbTitle = nullptr;
    TDBComboBox* cbMarital = nullptr;
    TDBComboBox* cbGender = nullptr;
    TDBEdit* edEnvelope = nullptr;
    TDBEdit* edEmployer = nullptr;
    TDBEdit* edWorkPhone = nullptr;
    TDBEdit* edOccupation = nullptr;
    TDBEdit* edCellPhone = nullptr;
    TDBEdit* edEmail = nullptr;
    TDBEdit* edEmail2 = nullptr;
    QPushButton* btnSendEmail = nullptr;
    QPushButton* btnSendEmail2 = nullptr;
    TDBEdit* edUser[4]{};
    QLabel* lbUser[4]{};
    TDBDateEdit* edBirthDate = nullptr;
    TDBDateEdit* edAnniversary = nullptr;
    TDBDateEdit* edFirstVisit = nullptr;
    TDBDateEdit* edMembership = nullptr;
    TDBDateEdit* edUserDate[4]{};
    QLabel* lbUserDate[4]{};

    // Household page
    TDBLookupComboBox* cbHousehold = nullptr;
    QPushButton* btnNewHousehold = nullptr;
    QPushButton* btnClearHousehold = nullptr;
    QPushButton* btnEditHousehold = nullptr;
    QPushButton* btnListHouseholds = nullptr;
    TDBComboBox* cbRelationship = nullptr;
    TDBEdit* edDirectoryOrder = nullptr;
    QGroupBox* gbHousehold = nullptr;
    TDBEdit* edAddress1 = nullptr;
    TDBEdit* edAddress2 = nullptr;
    TDBComboBox* cbCity = nullptr;
    TDBComboBox* cbState = nullptr;
    TDBComboBox* cbPostalCode = nullptr;
    TDBComboBox* cbCountry = nullptr;
    TDBEdit* edHomePhone = nullptr;
    TDBEdit* edMailingName = nullptr;
    TDBEdit* edSalutation = nullptr;
    TDBEdit* edHouseholdPhoto = nullptr;
    QPushButton* btnHouseholdPhoto = nullptr;
    TTableGrid* grdHouseholdMembers = nullptr;

    // Small Groups and Activities pages
    QSplitter* spSmallGroups = nullptr;
    TTableGrid* grdSmallGroups = nullptr;
    TTableGrid* grdSmallGroupAttendance = nullptr;
    QPushButton* btnAddSmallGroup = nullptr;
    QPushButton* btnRemoveSmallGroup = nullptr;
    QSplitter* spActivities = nullptr;
    TTableGrid* grdActivities = nullptr;
    TTableGrid* grdMeetingAttendance = nullptr;
    QPushButton* btnAddActivity = nullptr;
    QPushButton* btnRemoveActivity = nullptr;

    // Equipping, Pastoral Care, Photos, Notes
    TTableGrid* grdEquipping = nullptr;
    TTableGrid* grdVisits = nullptr; // null for a user who may not see pastoral care
    TDBEdit* edPhoto = nullptr;
    QPushButton* btnPersonPhoto = nullptr;
    TPhotoView* imgPerson = nullptr;
    TPhotoView* imgHousehold = nullptr;
    TDBEdit* edVisitNotes = nullptr;
    TDBMemo* mmNotes = nullptr;

    QAction* acMerge = nullptr;
    QAction* acIndividualProfile = nullptr;
    QAction* acContributionsReport = nullptr;
    QAction* acPastoralCareReport = nullptr;
};
