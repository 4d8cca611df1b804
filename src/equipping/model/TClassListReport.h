#pragma once

#include "shared/model/TTSReport.h"

#include <QVariantMap>
#include <QVector>

class TDatabase;

// The Equipping Attendee List: the people of one session, or of a whole event (each person
// once), in full-name order, either with their address, phone and e-mail or with their
// phone, role and attended and paid marks.
class TClassListReport : public TTSReport {
public:
    enum TMode { SessionMode, EventMode };
    enum TFormat { AddressFormat, AttendanceFormat };

    TClassListReport(const TReportSetup& setup, bool useMetric, TDatabase& db);

    TMode Mode = SessionMode;
    TFormat Format = AddressFormat;
    int SessionId = -1;
    int EquipId = -1;
    QString InstructorName;
    QString InstructorLabel = QStringLiteral("Instructor");

    // Reads the rows of the chosen session or event.
    void ReadRows();
    const QVector<QVariantMap>& Rows() const { return m_rows; }
    // The address as the list prints it: the parts that are there, the city followed by ", ".
    static QString AddressText(const QVariantMap& row);

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    TDatabase& m_db;
    QVector<QVariantMap> m_rows;
    QVariantMap m_header; // the event (and session) the header names
};
