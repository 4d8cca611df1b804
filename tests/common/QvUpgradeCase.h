#pragma once

#include "QvModuleFixture.h"

#include <QtTest>

// One upgrade case as a row of a data table: an older layout of a table with one row in it,
// the version the module should bring it to, and a field whose stored value must survive
// (under its new name).
namespace qvupgrade {

inline void AddColumns() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("older"); // "1.1"
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QVariantList>("row");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("fieldsAfter");
    QTest::addColumn<QString>("kept");        // field (new name) = value (stored form)
    QTest::addColumn<QStringList>("indexes"); // empty: not compared
}

// Builds the older table, runs the module's creation and compares.
inline void Check(QvModuleFixture& fx, TDataModule& module) {
    QFETCH(QString, table);
    QFETCH(QString, older);
    QFETCH(QStringList, fields);
    QFETCH(QString, columns);
    QFETCH(QVariantList, row);
    QFETCH(QString, version);
    QFETCH(QStringList, fieldsAfter);
    QFETCH(QString, kept);
    QFETCH(QStringList, indexes);
    const TTableDef def = OlderLayout(table, older.section(QLatin1Char('.'), 0, 0).toInt(),
                                      older.section(QLatin1Char('.'), 1).toInt(), fields,
                                      fields.first().section(QLatin1Char(':'), 0, 0));
    fx.MakeOlder(def, columns, {row});
    module.CreateTables();
    QCOMPARE(fx.Version(table), version);
    QCOMPARE(fx.FieldNames(table), fieldsAfter);
    if (!indexes.isEmpty())
        QCOMPARE(fx.IndexNames(table), indexes);
    const QString field = kept.section(QLatin1Char('='), 0, 0);
    QCOMPARE(fx.Db().ScalarQuery(QStringLiteral("SELECT %1 FROM %2").arg(field, table)).toString(),
             kept.section(QLatin1Char('='), 1));
}

} // namespace qvupgrade
