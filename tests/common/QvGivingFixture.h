/*
 * Free functions that fill an open dataset with test rows and read totals back. People and funds
 * go in through the data modules' table objects, and those calls return the new row's id. AddGift
 * takes these ids, so funds and people come first; it writes by SQL straight into the table named.
 * Count and Sum read a whole table, including rows that were there before.
 */
#pragma once

// Small congregations for the contributions tests: people with envelope numbers and
// households, funds, and gifts posted or waiting in the batch.

#include "contributions/model/TdmContributions.h"
#include "core/model/TCurrency.h"
#include "core/model/TDatabase.h"
#include "core/model/TQVDataset.h"
#include "core/model/TTable.h"
#include "people/model/TdmPeople.h"

#include <QDate>

namespace qvgiving {

inline const TdmContributions& Contributions(const TQVDataset& dataset) {
    return dataset.Require<TdmContributions>();
}

inline const TdmPeople& People(const TQVDataset& dataset) {
    return dataset.Require<TdmPeople>();
}

inline TCurrency Money(const char* text) {
    return TCurrency::FromString(QString::fromLatin1(text));
}

inline int AddFund(const TQVDataset& dataset, const QString& description, const QString& number = QString()) {
    auto t = Contributions(dataset).NewFundsTable();
    t->Open();
    t->Insert();
    (*t)[QStringLiteral("DESCR")].SetValue(description);
    (*t)[QStringLiteral("FUNDNO")].SetValue(number);
    t->Post();
    // FUNDID is not set above, so it is read back after Post, while the table still stands on the
    // new row.
    return (*t)[QStringLiteral("FUNDID")].AsInteger();
}

// Texts left out are empty rather than null pointers; AddPerson reads them as UTF-8.
struct Address {
    const char* Line1 = "";
    const char* Line2 = "";
    const char* City = "";
    const char* State = "";
    const char* Zip = "";
};

// A person with an envelope number (0: none) in a household of their own at the address.
inline int AddPerson(const TQVDataset& dataset, const QString& first, const QString& last, int envelope,
                     const Address& address = {}) {
    const TdmPeople& people = People(dataset);
    // The household is posted first and its table kept open, because the person's FAMILYID is
    // copied from its row. Each call makes a new household, even for a last name used before.
    auto h = people.NewHouseholdTable();
    h->Open();
    h->Insert();
    (*h)[QStringLiteral("LASTNAME")].SetValue(last);
    (*h)[QStringLiteral("FIRSTNAME")].SetValue(first);
    (*h)[QStringLiteral("ADDRESS1")].SetValue(QString::fromUtf8(address.Line1));
    (*h)[QStringLiteral("ADDRESS2")].SetValue(QString::fromUtf8(address.Line2));
    (*h)[QStringLiteral("CITY")].SetValue(QString::fromUtf8(address.City));
    (*h)[QStringLiteral("STATE")].SetValue(QString::fromUtf8(address.State));
    (*h)[QStringLiteral("ZIP")].SetValue(QString::fromUtf8(address.Zip));
    h->Post();
    auto p = people.NewPeopleTable();
    p->Open();
    p->Insert();
    (*p)[QStringLiteral("FIRSTNAME")].SetValue(first);
    (*p)[QStringLiteral("LASTNAME")].SetValue(last);
    // With 0 the field is left untouched, so no 0 is written as if it were an envelope number.
    if (envelope != 0)
        (*p)[QStringLiteral("ENVELOPE")].SetValue(envelope);
    (*p)[QStringLiteral("FAMILYID")].SetValue((*h)[QStringLiteral("FAMILYID")].Value());
    p->Post();
    return (*p)[QStringLiteral("MEMBERID")].AsInteger();
}

inline void AddGift(const TQVDataset& dataset, const char* table, int envelope, int member, int fund,
                    const QDate& date, TCurrency amount, bool cash = false) {
    // The table name goes into the SQL text because it cannot be a bound parameter. The bound
    // values follow the column list, fund before member, while the arguments have member before
    // fund; all are plain ints, so a swap would compile.
    Contributions(dataset).Database().ExecQuery(
        QStringLiteral(
            "INSERT INTO %1 (ENVELOPE, FUNDID, MEMBERID, CONDATE, AMOUNT, CASH) VALUES (?, ?, ?, ?, ?, ?)")
            .arg(QLatin1String(table)),
        {envelope, fund, member, date.toString(Qt::ISODate), amount.Units(), cash ? 1 : 0});
}

inline void AddPosted(const TQVDataset& dataset, int envelope, int member, int fund, const QDate& date,
                      TCurrency amount, bool cash = false) {
    AddGift(dataset, TdmContributions::PostedTableName, envelope, member, fund, date, amount, cash);
}

inline void AddUnposted(const TQVDataset& dataset, int envelope, int member, int fund, const QDate& date,
                        TCurrency amount, bool cash = false) {
    AddGift(dataset, TdmContributions::UnpostedTableName, envelope, member, fund, date, amount, cash);
}

inline int Count(const TQVDataset& dataset, const char* table) {
    return Contributions(dataset)
        .Database()
        .ScalarQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
        .toInt();
}

// SUM over an empty table is NULL in SQL, which toLongLong turns into 0. AddGift stores amounts as
// units, so FromUnits reads them back on the same scale.
inline TCurrency Sum(const TQVDataset& dataset, const char* table) {
    return TCurrency::FromUnits(
        Contributions(dataset)
            .Database()
            .ScalarQuery(QStringLiteral("SELECT SUM(AMOUNT) FROM %1").arg(QLatin1String(table)))
            .toLongLong());
}

} // namespace qvgiving
