// People Manager benchmark: on the large congregation (50,000 people) the program is started
// with it as the current dataset, the People Manager is opened, moved through with each page
// shown, searched with Find and Search, and browsed with all records loaded, the way a user does
// it (offscreen when there is no display). The start and the opening of the manager are measured
// in processes of their own, as a user starting the program waits for them; the manager also on
// a copy of the congregation grown to 200,000 people.
#include "BenchLarge.h"
#include "BenchTable.h"

#include "app/QVPersonPages.h"
#include "app/TStartUp.h"
#include "core/model/TVersionCheck.h"
#include "core/ui/TLoginForm.h"
#include "core/ui/TMainForm.h"
#include "core/ui/TSplashForm.h"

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
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <unistd.h>

using bench::ms;

namespace {

// The People Manager made, started and shown in a window of its own, as large as the program
// opens it; null when it did not start. Returns once the window with its first person is painted.
std::unique_ptr<TPeopleManager> showPeopleManager(TQVGlobals& g, TUserMessages& messages,
                                                  TQVDataset& dataset) {
    auto manager = std::make_unique<TPeopleManager>(g, messages, dataset, &NewPersonPageTables);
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

// The figures a child printed last as "name value name value ..."; empty when it failed.
QHash<QString, double> runChild(const QString& mode, const QString& folder) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {mode, folder});
    child.waitForFinished(-1);
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    QHash<QString, double> figures;
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return figures;
    const QStringList words = lines.last().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < words.size(); i += 2)
        figures.insert(words[i], words[i + 1].toDouble());
    return figures;
}

// Opening measured in a process of its own; a negative value when it failed.
double openInChild(const QString& folder) {
    return runChild(QStringLiteral("--open"), folder).value(QStringLiteral("open"), -1);
}

// Watches the program start as a user sees it: the main window shown, then the login, answered at
// once with the initial password (the time a user takes to type is not the program's), then the
// main window painted with the dataset open. Prints "start S login L open O" (milliseconds: from
// the start to the main window shown, from then to the login shown, from OK to the dataset shown)
// and ends the program's message loop.
class TStartWatch : public QObject {
public:
    explicit TStartWatch(QString password) : m_password(std::move(password)) {
        m_clock.start();
        // Checked as soon as the program is idle: after the dataset opened, the window updates.
        connect(&m_poll, &QTimer::timeout, this, &TStartWatch::poll);
        m_poll.start(0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* mainForm = qobject_cast<TMainForm*>(watched); mainForm && !m_main) {
            m_main = mainForm;
            m_shownAt = ms(m_clock);
        } else if (auto* login = qobject_cast<TLoginForm*>(watched); login && m_loginAt < 0) {
            m_loginAt = ms(m_clock);
            QTimer::singleShot(0, login, [this, login] {
                login->findChild<QLineEdit*>(QStringLiteral("edPassword"))->setText(m_password);
                m_okAt = ms(m_clock);
                login->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto* box = qobject_cast<QMessageBox*>(watched)) {
            // Nobody is there to answer it: the start failed.
            std::fprintf(stderr, "The program said: %s\n", qPrintable(box->text()));
            std::fflush(stderr);
            _exit(3);
        }
        return false;
    }

private:
    void poll() {
        if (!m_main || m_okAt < 0)
            return;
        const auto* dataset = m_main->findChild<QLabel*>(QStringLiteral("lblDataset"));
        if (!dataset || !TdmDatabase::FolderHoldsData(dataset->text()))
            return;
        m_main->repaint();
        const double openedAt = ms(m_clock);
        m_poll.stop();
        std::printf("start %.3f login %.3f open %.3f\n", m_shownAt, m_loginAt - m_shownAt, openedAt - m_okAt);
        std::fflush(stdout);
        QApplication::exit(0);
    }

    QString m_password;
    QElapsedTimer m_clock;
    QTimer m_poll;
    TMainForm* m_main = nullptr;
    double m_shownAt = -1;
    double m_loginAt = -1;
    double m_okAt = -1;
};

// The child: the program started as a user starts it (its splash, main window and login), the
// dataset in folder being the current one, as it is after working in it.
int startProgram(const QString& folder) {
    QString password;
    {
        TQVGlobals g;
        TRecordedMessages messages;
        InitProgramValues(g, QCoreApplication::applicationDirPath(), QDir::tempPath());
        InitFolders(g, messages);
        LoadSettings(g, messages);
        g.CurrentDataset = folder;
        g.Settings.ShowStartChoices = false;
        if (!SaveSettings(g, messages))
            return 2;
        // Checked for a new version today: the start asks no server.
        TVersionCheck(g, messages).SetLastVersionCheck(QDateTime::currentDateTime());
        password = g.Settings.InitialPassword;
    }
    TStartWatch watch(password);
    qApp->installEventFilter(&watch);
    // Nothing comes of a start that does not reach the dataset.
    QTimer::singleShot(120000, qApp, [] {
        std::fprintf(stderr, "The program did not show the dataset within two minutes.\n");
        _exit(3);
    });
    TStartUp startUp;
    return startUp.Run();
}

// Whether the rows of model stand in order by column, compared as the browse grid's sorting
// proxy compares them (its sort role, case and locale rules).
bool sortedBy(const QAbstractItemModel& model, int column, Qt::SortOrder order,
              const QSortFilterProxyModel& proxy) {
    const auto value = [&](int row) { return model.index(row, column).data(proxy.sortRole()); };
    const auto less = [&](const QVariant& a, const QVariant& b) {
        if (a.userType() == QMetaType::QString && b.userType() == QMetaType::QString)
            return (proxy.isSortLocaleAware()
                        ? QString::localeAwareCompare(a.toString(), b.toString())
                        : QString::compare(a.toString(), b.toString(), proxy.sortCaseSensitivity())) < 0;
        return QVariant::compare(a, b) == QPartialOrdering::Less;
    };
    const int rows = model.rowCount();
    if (rows < 2)
        return false;
    // Values that all compare alike (or none at all) are no order.
    const QVariant first = value(0), last = value(rows - 1);
    if (!(order == Qt::AscendingOrder ? less(first, last) : less(last, first)))
        return false;
    QVariant previous = first;
    for (int row = 1; row < rows; ++row) {
        const QVariant current = value(row);
        if (order == Qt::AscendingOrder ? less(current, previous) : less(previous, current))
            return false;
        previous = current;
    }
    return true;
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
    if (args.size() == 3 && args[1] == QLatin1String("--start"))
        return startProgram(args[2]);
    QTemporaryDir dir;
    const QString folder = bench::LargeFolder(args, dir);
    if (folder.isEmpty())
        return 2;

    BenchTable table;
    // What a user waits for at the start: the program started with the large congregation as its
    // dataset, three times; the medians. The splash stays up for a fixed time whatever the program
    // does meanwhile, so the start until the main window is shown is information; the goal is the
    // dataset's part: from the main window shown to the login, and from OK to the main window
    // showing the dataset.
    {
        QVector<double> starts, logins, opens;
        bool started = true;
        for (int run = 0; run < 3 && started; ++run) {
            const QHash<QString, double> f = runChild(QStringLiteral("--start"), folder);
            started = f.contains(QStringLiteral("open"));
            starts << f.value(QStringLiteral("start"));
            logins << f.value(QStringLiteral("login"));
            opens << f.value(QStringLiteral("open"));
        }
        const double toLogin = bench::median(logins);
        const double toShown = bench::median(opens);
        table.Info(QStringLiteral("start: the main window shown (the splash stays %1 ms)")
                       .arg(TSplashScreen::MinimumMs),
                   bench::median(starts), QStringLiteral("ms"));
        table.Add(QStringLiteral("open the large congregation at the start, shown"), toLogin + toShown,
                  QStringLiteral("ms"), QStringLiteral("< 1000 ms"), started && toLogin + toShown < 1000,
                  QStringLiteral("login shown %1 ms; OK to shown %2 ms")
                      .arg(toLogin, 0, 'f', 0)
                      .arg(toShown, 0, 'f', 0));
    }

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
    auto* pages = manager->findChild<QTabWidget*>(QStringLiteral("pcPages"));

    // Next, with each page in turn on screen (the shown page follows every person).
    const struct {
        TPersonPages::TPage page;
        const char* name;
    } shownPages[] = {{TPersonPages::Person, "Person"},
                      {TPersonPages::Household, "Household"},
                      {TPersonPages::SmallGroups, "Small Groups"},
                      {TPersonPages::Activities, "Activities"},
                      {TPersonPages::Equipping, "Equipping"},
                      {TPersonPages::PastoralCare, "Pastoral Care"},
                      {TPersonPages::Photos, "Photos"}};
    for (const auto& p : shownPages) {
        pages->setCurrentIndex(p.page);
        manager->First();
        QApplication::processEvents();
        double slowest = 0;
        int slowestMove = 0;
        // Each move must reach the next person.
        int moved = 0;
        const double mean = bench::perCallMs(300, [&](int i) {
            QElapsedTimer one;
            one.start();
            manager->Next();
            QApplication::processEvents();
            if (ms(one) > slowest) {
                slowest = ms(one);
                slowestMove = i + 1;
            }
            moved += register_.RecNo() == i + 2;
        });
        table.Add(QStringLiteral("Next person, %1 page: slowest (move %2; mean %3 ms)")
                      .arg(QLatin1String(p.name))
                      .arg(slowestMove)
                      .arg(mean, 0, 'f', 2),
                  slowest, QStringLiteral("ms"), QStringLiteral("< 20 ms"),
                  pages->currentIndex() == p.page && moved == 300 && slowest < 20);
    }
    pages->setCurrentIndex(TPersonPages::Person);

    // Find by name: the dialog over the Name order, a name typed, OK.
    QRandomGenerator rng(5);
    const int fullName = register_.FieldByName(QStringLiteral("FULLNAME"))->Index();
    QStringList names;
    for (int i = 0; i < 50; ++i)
        names << register_.ValueAt(int(rng.bounded(people)), fullName).toString().left(8);
    int namesFound = 0;
    const double findMs = bench::perCallMs(50, [&](int i) {
        TFindForm find(register_, manager);
        find.TextBox()->setEditText(names[i]);
        find.Apply();
        QApplication::processEvents();
        namesFound += register_.Field(fullName)->Value().toString().startsWith(names[i], Qt::CaseInsensitive);
    });
    // Every name typed is found.
    table.Add(QStringLiteral("Find by name (%1 of 50 found)").arg(namesFound), findMs, QStringLiteral("ms"),
              QStringLiteral("< 50 ms"), namesFound == 50 && findMs < 50);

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
    table.Add(QStringLiteral("Browse, all records loaded (%1 rows)").arg(rows), browseMs,
              QStringLiteral("ms"), QStringLiteral("< 2000 ms"), rows == people && browseMs < 2000);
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
        const double sortMs = ms(timer);
        // A heading not found sorts nothing: the goal fails, as it does when a row is out of order.
        const bool sorted = section >= 0 && model->rowCount() == rows &&
                            sortedBy(*model, section, Qt::AscendingOrder, *browse->Proxy());
        table.Add(QStringLiteral("  then sorted by Last Name%1")
                      .arg(sorted ? QString() : QStringLiteral(" (NOT SORTED)")),
                  sortMs, QStringLiteral("ms"), QStringLiteral("< 2000 ms"), sorted && sortMs < 2000);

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
        const bool readSorted =
            section >= 0 && sortedBy(*shown, section, Qt::DescendingOrder, *browse->Proxy());
        table.Add(QStringLiteral("Browse without loading all, %1 rows read, sorted by Last Name%2")
                      .arg(shown->rowCount())
                      .arg(readSorted ? QString() : QStringLiteral(" (NOT SORTED)")),
                  readSortMs, QStringLiteral("ms"), QStringLiteral("< 2000 ms"),
                  readSorted && readSortMs < 2000 && shown->rowCount() == rows);
    }

    return table.Print();
}
