// People Manager benchmark: on the large congregation (50,000 people) the window is opened,
// moved through with each page shown, searched with Find and Search, and browsed with all
// records loaded, the way a user does it (offscreen when there is no display).
#include "BenchLarge.h"
#include "BenchTable.h"

#include "app/QVManagers.h"
#include "core/model/TTable.h"
#include "core/ui/TMainForm.h"
#include "people/ui/TPeopleManager.h"
#include "shared/model/TdmFilters.h"
#include "shared/ui/TBrowseForm.h"
#include "shared/ui/TFindForm.h"

#include <QApplication>
#include <QComboBox>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>

using bench::ms;

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large).
    const QStringList args = QCoreApplication::arguments();
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    g.CurrentUserIsAdmin = true;
    TdmFilters filters(g);
    TMainForm main(g, messages, dataset, db);
    main.SetManagerKinds(ManagerKinds());
    main.FiltersDatabase = [&]() { return &filters.Database(); };
    const int people = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();

    BenchTable table;
    QElapsedTimer timer;
    timer.start();
    auto* manager = qobject_cast<TPeopleManager*>(main.OpenManager(4));
    QApplication::processEvents();
    const double openMs = ms(timer);
    if (!manager) {
        std::fprintf(stderr, "The People Manager did not open.\n");
        return 2;
    }
    table.AtMost(QStringLiteral("open the People Manager (%1 people)").arg(people), openMs,
                 QStringLiteral("ms"), 1000);
    TTable& register_ = *manager->MainDataSet();

    // Next, with each page in turn on screen (the shown page follows every person).
    const struct {
        TPersonPages::TPage page;
        const char* name;
    } pages[] = {{TPersonPages::Person, "Person"},
                 {TPersonPages::Household, "Household"},
                 {TPersonPages::SmallGroups, "Small Groups"},
                 {TPersonPages::Activities, "Activities"},
                 {TPersonPages::Equipping, "Equipping"},
                 {TPersonPages::PastoralCare, "Pastoral Care"},
                 {TPersonPages::Photos, "Photos"}};
    for (const auto& p : pages) {
        manager->pcPages->setCurrentIndex(p.page);
        manager->First();
        QApplication::processEvents();
        double slowest = 0;
        const double mean = bench::perCallMs(300, [&](int) {
            QElapsedTimer one;
            one.start();
            manager->Next();
            QApplication::processEvents();
            slowest = std::max(slowest, ms(one));
        });
        table.AtMost(QStringLiteral("Next person, %1 page shown (mean; slowest %2 ms)")
                         .arg(QLatin1String(p.name))
                         .arg(slowest, 0, 'f', 1),
                     mean, QStringLiteral("ms"), 20);
    }
    manager->pcPages->setCurrentIndex(TPersonPages::Person);

    // Find by name: the dialog over the Name order, a name typed, OK.
    QRandomGenerator rng(5);
    const int fullName = register_.FieldByName(QStringLiteral("FULLNAME"))->Index();
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << register_.ValueAt(int(rng.bounded(people)), fullName).toString().left(8);
    const double findMs = bench::perCallMs(50, [&](int i) {
        TFindForm find(register_, manager);
        find.TextBox()->setEditText(names[i]);
        find.Apply();
        QApplication::processEvents();
    });
    table.AtMost(QStringLiteral("Find by name"), findMs, QStringLiteral("ms"), 50);

    // Search for a text only the last person in the order has, starting at the first.
    register_.Last();
    const int last = register_[QStringLiteral("MEMBERID")].AsInteger();
    db.ExecQuery(QStringLiteral(
                     "UPDATE QVPeople SET VISITNOTES = 'Asked about the Qwertyuiop fund' WHERE MEMBERID = ?"),
                 {last});
    manager->First();
    timer.restart();
    const bool found = manager->SearchFor(QStringLiteral("qwertyuiop"));
    const double searchMs = ms(timer);
    if (!found || register_[QStringLiteral("MEMBERID")].AsInteger() != last)
        std::fprintf(stderr, "Search did not find the last person.\n");
    table.AtMost(QStringLiteral("Search finding the last person"), searchMs, QStringLiteral("ms"), 1000);

    // Browse with every record loaded (sortable by any column).
    timer.restart();
    manager->Browse();
    QApplication::processEvents();
    const double browseMs = ms(timer);
    const int rows = manager->BrowseWindow() ? manager->BrowseWindow()->Grid()->model()->rowCount() : 0;
    table.AtMost(QStringLiteral("Browse, all records loaded (%1 rows)").arg(rows), browseMs,
                 QStringLiteral("ms"), 2000);
    // Then a click on the Last Name heading sorts every row by it.
    if (TBrowseForm* browse = manager->BrowseWindow()) {
        QAbstractItemModel* model = browse->Grid()->model();
        int section = -1;
        for (int c = 0; c < model->columnCount(); ++c)
            if (model->headerData(c, Qt::Horizontal).toString() == QLatin1String("Last Name"))
                section = c;
        timer.restart();
        browse->Grid()->sortByColumn(section, Qt::AscendingOrder);
        QApplication::processEvents();
        table.AtMost(QStringLiteral("  then sorted by Last Name"), ms(timer), QStringLiteral("ms"), 2000);
    }

    main.RememberManagers();
    return table.Print();
}
