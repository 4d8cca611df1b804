#pragma once

#include "people/model/TEmailListReport.h"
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

// The Email List report window: which people (the filter, kept as "EmailList"), portrait or
// the left half of a landscape page, one column or two, and Print.
class TEmailListForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TEmailListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                   TDatabase* filters, QWidget* parent = nullptr);
    ~TEmailListForm() override;

    static constexpr int HelpTopic = 157;
    static constexpr const char* HelpSection = "email-list"; // this window's heading on the page

    TTable& People() const { return *m_people; }
    TEmailListReport& EmailListReport() const { return *m_report; }

    // Applies the filter and the format to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    void formatChanged();

    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TEmailListReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgFormat = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QCheckBox* cbTwoColumns = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
