#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>

class QLineEdit;
class QWidget;
#include "shared/ui/TDataSource.h"
class TField;
class TValueEditor;

// What every data-bound control shares: it follows the current record of its data source,
// shows its field's value, and writes the user's changes back, putting the record into edit
// state when the source allows it. A control gives three small functions: show a value, read
// its value, and make itself editable or read-only.
//
// Text that must be read as a value (a date, a time, an amount) is written when the user
// finishes with the control or the record is posted, not key by key: until then the control
// keeps what was typed, and text that cannot be read is refused with a message. The read
// function of such a control raises EQvError for it.
class TFieldLink : public QObject {
    Q_OBJECT
public:
    enum TWriteMode { wmAtOnce, wmOnCommit };

    TFieldLink(QWidget* control, std::function<void(const QVariant&)> show, std::function<QVariant()> read,
               std::function<void(bool)> setEditable);
    ~TFieldLink() override;
    // Binds a box that edits one kind of value to a field of the source: the box shows the
    // field's value, read-only while the record cannot be edited; what is typed is written when
    // the box is left or the record is saved, and a text the box cannot read is refused there.
    static TFieldLink* BindBox(QLineEdit* box, TValueEditor* editor, TDataSource* source,
                               const QString& fieldName);

    void SetDataSource(TDataSource* source);
    TDataSource* DataSource() const { return m_source; }
    void SetFieldName(const QString& name);
    const QString& FieldName() const { return m_fieldName; }
    TField* Field() const;
    QWidget* Control() const { return m_control; }
    void SetWriteMode(TWriteMode mode) { m_mode = mode; }

    // The user changed the control: returns false (and shows the stored value again) when
    // the record cannot be edited now.
    bool Modified();
    // Writes typed text that is waiting; false, with the message shown and the focus back in
    // the control, when it cannot be read.
    bool Commit();
    bool Pending() const { return m_pending; }
    // Writes the control's value into the field; errors come back as exceptions.
    void UpdateRecord();
    void Refresh();

private:
    void refreshEditable();
    bool beginEdit();

    QWidget* m_control;
    QPointer<TDataSource> m_source;
    QString m_fieldName;
    std::function<void(const QVariant&)> m_show;
    std::function<QVariant()> m_read;
    std::function<void(bool)> m_setEditable;
    TWriteMode m_mode = wmAtOnce;
    bool m_writing = false;   // the control is being filled, or its value written
    bool m_beginning = false; // the record is being put into edit state for this control
    bool m_pending = false;   // typed text not yet written
    bool m_committing = false;
    QMetaObject::Connection m_data, m_editing;
};
