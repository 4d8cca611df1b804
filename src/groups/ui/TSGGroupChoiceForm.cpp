/*
 * Builds the dialog that lets the user report on one group or on all of them. The current row of
 * m_groups is the shared state: picking or typing a group in the box moves that row, and
 * SelectedGroupId() reads it back. Print checks the choice, calls the derived dialog's
 * PrepareReport() and then runs the report. A derived constructor has to call SetReport() itself,
 * because the base is given a null report here.
 */
#include "groups/ui/TSGGroupChoiceForm.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "core/model/TUserMessages.h"
#include "core/ui/TDialogButtons.h"
#include "core/ui/TMessageBoxes.h"
#include "groups/model/TdmCells.h"
#include "shared/ui/TLookupBox.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSGGroupChoiceForm::TSGGroupChoiceForm(TQVGlobals& globals, TUserMessages& messages, const TdmCells& cells,
                                       QWidget* parent)
    : TTSReportForm(globals, messages, nullptr, parent), m_messages(messages),
      m_groups(cells.NewCellsTable()) {
    AdjustFormFont(this);
    m_groups->SetIndexName(QStringLiteral("NAME"));
    m_groups->Open();

    auto* layout = new QVBoxLayout(this);
    auto* include = new QGroupBox(tr("Include Groups"), this);
    include->setObjectName(QStringLiteral("gbInclude"));
    auto* includeLayout = new QHBoxLayout(include);
    rgInclude = new QButtonGroup(this);
    rgInclude->setObjectName(QStringLiteral("rgInclude"));
    rbSingleGroup = new QRadioButton(tr("Single Group"), include);
    rbSingleGroup->setObjectName(QStringLiteral("rbSingleGroup"));
    rbAllGroups = new QRadioButton(tr("All Groups"), include);
    rbAllGroups->setObjectName(QStringLiteral("rbAllGroups"));
    rgInclude->addButton(rbSingleGroup);
    rgInclude->addButton(rbAllGroups);
    includeLayout->addWidget(rbSingleGroup);
    includeLayout->addWidget(rbAllGroups);
    layout->addWidget(include);

    m_choices = new QFormLayout;
    cbGroup = new TLookupBox(this);
    cbGroup->setObjectName(QStringLiteral("cbGroup"));
    cbGroup->SetLookup(m_groups.get(), QStringLiteral("CELLID"), QStringLiteral("NAME"));
    m_choices->addRow(tr("Select Group"), cbGroup);
    layout->addLayout(m_choices);
    layout->addStretch(1);

    const TPrintButtons buttons = AddPrintButtons(this, layout, HelpTopic, [this]() { btnPrintClick(); });
    btnPrint = buttons.Print;
    btnClose = buttons.Close;
    btnHelp = buttons.Help;

    connect(rbSingleGroup, &QRadioButton::toggled, cbGroup, &QWidget::setEnabled);
    // A name that fits no group or several is said so when the report is printed.
    const auto take = [this]() {
        try {
            takeGroup();
        } catch (const EQvError&) {
        }
    };
    // Picking from the list and finishing typing both move the current row of m_groups, so
    // SelectedGroupId() follows the box without waiting for Print.
    connect(cbGroup, &TLookupBox::Chosen, this, take);
    connect(cbGroup, &QLineEdit::editingFinished, this, take);
    // Checked only after toggled is connected, so the box's enabled state comes from the same
    // signal that a later click sends.
    rbSingleGroup->setChecked(true);
    showCurrentGroup();
}

TSGGroupChoiceForm::~TSGGroupChoiceForm() = default;

bool TSGGroupChoiceForm::SingleGroup() const {
    return rbSingleGroup->isChecked();
}

// The box is filled from the table's current row rather than from cellId, so what is shown and
// what SelectedGroupId() returns agree.
void TSGGroupChoiceForm::SelectGroup(qint64 cellId) {
    rbSingleGroup->setChecked(true);
    m_groups->Locate(QStringLiteral("CELLID"), {cellId});
    showCurrentGroup();
}

// Returns 0 when there are no groups, since there is then no row to read.
qint64 TSGGroupChoiceForm::SelectedGroupId() const {
    return m_groups->IsEmpty() ? 0 : (*m_groups)[QStringLiteral("CELLID")].Value().toLongLong();
}

void TSGGroupChoiceForm::showCurrentGroup() {
    cbGroup->SetValue(m_groups->IsEmpty() ? QVariant() : (*m_groups)[QStringLiteral("CELLID")].Value());
}

bool TSGGroupChoiceForm::takeGroup() {
    const QVariant group = cbGroup->Value();
    if (!group.isValid())
        return false;
    m_groups->Locate(QStringLiteral("CELLID"), {group});
    return true;
}

// The empty table is tested first, since no choice could succeed there. An error leaves the dialog
// open so the choice can be corrected; accept() is reached only after PrepareReport() and
// ExecuteReport() have both returned without raising.
void TSGGroupChoiceForm::btnPrintClick() {
    if (SingleGroup() && m_groups->IsEmpty()) {
        m_messages.ShowError(tr("There is no small group to print."));
        return;
    }
    try {
        // The group typed, read as a whole.
        if (SingleGroup() && !takeGroup()) {
            m_messages.ShowError(tr("Choose the small group to print."));
            cbGroup->setFocus();
            return;
        }
        PrepareReport();
        ExecuteReport();
    } catch (const EQvError& e) {
        m_messages.ShowError(e.Message());
        return;
    }
    accept();
}
