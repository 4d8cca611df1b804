#pragma once

#include "library/model/TLibraryReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QButtonGroup;
class QPushButton;
class QRadioButton;
class TDatabase;
class TFilterEditor;
class TReportFilterBox;
class TTable;
class TdmLibrary;

// The Library Report dialog: which items (the filter), which list, and Print.
class TLibraryReportForm : public TTSReportForm {
    Q_OBJECT
public:
    // filters: the saved-filters database (null: the criteria are not kept).
    TLibraryReportForm(TQVGlobals& globals, TUserMessages& messages, const TdmLibrary& library,
                       TDatabase* filters, QWidget* parent = nullptr);
    ~TLibraryReportForm() override;

    static constexpr int HelpTopic = 155;

    TLibraryReport::TFormat SelectedFormat() const;
    TTable& Items() const { return *m_items; }
    TLibraryReport& LibraryReport() const { return *m_report; }

    // Applies the filter and the chosen list to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_items;
    std::unique_ptr<TLibraryReport> m_report;

    TReportFilterBox* gbFilter = nullptr;
    TFilterEditor* FilterControl = nullptr;
    QButtonGroup* rgFormat = nullptr;
    QRadioButton* rbAllItems = nullptr;
    QRadioButton* rbNewItems = nullptr;
    QRadioButton* rbCheckedOut = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
