#include "shared/ui/TTSFilterDialog.h"

#include "core/model/EQvError.h"
#include "core/model/TUserMessages.h"
#include "core/ui/THelpWindow.h"
#include "shared/model/FilterOperations.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TFilterEditor.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TTSFilterDialog::TTSFilterDialog(TDatabase* filters, TUserMessages& messages, QWidget* parent)
    : QDialog(parent), m_filters(filters), m_messages(messages) {
    auto* layout = new QVBoxLayout(this);
    FilterControl = new TFilterEditor(this);
    FilterControl->setObjectName(QStringLiteral("FilterControl"));
    layout->addWidget(FilterControl, 1);
    auto* buttons = new QDialogButtonBox(this);
    btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnHelp = buttons->addButton(QStringLiteral("Help"), QDialogButtonBox::HelpRole);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    layout->addWidget(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this]() { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnHelp, &QPushButton::clicked, this, []() { THelpWindow::ShowTopic(114); });
    // A change by the user makes the conditions theirs again, to be saved.
    connect(FilterControl->Control(), &TFilterControl::CriteriaChanged, this, [this]() {
        if (!m_loading)
            m_keepStored = false;
    });
    // Wider than a plain list of conditions would need: field, condition and up to two
    // values sit side by side.
    resize(620, 360);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TTSFilterDialog::BindDataSet(TTable* table) {
    BindFilterControl(*FilterControl->Control(), table);
    FilterControl->Rebuild();
}

void TTSFilterDialog::RemoveHouseholdItems() {
    ::RemoveHouseholdItems(*FilterControl->Control());
    FilterControl->Rebuild();
}

void TTSFilterDialog::LoadNamedFilter(const QString& name) {
    m_filterName = name;
    m_loading = true;
    const QString problem = LoadFilterControl(m_filters, name, *FilterControl->Control());
    FilterControl->Rebuild();
    m_loading = false;
    m_keepStored = !problem.isEmpty();
    if (m_keepStored) {
        // What remains of the conditions would select more than the user chose: nothing is
        // applied, and the stored filter stays as it is until the user changes and saves it.
        m_messages.ShowWarning(
            tr("The saved filter of this window could not be loaded completely: %1.\n"
               "No filter is applied. Open Filter to check the conditions and save them again.")
                .arg(problem));
        return;
    }
    FilterControlApplyFilter();
}

bool TTSFilterDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TTSFilterDialog::btnOKClick() {
    try {
        if (!m_filterName.isEmpty() && !m_keepStored)
            SaveFilterControl(m_filters, m_filterName, *FilterControl->Control());
        FilterControlApplyFilter();
    } catch (const EQvError& e) {
        // The dialog stays open with the conditions as they are.
        m_messages.ShowError(e.Message());
        return;
    }
    accept();
}

void TTSFilterDialog::FilterControlApplyFilter() {
    FilterControl->Control()->ApplyFilter();
}
