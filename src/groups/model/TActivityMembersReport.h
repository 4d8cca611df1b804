#pragma once

#include "shared/model/TTSReport.h"

#include <QString>
#include <QVector>

class TDatabase;

// The activity report: one activity's members by name with their role, phone and e-mail, an
// "X" for the active ones, optionally with each member's note in italics under them. The
// activity, its leader, category and meeting head every page.
class TActivityMembersReport : public TTSReport {
public:
    TActivityMembersReport(const TReportSetup& setup, bool useMetric, TDatabase& db);

    qint64 ActId = 0;
    bool IncludeInactive = false;
    bool PrintNotes = false;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    struct TMember {
        bool Active = false;
        QString FullName, Role, Phone, Email, Notes;
    };

    TDatabase& m_db;
    QString m_activityLine, m_detailLine;
    QVector<TMember> m_members;
    QVector<ReportTab> m_memberTabs;
};
