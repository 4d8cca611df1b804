/*
 * Collects the choices for a run of contribution statements and hands them to the report object
 * the dialog owns. The constructor fixes the mode, by name or by envelope number, and fills in
 * starting values; showEvent then locks the choice when the dialog stands for one contributor.
 * Printing copies the boxes into the report's selection, runs it through the base class and tells
 * the result according to where the output went. The copy is made afresh for each run, so edits
 * between two runs take effect.
 */
#include "contributions/ui/TContribReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TUserMessages.h"
#include "core/model/TUserValues.h"
#include "core/ui/TDialogButtons.h"

#include "shared/ui/TDateBox.h"

#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
TDateBox* dateBox(const QString& name, QWidget* parent) {
    auto* box = new TDateBox(parent);
    box->setObjectName(name);
    return box;
}

// The pattern lets blanks stand around the digits, and EnvelopeNumber trims them later. Blanks
// count towards the length of 8, so a text with one leading blank has room for seven digits.
QLineEdit* envelopeBox(const QString& name, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // Eight digit places, as envelope numbers have.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*[0-9]{0,8}\\s*")), box));
    box->setMaxLength(8);
    return box;
}
} // namespace

// The person is kept when contributions are entered by name and dropped otherwise: opened with
// memberId 57 in envelope mode, m_memberId is 0. In the same way the envelope is ignored by name,
// so a caller may pass both.
TContribReportForm::TContribReportForm(TQVGlobals& globals, TUserMessages& messages, TDatabase& db,
                                       int memberId, int envelope, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_globals(globals), m_messages(messages),
      m_memberId(globals.Settings.ContributeByName ? memberId : 0),
      m_report(std::make_unique<TContributionStatement>(globals, db, messages)) {
    setObjectName(QStringLiteral("ContribReportForm"));
    setWindowTitle(tr("Contributions Report"));
    // The base class is constructed before m_report exists, which is why it gets nullptr at first
    // and the report here. The dialog keeps the ownership.
    SetReport(m_report.get());
    const bool byName = globals.Settings.ContributeByName;

    auto* layout = new QVBoxLayout(this);
    auto* period = new QGroupBox(tr("Period"), this);
    auto* periodLayout = new QFormLayout(period);
    edBeginDate = dateBox(QStringLiteral("edBeginDate"), period);
    edEndDate = dateBox(QStringLiteral("edEndDate"), period);
    periodLayout->addRow(tr("Begin Date"), edBeginDate);
    periodLayout->addRow(tr("End Date"), edEndDate);
    btnLastYear = new QPushButton(tr("Last Year"), period);
    btnLastYear->setObjectName(QStringLiteral("btnLastYear"));
    btnYTD = new QPushButton(tr("Year to Date"), period);
    btnYTD->setObjectName(QStringLiteral("btnYTD"));
    auto* presets = new QHBoxLayout;
    presets->addWidget(btnLastYear);
    presets->addWidget(btnYTD);
    presets->addStretch(1);
    periodLayout->addRow(QString(), presets);
    layout->addWidget(period);

    auto* who = new QGroupBox(tr("Contributors"), this);
    auto* whoLayout = new QFormLayout(who);
    edBeginEnv = envelopeBox(QStringLiteral("edBeginEnv"), who);
    edEndEnv = envelopeBox(QStringLiteral("edEndEnv"), who);
    lbBeginEnv = new QLabel(tr("Begin Envelope #"), who);
    lbBeginEnv->setObjectName(QStringLiteral("lbBeginEnv"));
    lbEndEnv = new QLabel(tr("End Envelope #"), who);
    lbEndEnv->setObjectName(QStringLiteral("lbEndEnv"));
    whoLayout->addRow(lbBeginEnv, edBeginEnv);
    whoLayout->addRow(lbEndEnv, edEndEnv);
    lbContributor = new QLabel(tr("Contributor"), who);
    lbContributor->setObjectName(QStringLiteral("lbContributor"));
    edContributor = new QLineEdit(who);
    edContributor->setObjectName(QStringLiteral("edContributor"));
    edContributor->setReadOnly(true);
    whoLayout->addRow(lbContributor, edContributor);
    layout->addWidget(who);

    edFooterText = new QPlainTextEdit(this);
    edFooterText->setObjectName(QStringLiteral("edFooterText"));
    edFooterText->setPlainText(TContributionStatement::DefaultFooterText());
    edFooterText->setMaximumHeight(edFooterText->fontMetrics().height() * 5);
    layout->addWidget(new QLabel(tr("Footer Text"), this));
    layout->addWidget(edFooterText);

    const TPrintButtons buttons = AddPrintButtons(this, layout, 155, [this]() { btnPrintClick(); });
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;

    connect(btnLastYear, &QPushButton::clicked, this, [this]() { btnLastYearClick(); });
    connect(btnYTD, &QPushButton::clicked, this, [this]() { btnYTDClick(); });

    edBeginEnv->setText(QStringLiteral("0"));
    edEndEnv->setText(QStringLiteral("999999"));
    // One envelope becomes a range with equal ends, 125 to 125 for example. showEvent recognises
    // this equality and locks both boxes.
    if (!byName && envelope != 0) {
        edBeginEnv->setText(QString::number(envelope));
        edEndEnv->setText(QString::number(envelope));
    }
    // Called directly to give the period its starting value, so the dialog opens with the year to
    // date.
    btnYTDClick();
    lbBeginEnv->setVisible(!byName);
    edBeginEnv->setVisible(!byName);
    lbEndEnv->setVisible(!byName);
    edEndEnv->setVisible(!byName);
    // The contributor row stays hidden until showEvent has a person to name in it.
    lbContributor->hide();
    edContributor->hide();
}

TContribReportForm::~TContribReportForm() = default;

void TContribReportForm::showEvent(QShowEvent* event) {
    TTSReportForm::showEvent(event);
    if (m_globals.Settings.ContributeByName && m_memberId != 0) {
        // The statement of the one person it was opened for.
        QString name;
        // An error is told here and goes no further, since an exception must not leave a Qt event
        // handler. The dialog still opens, with the contributor box empty.
        try {
            name = m_report->MemberName(m_memberId);
        } catch (const EQvError& e) {
            m_messages.ShowError(e.Message());
        }
        edContributor->setText(name);
        lbContributor->show();
        edContributor->show();
        edContributor->setEnabled(false);
    } else if (edBeginEnv->text() == edEndEnv->text()) {
        edBeginEnv->setEnabled(false);
        edEndEnv->setEnabled(false);
    }
}

void TContribReportForm::btnLastYearClick() {
    // On any day of 2024 this gives 1 January 2023 to 31 December 2023.
    const int year = QDate::currentDate().year() - 1;
    edBeginDate->SetDate(QDate(year, 1, 1));
    edEndDate->SetDate(QDate(year, 12, 31));
}

void TContribReportForm::btnYTDClick() {
    const QDate today = QDate::currentDate();
    edBeginDate->SetDate(QDate(today.year(), 1, 1));
    edEndDate->SetDate(today);
}

// A text that is empty, not a number or too large for an int makes toInt fail and gives 0. " 42 "
// gives 42, and the eight digits the boxes allow at most, 99999999, still fit an int.
int TContribReportForm::EnvelopeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// The selection is a reference, so each line changes the report itself. Both dates are read before
// the rest; if the end date raises, the new begin date is already stored, but btnPrintClick then
// skips the run. By name the hidden envelope boxes are copied as well, with ByName telling the
// report which choice applies.
void TContribReportForm::PrepareReport() {
    TStatementSelection& s = m_report->Selection;
    s.BeginDate = edBeginDate->RequiredDate();
    s.EndDate = edEndDate->RequiredDate();
    s.ByName = m_globals.Settings.ContributeByName;
    s.MemberId = s.ByName ? m_memberId : 0;
    s.BeginEnvelope = EnvelopeNumber(edBeginEnv->text());
    s.EndEnvelope = EnvelopeNumber(edEndEnv->text());
    m_report->FooterText = edFooterText->toPlainText();
}

void TContribReportForm::btnPrintClick() {
    // Checked before the report is touched, so a refused user changes nothing in its selection.
    if (!m_globals.CurrentUserIsAdmin) {
        m_messages.ShowError(tr("Only an administrator may print contribution statements."));
        return;
    }
    try {
        // Inside the try because an unreadable date raises EQvError. The message is shown and the
        // dialog stays open for a correction.
        PrepareReport();
        if (ExecuteReport())
            TellStatementsMade();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}

void TContribReportForm::TellStatementsMade() {
    // A preview shows for itself what was made; paper and files are out of sight, so the
    // end of the run is told with the number of statements.
    const int count = m_report->StatementCount();
    switch (LastDestination()) {
    case ReportDestination::Preview:
        return;
    case ReportDestination::Printer:
        m_messages.ShowInformation(count == 1 ? tr("1 statement printed.")
                                              : tr("%1 statements printed.").arg(count));
        return;
    case ReportDestination::File: {
        // A relative file name is resolved against the current directory, so the message shows the
        // full place in the platform's own notation.
        const QString file = QDir::toNativeSeparators(QFileInfo(LastFileName()).absoluteFilePath());
        // The count is filled in before the file name. A path that itself holds something like %1
        // is thus inserted last and not taken for a placeholder.
        m_messages.ShowInformation(count == 1 ? tr("1 statement saved in %1.").arg(file)
                                              : tr("%1 statements saved in %2.").arg(count).arg(file));
        return;
    }
    }
}
