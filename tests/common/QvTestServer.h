#pragma once

#include "core/model/TPgEngine.h"
#include "core/model/TServerLocation.h"

#include <QString>
#include <QStringList>
#include <QtTest>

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
};

} // namespace qvtest
