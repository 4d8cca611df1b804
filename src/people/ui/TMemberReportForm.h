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

    QTabWidget* pcReport;
    QWidget* tsSetup;
    QWidget* tsFields;
    QWidget* tsFilters;
    QWidget* tsSQL;

    // Setup
    QComboBox* cbName;
    QPushButton* btnNew;
    QPushButton* btnSave;
    QPushButton* btnSaveAs;
    QPushButton* btnDelete;
    QLineEdit* edTitle;
    QButtonGroup* rgOrientation;
    QRadioButton* rbPortrait;
    QRadioButton* rbLandscape;
    QButtonGroup* rgSortOrder; // ids are positions in TMemberReport::SortOrders()
    QCheckBox* cbFirstFieldOnly;

    // Fields
    QListWidget* lbAllFields; // label shown, field name in Qt::UserRole
    QTableWidget* sgFields;   // field label (field name in Qt::UserRole) and width
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QPushButton* btnMoveUp;
    QPushButton* btnMoveDown;

    // Filters
    TReportFilterBox* gbFilter;
    TFilterEditor* FilterControl;
    QButtonGroup* rgActivity; // ids are TMemberReport::TMembershipFilter
    QRadioButton* rbNoActivity;
    QRadioButton* rbInActivity;
    QRadioButton* rbNotInActivity;
    QComboBox* cbActivity; // ACTID in the item data
    QButtonGroup* rgSmallGroup;
    QRadioButton* rbNoSmallGroupFilter;
    QRadioButton* rbInSmallGroup;
    QRadioButton* rbNotInSmallGroup;
    QComboBox* cbSmallGroup; // CELLID in the item data
    QCheckBox* cbNoSmallGroup;
    QCheckBox* cbNoPastoralCare;

    // SQL (administrators only)
    QPushButton* btnLoadSQL;
    QPushButton* btnSaveSQL;
    QCheckBox* cbUseSQL;
    QPlainTextEdit* memoSQL;

    QPushButton* btnPrint;
    QPushButton* btnClose;
    QPushButton* btnHelp;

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
};
