#pragma once

#include "people/model/TPhotoDirectoryReport.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class TQVDataset;
class TTable;

// The Household Photo Directory window: the statuses whose households are printed (kept in the
// program settings when the window goes), and Print.
class TQVDirectory : public TTSReportForm {
    Q_OBJECT
public:
    TQVDirectory(TQVGlobals& globals, TUserMessages& messages, const TQVDataset& dataset,
                 QWidget* parent = nullptr);
    ~TQVDirectory() override;

    static constexpr int HelpTopic = 165;

    TPhotoDirectoryReport& DirectoryReport() const { return *m_report; }
    // The CODEIDs of the ticked statuses, in list order.
    QVector<qint64> TickedStatuses() const;
    // The setting's text for them: "3,5".
    static QString StatusSetting(const QVector<qint64>& ids);

    // Hands the ticked statuses to the report; Print then runs it.
    void PrepareReport();
    void btnPrintClick();

private:
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    std::unique_ptr<TTable> m_people;
    std::unique_ptr<TPhotoDirectoryReport> m_report;

    QLabel* lblStatus = nullptr;
    QListWidget* clbStatus = nullptr; // one checkable item per status code, holding its CODEID
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
