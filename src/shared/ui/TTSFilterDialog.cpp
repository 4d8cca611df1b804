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
    LoadFilterControl(m_filters, name, *FilterControl->Control());
    FilterControlApplyFilter();
}

bool TTSFilterDialog::Execute() {
    return exec() == QDialog::Accepted;
}

void TTSFilterDialog::btnOKClick() {
    try {
        if (!m_filterName.isEmpty())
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
