#include "shared/ui/TReportFilterBox.h"

#include "core/model/EQvError.h"
#include "core/model/TSLog.h"
#include "shared/model/FilterOperations.h"
#include "shared/model/TFilterControl.h"
#include "shared/ui/TFilterEditor.h"

#include <QVBoxLayout>

TReportFilterBox::TReportFilterBox(const QString& title, TTable* table, TDatabase* filters,
                                   const QString& filterName, QWidget* parent)
    : QGroupBox(title, parent), m_filters(filters), m_filterName(filterName) {
    auto* layout = new QVBoxLayout(this);
    m_editor = new TFilterEditor(this);
    m_editor->setObjectName(QStringLiteral("FilterControl"));
    layout->addWidget(m_editor);
    BindFilterControl(*m_editor->Control(), table);
    LoadFilterControl(m_filters, m_filterName, *m_editor->Control());
    m_editor->Rebuild();
}

TReportFilterBox::~TReportFilterBox() {
    try {
        SaveFilterControl(m_filters, m_filterName, *m_editor->Control());
    } catch (const EQvError& e) {
        // No message box while the dialog is going; the log says why the criteria were not kept.
        TLog::Error(QStringLiteral("Saved filter \"%1\" could not be saved").arg(m_filterName), e.Message());
    }
}

void TReportFilterBox::RemoveHouseholdItems() {
    ::RemoveHouseholdItems(*m_editor->Control());
    m_editor->Rebuild();
}

void TReportFilterBox::ApplyFilter() {
    m_editor->Control()->ApplyFilter();
}
