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

    // Controls, named as the dialog's users know them.
    QLabel* lblPrinter;
    QPushButton* bbSetup;
    QRadioButton* PrinterRB;
    QRadioButton* PreviewRB;
    QRadioButton* FileRB;
    QLineEdit* editFileName;
    QToolButton* bbBrowse;
    QComboBox* cboxFormat;
    QCheckBox* cbEmail;
    QRadioButton* AllRB;
    QRadioButton* SelectionRB;
    QLineEdit* SelectionED;
    QRadioButton* PagesRB;
    QLineEdit* FromED;
    QLineEdit* ToED;
    QLineEdit* CopiesED;
    QCheckBox* cbCollate;
    QCheckBox* cbDuplex;
    QPushButton* bbOK;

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
};
