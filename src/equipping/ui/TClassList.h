#pragma once

#include "equipping/model/TClassListReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TDatabase;

// "Equipping Attendee List": the list of one session or of a whole event, in one of two
// formats; Print runs it and the dialog stays open.
class TClassList : public TTSReportForm {
    Q_OBJECT
public:
    TClassList(TQVGlobals& globals, TUserMessages& messages, TDatabase& db, QWidget* parent = nullptr);
    ~TClassList() override;

    static constexpr int HelpTopic = 157;
    static constexpr const char* HelpSection = "attendee-list"; // this window's heading on the page

    // What the caller sets: the session or the event, and the instructor's name.
    void SetSession(int sessionId, const QString& instructorName);
    void SetEvent(int equipId, const QString& instructorName);
    TClassListReport& ClassReport() const { return *m_report; }

    // Takes the chosen format into the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TClassListReport> m_report;

    QButtonGroup* rgFormat = nullptr;
    QRadioButton* rbAddress = nullptr;
    QRadioButton* rbAttendance = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
