#pragma once

#include "core/model/TDataModule.h"
#include "core/model/TDatabase.h"
#include "core/model/TTable.h"

#include "QvTestServer.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// A fresh database per test for the data modules, with a small people table standing in for
// the register (what the other modules look people up in: MEMBERID and FULLNAME). The databases
// are on the engine of the run: the same tests run on each engine.
class QvModuleFixture {
public:
    QvModuleFixture() { qvtest::TTestServer::SkipRunWithoutServer(); }

    TDatabase& Open() {
        m_db.reset();
        m_db = std::make_unique<TDatabase>(QStringLiteral("modules%1").arg(++m_run));
        qvtest::TTestServer::OpenFresh(*m_db, m_dir.path(), QStringLiteral("db%1").arg(m_run));
        return *m_db;
    }
    void Close() { m_db.reset(); }
    TDatabase& Db() { return *m_db; }

    // QVPeople with the two fields lookups use; returns a table object on it.
    std::unique_ptr<TTable> MakePeople(const QStringList& names) {
        TTableDef d;
        d.TableName = QStringLiteral("QVPeople");
        d.Add(QStringLiteral("MEMBERID"), TFieldType::AutoInc)
            .Add(QStringLiteral("FULLNAME"), TFieldType::String, 50);
        d.AddIndex(QString(), QStringLiteral("MEMBERID"), ixPrimary);
        d.Minor = 7;
        m_db->CreateTable(d);
        for (const QString& n : names)
            m_db->ExecQuery(QStringLiteral("INSERT INTO QVPeople (FULLNAME) VALUES (?)"), {n});
        return std::make_unique<TTable>(*m_db, QStringLiteral("QVPeople"));
    }

    // Creates the older layout at its version, fills it through SQL with rows given as
    // column lists, and returns the layout for later comparison.
    void MakeOlder(const TTableDef& older, const QString& columns, const QVector<QVariantList>& rows) {
        m_db->CreateTable(older);
        QStringList marks;
        for (int i = 0; i < columns.split(QLatin1Char(',')).size(); ++i)
            marks << QStringLiteral("?");
        for (const QVariantList& row : rows)
            m_db->ExecQuery(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(older.TableName, columns, marks.join(QLatin1Char(','))),
                            row);
    }

    QString Version(const QString& table) {
        int major = 0, minor = 0;
        if (!m_db->ReadVersion(table, major, minor))
            return QString();
        return QStringLiteral("%1.%2").arg(major).arg(minor);
    }
    QStringList FieldNames(const QString& table) {
        QStringList names;
        for (const TFieldDef& f : m_db->ReadTableDef(table).Fields)
            names << f.Name;
        return names;
    }
    QStringList IndexNames(const QString& table) {
        QStringList names;
        for (const TIndexDef& i : m_db->ReadTableDef(table).Indexes)
            names << (i.IsPrimary() ? QStringLiteral("(primary)") : i.Name + QLatin1Char(':') + i.Fields);
        return names;
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<TDatabase> m_db;
    int m_run = 0;
};

// An older layout: fields in order, as "NAME:Type[:size]".
inline TTableDef OlderLayout(const QString& table, int major, int minor, const QStringList& fields,
                             const QString& primary) {
    TTableDef d;
    d.TableName = table;
    for (const QString& f : fields) {
        const QStringList p = f.split(QLatin1Char(':'));
        TFieldType type = TFieldType::String;
        FieldTypeFromName(p.value(1), type);
        d.Add(p[0], type, p.value(2).toInt());
    }
    d.AddIndex(QString(), primary, ixPrimary);
    d.Major = major;
    d.Minor = minor;
    return d;
}

// The audit stamps of a table object with the stamping rules: a new row gets both users and
// the time added, a later change (by the next user) only the changed ones; a plain table
// object on the same table writes no stamps. values: what is written into field each time.
inline void CheckAuditStamps(TTable& t, int& currentUser, const QString& field, const QStringList& values) {
    const int first = currentUser;
    t.Insert();
    t.FieldByName(field)->SetValue(values.value(0));
    t.Post();
    QCOMPARE(t.FieldByName(QStringLiteral("ADDEDBY"))->AsInteger(), first);
    QCOMPARE(t.FieldByName(QStringLiteral("CHANGEDBY"))->AsInteger(), first);
    const QDateTime added = t.FieldByName(QStringLiteral("ADDED"))->AsDateTime();
    QVERIFY(added.isValid());
    QVERIFY(qAbs(added.secsTo(QDateTime::currentDateTime())) < 60);
    currentUser = first + 1;
    t.Edit();
    t.FieldByName(field)->SetValue(values.value(1));
    t.Post();
    QCOMPARE(t.FieldByName(QStringLiteral("ADDEDBY"))->AsInteger(), first);
    QCOMPARE(t.FieldByName(QStringLiteral("ADDED"))->AsDateTime(), added);
    QCOMPARE(t.FieldByName(QStringLiteral("CHANGEDBY"))->AsInteger(), first + 1);

    // Rows written by SQL or through a plain table object carry no stamps.
    TTable plain(t.Database(), t.TableName());
    plain.Open();
    plain.Insert();
    plain.FieldByName(field)->SetValue(values.value(2));
    plain.Post();
    QVERIFY(plain.FieldByName(QStringLiteral("ADDEDBY"))->IsNull());
    QVERIFY(plain.FieldByName(QStringLiteral("CHANGED"))->IsNull());
    QVERIFY(plain.FieldByName(QStringLiteral("CHANGEDBY"))->IsNull());
}
