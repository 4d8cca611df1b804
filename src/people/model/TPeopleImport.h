#pragma once

#include "people/model/TImportMapping.h"

#include <QDate>
#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>

class TDatabase;
class TImportFile;
class TQVGlobals;

// Bringing people and households from a file into the register, in two stages: the file's
// rows are first read into a temporary table (every value as its field holds it, with what
// could not be read or had to be shortened marked), where the user ticks the rows that make a
// household; then the temporary table is written into the register in one transaction, so
// that a failure on any row leaves the register as it was.
class TPeopleImport {
public:
    enum class TDuplicates { Replace = 0, Allow = 1, Skip = 2 };
    enum class TCellState : quint8 { Fine, Unreadable, Shortened };
    enum class TIssueKind { Unreadable, Shortened, ExtraValues };
    struct TIssue {
        int Line = 0;   // the line of the file
        QString Column; // the field's label
        QString Value;  // the text as the file has it
        TIssueKind Kind = TIssueKind::Unreadable;
        QString Reason;
    };
    struct TRow {
        int Line = 0; // the line of the file the row came from
        bool Household = false;
        QVector<QVariant> Values; // by TImportMapping::Fields(): QString, or QDate (null: empty)
        QVector<TCellState> States;
    };
    struct TResult {
        int PeopleAdded = 0, PeopleReplaced = 0, PeopleSkipped = 0;
        int HouseholdsAdded = 0, HouseholdsReplaced = 0, CodesAdded = 0;
    };
    // Percent done; false stops the work (EQvCancelled), and nothing is kept.
    using TProgress = std::function<bool(int percent)>;

    TPeopleImport(TDatabase& db, const TQVGlobals& globals, const QLocale& locale = QLocale());

    // Fills the temporary table from the file's records (from the second when the first holds
    // the column names). With a Household ID column, one row of each household is ticked: the
    // first with an address, else the first. Without one, no row is ticked.
    void LoadRows(const TImportFile& file, const TImportMapping& mapping, bool firstLineHasNames,
                  const TProgress& progress = {});
    bool Loaded() const { return m_loaded; }
    const TImportMapping& Mapping() const { return m_mapping; }
    QVector<TRow>& Rows() { return m_rows; }
    const QVector<TRow>& Rows() const { return m_rows; }
    QString Text(int row, int field) const;
    // A value typed into the temporary table (a date mended by hand); false when the field
    // cannot hold it, which then stays as it was.
    bool SetText(int row, int field, const QString& text);

    const QVector<TIssue>& Issues() const { return m_issues; }
    // "3 dates could not be read, 12 values were shortened"; empty when there were none.
    QString IssueSummary() const;
    // The list of issues as a delimited text file; throws EQvError.
    void SaveIssues(const QString& fileName) const;

    // Writes the temporary table into the register. Throws EQvError naming the line and the
    // reason when a row is refused (nothing is then kept), EQvCancelled when stopped.
    TResult Import(TDuplicates duplicates, const TProgress& progress = {});
    static QString ResultText(const TResult& result);

    // A date as files write it; the order is the file's own, when known. Null with the reason
    // set when it cannot be read.
    enum class TDateOrder { Unknown, DayFirst, MonthFirst };
    static QDate ParseDate(const QString& text, TDateOrder order, const QLocale& locale, QString* reason);
    static TDateOrder DetectDateOrder(const QStringList& values);

private:
    void storeText(TRow& row, int field, const QString& text, TDateOrder order, bool report);
    void tickHouseholds();

    TDatabase& m_db;
    const TQVGlobals& m_g;
    QLocale m_locale;
    TImportMapping m_mapping;
    QVector<TRow> m_rows;
    QVector<TIssue> m_issues;
    bool m_loaded = false;
};
