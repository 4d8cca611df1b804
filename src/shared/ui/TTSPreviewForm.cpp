/*
 * Shows a generated report page by page in a main window, and prints it, saves it or replaces it
 * with one read from disk. Page and zoom commands, the two edit boxes and the one-key commands
 * pass their wish to the view through GotoPage and SetZoom, and the view's signals write the
 * result back into the boxes. The view therefore holds the current page and zoom; no copy is kept
 * here. Key presses reach handleKey through an event filter before the watched widget sees them.
 * Execute blocks in its own event loop until closeEvent reports an accepted close.
 */
#include "shared/ui/TTSPreviewForm.h"

#include "core/model/TQVGlobals.h"
#include "core/model/TRegistry.h"
#include "core/ui/TIQPlacement.h"
#include "core/ui/TMessageBoxes.h"
#include "shared/model/ReportFormats.h"
#include "shared/ui/TReportPageView.h"
#include "shared/ui/TReportPrinter.h"
#include "shared/ui/TTSSetupForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>
#include <QToolBar>

namespace {
const QString registryKey = QStringLiteral("PreviewForm");
} // namespace

// The document is borrowed and may be null: the title is then empty and PageCount gives 0. It has
// to outlive its use here, because printing and saving read it through the pointer.
TTSPreviewForm::TTSPreviewForm(TQVGlobals& globals, const ReportDocument* document, QWidget* parent)
    : QMainWindow(parent), m_globals(globals), m_document(document) {
    setWindowTitle(document ? document->Title : QString());
    // Closing must not delete the window: a caller may hold it on the stack, as the report dialog
    // does, and code that runs after close() still uses its members.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(900, 700);
    ScrollBox1 = new TReportPageView(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    setCentralWidget(ScrollBox1);
    // Needs ScrollBox1, whose context menu it fills, and creates PageEdit and ZoomEdit, which the
    // event filter loop below uses, so it has to stay between the two.
    createCommands();
    m_placement = new TIQPlacement(this, globals.RegistryRoot, globals.RegistryRoot + registryKey);

    connect(ScrollBox1, &TReportPageView::PageChanged, this, &TTSPreviewForm::pageChanged);
    connect(ScrollBox1, &TReportPageView::ZoomChanged, this, &TTSPreviewForm::zoomChanged);
    for (QObject* o :
         {static_cast<QObject*>(this), static_cast<QObject*>(PageEdit), static_cast<QObject*>(ZoomEdit),
          static_cast<QObject*>(ScrollBox1), static_cast<QObject*>(ScrollBox1->viewport())})
        o->installEventFilter(this);
    // Set after the signals are connected, so a page or zoom change caused by the new document
    // reaches the boxes; the two calls after it fill them even when the view sends no signal.
    ScrollBox1->SetDocument(document);
    zoomChanged(ScrollBox1->Zoom());
    pageChanged(ScrollBox1->Page());
}

TTSPreviewForm::~TTSPreviewForm() = default;

void TTSPreviewForm::createCommands() {
    auto make = [this](const char* name, const QString& caption, const QString& hint, const QKeySequence& key,
                       const QString& icon) {
        auto* a = new QAction(QIcon::fromTheme(icon), caption, this);
        a->setObjectName(QLatin1String(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    acPrint = make("acPrint", QStringLiteral("&Print"), QStringLiteral("Print report"),
                   QKeySequence(Qt::CTRL | Qt::Key_P), QStringLiteral("document-print"));
    acSaveAs = make("acSaveAs", QStringLiteral("&Save As"), QStringLiteral("Save report"),
                    QKeySequence(Qt::CTRL | Qt::Key_S), QStringLiteral("document-save-as"));
    acExit = make("acExit", QStringLiteral("E&xit"), QStringLiteral("Exit viewer"), QKeySequence(),
                  QStringLiteral("application-exit"));
    acOpen = make("acOpen", QStringLiteral("&Open"), QStringLiteral("Open another report"),
                  QKeySequence(Qt::CTRL | Qt::Key_O), QStringLiteral("document-open"));
    acFirst = make("acFirst", QStringLiteral("&First"), QStringLiteral("Move to first page"),
                   QKeySequence(Qt::CTRL | Qt::Key_Home), QStringLiteral("go-first"));
    acNext = make("acNext", QStringLiteral("&Next"), QStringLiteral("Move to next page"),
                  QKeySequence(Qt::CTRL | Qt::Key_PageDown), QStringLiteral("go-next"));
    acPrevious = make("acPrevious", QStringLiteral("&Previous"), QStringLiteral("Move to previous page"),
                      QKeySequence(Qt::CTRL | Qt::Key_PageUp), QStringLiteral("go-previous"));
    acLast = make("acLast", QStringLiteral("&Last"), QStringLiteral("Move to last page"),
                  QKeySequence(Qt::CTRL | Qt::Key_End), QStringLiteral("go-last"));
    acGotoPage = make("acGotoPage", QStringLiteral("&Go to Page #"), QStringLiteral("Go to specified page"),
                      QKeySequence(Qt::CTRL | Qt::Key_G), QStringLiteral("go-jump"));
    acZoomIn = make("acZoomIn", QStringLiteral("Zoom &In"), QStringLiteral("Zoom In (+)"), QKeySequence(),
                    QStringLiteral("zoom-in"));
    acZoomOut = make("acZoomOut", QStringLiteral("Zoom &Out"), QStringLiteral("Zoom Out (-)"), QKeySequence(),
                     QStringLiteral("zoom-out"));
    acFitWidth =
        make("acFitWidth", QStringLiteral("Fit to Page &Width"), QStringLiteral("Zoom to fit page width"),
             QKeySequence(Qt::CTRL | Qt::Key_W), QStringLiteral("zoom-fit-width"));
    acFitPage = make("acFitPage", QStringLiteral("Fit to &Page"), QStringLiteral("Zoom to fit page"),
                     QKeySequence(Qt::CTRL | Qt::Key_F), QStringLiteral("zoom-fit-best"));
    // The one-key commands, typed without Ctrl or Alt, in either case: a second shortcut of the
    // command; the menus show the first.
    const auto oneKey = [](QAction* a, Qt::Key key) { a->setShortcuts(a->shortcuts() << QKeySequence(key)); };
    // Exit and the two zoom commands were made without a shortcut, so for them this key is the
    // only one. handleKey searches the same shortcut lists, so a key changed here changes there as
    // well.
    oneKey(acExit, Qt::Key_X);
    oneKey(acFirst, Qt::Key_B);
    oneKey(acLast, Qt::Key_E);
    oneKey(acNext, Qt::Key_N);
    oneKey(acPrevious, Qt::Key_P);
    oneKey(acFitPage, Qt::Key_F);
    oneKey(acFitWidth, Qt::Key_W);
    oneKey(acZoomIn, Qt::Key_Plus);
    oneKey(acZoomOut, Qt::Key_Minus);
    acOpen->setVisible(false);
    addAction(acOpen); // its shortcut works although it is not shown

    connect(acExit, &QAction::triggered, this, &QWidget::close);
    connect(acFirst, &QAction::triggered, this, [this] { GotoPage(1); });
    connect(acLast, &QAction::triggered, this, [this] { GotoPage(PageCount()); });
    // Next and Previous do no range check of their own: UpdateCommands disables them on the last
    // and first page, and a disabled action does not trigger.
    connect(acNext, &QAction::triggered, this, [this] { GotoPage(CurrentPage() + 1); });
    connect(acPrevious, &QAction::triggered, this, [this] { GotoPage(CurrentPage() - 1); });
    connect(acGotoPage, &QAction::triggered, this, &TTSPreviewForm::gotoPageAsk);
    connect(acZoomIn, &QAction::triggered, this, [this] { SetZoom(Zoom() + ScrollBox1->ZoomIncrement()); });
    connect(acZoomOut, &QAction::triggered, this, [this] { SetZoom(Zoom() - ScrollBox1->ZoomIncrement()); });
    connect(acFitWidth, &QAction::triggered, this, [this] { SetZoom(ScrollBox1->FitWidthZoom()); });
    connect(acFitPage, &QAction::triggered, this, [this] { SetZoom(ScrollBox1->FitPageZoom()); });
    connect(acSaveAs, &QAction::triggered, this, &TTSPreviewForm::saveAs);
    connect(acPrint, &QAction::triggered, this, &TTSPreviewForm::PrintPages);
    connect(acOpen, &QAction::triggered, this, &TTSPreviewForm::openSnapshot);
    for (QAction* a : {acPrint, acSaveAs, acExit, acOpen, acFirst, acPrevious, acNext, acLast, acGotoPage,
                       acZoomIn, acZoomOut, acFitWidth, acFitPage}) {
        // Slots run in the order they were connected, so these two come after the command's own
        // slot: UpdateCommands then sees the page already turned.
        connect(a, &QAction::triggered, this, &TTSPreviewForm::UpdateCommands);
        connect(a, &QAction::triggered, this, &TTSPreviewForm::selectBoxes);
    }

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addActions({acOpen, acSaveAs, acPrint});
    file->addSeparator();
    file->addAction(acExit);
    QMenu* page = menuBar()->addMenu(QStringLiteral("&Page"));
    page->addActions({acFirst, acPrevious, acNext, acLast});
    page->addSeparator();
    page->addAction(acGotoPage);
    QMenu* zoom = menuBar()->addMenu(QStringLiteral("&Zoom"));
    zoom->addActions({acZoomIn, acZoomOut});
    zoom->addSeparator();
    zoom->addActions({acFitPage, acFitWidth});

    QToolBar* bar = addToolBar(QStringLiteral("Preview"));
    bar->setMovable(false);
    bar->addActions({acSaveAs, acPrint});
    bar->addSeparator();
    bar->addActions({acFirst, acPrevious, acNext, acLast});
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral(" Page "), bar));
    PageEdit = new QLineEdit(bar);
    PageEdit->setObjectName(QStringLiteral("PageEdit"));
    PageEdit->setMaximumWidth(60);
    bar->addWidget(PageEdit);
    PageLabel = new QLabel(bar);
    PageLabel->setObjectName(QStringLiteral("PageLabel"));
    bar->addWidget(PageLabel);
    bar->addSeparator();
    bar->addActions({acZoomIn, acZoomOut, acFitWidth, acFitPage});
    bar->addWidget(new QLabel(QStringLiteral(" Zoom "), bar));
    ZoomEdit = new QLineEdit(QStringLiteral("100.0"), bar);
    ZoomEdit->setObjectName(QStringLiteral("ZoomEdit"));
    ZoomEdit->setMaximumWidth(70);
    bar->addWidget(ZoomEdit);
    bar->addWidget(new QLabel(QStringLiteral("%"), bar));
    bar->addSeparator();
    bar->addAction(acExit);
    // editingFinished comes here when a box loses the focus. Return does not get this far, since
    // handleKey takes it first and passes true, which leaves the text selected for the next entry.
    connect(PageEdit, &QLineEdit::editingFinished, this, [this] { pageEditDone(false); });
    connect(ZoomEdit, &QLineEdit::editingFinished, this, [this] { zoomEditDone(false); });

    ScrollBox1->setContextMenuPolicy(Qt::ActionsContextMenu);
    ScrollBox1->addActions({acZoomIn, acZoomOut});
    sbarMain = statusBar();
    sbarMain->setObjectName(QStringLiteral("sbarMain"));
}

// The options are copied, but the printer is only borrowed and must outlive the preview. A null
// printer is allowed: PrintPages then makes its own.
void TTSPreviewForm::SetPrinter(TReportPrinter* printer, const TTSReport::Options& options) {
    m_printer = printer;
    m_options = options;
    acPrint->setVisible(options.AllowPrintFromPreview);
    acSaveAs->setVisible(options.AllowSaveFromPreview);
}

TUserMessages& TTSPreviewForm::messages() {
    if (m_messages)
        return *m_messages;
    if (!m_ownMessages)
        m_ownMessages = std::make_unique<TMessageBoxes>(this);
    return *m_ownMessages;
}

void TTSPreviewForm::Execute() {
    if (m_options.PreviewModal)
        setWindowModality(Qt::ApplicationModal);
    // Wait for the window to close, handling messages; a non-modal preview lets the rest of
    // the program work meanwhile.
    QEventLoop loop;
    // Connected before show, so that no close is missed. A quit sent before exec starts has no
    // effect, though, so if the window was closed while being shown, the isVisible test below
    // skips a loop that nothing would end.
    connect(this, &TTSPreviewForm::Closed, &loop, &QEventLoop::quit);
    show();
    if (isVisible())
        loop.exec();
}

int TTSPreviewForm::CurrentPage() const {
    return ScrollBox1->Page();
}

int TTSPreviewForm::PageCount() const {
    return m_document ? m_document->PageCount() : 0;
}

double TTSPreviewForm::Zoom() const {
    return ScrollBox1->Zoom();
}

void TTSPreviewForm::SetZoom(double percent) {
    ScrollBox1->SetZoom(percent);
    UpdateCommands();
}

void TTSPreviewForm::GotoPage(int page) {
    ScrollBox1->SetPage(page);
    UpdateCommands();
}

const QImage& TTSPreviewForm::RenderedPage() const {
    return ScrollBox1->PageImage();
}

// On page 1 of 3 only Next and Last are enabled, on page 2 all four, and in a report of one page
// none. The count matters as much as the page, so a change of document needs this call too.
void TTSPreviewForm::UpdateCommands() {
    const int page = CurrentPage(), count = PageCount();
    acFirst->setEnabled(page > 1);
    acPrevious->setEnabled(page > 1);
    acNext->setEnabled(page < count);
    acLast->setEnabled(page < count);
}

void TTSPreviewForm::pageChanged(int page) {
    PageEdit->setText(QString::number(page));
    PageLabel->setText(QStringLiteral("of ") + QString::number(PageCount()));
    PageLabel->setFixedWidth(PageLabel->fontMetrics().horizontalAdvance(PageLabel->text()) + 8);
    sbarMain->showMessage(QStringLiteral("Page %1 of %2").arg(page).arg(PageCount()));
    UpdateCommands();
}

void TTSPreviewForm::zoomChanged(double zoom) {
    ZoomEdit->setText(QString::number(zoom, 'f', 1));
}

// The zoom is set on the first show only. Showing the window again, for example after it was
// minimised, keeps the zoom the user has chosen since.
void TTSPreviewForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    SetZoom(100);
    TRegistry reg(m_globals.RegistryRoot, m_globals.RegistryRoot + registryKey);
    if (reg.ValueExists(QStringLiteral("ZoomFactor")))
        SetZoom(reg.ReadInteger(QStringLiteral("ZoomFactor"), 100));
    UpdateCommands();
}

// Exit and Escape both go through close(), so the zoom is stored here for either of them. It is
// kept as a whole percent: 87.4 is stored as 87.
void TTSPreviewForm::closeEvent(QCloseEvent* event) {
    TRegistry reg(m_globals.RegistryRoot, m_globals.RegistryRoot + registryKey);
    reg.WriteInteger(QStringLiteral("ZoomFactor"), qRound(Zoom()));
    reg.Sync();
    QMainWindow::closeEvent(event);
    // Emitted only for an accepted close. Execute waits for it, so after a refused close the loop
    // goes on with the window still open.
    if (event->isAccepted())
        Q_EMIT Closed();
}

// ---- page and zoom boxes ----------------------------------------------------------------------

void TTSPreviewForm::pageEditDone(bool selectAfter) {
    bool ok = false;
    const int page = PageEdit->text().trimmed().toInt(&ok);
    if (ok && page != CurrentPage())
        GotoPage(page);
    // Puts back the view's real page after text such as "abc" or a page out of range. In a report
    // of 10 pages, 99 is passed to GotoPage first, and the box then shows whatever page the view
    // is on.
    if (!ok || page < 1 || page > PageCount())
        PageEdit->setText(QString::number(CurrentPage()));
    if (selectAfter)
        PageEdit->selectAll();
}

void TTSPreviewForm::zoomEditDone(bool selectAfter) {
    bool ok = false;
    const double zoom = ZoomEdit->text().trimmed().toDouble(&ok);
    if (ok && !qFuzzyCompare(zoom, Zoom()))
        SetZoom(zoom);
    zoomChanged(Zoom());
    if (selectAfter)
        ZoomEdit->selectAll();
}

void TTSPreviewForm::selectBoxes() {
    PageEdit->selectAll();
    ZoomEdit->selectAll();
}

void TTSPreviewForm::gotoPageAsk() {
    bool ok = false;
    const QString text =
        QInputDialog::getText(this, QStringLiteral("Go to Page"), QStringLiteral("Enter page to move to:"),
                              QLineEdit::Normal, QString::number(CurrentPage()), &ok);
    if (!ok)
        return;
    bool isNumber = false;
    const int page = text.trimmed().toInt(&isNumber);
    if (isNumber && page >= 0 && page != CurrentPage())
        GotoPage(page);
}

// ---- keys -------------------------------------------------------------------------------------

bool TTSPreviewForm::eventFilter(QObject* watched, QEvent* event) {
    // True means the key is used up and the watched widget does not see it; false lets that widget
    // handle it as usual. Several objects share the filter, so handleKey is told which one the key
    // was sent to.
    if (event->type() == QEvent::KeyPress)
        return handleKey(watched, static_cast<QKeyEvent*>(event));
    return QMainWindow::eventFilter(watched, event);
}

bool TTSPreviewForm::handleKey(QObject* target, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods =
        key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    const bool ctrl = mods & Qt::ControlModifier;
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    QScrollBar* h = ScrollBox1->horizontalScrollBar();
    switch (key->key()) {
    case Qt::Key_PageUp:
        scrollPage(-1);
        return true;
    case Qt::Key_PageDown:
        scrollPage(1);
        return true;
    case Qt::Key_Home:
        v->setValue(v->minimum());
        return true;
    case Qt::Key_End:
        v->setValue(v->maximum());
        return true;
    case Qt::Key_Up:
        scrollStep(-1);
        return true;
    case Qt::Key_Down:
        scrollStep(1);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
        // Without Ctrl the arrow is left to the watched widget, so it still moves the caret in a
        // box. Ctrl scrolls by a single step, Ctrl with Shift by a page step.
        if (!ctrl)
            return false;
        h->setValue(h->value() + (key->key() == Qt::Key_Left ? -1 : 1) *
                                     ((mods & Qt::ShiftModifier) ? h->pageStep() : h->singleStep()));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == PageEdit)
            pageEditDone(true);
        else if (target == ZoomEdit)
            zoomEditDone(true);
        return target == PageEdit || target == ZoomEdit;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Backspace:
        return false;
    default:
        break;
    }
    if (mods & (Qt::ControlModifier | Qt::AltModifier))
        return false; // shortcuts of the commands
    const QString text = key->text();
    if (text.size() != 1 || !text[0].isPrint())
        return false;
    const QChar c = text[0];
    if (c.isDigit() || c == QLatin1Char('.')) {
        if (target == PageEdit && c == QLatin1Char('.'))
            return true;
        if (target == ZoomEdit && c.isDigit() && !ZoomEdit->hasSelectedText()) {
            // One decimal at most: a digit after the decimal point ends the number.
            const int dot = int(ZoomEdit->text().indexOf(QLatin1Char('.')));
            // With "87.5" the point is at index 2 and index 3 holds a digit, so another digit is
            // refused; with "87." there is no index 3 and the digit goes in. Selected text skips
            // this test, since typing replaces the selection.
            if (dot >= 0 && dot + 1 < ZoomEdit->text().size() && ZoomEdit->text()[dot + 1].isDigit())
                return true;
        }
        return false; // passed on to the box
    }
    // A key the shortcuts did not take (a box had it first, or it came with Shift): the command
    // with that one-key shortcut; any other character is ignored.
    const QKeySequence typed(key->key());
    for (QAction* a :
         {acExit, acFirst, acLast, acNext, acPrevious, acFitPage, acFitWidth, acZoomIn, acZoomOut})
        if (a->shortcuts().contains(typed)) {
            // Only the key is compared, not Shift, so Shift+N finds N among the shortcuts of Next.
            // trigger() does nothing on a disabled action, so N on the last page has no effect.
            // After Exit the window is closed but still exists, which the selectBoxes call below
            // relies on.
            a->trigger();
            break;
        }
    selectBoxes();
    return true;
}

// Page Down moves within the page until the bar stands at its end, and the next press turns the
// page. A page that fits the window has equal minimum and maximum, so there the first press turns
// it.
void TTSPreviewForm::scrollPage(int direction) {
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    if (direction < 0) {
        if (v->value() > v->minimum())
            v->setValue(v->value() - v->pageStep());
        else if (CurrentPage() > 1) {
            GotoPage(CurrentPage() - 1);
            v->setValue(v->maximum());
        }
    } else {
        if (v->value() < v->maximum())
            v->setValue(v->value() + v->pageStep());
        else if (CurrentPage() < PageCount()) {
            GotoPage(CurrentPage() + 1);
            v->setValue(v->minimum());
        }
    }
}

// Unlike in scrollPage, the page turns as soon as a whole step no longer fits: at 990 with a step
// of 20 and a maximum of 1000, Down goes to the next page. On the last page the else branch runs
// instead and the bar stops at 1000.
void TTSPreviewForm::scrollStep(int direction) {
    QScrollBar* v = ScrollBox1->verticalScrollBar();
    const int step = v->singleStep();
    if (direction < 0) {
        if (v->value() - step < v->minimum() && CurrentPage() > 1) {
            GotoPage(CurrentPage() - 1);
            v->setValue(v->maximum());
        } else {
            v->setValue(v->value() - step);
        }
    } else {
        if (v->value() + step > v->maximum() && CurrentPage() < PageCount()) {
            GotoPage(CurrentPage() + 1);
            v->setValue(v->minimum());
        } else {
            v->setValue(v->value() + step);
        }
    }
}

// ---- print, save, open ----------------------------------------------------------------------------

bool TTSPreviewForm::PrintPages() {
    if (!m_document || !m_options.AllowPrintFromPreview)
        return false;
    if (!m_printer) {
        m_ownPrinter = std::make_unique<TReportPrinter>(m_globals.Settings.PrinterDevice);
        m_printer = m_ownPrinter.get();
    }
    if (!m_printer->HasPrinter()) {
        messages().ShowError(QStringLiteral("No printers installed!"));
        return false;
    }
    if (m_options.AllowSetupDialog) {
        // Print is given no page range, so whatever is chosen in this dialog must be in the
        // printer object by the time Print runs.
        TTSSetupForm setup(*m_printer, m_options, TTSSetupForm::PrintRangeMode, PageCount(), windowTitle(),
                           this);
        if (setup.exec() != QDialog::Accepted)
            return false;
    }
    // Qt keeps override cursors on a stack, so each set needs its restore. It is restored before
    // the error is shown, or the message would appear under a wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = m_printer->Print(*m_document, m_document->Title, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        messages().ShowError(error);
    return ok;
}

bool TTSPreviewForm::SaveToFile(const QString& fileName, const ReportFormat* format) {
    if (!m_document)
        return false;
    // A format passed in wins over the name. Otherwise the text after the last dot decides:
    // "june.final.pdf" is looked up as "pdf".
    if (!format)
        format = ReportFormats::ByExtension(QFileInfo(fileName).suffix());
    if (!format) {
        messages().ShowError(QStringLiteral("Choose a file type to save the report as."));
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool ok = format->Write(*m_document, fileName, &error);
    QApplication::restoreOverrideCursor();
    if (!ok)
        messages().ShowError(QStringLiteral("The report could not be saved as %1.\n%2").arg(fileName, error));
    return ok;
}

void TTSPreviewForm::saveAs() {
    QFileDialog dlg(this, QStringLiteral("Save File"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(ReportFormats::DialogFilter());
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return;
    const int i = ReportFormats::IndexOfFilter(dlg.selectedNameFilter());
    const ReportFormat* format = i >= 0 ? &ReportFormats::All()[i] : nullptr;
    const QString picked = dlg.selectedFiles().first();
    const QString name = format ? ReportFormats::ApplyDefaultExtension(picked, *format) : picked;
    // Given both names because the file to be written can differ from the one picked once an
    // extension was added, and the file dialog only knew the picked name. A false answer gives up
    // the save.
    if (!TMessageBoxes(this).ConfirmAddedExtension(picked, name))
        return;
    SaveToFile(name, format);
}

void TTSPreviewForm::openSnapshot() {
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open File"), QString(),
                                                      QStringLiteral("Report Files (*.qvr);;All Files (*)"));
    if (name.isEmpty())
        return;
    // Read into a new document first, so a file that fails to load leaves the report on show
    // untouched.
    auto doc = std::make_unique<ReportDocument>();
    QString error;
    if (!doc->LoadFromFile(name, &error)) {
        messages().ShowError(error);
        return;
    }
    // From here on the preview owns what it shows; a document passed to the constructor is not
    // freed. Printing and saving switch to the opened report too, since they go through
    // m_document.
    m_ownDocument = std::move(doc);
    m_document = m_ownDocument.get();
    ScrollBox1->SetDocument(m_document);
    setWindowTitle(QApplication::applicationName() + QStringLiteral(" - [ ") + QFileInfo(name).fileName() +
                   QStringLiteral(" ]"));
    // The page number can stay 1 while the count changes, so Next and Last have to be judged
    // again.
    UpdateCommands();
}
