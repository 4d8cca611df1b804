#pragma once

#include "people/model/TAddressListReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TDatabase;
class TFilterEditor;
class TQVDataset;
class TReportFilterBox;
class TTable;

// The Address List report window: which households (those with a member the filter keeps,
// kept as "AddressList"), portrait or the left half of a landscape page, and Print.
class TAddressListForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TAddressListForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                     TDatabase* filters, QWidget* parent = nullptr);
    ~TAddressListForm() override;

    static constexpr int HelpTopic = 164;

    TTable& People() const { return *m_people; }
    TAddressListReport& AddressListReport() const { return *m_report; }

    // Applies the filter and the options to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TAddressListReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgFormat = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
