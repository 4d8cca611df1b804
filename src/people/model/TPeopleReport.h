#pragma once

#include "core/model/TFieldDef.h"
#include "people/model/TMemberReport.h"
#include "shared/model/TTSReport.h"

#include "core/model/TQuery.h"
#include <QPair>
#include <QSet>
#include <QVector>
#include <memory>

class TDatabase;
class TField;
class TTable;

// The People Report: the columns of a template over the people table (with its filter and in
// its order), or over the template's own SQL. People are kept or left out by their activity and
// small-group memberships, which are read once per run.
class TPeopleReport : public TTSReport {
public:
    // people: an open people table with the household lookups; the report reads it from its
    // first row in the order and with the filter it has.
    TPeopleReport(const TReportSetup& setup, bool useMetric, TTable& people);

    // The template to print; its orientation becomes the report's.
    void SetTemplate(const TMemberReport& report);
    const TMemberReport& Template() const { return m_template; }

    // Whether birth dates show their year ("mmm d" without it).
    bool ShowBirthdateYear = true;
    // Templates that use SQL print only for administrators.
    bool AllowSql = false;

    // What keeps the template from printing, checked before the run: no fields, a field the
    // people table does not have, SQL for a user who may not use it, or SQL the database
    // refuses. Throws EQvError with the message for the user.
    void CheckTemplate();

    // The statement of a template that uses SQL: its fields under their labels, from the
    // people, followed by the template's SQL. Throws EQvError for a field name that is not a
    // field of the people table.
    static QString SqlStatement(const TMemberReport& report, const TTable& people);

    // The activities and small groups a template can filter on: identifier and name, by name.
    static QVector<QPair<qint64, QString>> Activities(TDatabase& db);
    static QVector<QPair<qint64, QString>> SmallGroups(TDatabase& db);

    static constexpr int Columns = 3; // of the first-field-only layout
    static constexpr double ColumnGap = 0.25;
    static constexpr int InnerMargin = 1;

protected:
    void ReportSystemBeforePrint(ReportCanvas& canvas) override;
    void ReportSystemPrintHeader(ReportCanvas& canvas) override;
    void ReportSystemPrint(ReportCanvas& canvas) override;
    void ReportSystemAfterPrint(ReportCanvas& canvas) override;

private:
    struct TColumn {
        const TField* Field = nullptr;
        TFieldType Type = TFieldType::String;
        bool Birthdate = false;
        QString Caption;
        double Width = 1;
    };
    // The template's columns; throws EQvError for a field the people table does not have.
    QVector<TColumn> columns() const;
    void checkMembershipChoices() const;
    void readMemberships();
    bool keeps(qint64 memberId) const;
    QString text(const TColumn& column, const QVariant& value) const;
    void printRow(ReportCanvas& c, const QStringList& cells);

    TTable& m_people;
    TMemberReport m_template;
    QVector<TColumn> m_columns;
    std::unique_ptr<TQuery> m_query;
    QSet<qint64> m_inActivity, m_inGroup, m_activeInGroup, m_withCare;
    bool m_threeColumns = false;
};
