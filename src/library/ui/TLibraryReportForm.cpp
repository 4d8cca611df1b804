/*
 * Lets the user choose a filter and one of three formats, then prints the library report. The form
 * owns both a table object and the report that draws from it; the filter box works on that same
 * table, so what it filters is what gets printed. Nothing typed or chosen reaches the report until
 * Print is clicked, when PrepareReport applies the filter and the format and ExecuteReport does
 * the rest.
 */
#include "library/ui/TLibraryReportForm.h"

#include "core/model/EQvError.h"
#include "core/model/TQVGlobals.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "library/model/TdmLibrary.h"
#include "shared/ui/TFilterEditor.h"
#include "shared/ui/TReportFilterBox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// The base is given a null report at first, because the report needs the table, which is a member
// and so is made only after the base. SetReport supplies it below.
TLibraryReportForm::TLibraryReportForm(TQVGlobals& globals, TUserMessages& messages,
                                       const TdmLibrary& library, TDatabase* filters, QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages),
      m_items(library.NewLibraryTable()) {
    setObjectName(QStringLiteral("LibraryReportForm"));
    setWindowTitle(QStringLiteral("Library Report"));
    // Opened before the report and the filter box receive it, as the report expects an open table.
    m_items->Open();
    m_report = std::make_unique<TLibraryReport>(globals.ReportSetup, globals.Settings.UseMetric, *m_items);
    m_report->Title1 = globals.Settings.ChurchName;
    SetReport(m_report.get());

    auto* layout = new QVBoxLayout(this);
    gbFilter = new TReportFilterBox(QStringLiteral("Library Filter"), m_items.get(), filters,
                                    QStringLiteral("LibraryReport"), this);
    gbFilter->setObjectName(QStringLiteral("gbFilter"));
    FilterControl = gbFilter->Editor();
    gbFilter->TellLoadProblem(m_messages);
    layout->addWidget(gbFilter, 1);

    auto* format = new QGroupBox(QStringLiteral("Format"), this);
    format->setObjectName(QStringLiteral("rgFormat"));
    auto* formatLayout = new QVBoxLayout(format);
    rgFormat = new QButtonGroup(this);
    rgFormat->setObjectName(QStringLiteral("rgFormat"));
    // The format itself serves as the button's id in the group, which is what lets SelectedFormat
    // turn the checked id straight back into a format.
    auto radio = [&](const QString& caption, const QString& name, TLibraryReport::TFormat id) {
        auto* b = new QRadioButton(caption, format);
        b->setObjectName(name);
        rgFormat->addButton(b, id);
        formatLayout->addWidget(b);
        return b;
    };
    rbAllItems =
        radio(QStringLiteral("All Items by Title"), QStringLiteral("rbAllItems"), TLibraryReport::AllItems);
    rbNewItems = radio(QStringLiteral("New Items By Acquired Date"), QStringLiteral("rbNewItems"),
                       TLibraryReport::NewItems);
    rbCheckedOut = radio(QStringLiteral("Items Checked Out By Return Date"), QStringLiteral("rbCheckedOut"),
                         TLibraryReport::CheckedOut);
    // One button is checked from the start, and an exclusive group keeps one checked, so
    // checkedId() does not return the -1 that stands for no choice.
    rbAllItems->setChecked(true);
    layout->addWidget(format);

    auto* buttons = new QDialogButtonBox(this);
    // A button with ActionRole neither accepts nor rejects the dialog, so its work hangs on the
    // clicked signal alone.
    btnPrint = buttons->addButton(QStringLiteral("&Print"), QDialogButtonBox::ActionRole);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setDefault(true);
    btnClose = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnHelp = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(buttons);
    connect(btnPrint, &QPushButton::clicked, this, [this]() { btnPrintClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(HelpTopic); });
    resize(640, 460);
}

// Left to Qt, the box would be deleted in the base destructor, when m_items is already gone.
// Deleting it here also takes it off the form's list of children, so it is not deleted twice.
TLibraryReportForm::~TLibraryReportForm() {
    // The filter box saves its criteria while the table it is bound to is still there.
    delete gbFilter;
}

// With "Items Checked Out By Return Date" selected the id is 2, which is CheckedOut.
TLibraryReport::TFormat TLibraryReportForm::SelectedFormat() const {
    return static_cast<TLibraryReport::TFormat>(rgFormat->checkedId());
}

// Runs at each print, so changes made to the filter or format since the last one are picked up.
void TLibraryReportForm::PrepareReport() {
    gbFilter->ApplyFilter();
    m_report->SetFormat(SelectedFormat());
}

void TLibraryReportForm::btnPrintClick() {
    // If preparing fails with an EQvError, printing is skipped and the message is shown; the form
    // stays open for another try. Other kinds of exception pass through.
    try {
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
    }
}
