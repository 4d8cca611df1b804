#pragma once

#include "shared/model/TTSReport.h"

#include <QVariantMap>
#include <QVector>

class TdmVisits;

// The Pastoral Care Report: one visit, or a person's whole visit history newest first, each
// with the person's particulars and the visit's notes word-wrapped across the page (notes
// longer than the rest of a page go on over as many pages as they need).
class TVisitationsReport : public TTSReport {
public:
    TVisitationsReport(const TReportSetup& setup, bool useMetric, const TdmVisits& visits);

    // Exactly one is set before a run; both start unset (-1).
    int VisitId = -1;
    int MemberId = -1;

    // The visits the run prints, in order, as read when the run began.
    const QVector<QVariantMap>& Rows() const { return m_rows; }
    // Reads the visits of the selector (refused to a user who may not see pastoral care).
    void ReadRows();

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;

private:
    void printPerson(ReportCanvas& c, const QVariantMap& row) const;
    void printVisit(ReportCanvas& c, const QVariantMap& row) const;

    const TdmVisits& m_visits;
    QVector<QVariantMap> m_rows;
};
