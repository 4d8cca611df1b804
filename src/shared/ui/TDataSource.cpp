/*
 * Relays a table's signals to the bound controls and brings their pending text back to the table.
 * SetDataSet moves the signal connections and the update handler from the old table to the new
 * one, then sends all three signals itself so that the controls read afresh, also when the table
 * is null. The handler left with the table runs UpdateRecord.
 */
#include "shared/ui/TDataSource.h"

#include "core/model/TTable.h"
#include "shared/ui/TFieldLink.h"

#include <QWidget>

TDataSource::~TDataSource() {
    // The handler captures this source, so it must not outlive it.
    if (m_table)
        m_table->RemoveUpdateRecordHandler(this);
}

void TDataSource::SetDataSet(TTable* table) {
    for (auto* c : {&m_state, &m_record, &m_field, &m_rows})
        disconnect(*c);
    if (m_table)
        m_table->RemoveUpdateRecordHandler(this);
    m_table = table;
    if (table) {
        m_state = connect(table, &TTable::StateChanged, this, [this]() {
            Q_EMIT StateChanged();
            Q_EMIT EditingChanged();
        });
        m_record = connect(table, &TTable::RecordChanged, this, [this]() { Q_EMIT DataChanged(nullptr); });
        m_field = connect(table, &TTable::FieldChanged, this, [this](TField* f) { Q_EMIT DataChanged(f); });
        m_rows = connect(table, &TTable::RowsChanged, this, [this]() { Q_EMIT DataChanged(nullptr); });
        table->AddUpdateRecordHandler(this, [this]() { UpdateRecord(); });
    }
    Q_EMIT StateChanged();
    Q_EMIT DataChanged(nullptr);
    Q_EMIT EditingChanged();
}

void TDataSource::SetAutoEdit(bool on) {
    m_autoEdit = on;
    Q_EMIT EditingChanged();
}

bool TDataSource::Editing() const {
    return m_table && (m_table->State() == TDataSetState::Edit || m_table->State() == TDataSetState::Insert);
}

bool TDataSource::BeginEdit() {
    if (!m_table || !m_table->Active())
        return false;
    if (Editing())
        return true;
    if (!m_autoEdit || m_table->RecNo() == 0)
        return false;
    m_table->Edit();
    // The state is read again, so a table that did not enter edit state gives false.
    return Editing();
}

void TDataSource::AddLink(TFieldLink* link) {
    if (!m_links.contains(link))
        m_links << link;
}

void TDataSource::RemoveLink(TFieldLink* link) {
    m_links.removeAll(link);
}

void TDataSource::UpdateRecord() {
    // The loop walks a copy, so a change to m_links during a write does not invalidate it.
    for (TFieldLink* link : QVector<TFieldLink*>(m_links)) {
        if (!link->Pending())
            continue;
        try {
            link->UpdateRecord();
        } catch (...) {
            // The first failure ends the loop; links after it are not written.
            link->Control()->setFocus();
            throw;
        }
    }
}
