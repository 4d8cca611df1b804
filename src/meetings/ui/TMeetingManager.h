#pragma once

#include "meetings/model/TMeetingAttendance.h"
#include "shared/ui/TTSBaseEntry2.h"

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QSplitter;
class QTableView;
class TDBComboBox;
class TDBDateEdit;
class TDBEdit;
class TDBLookupComboBox;
class TPeopleList;
class TQVDataset;
class TTSReport;
class TTableGrid;
class TdmMeetings;

// The Meeting Manager: one meeting of an activity at a time, its regular attendees with a
// present mark each, its visitors with a note each, and the people visitors are chosen from.
// The meeting's counts are recounted on every change and stored when it is posted.
class TMeetingManager : public TTSBaseEntry2 {
    Q_OBJECT
public:
    TMeetingManager(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                    QWidget* parent = nullptr);
    ~TMeetingManager() override;

    // What the window cannot do by itself, given by the program: showing a person in the
    // People Manager, and opening the letter's data file in the desktop's word processor
    // (false with the reason when it cannot be opened).
    std::function<void(int memberId)> ViewInPeopleManager;
    std::function<bool(const QString& fileName, QString* error)> OpenLetterFile;

    TTable& Regular() const { return *m_regular; }
    TTable& Visitors() const { return *m_visitors; }
    TPeopleList& PeopleList() const { return *m_peopleList; }

    // Commands
    void AddMembersClick();
    // Turns the present mark of the regular grid's current row over.
    void TogglePresent();
    // Shows the meeting's counts as its rows give them (stored with every row saved).
    void Recount();
    void AddVisitorClick();
    void RemoveVisitorClick();
    void EditNotesClick();
    void AddNewVisitorClick();
    void ShowPeople(bool all);
    enum TGrid { RegularGrid, VisitorsGrid, PeopleGrid };
    // The person of a grid's current row (0: none).
    int PersonOf(TGrid grid) const;
    void ComposeLetter(TGrid grid);
    void ViewInPeopleManagerClick(TGrid grid);
    enum TReport { Checklist, MeetingReport };
    // The report of the current meeting, ready to run.
    std::unique_ptr<TTSReport> MakeReport(TReport kind);
    void PrintReport(TReport kind);

    bool OpenData() override;
    QString GetIndexCaption(const QString& indexName) override;
    void DataChange(TField* field) override;
    void StateChange() override;
    bool HasPrint() const override { return true; }
    void PrintClick() override;
    void StoreSelectionLists() override;
    void LoadSelectionLists() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void AdjustButtons() override;

private:
    QWidget* makeTop();
    QWidget* makeLeft();
    QWidget* makeRight();
    void setupToolbar();
    QMenu* gridMenu(TGrid grid, QWidget* on);
    void applyRanges();
    // Posts a new meeting so that rows can refer to it, and keeps it in editing.
    bool ensureMeetingPosted();
    TMeetingKey meeting() const;
    void refreshAttendance();
    void restorePanels();
    void savePanels();
    template <typename F> bool run(F f);

    const TdmMeetings& m_module;
    TDatabase& m_db;
    std::unique_ptr<TTable> m_activities, m_codes, m_households, m_people, m_notes, m_regular, m_visitors,
        m_counting;
    TPeopleList* m_peopleList;
    QMenu* m_printMenu = nullptr;
    bool m_recounting = false;
    bool m_recountQueued = false;

    TDBDateEdit* edDate = nullptr;
    TDBComboBox* cbDescription = nullptr;
    TDBLookupComboBox* cbActivity = nullptr;
    TDBEdit* edVisitors = nullptr;
    TDBEdit* edTotal = nullptr;
    QPushButton* btnAddMembers = nullptr;
    QSplitter* spPanels = nullptr;
    QSplitter* spVisitors = nullptr;
    TTableGrid* grdRegular = nullptr;
    TTableGrid* grdVisitors = nullptr;
    QTableView* grdPeople = nullptr;
    QPushButton* btnAddVisitor = nullptr;
    QPushButton* btnRemoveVisitor = nullptr;
    QPushButton* btnNewVisitor = nullptr;
    QAction* acVisitorsOnly = nullptr;
    QAction* acAllPeople = nullptr;
    QAction* acChecklist = nullptr;
    QAction* acMeetingReport = nullptr;
};
