// Login benchmark: a login refused for a user name nobody has must take as long as one refused
// for a known user with a wrong password, so that the time a refusal takes does not tell which
// user names exist. Both are timed in turn, many times, on a new dataset's users table.
#include "BenchTable.h"

#include "core/model/QVSettings.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TdmDatabase.h"
#include "core/model/TdmUsers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

using bench::ms;

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    TQVGlobals g;
    TRecordedMessages messages;
    InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
    InitFolders(g, messages, home.filePath(QStringLiteral("share")), home.filePath(QStringLiteral("docs")));
    g.CurrentDataset = home.filePath(QStringLiteral("dataset"));
    QDir().mkpath(g.CurrentDataset);
    TdmDatabase db;
    db.OpenDataset(g.CurrentDataset);
    // A new users table: ADMIN, with the initial password.
    TdmUsers users(db, g);

    const QString wrong = g.Settings.InitialPassword + QStringLiteral("x");
    bool refused = true;
    const auto login = [&](const QString& name) {
        QElapsedTimer t;
        t.start();
        refused = !users.Login(name, wrong) && refused;
        return ms(t);
    };
    // In turn, so that a busy moment of the machine falls on both alike; the medians.
    constexpr int rounds = 15;
    const bench::TCompared times = bench::alternate(
        rounds, [&] { return login(QStringLiteral("NOBODY")); },
        [&] { return login(QStringLiteral("ADMIN")); });
    const bool accepted = users.Login(QStringLiteral("ADMIN"), g.Settings.InitialPassword);

    BenchTable table;
    table.Info(QStringLiteral("login refused: known user, wrong password"), times.Raw, QStringLiteral("ms"));
    table.Info(QStringLiteral("login refused: unknown user"), times.Program, QStringLiteral("ms"));
    // Alike within a tenth: the password check is the whole of the time either way (a tenth of a
    // second or more), the rest is one small query.
    const double ratio = times.Raw > 0 ? times.Program / times.Raw : 0;
    table.Add(QStringLiteral("  unknown user's time against the known user's"), ratio, QStringLiteral("x"),
              QStringLiteral("0.9 to 1.1 x"), refused && accepted && ratio > 0.9 && ratio < 1.1);
    return table.Print();
}
