#include "shared/ui/TFieldLink.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "shared/ui/TDataSource.h"

#include <QMessageBox>
#include <QWidget>

TFieldLink::TFieldLink(QWidget* control, std::function<void(const QVariant&)> show,
                       std::function<QVariant()> read, std::function<void(bool)> setEditable)
    : QObject(control), m_control(control), m_show(std::move(show)), m_read(std::move(read)),
      m_setEditable(std::move(setEditable)) {}

void TFieldLink::SetDataSource(TDataSource* source) {
    disconnect(m_data);
    disconnect(m_editing);
    m_source = source;
    if (source) {
        m_data = connect(source, &TDataSource::DataChanged, this, [this](TField* f) {
            if (!m_writing && (!f || f == Field()))
                Refresh();
        });
        m_editing = connect(source, &TDataSource::EditingChanged, this, [this]() { refreshEditable(); });
    }
    Refresh();
}

void TFieldLink::SetFieldName(const QString& name) {
    m_fieldName = name;
    Refresh();
}

TField* TFieldLink::Field() const {
    if (!m_source || !m_source->DataSet())
        return nullptr;
    return m_source->DataSet()->FindField(m_fieldName);
}

void TFieldLink::refreshEditable() {
    TField* f = Field();
    const bool editable = f && f->FieldKind() != TField::fkLookup && f->DataSet()->Active() &&
                          (m_source->Editing() || m_source->AutoEdit());
    m_setEditable(editable);
}

void TFieldLink::Refresh() {
    TField* f = Field();
    m_writing = true;
    m_show(f && f->DataSet()->Active() ? f->Value() : QVariant());
    m_writing = false;
    refreshEditable();
}

bool TFieldLink::Modified() {
    if (m_writing)
        return true;
    TField* f = Field();
    if (!f || !m_source)
        return false;
    try {
        if (!m_source->BeginEdit()) {
            Refresh();
            return false;
        }
        UpdateRecord();
    } catch (const EQvError& e) {
        QMessageBox::critical(m_control, m_control->window()->windowTitle(), e.Message());
        Refresh();
        return false;
    }
    return true;
}

void TFieldLink::UpdateRecord() {
    TField* f = Field();
    if (!f || !m_source || !m_source->Editing())
        return;
    m_writing = true;
    try {
        f->SetValue(m_read());
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
}
