#pragma once

#include "people/model/TExportRows.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class TDatabase;
class TFilterEditor;
class TQVDataset;
class TQVGlobals;
class TReportFilterBox;
class TTSFilterDialog;
class TUserMessages;

// The Mail Merge window: chosen fields of the people or households that pass a filter,
// written to a comma-separated data file, which the desktop's word processor can then use as
// the data source of a letter.
class TMailMergeForm : public QDialog {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TMailMergeForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                   TDatabase* filters, TExportRows::TMode mode, QWidget* parent = nullptr);
    ~TMailMergeForm() override;

    static constexpr int HelpTopic = 307;

    TExportRows& Rows() const { return *m_rows; }
    // The field names of "Selected Fields", in order.
    QStringList SelectedFields() const;

    void btnSelectClick();
    void btnAddClick();
    void btnAddAllClick();
    void btnRemoveClick();
    void btnRemoveAllClick();
    void btnMoveUpClick();
    void btnMoveDownClick();
    // Writes the file; true when it was written.
    bool btnCreateClick();
    void btnLaunchClick();

private:
    void addField(int row);
    void moveSelected(int by);
    void setButtonStates();
    void storeSettings();

    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TExportRows> m_rows;

    QLineEdit* edFileName = nullptr;
    QPushButton* btnSelect = nullptr;
    QListWidget* lbAllFields = nullptr;
    QListWidget* lbSelectedFields = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnAddAll = nullptr;
    QPushButton* btnRemove = nullptr;
    QPushButton* btnRemoveAll = nullptr;
    QPushButton* btnMoveUp = nullptr;
    QPushButton* btnMoveDown = nullptr;
    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QGroupBox* gbPeopleFilter = nullptr;
    QCheckBox* cbEnable = nullptr;
    QPushButton* btnSetup = nullptr;
    TTSFilterDialog* PeopleFilterDialog = nullptr;
    QPushButton* btnCreate = nullptr;
    QPushButton* btnLaunch = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
