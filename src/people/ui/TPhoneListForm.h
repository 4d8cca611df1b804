#pragma once

#include "people/model/TPhoneListReport.h"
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

// The Phone List report window: which households (those with a member the filter keeps, kept
// as "PhoneList"), portrait or the left half of a landscape page, one column or two, the
// household's full name or its last name with the salutation, and Print.
class TPhoneListForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TPhoneListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                   TDatabase* filters, QWidget* parent = nullptr);
    ~TPhoneListForm() override;

    static constexpr int HelpTopic = 163;

    TTable& People() const { return *m_people; }
    TPhoneListReport& PhoneListReport() const { return *m_report; }

    // Applies the filter and the options to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TPhoneListReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgFormat = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QCheckBox* cbTwoColumns = nullptr;
    QButtonGroup* rgNames = nullptr;
    QRadioButton* rbLastFirst = nullptr;
    QRadioButton* rbLastSalutation = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
