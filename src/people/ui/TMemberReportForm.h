#pragma once

#include "people/model/TMemberReport.h"
#include "people/model/TPeopleReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;
class TDatabase;
class TFilterEditor;
class TQVDataset;
class TReportFilterBox;
class TTable;

// The People Report window: report templates a user composes and keeps by name (title,
// orientation, order, the columns and their widths, which people), and Print. The templates
// are read from the settings file when the window opens and written back when it goes; the
// people filter of each is a saved filter of its own.
class TMemberReportForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the templates' filters are not kept).
    TMemberReportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                      TDatabase* filters, QWidget* parent = nullptr);
    ~TMemberReportForm() override;

    static constexpr int HelpTopic = 160;

    TTable& People() const { return *m_people; }
    TPeopleReport& PeopleReport() const { return *m_report; }
    const TMemberReportList& Templates() const { return m_list; }
    // The position of the template shown; -1 when none is.
    int CurrentTemplate() const { return m_current; }

    void ShowTemplate(int index);
    void btnNewClick();
    bool btnSaveClick();
    bool btnSaveAsClick();
    void btnDeleteClick();
    void btnAddClick();
    void btnRemoveClick();
    void btnRemoveAllClick();
    void MoveField(int step);
    void btnLoadSQLClick();
    void btnSaveSQLClick();
    // Print up to the run: the checks, the template saved, the filter applied and the report
    // set up. False, with the reason shown, when it cannot print.
    bool PrepareReport();
    void btnPrintClick();

private:
    // The template as the controls show it (the name and the carried filter text are the
    // shown template's).
    TMemberReport controlsTemplate() const;
    void resetControls();
    void commitTyping();
    void updateButtons();
    void addField(const QString& fieldName, const QString& width);
    QString fieldLabel(const QString& fieldName) const;
    void selectSortOrder(const QString& indexName);

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    TDatabase* m_filters;
    std::unique_ptr<TTable> m_codes;
    std::unique_ptr<TTable> m_households;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TPeopleReport> m_report;
    TMemberReportList m_list;
    int m_current = -1;
    bool m_readFailed = false;

    QTabWidget* pcReport = nullptr;
    QWidget* tsSetup = nullptr;
    QWidget* tsFields = nullptr;
    QWidget* tsFilters = nullptr;
    QWidget* tsSQL = nullptr;

    // Setup
    QComboBox* cbName = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnSaveAs = nullptr;
    QPushButton* btnDelete = nullptr;
    QLineEdit* edTitle = nullptr;
    QButtonGroup* rgOrientation = nullptr;
    QRadioButton* rbPortrait = nullptr;
    QRadioButton* rbLandscape = nullptr;
    QButtonGroup* rgSortOrder = nullptr; // ids are positions in TMemberReport::SortOrders()
    QCheckBox* cbFirstFieldOnly = nullptr;

    // Fields
    QListWidget* lbAllFields = nullptr; // label shown, field name in Qt::UserRole
    QTableWidget* sgFields = nullptr;   // field label (field name in Qt::UserRole) and width
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnRemoveAll = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;

    // Filters
    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgActivity = nullptr; // ids are TMemberReport::TMembershipFilter
    QRadioButton* rbNoActivity = nullptr;
    QRadioButton* rbInActivity = nullptr;
    QRadioButton* rbNotInActivity = nullptr;
    QComboBox* cbActivity = nullptr; // ACTID in the item data
    QButtonGroup* rgSmallGroup = nullptr;
    QRadioButton* rbNoSmallGroupFilter = nullptr;
    QRadioButton* rbInSmallGroup = nullptr;
    QRadioButton* rbNotInSmallGroup = nullptr;
    QComboBox* cbSmallGroup = nullptr; // CELLID in the item data
    QCheckBox* cbNoSmallGroup = nullptr;
    QCheckBox* cbNoPastoralCare = nullptr;

    // SQL (administrators only)
    QPushButton* btnLoadSQL = nullptr;
    QPushButton* btnSaveSQL = nullptr;
    QCheckBox* cbUseSQL = nullptr;
    QPlainTextEdit* memoSQL = nullptr;

    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
