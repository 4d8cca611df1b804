/*
 * Keeps one control and one field in step. DataChanged from the source leads to Refresh, which
 * fills the control; Modified puts the record into edit state and then either writes at once or
 * leaves the text pending for Commit. Both ways of writing go through UpdateRecord. The flags
 * m_writing, m_beginning and m_committing keep the signals that a step sets off from starting it
 * again.
 */
#include "shared/ui/TFieldLink.h"

#include "core/model/EQvError.h"
#include "core/model/TTable.h"
#include "shared/ui/TDataSource.h"

#include "shared/ui/TValueEditor.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QWidget>

// The control is also the QObject parent, so the link is deleted with it and needs no other owner.
TFieldLink::TFieldLink(QWidget* control, std::function<void(const QVariant&)> show,
                       std::function<QVariant()> read, std::function<void(bool)> setEditable)
    : QObject(control), m_control(control), m_show(std::move(show)), m_read(std::move(read)),
      m_setEditable(std::move(setEditable)) {}

TFieldLink* TFieldLink::BindBox(QLineEdit* box, TValueEditor* editor, TDataSource* source,
                                const QString& fieldName) {
    auto* link = new TFieldLink(
        box, [editor](const QVariant& v) { editor->SetValue(v); }, [editor]() { return editor->Value(); },
        [box](bool editable) { box->setReadOnly(!editable); });
    link->SetWriteMode(wmOnCommit);
    // textEdited comes from typing only, not from setText, so showing a value does not mark the
    // record as changed.
    connect(box, &QLineEdit::textEdited, link, [link]() { link->Modified(); });
    connect(box, &QLineEdit::editingFinished, link, [link]() { link->Commit(); });
    link->SetFieldName(fieldName);
    link->SetDataSource(source);
    return link;
}

TFieldLink::~TFieldLink() {
    if (m_source)
        m_source->RemoveLink(this);
}

void TFieldLink::SetDataSource(TDataSource* source) {
    disconnect(m_data);
    disconnect(m_editing);
    if (m_source)
        m_source->RemoveLink(this);
    m_source = source;
    if (source) {
        source->AddLink(this);
        m_data = connect(source, &TDataSource::DataChanged, this, [this](TField* f) {
            // A null field concerns the whole record. Changes to another field are skipped, and so
            // are those this link causes itself.
            if (m_writing || m_beginning || (f && f != Field()))
                return;
            // Typed text waits for its commit while the record is being edited.
            if (!f && m_pending && m_source->Editing())
                return;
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
    // AutoEdit opens the control before the record is in edit state, because the first change
    // starts the edit through Modified.
    const bool editable = f && f->FieldKind() != TField::fkLookup && f->DataSet()->Active() &&
                          (m_source->Editing() || m_source->AutoEdit());
    m_setEditable(editable);
}

void TFieldLink::Refresh() {
    TField* f = Field();
    m_pending = false;
    // Filling the control can fire its own change signal; the flag makes Modified ignore it.
    m_writing = true;
    m_show(f && f->DataSet()->Active() ? f->Value() : QVariant());
    m_writing = false;
    refreshEditable();
}

bool TFieldLink::beginEdit() {
    // Starting the edit re-reads the record and shows it in every control of the source; this
    // control keeps what the user just typed.
    m_beginning = true;
    // The flag is reset on both ways out; left set, it would make the link ignore every later
    // DataChanged.
    try {
        const bool ok = m_source->BeginEdit();
        m_beginning = false;
        return ok;
    } catch (...) {
        m_beginning = false;
        throw;
    }
}

bool TFieldLink::Modified() {
    if (m_writing)
        return true;
    TField* f = Field();
    if (!f || !m_source)
        return false;
    try {
        if (!beginEdit()) {
            Refresh();
            return false;
        }
        if (m_mode == wmOnCommit) {
            m_pending = true;
            return true;
        }
        UpdateRecord();
    } catch (const EQvError& e) {
        QMessageBox::critical(m_control, m_control->window()->windowTitle(), e.Message());
        Refresh();
        return false;
    }
    return true;
}

bool TFieldLink::Commit() {
    if (!m_pending)
        return true;
    // The message below takes the focus, which can fire editingFinished again; that second call
    // ends here without a second message.
    if (m_committing)
        return false;
    // Focus taken by another window (a message box, a dialog) is no leaving of the box: the
    // text waits for the user's return or for the record's posting.
    if (!m_control->window()->isActiveWindow())
        return true;
    try {
        UpdateRecord();
    } catch (const EQvError& e) {
        m_committing = true;
        QMessageBox::critical(m_control, m_control->window()->windowTitle(), e.Message());
        m_committing = false;
        m_control->setFocus();
        return false;
    }
    Refresh(); // the value as it was read: "6/14/80" shows as the full date
    return true;
}

void TFieldLink::UpdateRecord() {
    TField* f = Field();
    if (!f || !m_source || !m_source->Editing())
        return;
    m_writing = true;
    try {
        // When reading or storing raises an error, m_pending stays true, so the text still waits
        // and a later Commit tries again.
        f->SetValue(m_read());
    } catch (...) {
        m_writing = false;
        throw;
    }
    m_writing = false;
    m_pending = false;
}
