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

    QLineEdit* edFileName;
    QPushButton* btnSelect;
    QListWidget* lbAllFields;
    QListWidget* lbSelectedFields;
    QPushButton* btnAdd;
    QPushButton* btnAddAll;
    QPushButton* btnRemove;
    QPushButton* btnRemoveAll;
    QPushButton* btnMoveUp;
    QPushButton* btnMoveDown;
    TReportFilterBox* gbFilter;
    TFilterEditor* FilterControl;
    QGroupBox* gbPeopleFilter;
    QCheckBox* cbEnable;
    QPushButton* btnSetup;
    TTSFilterDialog* PeopleFilterDialog;
    QPushButton* btnCreate;
    QPushButton* btnLaunch;
    QPushButton* btnClose;
    QPushButton* btnHelp;
    QProgressBar* ProgressBar;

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
};
