#pragma once

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QTableWidget;
class TLookupBox;
class TPeopleManager;
class TQVDataset;
class TQVGlobals;
class TTable;
class TUserMessages;

// "Merge People Information": the person entered twice (source) and the record that stays
// (destination), each typed by name or picked from the list, with what each record holds shown
// under it. Merge asks first, then moves everything of the source to the destination and deletes
// the source; a merge of a person into itself is refused and the window stays open.
class TMergeForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 166;

    // Both boxes start on sourceMemberId (the person the People Manager shows).
    TMergeForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset, int sourceMemberId,
               QWidget* parent = nullptr);
    ~TMergeForm() override;

    // Opens the window for the person the manager shows and, after a merge, has the manager
    // show the person that stayed.
    static void MergeFrom(TPeopleManager& manager, TQVGlobals& globals, TUserMessages& messages,
                          const TQVDataset& dataset, int memberId);

    // The destination's MEMBERID after a merge; 0 when nothing was merged.
    int SurvivorId() const { return m_survivor; }

    void MergeClick();

private:
    void showPerson(TLookupBox* box, QTableWidget* grid);

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_people; // the lists of both boxes
    std::unique_ptr<TTable> m_shown;  // the record shown under a box
    int m_survivor = 0;

    TLookupBox* cbSource = nullptr;
    TLookupBox* cbDestination = nullptr;
    QTableWidget* grdSource = nullptr;
    QTableWidget* grdDestination = nullptr;
    QLabel* lblInfo = nullptr;
    QPushButton* btnMerge = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
};
