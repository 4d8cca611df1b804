#pragma once

#include "people/model/TFamilyInfo.h"
#include "people/model/THouseholdEntry.h"
#include "shared/model/TTSReport.h"

#include <QDate>
#include <QHash>
#include <QImage>
#include <QVariantList>

class TDatabase;
class TTable;

// The Household Photo Directory: the households that have a member of one of the chosen
// statuses (all households when none is chosen), by full name. First pages of photos, three
// across and four down, each with the adults' names and the children below the picture; then
// the list of all of them with their addresses and phones (THouseholdEntry). Only households
// with an adult (directory order 1 or 2) appear; only those with a photo location get a cell.
class TPhotoDirectoryReport : public TTSReport {
public:
    // people: an open people table with index "FAMILYID" and no filter.
    TPhotoDirectoryReport(const TReportSetup& setup, bool useMetric, TDatabase& db, TTable& people);

    // The CODEIDs of the chosen statuses.
    QVector<qint64> StatusIds;
    // The day children's ages are counted to; today when not set.
    QDate Today;

    // The households of the statuses, each once, by full name: the statement and its values.
    static QString HouseholdQuery(const QVector<qint64>& statusIds, QVariantList* params);

    static constexpr int CellColumns = 3;
    static constexpr int CellRows = 4;
    static constexpr double CellPadding = 0.1; // around the picture in its cell
    static constexpr double PhotoFontPoints = 9;
    // A name or children's line too wide for its cell is printed smaller, half a point at a
    // time, down to this size; a text still too wide then is printed in it as it is.
    static constexpr double MinFontPoints = 5;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    bool ReportSystemPrintPage(ReportCanvas& canvas) override;
    void ReportSystemPrintFooter(ReportCanvas& canvas) override;
    void ReportSystemAfterPrint(ReportCanvas& canvas) override;

private:
    struct THousehold {
        QString LastName, Photo;
        THouseholdEntry Entry;
        TFamilyInfo Info;
    };
    bool listed(int row) const { return !m_rows[row].Info.Adults.isEmpty(); }
    bool hasCell(int row) const { return listed(row) && !m_rows[row].Photo.isEmpty(); }
    bool cellsFrom(int row) const;
    bool entriesFrom(int row) const;
    bool photoPage(ReportCanvas& canvas);
    bool listPage(ReportCanvas& canvas);
    void drawCell(ReportCanvas& canvas, const THousehold& household, double x, double y, double w, double h);
    // Prints the text centred on x with its line top at top, in the photo font made smaller
    // until the text is no wider than width.
    void printFitted(ReportCanvas& canvas, const QString& text, double x, double top, double width, bool bold,
                     bool bottomAligned);
    QImage bitmapFor(const QString& photo, const QSize& pixels);

    TDatabase& m_db;
    TTable& m_people;
    QVector<THousehold> m_rows;
    int m_row = 0;
    bool m_photoMode = true;
    QHash<QString, QImage> m_bitmaps; // each photo file read once in a run
};
