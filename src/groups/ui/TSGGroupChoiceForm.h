#pragma once

#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QFormLayout;
class QPushButton;
class QRadioButton;
class TLookupBox;
class TTable;
class TdmCells;

// What the leader form and the meeting report dialogs share: "Include Groups" (one group or
// all of them), the group chosen in "Select Group", and Print, Close and Help. Print runs the
// report and closes the dialog.
class TSGGroupChoiceForm : public TTSReportForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 155;

    TSGGroupChoiceForm(TQVGlobals& globals, TUserMessages& messages, const TdmCells& cells,
                       QWidget* parent = nullptr);
    ~TSGGroupChoiceForm() override;

    // The groups by name; its current row is the group chosen.
    TTable& Groups() const { return *m_groups; }
    bool SingleGroup() const;
    // "Single Group" with that group chosen (as the Small Group Manager opens the dialog).
    void SelectGroup(qint64 cellId);
    qint64 SelectedGroupId() const;

    // Gives the report what the dialog says; Print then runs it.
    virtual void PrepareReport() = 0;
    void btnPrintClick();

protected:
    // Where a dialog adds its own choices, under the group.
    QFormLayout* Choices() const { return m_choices; }

private:
    void showCurrentGroup();
    // Makes the group in the box the current one; raises EQvError for a name that fits none or
    // several, false when the box is empty.
    bool takeGroup();

    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_groups;
    QFormLayout* m_choices;

    QButtonGroup* rgInclude = nullptr;
    QRadioButton* rbSingleGroup = nullptr;
    QRadioButton* rbAllGroups = nullptr;
    TLookupBox* cbGroup = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
