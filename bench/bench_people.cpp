// People Manager benchmark: on the large congregation (50,000 people) the window is opened,
// moved through with each page shown, searched with Find and Search, and browsed with all
// records loaded, the way a user does it (offscreen when there is no display). Opening is
// measured in a process of its own, as a user starting the program waits for it, on the large
// congregation and on a copy of it grown to 200,000 people.
#include "BenchLarge.h"
#include "BenchTable.h"

#include "core/model/TDatabase.h"
#include "core/model/TTable.h"
#include "core/model/TTableModel.h"
#include "people/ui/TPeopleManager.h"
#include "shared/model/TBrowseGroups.h"
#include "shared/model/TBrowseProxy.h"
#include "shared/ui/TBrowseForm.h"
#include "shared/ui/TFindForm.h"

#include <QApplication>
#include <QComboBox>
#include <QProcess>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>

using bench::ms;

namespace {

// The People Manager made, started and shown in a window of its own, as large as the program
// opens it; null when it did not start. Returns once the window with its first person is painted.
std::unique_ptr<TPeopleManager> showPeopleManager(TQVGlobals& g, TUserMessages& messages,
                                                  TQVDataset& dataset) {
    auto manager = std::make_unique<TPeopleManager>(g, messages, dataset);
    if (!manager->Start())
        return nullptr;
    manager->resize(1000, 700);
    manager->show();
    // Shown and painted: the paint events of the new window run in these passes.
    QApplication::processEvents();
    manager->repaint();
    QApplication::processEvents();
    return manager;
}

// The child: opens the dataset in folder as the program does, then the People Manager, and
// prints the milliseconds until the window with its first person is painted.
int openOnly(const QString& folder) {
    QTemporaryDir home;
    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    g.CurrentUserIsAdmin = true;
    QElapsedTimer timer;
    timer.start();
    const auto manager = showPeopleManager(g, messages, dataset);
    if (!manager)
        return 2;
    std::printf("open %.3f\n", ms(timer));
    return 0;
}

// Opening measured in a process of its own; a negative value when it failed.
double openInChild(const QString& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), folder});
    child.waitForFinished(-1);
    const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
    const int at = out.lastIndexOf(QLatin1String("open "));
    if (child.exitCode() != 0 || at < 0)
        return -1;
    return out.mid(at + 5).toDouble();
}

// A copy of the dataset in folder with its people repeated until there are at least rows of
// them (their households and everything else as they are); empty when that failed.
QString grownCopy(const QString& folder, const QTemporaryDir& scratch, int rows) {
    const QString target = bench::WorkingCopy(folder, scratch, QStringLiteral("Grown"));
    if (target.isEmpty())
        return QString();
    try {
        TDatabase db(QStringLiteral("grow"));
        db.OpenFile(TdmDatabase::DatabaseFileName(target));
        QStringList columns;
        for (const TFieldDef& f : db.ReadTableDef(QStringLiteral("QVPeople")).Fields)
            if (f.Name != QLatin1String("MEMBERID"))
                columns << TDatabase::QuoteName(f.Name);
        const QString list = columns.join(QStringLiteral(", "));
        TTransaction tx(db);
        while (db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt() < rows)
            db.ExecQuery(QStringLiteral("INSERT INTO QVPeople (%1) SELECT %1 FROM QVPeople").arg(list));
        tx.Commit();
    } catch (const EQvError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
        return QString();
    }
    return target;
}

} // namespace

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    bench::UsePrivateHome(home);
    QApplication app(argc, argv);
    // "--dataset <folder>" measures a large dataset made before (by qvgen --size large).
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--open"))
        return openOnly(args[2]);
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    BenchTable table;
    // What a user waits for: the People Manager opened until its first person is painted.
    const double openLarge = openInChild(folder);
    const QString grown = grownCopy(folder, dir, 200000);
    const double openGrown = grown.isEmpty() ? -1 : openInChild(grown);

    TQVGlobals g;
    TRecordedMessages messages;
    bench::LoadProgramValues(g, messages, home, folder);
    TdmDatabase db;
    TQVDataset dataset(g, messages, db);
    if (!bench::OpenDataset(dataset, messages))
        return 2;
    g.CurrentUserIsAdmin = true;
    const int people = db.ScalarQuery(QStringLiteral("SELECT count(*) FROM QVPeople")).toInt();

    for (const auto& [what, value] :
         {std::pair{QStringLiteral("open the People Manager, shown (%1 people)").arg(people), openLarge},
          std::pair{QStringLiteral("open the People Manager, shown (200,000 people)"), openGrown}})
        table.Add(what, value, QStringLiteral("ms"), QStringLiteral("< 1000 ms"), value >= 0 && value < 1000);

    QElapsedTimer timer;
    const auto owned = showPeopleManager(g, messages, dataset);
    TPeopleManager* manager = owned.get();
    if (!manager) {
        std::fprintf(stderr, "The People Manager did not open.\n");
        return 2;
    }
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
        int slowestMove = 0;
        const double mean = bench::perCallMs(300, [&](int i) {
            QElapsedTimer one;
            one.start();
            manager->Next();
            QApplication::processEvents();
            if (ms(one) > slowest) {
                slowest = ms(one);
                slowestMove = i + 1;
            }
        });
        table.AtMost(QStringLiteral("Next person, %1 page: slowest (move %2; mean %3 ms)")
                         .arg(QLatin1String(p.name))
                         .arg(slowestMove)
                         .arg(mean, 0, 'f', 2),
                     slowest, QStringLiteral("ms"), 20);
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
    // A search that does not end on that person fails its goal whatever its time.
    const bool foundLast = found && register_[QStringLiteral("MEMBERID")].AsInteger() == last;
    table.Add(QStringLiteral("Search finding the last of %1 people%2")
                  .arg(people)
                  .arg(foundLast ? QString() : QStringLiteral(" (NOT FOUND)")),
              searchMs, QStringLiteral("ms"), QStringLiteral("< 300 ms"), foundLast && searchMs < 300);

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

        // The Last Name heading's drop-down filled, and a name chosen in it.
        TBrowseProxy* proxy = browse->Proxy();
        const int lastName =
            browse->Model()->ColumnOfField(register_.FieldByName(QStringLiteral("LASTNAME"))->Index());
        timer.restart();
        const QStringList values = proxy->ColumnValues(lastName);
        proxy->SetColumnFilter(lastName, values.value(values.size() / 2));
        QApplication::processEvents();
        const double filterMs = ms(timer);
        table.Add(QStringLiteral("  then filtered by a last name (%1 values offered, %2 rows shown)")
                      .arg(values.size())
                      .arg(model->rowCount()),
                  filterMs, QStringLiteral("ms"), QStringLiteral("< 2000 ms"),
                  filterMs < 2000 && model->rowCount() > 0 && model->rowCount() < rows);

        // The filter cleared, the Last Name heading dragged onto the rows: a closed group per
        // name, then every group opened.
        proxy->SetColumnFilter(lastName, QString());
        timer.restart();
        browse->GroupBy(lastName);
        QApplication::processEvents();
        const double groupMs = ms(timer);
        TBrowseGroups* groups = browse->Groups();
        const int groupRows = browse->Grid()->model()->rowCount();
        table.Add(QStringLiteral("  then grouped by Last Name (%1 lines shown for %2 people)")
                      .arg(groupRows)
                      .arg(groups->RecordCount()),
                  groupMs, QStringLiteral("ms"), QStringLiteral("< 2000 ms"),
                  groupMs < 2000 && groupRows > 1 && groups->RecordCount() == rows);
        timer.restart();
        groups->ExpandAll(true);
        QApplication::processEvents();
        const double expandMs = ms(timer);
        table.Add(QStringLiteral("  then every group opened (%1 lines)").arg(groups->rowCount()), expandMs,
                  QStringLiteral("ms"), QStringLiteral("< 2000 ms"),
                  expandMs < 2000 && groups->rowCount() > rows);
        browse->Ungroup();

        // Load All Records up: the grid holds the rows read as it scrolls. All of them read, a
        // click on the heading sorts those.
        browse->SetLoadAllRecords(false);
        QAbstractItemModel* shown = browse->Grid()->model();
        browse->Model()->FetchUpTo(rows - 1);
        timer.restart();
        browse->Grid()->sortByColumn(section, Qt::DescendingOrder);
        QApplication::processEvents();
        const double readSortMs = ms(timer);
        table.Add(QStringLiteral("Browse without loading all, %1 rows read, sorted by Last Name")
                      .arg(shown->rowCount()),
                  readSortMs, QStringLiteral("ms"), QStringLiteral("< 2000 ms"),
                  readSortMs < 2000 && shown->rowCount() == rows);
    }

    return table.Print();
}
