#pragma once

#include "contributions/model/TContributionStatement.h"
#include "shared/ui/TTSReportForm.h"

#include <memory>

class QLabel;
class QLineEdit;
class TDateBox;
class QPlainTextEdit;
class QPushButton;
class TDatabase;

// The Contributions Report dialog: the period, whose statements (a range of envelope numbers,
// or the one person it was opened for) and the closing text; Print runs the statements and
// the dialog stays for further runs. Administrators only.
class TContribReportForm : public TTSReportForm {
    Q_OBJECT
public:
    // memberId: the person the statement is for when contributions are entered by name (0:
    // everyone); envelope: the number whose statement it is when entered by envelope (0: all).
    TContribReportForm(TQVGlobals& globals, TUserMessages& messages, TDatabase& db, int memberId = 0,
                       int envelope = 0, QWidget* parent = nullptr);
    ~TContribReportForm() override;

    TContributionStatement& Statement() const { return *m_report; }
    int MemberId() const { return m_memberId; }

    void btnLastYearClick();
    void btnYTDClick();
    // Gives the report what the dialog holds; Print then runs it. Raises EQvError for a date
    // that cannot be read.
    void PrepareReport();
    void btnPrintClick();
    // After a run to the printer or a file: how many statements were made (and where to).
    void TellStatementsMade();

    // An envelope text as a number: trimmed, 0 when it is none.
    static int EnvelopeNumber(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TQVGlobals& m_globals;
    TUserMessages& m_messages;
    int m_memberId;
    std::unique_ptr<TContributionStatement> m_report;

    TDateBox* edBeginDate = nullptr;
    TDateBox* edEndDate = nullptr;
    QPushButton* btnLastYear = nullptr;
    QPushButton* btnYTD = nullptr;
    QLabel* lbBeginEnv = nullptr;
    QLabel* lbEndEnv = nullptr;
    QLineEdit* edBeginEnv = nullptr;
    QLineEdit* edEndEnv = nullptr;
    QLabel* lbContributor = nullptr;
    QLineEdit* edContributor = nullptr; // the one person it was opened for
    QPlainTextEdit* edFooterText = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnHelp = nullptr;
};
