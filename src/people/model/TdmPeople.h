#pragma once

#include "core/model/TDataModule.h"

#include <QDate>
#include <memory>

class TQVGlobals;
class TTable;
class TdmDatabase;

// The register of people and households: both tables, their labels, the household and
// status lookups of a people dataset, and the rules that compose names and stamp changes.
// The rules run only on table objects handed out here; SQL and plain table objects bypass
// them and compose what they need themselves.
class TdmPeople : public TDataModule {
public:
    TdmPeople(TdmDatabase& db, TQVGlobals& globals);

    QString ModuleName() const override { return QStringLiteral("TdmPeople"); }
    QVector<TTableSpec> TableSpecs() const override;

    // The user-defined labels of USER1…4 and USERDATE1…4 from the dataset's settings; the
    // other labels come with the tables' declarations.
    void SetUserFieldLabels(TTable& people) const;
    // Appends the household lookups, the status lookup and FULLADDRESS. The table must be closed.
    static void AddHouseholdLookups(TTable& people);
    // The sources of the lookups added above; both must be open when the people are read.
    static void SetHouseholdLookupSources(TTable& people, TTable* codes, TTable* households);

    // New, closed table objects, labelled as declared, with their rules; the caller owns them and selects
    // an index before opening. A caller that wants FULLADDRESS adds tblMembersCalcFields.
    std::unique_ptr<TTable> NewPeopleTable() const;
    // What tells a person apart from another of the same name: their household's street and
    // city, birth year and envelope number, as far as known ("12 Elm St, Riverton · born 1962").
    static QString NamesakeDetail(TDatabase& db, TTable& people, int position);
    // The same from what was read of the person: the household, when they are in one (its
    // street, city and name), the birth date and the envelope number.
    struct TNamesake {
        bool InHousehold = false;
        QString Street, City, Household;
        QDate Born;
        int Envelope = 0;
    };
    static QString NamesakeDetail(const TNamesake& person);
    std::unique_ptr<TTable> NewHouseholdTable() const;

    // The rules. They use the program-wide values, not the module, so a table object may
    // outlive the module that made it.
    static void tblMembersBeforePost(TTable& people, const TQVGlobals& globals);
    static void tblMembersNewRecord(TTable& people, const TQVGlobals& globals);
    static void tblMembersCalcFields(TTable& people);
    static void tblHouseholdsBeforePost(TTable& households, const TQVGlobals& globals);

    // The compositions the rules use, for code that writes the tables by SQL.
    static QString ComposeFullName(const QString& lastName, const QString& firstName);
    static QString ComposeMailName(const QString& prefix, const QString& firstName, const QString& lastName);
    static QString ComposeFullAddress(const QString& address1, const QString& address2, const QString& city,
                                      const QString& state, const QString& zip);
    // The search condition of FULLADDRESS: the person's household composes it with the text.
    static QString FullAddressSql(const QString& households, const QString& people);

    static TTableDef PeopleTableDef();
    static TTableDef HouseholdTableDef();
    static constexpr const char* PeopleTableName = "QVPeople";
    static constexpr const char* HouseholdTableName = "QVHouse";

private:
    TQVGlobals& m_g;
};
