/*
 * Builds the definition of a people table with eight fields and three indexes, and holds two fixed
 * lists of names to fill it with. Each call returns a fresh definition by value, so a caller can
 * alter its own without touching another's. The indexes refer to fields by name, so renaming a
 * field means changing its index too.
 */
#pragma once

#include "core/model/TFieldDef.h"

#include <QString>

// The table of people the table-layer benchmarks fill and measure, and the names they draw from.
namespace bench {

inline TTableDef PeopleTableDef() {
    TTableDef d;
    d.TableName = QStringLiteral("QVPeople");
    d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
        .Add(QStringLiteral("LASTNAME"), TFieldType::String, 30)
        .Add(QStringLiteral("FIRSTNAME"), TFieldType::String, 20)
        .Add(QStringLiteral("FAMILYID"), TFieldType::Integer)
        .Add(QStringLiteral("BIRTHDATE"), TFieldType::Date)
        .Add(QStringLiteral("CITY"), TFieldType::String, 30)
        .Add(QStringLiteral("GIFT"), TFieldType::Currency)
        .Add(QStringLiteral("ACTIVE"), TFieldType::Boolean);
    d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary)
        .AddIndex(QStringLiteral("NAME"), QStringLiteral("LASTNAME;FIRSTNAME"), ixCaseInsensitive)
        .AddIndex(QStringLiteral("FAMILYID"), QStringLiteral("FAMILYID"));
    return d;
}

// 24 last names and 10 first names make 240 different pairs, so a table with more rows must repeat
// some, and NAME cannot identify one person.
inline const char* const LastNames[] = {"Adams",  "Baker",  "Clark", "Davis",  "Evans",  "Foster",
                                        "Garcia", "Hughes", "Irwin", "Jones",  "King",   "Lewis",
                                        "Moore",  "Nolan",  "Owens", "Parker", "Quinn",  "Reed",
                                        "Smith",  "Turner", "Usher", "Vance",  "Walker", "Young"};
inline const char* const FirstNames[] = {"Ann",  "Ben",  "Cara", "Dan", "Eve",
                                         "Finn", "Gail", "Hugo", "Ida", "Jack"};

} // namespace bench
