#pragma once

#include "groups/model/TSmallGroupListReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;
class TDatabase;
class TFilterEditor;
class TQVDataset;
class TReportFilterBox;
class TTable;

// The Small Group List dialog: which groups (the filter), in which order, with or without
// their members. The choices and the filter are there again the next time it opens.
class TSmallGroupListForm : public TTSReportForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 155;

    // filters: the saved-filters database (null: the criteria are not kept).
    TSmallGroupListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                        TDatabase* filters, QWidget* parent = nullptr);
    ~TSmallGroupListForm() override;

    TTable& Groups() const { return *m_groups; }
    TSmallGroupListReport& GroupList() const { return *m_report; }
    TSmallGroupListReport::TSortOrder SortOrder() const;

    // Applies the filter, the order and the choices to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_people, m_groups;
    std::unique_ptr<TSmallGroupListReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgSortBy = nullptr;
    QRadioButton* rbName = nullptr;
    QRadioButton* rbType = nullptr;
    QRadioButton* rbDay = nullptr;
    QCheckBox* cbIncludeMembers = nullptr;
    QCheckBox* cbIncludeInactive = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
