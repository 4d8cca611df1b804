#pragma once

#include "people/model/TDateReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class QSpinBox;
class TDatabase;
class TQVDataset;
class TReportFilterBox;
class TTable;

// The Birthday/Anniversary Report window: the range of days (From and Thru month and day),
// birthdays, anniversaries or both, the order, and which people (the filter, kept as
// "DateReport").
class TDateReportForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TDateReportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                    TDatabase* filters, QWidget* parent = nullptr);
    ~TDateReportForm() override;

    static constexpr int HelpTopic = 161;

    TDateReport& DateReport() const { return *m_report; }

    // Applies the filter and the choices to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    const TQVGlobals& m_program;
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TDateReport> m_report;

    QSpinBox* seFromMonth = nullptr;
    QSpinBox* seFromDay = nullptr;
    QSpinBox* seThruMonth = nullptr;
    QSpinBox* seThruDay = nullptr;
    QButtonGroup* rgDateType = nullptr;
    QButtonGroup* rgSortBy = nullptr;
    TReportFilterBox* gbFilter = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
