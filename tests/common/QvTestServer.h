#pragma once

#include "core/model/TDatabase.h"
#include "core/model/TPgEngine.h"
#include "core/model/TServerLocation.h"
#include "core/model/TdmDatabase.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

// The database server of the tests: the one scripts/test starts, named by QV_TEST_PG
// ("host=<socket folder> port=... user=... dbname=..."). Cases on the server skip without it.
namespace qvtest {

class TTestServer {
public:
    static QString Connection() { return qEnvironmentVariable("QV_TEST_PG"); }
    static bool Available() { return !Connection().isEmpty(); }
    static constexpr const char* Missing =
        "No database server for the tests: scripts/test starts one and sets QV_TEST_PG.";

    // A new, empty database of that name (an older one of the name is dropped); returns the
    // connection text that reaches it.
    static QString NewDatabase(const QString& name) {
        TPgEngine admin(Connection());
        admin.Prepare(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name))->Step();
        admin.Prepare(QStringLiteral("CREATE DATABASE %1").arg(name))->Step();
        return Connected(name);
    }
    static QString Connected(const QString& name) { return Connection() + QStringLiteral(" dbname=") + name; }
    // The same database as a location a dataset's settings name.
    static TServerLocation Location(const QString& name) {
        TServerLocation l;
        for (const QString& part : Connection().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            const QString value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host"))
                l.Host = value;
            else if (key == QLatin1String("port"))
                l.Port = value.toInt();
            else if (key == QLatin1String("user"))
                l.User = value;
        }
        l.Database = name;
        return l;
    }

    // The engine a test program that runs on each engine uses this time: the embedded one,
    // unless QV_TEST_ENGINE says "postgresql" (ctest runs such programs a second time so, as
    // <name>_server).
    static bool EngineIsServer() {
        return qEnvironmentVariable("QV_TEST_ENGINE") == QLatin1String("postgresql");
    }
    // Asked for the server without one, the whole run is skipped: exit status 77, which ctest
    // counts as skipped.
    static void SkipRunWithoutServer() {
        if (EngineIsServer() && !Available()) {
            std::printf("SKIP: %s\n", Missing);
            std::exit(77);
        }
    }
    // A database of this test program's own on the server (programs run side by side), fresh.
    static QString NewOwnDatabase(const QString& name) { return NewDatabase(OwnName(name)); }
    static QString OwnName(const QString& name) {
        return (QCoreApplication::applicationName() + QLatin1Char('_') + name).toLower().left(60);
    }
    // A fresh, empty database on the engine of this run: a new file in the folder, or a new
    // database on the server.
    static void OpenFresh(TDatabase& db, const QString& folder, const QString& name) {
        if (EngineIsServer())
            db.OpenServer(NewOwnDatabase(name));
        else
            db.OpenFile(folder + QLatin1Char('/') + name + QStringLiteral(".db"));
    }
    // A dataset in the folder on the engine of this run; on the server in a database of the
    // name, new unless again (a second workstation opening the same dataset).
    static void OpenDataset(TdmDatabase& db, const QString& folder, const QString& name, bool again = false) {
        if (!EngineIsServer()) {
            db.OpenDataset(folder);
            return;
        }
        if (!again)
            NewOwnDatabase(name);
        db.OpenServerDataset(folder, Location(OwnName(name)));
    }
    // Another connection to what that dataset holds, for reading only: neither workstation's
    // own, which could answer from what it holds itself.
    static void OpenReader(TDatabase& db, const QString& folder, const QString& name) {
        if (EngineIsServer())
            db.OpenServer(Connected(OwnName(name)));
        else
            db.OpenFile(TdmDatabase::DatabaseFileName(folder), true);
    }
};

} // namespace qvtest
