#pragma once

#include "shared/model/ReportDocument.h"
#include "shared/model/TTSReport.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class TIQPlacement;
class TQVGlobals;
class TReportPageView;
class TReportPrinter;
class TUserMessages;
struct ReportFormat;

// The preview of a generated report: pages, zoom, printing a range of pages and saving the
// report in any export format. It remembers its placement and the last zoom.
class TTSPreviewForm : public QMainWindow {
    Q_OBJECT
public:
    TTSPreviewForm(TQVGlobals& globals, const ReportDocument* document, QWidget* parent = nullptr);
    ~TTSPreviewForm() override;

    // The printer and choices of the run being previewed; without them the preview uses the
    // printer of the settings and allows everything.
    void SetPrinter(TReportPrinter* printer, const TTSReport::Options& options);
    void SetMessages(TUserMessages* messages) { m_messages = messages; }

    // Shows the window and returns when it is closed (modal unless the options say otherwise).
    void Execute();

    int CurrentPage() const;
    int PageCount() const;
    double Zoom() const;
    void SetZoom(double percent);
    void GotoPage(int page);
    const QImage& RenderedPage() const;

    // Saves the report in the format of the chosen extension; false after telling why.
    bool SaveToFile(const QString& fileName, const ReportFormat* format = nullptr);
    // Prints the chosen pages; false after telling why.
    bool PrintPages();

public Q_SLOTS:
    void UpdateCommands();

Q_SIGNALS:
    void Closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createCommands();
    void pageChanged(int page);
    void zoomChanged(double zoom);
    bool handleKey(QObject* target, QKeyEvent* key);
    void pageEditDone(bool selectAfter);
    void zoomEditDone(bool selectAfter);
    void selectBoxes();
    void scrollPage(int direction); // Page Up / Page Down
    void scrollStep(int direction); // Up / Down
    void saveAs();
    void openSnapshot();
    void gotoPageAsk();
    TUserMessages& messages();

    TQVGlobals& m_globals;
    const ReportDocument* m_document;
    std::unique_ptr<ReportDocument> m_ownDocument; // a snapshot opened here
    TReportPrinter* m_printer = nullptr;
    std::unique_ptr<TReportPrinter> m_ownPrinter;
    TTSReport::Options m_options;
    TUserMessages* m_messages = nullptr;
    std::unique_ptr<TUserMessages> m_ownMessages;
    TIQPlacement* m_placement;
    bool m_shownOnce = false;

    // Commands
    QAction* acOpen = nullptr;
    QAction* acSaveAs = nullptr;
    QAction* acPrint = nullptr;
    QAction* acExit = nullptr;
    QAction* acFirst = nullptr;
    QAction* acPrevious = nullptr;
    QAction* acNext = nullptr;
    QAction* acLast = nullptr;
    QAction* acGotoPage = nullptr;
    QAction* acZoomIn = nullptr;
    QAction* acZoomOut = nullptr;
    QAction* acFitWidth = nullptr;
    QAction* acFitPage = nullptr;

    QLineEdit* PageEdit = nullptr;
    QLabel* PageLabel = nullptr;
    QLineEdit* ZoomEdit = nullptr;
    QStatusBar* sbarMain = nullptr;
    TReportPageView* ScrollBox1 = nullptr;
};
