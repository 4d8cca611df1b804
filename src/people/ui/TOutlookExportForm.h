#pragma once

#include "people/model/TExportRows.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TDatabase;
class TFilterEditor;
class TQVDataset;
class TQVGlobals;
class TReportFilterBox;
class TTSFilterDialog;
class TUserMessages;

// The contacts export window: the people or households that pass a filter, written as one
// contacts file (vCard) named after the contacts' name, in a folder the user picks. Exporting
// again under the same name replaces the file.
class TOutlookExportForm : public QDialog {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TOutlookExportForm(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                       TDatabase* filters, TExportRows::TMode mode, QWidget* parent = nullptr);
    ~TOutlookExportForm() override;

    static constexpr int HelpTopic = 305;

    TExportRows& Rows() const { return *m_rows; }
    // The file the last export wrote.
    const QString& ExportedFile() const { return m_exported; }

    void btnBrowseClick();
    // Writes the file and closes the window; on failure says why and stays open.
    bool btnExportClick();

private:
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TExportRows> m_rows;
    QString m_exported;

    QLineEdit* edFolder = nullptr;
    QPushButton* btnBrowse = nullptr;
    QLineEdit* edName = nullptr;
    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QGroupBox* gbPeopleFilter = nullptr;
    QCheckBox* cbEnable = nullptr;
    QPushButton* btnSetup = nullptr;
    TTSFilterDialog* PeopleFilterDialog = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
