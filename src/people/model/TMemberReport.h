#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

class TDatabase;
class TIniFile;

// One column of a People Report template: a field of the people table and the width typed
// for it (inches, or centimetres with the metric setting), kept as text.
struct TMemberReportField {
    QString FieldName;
    QString Width;
    bool operator==(const TMemberReportField& other) const = default;
};

// A People Report template: the layout a user composed and keeps under a name.
class TMemberReport {
public:
    enum TMembershipFilter { NoFilter = 0, InGroup = 1, NotInGroup = 2 };

    QString Name;
    QString Title;
    int Orientation = 0; // 0 portrait, 1 landscape
    QVector<TMemberReportField> Fields;
    QString PeopleFilter; // kept as read; the criteria themselves are a saved filter
    QString SortOrder = QStringLiteral("NAME");
    bool FirstFieldOnly = false;
    int ActivityFilter = NoFilter;
    int ActivityID = 0;
    int SmallGroupFilter = NoFilter;
    int SmallGroupID = 0;
    bool NoSmallGroup = false;
    bool NoPastoralCare = false;
    bool UseSQL = false;
    QString SQL;

    bool operator==(const TMemberReport& other) const = default;

    // The name of a template that was made with New and not named yet.
    static QString Untitled() { return QStringLiteral("<untitled>"); }
    // The five orders a template can print in, as index names of the people table.
    static const QStringList& SortOrders();
    // One of the five, whatever the case; any other text is "NAME".
    static QString ValidSortOrder(const QString& indexName);
    // The width a column prints at, in inches. A width that is not a number above 0 counts as
    // 1; with the metric setting the number is in centimetres. Either decimal separator is read.
    static double WidthInches(const QString& width, bool useMetric);
    // "1" + the locale's decimal separator + "0": the width a new column gets.
    static QString DefaultWidth();

    void ReadFromIni(const TIniFile& ini, const QString& section);
    void WriteToIni(TIniFile& ini, const QString& section) const;
};

// The templates of the People Report in the settings file: the section "PeopleReport" with
// their count and the one shown last, and one section per template ("PeopleReport1" …) in
// list order. The people filter of each lives among the saved filters under "PeopleReport"
// and its position counted from 0.
class TMemberReportList {
public:
    QVector<TMemberReport> Templates;
    int LastTemplate = 0; // -1: none
    // How many templates the file held when they were read: their sections are erased when
    // the list is written back, so that none of a deleted template is left behind.
    int CountRead = 0;

    void Read(const TIniFile& ini);
    void Write(TIniFile& ini) const;
    // Reads or writes the settings file itself. False with the reason in error on failure;
    // a file that cannot be read is not written over.
    bool Load(const QString& fileName, QString* error = nullptr);
    bool Save(const QString& fileName, QString* error = nullptr) const;

    static QString FilterName(int position) { return QStringLiteral("PeopleReport%1").arg(position); }
    static QString SectionName(int position) { return QStringLiteral("PeopleReport%1").arg(position + 1); }

    // Removes the template at the position. The saved filters of the templates after it move
    // down with them, so every template keeps its own filter; the position left over at the
    // end is emptied. filters: the saved-filters database (null: there are none). Throws
    // EQvError when the filters cannot be moved; the list is then unchanged.
    void Delete(int position, TDatabase* filters);
};
