#pragma once

#include "shared/model/TTSReport.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TReportPrinter;
struct ReportFormat;

// "Output Options": where a report run goes (printer, preview or a file in one of the export
// formats) with copies, collation and duplex; or, from the preview's Print, which pages.
class TTSSetupForm : public QDialog {
    Q_OBJECT
public:
    enum Mode { DestinationMode, PrintRangeMode };

    TTSSetupForm(TReportPrinter& printer, const TTSReport::Options& options, Mode mode, int pageCount,
                 const QString& caption, QWidget* parent = nullptr);

    // The choice after OK.
    ReportDestination Destination() const { return m_destination; }
    QString OutputFile() const { return m_outputFile; }
    const ReportFormat* Format() const;
    bool EmailAfterPrint() const;

public Q_SLOTS:
    void accept() override;

private:
    void destinationChanged();
    void rangeChanged();
    void browse();

    TReportPrinter& m_printer;
    TTSReport::Options m_options;
    Mode m_mode;
    int m_pageCount;
    QString m_browseFilter;
    ReportDestination m_destination = ReportDestination::Preview;
    QString m_outputFile;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_toLabel = nullptr;

    // Controls, named as the dialog's users know them.
    QLabel* lblPrinter = nullptr;
    QPushButton* bbSetup = nullptr;
    QRadioButton* PrinterRB = nullptr;
    QRadioButton* PreviewRB = nullptr;
    QRadioButton* FileRB = nullptr;
    QLineEdit* editFileName = nullptr;
    QToolButton* bbBrowse = nullptr;
    QComboBox* cboxFormat = nullptr;
    QCheckBox* cbEmail = nullptr;
    QRadioButton* AllRB = nullptr;
    QRadioButton* SelectionRB = nullptr;
    QLineEdit* SelectionED = nullptr;
    QRadioButton* PagesRB = nullptr;
    QLineEdit* FromED = nullptr;
    QLineEdit* ToED = nullptr;
    QLineEdit* CopiesED = nullptr;
    QCheckBox* cbCollate = nullptr;
    QCheckBox* cbDuplex = nullptr;
    QPushButton* bbOK = nullptr;
};
