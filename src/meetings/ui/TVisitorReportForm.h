#pragma once

#include "meetings/model/TVisitorReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class TDateBox;
class TLookupBox;
class TTable;
class QPushButton;
class TQVDataset;

// The Visitor Report dialog: an activity, a date range and how often the visitors came; Print
// runs the report and the dialog stays open for another.
class TVisitorReportForm : public TTSReportForm {
    Q_OBJECT
public:
    TVisitorReportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                       QWidget* parent = nullptr, const QDate& today = QDate::currentDate());
    ~TVisitorReportForm() override;

    static constexpr int HelpTopic = 157;
    static constexpr const char* HelpSection = "visitors-report"; // this window's heading on the page

    TVisitorReport& VisitorReport() const { return *m_report; }
    // Gives the report the choices; false (with a message) when no activity is chosen.
    bool PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TVisitorReport> m_report;
    std::unique_ptr<TTable> m_activities; // the activities the box chooses from

    TLookupBox* cbActivity = nullptr;
    TDateBox* edBeginDate = nullptr;
    TDateBox* edEndDate = nullptr;
    QButtonGroup* rgTimesVisited = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
