/*
 * Displays the help pages in a window with a contents list, a word search and a page view. The
 * static functions manage one shared window, created when first needed, while the other methods
 * act on the window they are called for. Topics, list entries and search hits lead to openFile(),
 * which checks that the page exists and sets the browser's source. The browser's sourceChanged
 * signal then brings the contents list and title into line, so Back and Forward keep them in step
 * as well. m_searchWords carries the words of an opened hit to that handler and is cleared by
 * other ways of opening a page.
 */
#include "core/ui/THelpWindow.h"

#include "core/model/TSGlobal.h"
#include "core/model/TWebBrowser.h"
#include "core/ui/TMessageBoxes.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Empty means that no folder was set, and Folder() then falls back to the library's default.
QString& helpFolder() {
    static QString folder;
    return folder;
}

// The QPointer turns null when the window is deleted, so programWindow() can make a new one
// instead of using a dangling pointer.
QPointer<THelpWindow>& instance() {
    static QPointer<THelpWindow> window;
    return window;
}

// Closing the window merely hides it, as it is not set to delete itself. The next request finds
// the same window with its history and search results.
THelpWindow* programWindow() {
    if (!instance()) {
        instance() = new THelpWindow(THelpWindow::Folder());
        // The help window never keeps the program running once the main window is gone.
        instance()->setAttribute(Qt::WA_QuitOnClose, false);
    }
    return instance();
}

} // namespace

THelpWindow::THelpWindow(const QString& folder, QWidget* parent)
    : QWidget(parent, Qt::Window), m_library(folder) {
    setObjectName(QStringLiteral("THelpWindow"));
    setWindowTitle(tr("Quorvel Help"));
    AdjustFormFont(this);
    resize(980, 720);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The icon comes from the desktop theme, with the style's own arrow as fallback where the
    // theme has none.
    m_back = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-previous"), style()->standardIcon(QStyle::SP_ArrowBack)),
        tr("Back"));
    m_back->setObjectName(QStringLiteral("acBack"));
    m_back->setShortcut(QKeySequence::Back);
    m_forward = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-next"), style()->standardIcon(QStyle::SP_ArrowForward)),
        tr("Forward"));
    m_forward->setObjectName(QStringLiteral("acForward"));
    m_forward->setShortcut(QKeySequence::Forward);
    m_home = bar->addAction(
        QIcon::fromTheme(QStringLiteral("go-home"), style()->standardIcon(QStyle::SP_DirHomeIcon)),
        tr("Contents"));
    m_home->setObjectName(QStringLiteral("acHome"));
    layout->addWidget(bar);

    auto* splitter = new QSplitter(this);
    m_tabs = new QTabWidget(splitter);
    m_contents = new QListWidget(m_tabs);
    m_contents->setObjectName(QStringLiteral("lstContents"));
    for (const THelpLibrary::TPage& page : m_library.Pages()) {
        auto* item = new QListWidgetItem(page.Title, m_contents);
        // The visible text is the title, so the file name travels with the item for openFile() and
        // for finding the row of the current page.
        item->setData(Qt::UserRole, page.FileName);
    }
    m_tabs->addTab(m_contents, tr("Contents"));

    auto* searchPage = new QWidget(m_tabs);
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* searchRow = new QHBoxLayout;
    m_searchEdit = new QLineEdit(searchPage);
    m_searchEdit->setObjectName(QStringLiteral("edSearch"));
    m_searchEdit->setPlaceholderText(tr("Words to find"));
    auto* find = new QPushButton(tr("&Find"), searchPage);
    find->setObjectName(QStringLiteral("btnFind"));
    searchRow->addWidget(m_searchEdit, 1);
    searchRow->addWidget(find);
    searchLayout->addLayout(searchRow);
    m_results = new QListWidget(searchPage);
    m_results->setObjectName(QStringLiteral("lstResults"));
    searchLayout->addWidget(m_results, 1);
    m_tabs->addTab(searchPage, tr("Search"));

    m_browser = new QTextBrowser(splitter);
    m_browser->setObjectName(QStringLiteral("Browser"));
    // Links are followed here: pages of the help open in the window, web addresses go to the
    // browser; nothing a page links to is ever run.
    m_browser->setOpenLinks(false);
    // Relative names inside the pages, such as images, are looked up in the help folder.
    m_browser->setSearchPaths({folder});
    splitter->addWidget(m_tabs);
    splitter->addWidget(m_browser);
    // Extra width goes to the page, while the list keeps its size when the window grows.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({240, 740});
    layout->addWidget(splitter, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(m_status);

    connect(m_back, &QAction::triggered, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QAction::triggered, m_browser, &QTextBrowser::forward);
    connect(m_home, &QAction::triggered, this, &THelpWindow::OpenContents);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);
    // The browser reports availability when it changes, so both actions need their starting state
    // set here.
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
        const QString page = QFileInfo(url.toLocalFile()).fileName();
        for (int i = 0; i < m_contents->count(); ++i)
            if (m_contents->item(i)->data(Qt::UserRole).toString() == page) {
                // Without the blocker, selecting the row would fire currentItemChanged, which
                // clears the search words and opens the page again without its section. A topic
                // opened at a heading would then lose that heading.
                const QSignalBlocker block(m_contents);
                m_contents->setCurrentRow(i);
            }
        setWindowTitle(tr("Quorvel Help") + QStringLiteral(" - ") + m_browser->documentTitle());
        // The words searched for are shown where they first occur on the page.
        if (!m_searchWords.isEmpty())
            m_browser->find(m_searchWords.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty));
    });
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // A link may be relative to the page shown, so it is made absolute before its scheme is
        // tested. toLocalFile() leaves out the fragment, so a link such as "page.html#part" still
        // passes the ending test and keeps its target. A link that fits neither branch is ignored.
        const QUrl url = m_browser->source().resolved(link);
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) {
            if (!TWebBrowser::Open(url.toString()))
                TMessageBoxes(this).ShowError(tr("No web browser installed!"));
        } else if (url.isLocalFile() && url.toLocalFile().endsWith(QLatin1String(".html"))) {
            m_searchWords.clear();
            m_browser->setSource(url);
        }
    });
    connect(m_contents, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // The current item is null when the list loses its selection, and there is no page to open
        // then.
        if (item) {
            m_searchWords.clear();
            openFile(item->data(Qt::UserRole).toString());
        }
    });
    auto runSearch = [this]() { Search(m_searchEdit->text()); };
    connect(m_searchEdit, &QLineEdit::returnPressed, this, runSearch);
    connect(find, &QPushButton::clicked, this, runSearch);
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The words must be in place before openFile(), because the sourceChanged handler reads
        // them while the page is being set.
        m_searchWords = m_searchEdit->text().simplified();
        openFile(item->data(Qt::UserRole).toString());
    });
    // Forwards a click as an activation, so one click opens a hit even on desktops that activate
    // items by double click.
    connect(m_results, &QListWidget::itemClicked, m_results, &QListWidget::itemActivated);
    // Comes last, as it needs the browser, the status label and the connections made above.
    OpenContents();
}

// A window takes its folder when constructed, so the existing one is deleted and the next request
// builds another with the new pages. Pointers obtained earlier from Instance() or ShowTopic() are
// invalid after this; deleting a null pointer does nothing.
void THelpWindow::SetFolder(const QString& folder) {
    helpFolder() = folder;
    delete instance();
}

QString THelpWindow::Folder() {
    return helpFolder().isEmpty() ? THelpLibrary::DefaultFolder() : helpFolder();
}

THelpWindow* THelpWindow::Instance() {
    return instance();
}

void THelpWindow::present() {
    // Over a modal dialog the help window must be modal too, or it could not be used until
    // the dialog closes; from anywhere else it stays beside the program's windows.
    QWidget* modal = QApplication::activeModalWidget();
    const Qt::WindowModality wanted = modal && modal != this ? Qt::ApplicationModal : Qt::NonModal;
    // Qt ignores a change of modality on a visible window until it is hidden and shown again. The
    // comparison avoids that flicker when nothing changes: a second Help click over the same kind
    // of window just raises it.
    if (windowModality() != wanted) {
        hide();
        setWindowModality(wanted);
    }
    show();
    raise();
    activateWindow();
}

THelpWindow* THelpWindow::ShowTopic(int topic, const QString& section) {
    THelpWindow* w = programWindow();
    w->OpenTopic(topic, section);
    w->present();
    return w;
}

THelpWindow* THelpWindow::ShowContents() {
    THelpWindow* w = programWindow();
    w->OpenContents();
    w->present();
    return w;
}

void THelpWindow::openFile(const QString& fileName, const QString& section) {
    const QString path = JoinPath(m_library.Folder(), fileName);
    // For a missing page the browser keeps what it shows, and its history stays as it was; the
    // status line alone tells the user.
    if (!QFileInfo(path).isFile()) {
        m_status->setText(
            tr("The help page %1 is missing; the program's help is not installed completely.").arg(fileName));
        return;
    }
    // Clears any older message, so a caller with something to report must set the status after
    // this method returns.
    m_status->clear();
    QUrl page = QUrl::fromLocalFile(path);
    // The fragment makes the browser scroll to the heading with that id.
    if (!section.isEmpty())
        page.setFragment(section);
    m_browser->setSource(page);
}

void THelpWindow::OpenTopic(int topic, const QString& section) {
    // A window without a topic of its own gets the contents.
    if (topic == 0) {
        OpenContents();
        return;
    }
    const QString file = m_library.TopicFile(topic);
    m_searchWords.clear();
    if (file.isEmpty()) {
        openFile(QLatin1String(THelpLibrary::ContentsPage));
        // Set after openFile(), which would otherwise clear it. Topic 0 returned earlier and so
        // gets the contents without this message.
        m_status->setText(
            tr("There is no help page for topic %1; the contents are shown instead.").arg(topic));
        return;
    }
    // openFile() adds the library's folder itself, so it is given the bare name.
    openFile(QFileInfo(file).fileName(), section);
}

void THelpWindow::OpenContents() {
    m_searchWords.clear();
    openFile(QLatin1String(THelpLibrary::ContentsPage));
}

void THelpWindow::Search(const QString& words) {
    // Index 1 is the Search tab, the second one added in the constructor; changing the tab order
    // means changing this number.
    m_tabs->setCurrentIndex(1);
    // A search started by code must fill the field too, since opening a hit takes its words from
    // there.
    m_searchEdit->setText(words);
    m_results->clear();
    const QVector<THelpLibrary::THit> hits = m_library.Search(words);
    for (const THelpLibrary::THit& hit : hits) {
        auto* item = new QListWidgetItem(hit.Title, m_results);
        item->setData(Qt::UserRole, hit.FileName);
    }
    m_status->setText(hits.isEmpty() ? tr("No page holds all of these words.")
                                     : tr("%n page(s) found.", nullptr, static_cast<int>(hits.size())));
}

QString THelpWindow::CurrentPage() const {
    // Folder and fragment are both dropped: a source ending in "help/page.html#part" gives
    // "page.html".
    return QFileInfo(m_browser->source().toLocalFile()).fileName();
}
