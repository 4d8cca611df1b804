#pragma once

#include "people/model/TImportFile.h"
#include "people/model/TImportMapping.h"
#include "people/model/TPeopleImport.h"

#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;
class TImportRowsModel;
class TQVDataset;
class TQVGlobals;
class TUserMessages;

// The Import People wizard: the file, the mapping of its columns, the temporary table with
// the rows that make households ticked, and the import itself. The work is done by
// TPeopleImport; the mapping and the last file are kept in QVImport.ini.
class TImportForm : public QDialog {
    Q_OBJECT
public:
    TImportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                QWidget* parent = nullptr);
    ~TImportForm() override;

    static constexpr int HelpTopic = 300;

    TPeopleImport& Import() const { return *m_import; }
    const TImportMapping& Mapping() const { return m_mapping; }

    void btnLoadClick();
    void btnImportClick();

private:
    void showPage(int page);
    void enterMapping();
    void fillLists();
    void readSettings();
    void writeSettings();
    // Lets the window repaint and the Cancel button be pressed; false when it was.
    bool keepResponsive(QProgressBar* bar, int percent);

    TQVGlobals& m_g;
    TUserMessages& m_messages;
    std::unique_ptr<TPeopleImport> m_import;
    std::unique_ptr<TImportRowsModel> m_model;
    TImportFile m_file;
    TImportMapping m_mapping;
    TImportMapping m_savedMapping;
    QString m_mappedFile; // the file the mapping was made for
    bool m_running = false;
    bool m_cancelRequested = false;

    QStackedWidget* Pages = nullptr;
    QPushButton* btnBack = nullptr;
    QPushButton* btnNext = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;

    // Step 1
    QLineEdit* edFileName = nullptr;
    QPushButton* btnBrowse = nullptr;
    QCheckBox* cbFieldNames = nullptr;
    QLabel* lblEncoding = nullptr;

    // Step 2
    QTreeWidget* lvSource = nullptr;
    QTreeWidget* lvDest = nullptr;
    QPushButton* btnMap = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnClearAll = nullptr;

    // Step 3
    QPushButton* btnLoad = nullptr;
    QProgressBar* pbLoad = nullptr;
    QTableView* gridRows = nullptr;
    QLabel* lblIssues = nullptr;
    QPushButton* btnSaveIssues = nullptr;

    // Step 4
    QButtonGroup* rgDuplicates = nullptr;
    QPushButton* btnImport = nullptr;
    QProgressBar* pbImport = nullptr;
    QLabel* lblResult = nullptr;
};
