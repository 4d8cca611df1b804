#pragma once

#include "shared/ui/TTSReportForm.h"

#include <memory>

class QCheckBox;
class QPushButton;
class TActivityMembersReport;
class TDatabase;

// The Activity Report dialog: one activity's members, with or without the inactive ones and
// their notes. Print runs the report and closes the dialog.
class TActivityReport : public TTSReportForm {
    Q_OBJECT
public:
    static constexpr int HelpTopic = 157;
    static constexpr const char* HelpSection = "activity-report"; // this window's heading on the page

    TActivityReport(TQVGlobals& globals, TUserMessages& messages, TDatabase& db, QWidget* parent = nullptr);
    ~TActivityReport() override;

    // The activity printed.
    void SetActivity(qint64 actId);
    TActivityMembersReport& MembersReport() const { return *m_report; }

    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TActivityMembersReport> m_report;

    QCheckBox* cbIncludeInactive = nullptr;
    QCheckBox* cbPrintNotes = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
