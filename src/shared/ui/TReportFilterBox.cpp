/*
 * Ties a filter editor to a table and to criteria stored under a name. The constructor binds the
 * control to the table, loads the stored criteria and then rebuilds the editor; the destructor
 * writes them back. Between the two, m_keepStored decides whether the stored criteria may be
 * overwritten. Methods that change the control's criteria from code rebuild the editor afterwards
 * so that it shows them.
 */
#include "shared/ui/TReportFilterBox.h"

#include "core/model/EQvError.h"
#include "core/model/TSLog.h"
#include "core/model/TUserMessages.h"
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
    // Binding comes before loading, so the control already has its table when the stored criteria
    // are put into it.
    BindFilterControl(*m_editor->Control(), table);
    const QString problem =
        m_filterName.isEmpty() ? QString() : LoadFilterControl(m_filters, m_filterName, *m_editor->Control());
    m_editor->Rebuild();
    if (!problem.isEmpty()) {
        // The box shows what did load; the stored filter stays until the user changes it.
        m_keepStored = true;
        LoadProblem = problem;
    }
    // Connected after the load, so that signals from loading cannot clear m_keepStored; a later
    // change means the user's criteria replace the stored ones.
    connect(m_editor->Control(), &TFilterControl::CriteriaChanged, this, [this]() { m_keepStored = false; });
}

// The editor is a child widget and is deleted by the base class after this body, so its control
// can still be read here.
TReportFilterBox::~TReportFilterBox() {
    if (m_keepStored || m_filterName.isEmpty())
        return;
    // An exception leaving a destructor would end the program, so a failed save is caught and
    // logged.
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

void TReportFilterBox::Clear() {
    m_editor->Control()->Clear();
    m_editor->Rebuild();
    LoadProblem.clear();
}

void TReportFilterBox::LoadFrom(const QString& name) {
    m_editor->Control()->Clear();
    LoadProblem = LoadFilterControl(m_filters, name, *m_editor->Control());
    m_editor->Rebuild();
}

void TReportFilterBox::SaveTo(const QString& name) {
    SaveFilterControl(m_filters, name, *m_editor->Control());
}

void TReportFilterBox::TellLoadProblem(TUserMessages& messages) const {
    if (!LoadProblem.isEmpty())
        messages.ShowWarning(tr("The saved filter of this report could not be loaded completely: %1.\nThe "
                                "conditions that loaded are shown; check them before you print.")
                                 .arg(LoadProblem));
}
